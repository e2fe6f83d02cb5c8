/*
 * Hashes a file piece by piece through the Windows CNG functions, so its size does not matter for
 * memory. Two small owners hold the provider and the hash object. A failure at any step becomes a
 * plain false.
 */
#include "updater/FileHash.h"

#include <windows.h>
#include <bcrypt.h>

#include <vector>

#include "win/Handle.h"

namespace {
// A failed open leaves a null handle, which CHash turns into a null hash, so one test in the
// caller covers both.
class CAlgorithm {
 public:
  CAlgorithm() {
    if (BCryptOpenAlgorithmProvider(&m_handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
      m_handle = nullptr;
  }
  ~CAlgorithm() {
    if (m_handle) BCryptCloseAlgorithmProvider(m_handle, 0);
  }
  BCRYPT_ALG_HANDLE Get() const { return m_handle; }

 private:
  BCRYPT_ALG_HANDLE m_handle = nullptr;
};

class CHash {
 public:
  explicit CHash(BCRYPT_ALG_HANDLE algorithm) {
    if (!algorithm || BCryptCreateHash(algorithm, &m_handle, nullptr, 0, nullptr, 0, 0) != 0)
      m_handle = nullptr;
  }
  ~CHash() {
    if (m_handle) BCryptDestroyHash(m_handle);
  }
  BCRYPT_HASH_HANDLE Get() const { return m_handle; }

 private:
  BCRYPT_HASH_HANDLE m_handle = nullptr;
};

}  // namespace

bool Sha256OfFile(const std::wstring& path, Sha256Digest& digest) {
  KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return false;
  CAlgorithm algorithm;
  // Declared after the provider, the hash is destroyed before it.
  CHash hash(algorithm.Get());
  if (!hash.Get()) return false;
  std::vector<UCHAR> buffer(1 << 16);
  DWORD got = 0;
  for (;;) {
    if (!ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
      return false;
    // A successful read of zero bytes marks the end of the file.
    if (got == 0) break;
    if (BCryptHashData(hash.Get(), buffer.data(), got, 0) != 0) return false;
  }
  // The provider checks that the digest's 32 bytes match the algorithm's output length.
  return BCryptFinishHash(hash.Get(), digest.data(), static_cast<ULONG>(digest.size()), 0) == 0;
}
