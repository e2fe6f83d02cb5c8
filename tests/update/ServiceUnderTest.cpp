/*
 * Finds the running update service through the port files in its state folder, builds addresses
 * that lead to it and puts files where it serves them. The constructor reads the ports and the
 * data folder once, and the other methods only use them. A port text without a number reads as 0,
 * which Running() reports as not running. The hash function beside the class needs no service.
 */
#include "ServiceUnderTest.h"

#include <windows.h>
#include <bcrypt.h>
#include <shlobj.h>

#include <array>
#include <cstdio>

#include "TestSupport.h"
#include "win/Text.h"

namespace {
// Turns "/a/b" into "Z:\a\b", so the Unix root has to be reachable as drive Z:.
std::wstring WindowsPath(const std::string& unixPath) {
  std::wstring path = L"Z:" + FromUtf8(unixPath);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}
}  // namespace

ServiceUnderTest::ServiceUnderTest() {
  std::wstring state = WindowsPath(UPDATE_SITE_STATE_DIR) + L"\\";
  m_data = state + L"data\\update\\";
  std::string port = ReadFileBytes(state + L"port");
  m_port = std::atoi(port.c_str());
  m_securePort = std::atoi(ReadFileBytes(state + L"https-port").c_str());
}

std::wstring ServiceUnderTest::Url(const std::wstring& path, int port) const {
  return L"http://127.0.0.1:" + std::to_wstring(port ? port : m_port) + L"/update/" + path;
}

std::wstring ServiceUnderTest::SecureUrl(const std::wstring& path) const {
  return L"https://localhost:" + std::to_wstring(m_securePort) + L"/update/" + path;
}

void ServiceUnderTest::Publish(const std::wstring& path, const std::string& bytes) const {
  std::wstring target = m_data + path;
  for (wchar_t& c : target)
    if (c == L'/') c = L'\\';
  std::wstring folder = target.substr(0, target.find_last_of(L'\\'));
  // Creates the missing folders in between as well; it needs a full path, which m_data provides.
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  WriteFileBytes(target, bytes);
}

std::string Sha256Hex(const std::string& bytes) {
  std::array<unsigned char, 32> digest{};
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0);
  BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                 static_cast<ULONG>(bytes.size()), 0);
  BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  std::string hex;
  // Two digits and the terminating null. %02x keeps the leading zero, so 0x0a gives "0a" and 32
  // bytes give 64 digits.
  char piece[3];
  for (unsigned char b : digest) {
    std::snprintf(piece, sizeof(piece), "%02x", b);
    hex += piece;
  }
  return hex;
}
