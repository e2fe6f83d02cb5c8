/*
 * Turns a password into the text kept in the database and back: GBK bytes, encrypted by the
 * Windows data protection API, then base64 behind a marker. Both directions must agree on the
 * marker, the purpose bytes and the GBK encoding; changing one of them leaves the rows already
 * stored unreadable.
 */
#include "account/Password.h"

#include <windows.h>
#include <wincrypt.h>
#include <dpapi.h>

#include <vector>

#include "win/Text.h"

namespace {

constexpr const wchar_t* kMarker = L"dpapi:";
// Ties the protected values to this use, so other data of the user does not decrypt as one.
constexpr char kPurpose[] = "Motavo.UserInfo.PassWord";

DATA_BLOB Purpose() {
  // The terminating zero is left out. Decryption needs exactly the bytes that were given at
  // encryption.
  return DATA_BLOB{static_cast<DWORD>(sizeof(kPurpose) - 1),
                   reinterpret_cast<BYTE*>(const_cast<char*>(kPurpose))};
}

std::wstring ToBase64(const BYTE* data, DWORD size) {
  DWORD chars = 0;
  DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  // The first call asks for the size, which counts the terminating zero; the second reports the
  // length without it, hence the resize.
  if (!CryptBinaryToStringW(data, size, flags, nullptr, &chars)) return {};
  std::wstring text(chars, L'\0');
  if (!CryptBinaryToStringW(data, size, flags, text.data(), &chars)) return {};
  text.resize(chars);
  return text;
}

bool FromBase64(const std::wstring& text, std::vector<BYTE>& bytes) {
  DWORD size = 0;
  if (!CryptStringToBinaryW(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                            nullptr, &size, nullptr, nullptr))
    return false;
  bytes.resize(size);
  return CryptStringToBinaryW(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                              bytes.data(), &size, nullptr, nullptr) != FALSE;
}

}  // namespace

std::wstring ProtectPassword(const std::wstring& password) {
  std::string plain = ToGbk(password);
  DATA_BLOB in{static_cast<DWORD>(plain.size()),
               reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
  DATA_BLOB purpose = Purpose();
  DATA_BLOB out = {};
  if (!CryptProtectData(&in, L"Motavo", &purpose, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                        &out))
    return {};  // never the clear text: an empty value simply matches no password
  std::wstring stored = kMarker + ToBase64(out.pbData, out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  // The API allocated this buffer, and LocalFree is its matching release.
  LocalFree(out.pbData);
  return stored;
}

std::wstring UnprotectPassword(const std::wstring& stored) {
  std::wstring marker(kMarker);
  // Also right for a text shorter than the six-character marker: compare takes what is there and
  // finds it different.
  if (stored.compare(0, marker.size(), marker) != 0) return stored;
  std::vector<BYTE> bytes;
  if (!FromBase64(stored.substr(marker.size()), bytes) || bytes.empty()) return stored;
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), bytes.data()};
  DATA_BLOB purpose = Purpose();
  DATA_BLOB out = {};
  if (!CryptUnprotectData(&in, nullptr, &purpose, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out))
    return stored;
  std::string plain(reinterpret_cast<const char*>(out.pbData), out.cbData);
  // Here the buffer holds the clear password, so it is wiped before the memory goes back to the
  // heap.
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return FromGbk(plain);
}
