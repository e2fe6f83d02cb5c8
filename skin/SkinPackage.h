#pragma once
// The skin package format and the setting.dat value form. No windows.h: the
// library reads packages with this code and the tests build hostile ones with it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Deciphered layout: kSkinHeaderBytes of anything, the format mark, the entry
// count, then the entries (name length, name, data length, data).
constexpr std::size_t kSkinHeaderBytes = 1000;
constexpr std::int32_t kSkinFormatMark = 1000;
constexpr std::int32_t kSkinMaxNameBytes = 259;

struct SkinEntry {
  std::string name;  // GBK, a plain file name
  std::string data;
};

// RC4: the keystream XORed over the bytes in place; the same call enciphers
// and deciphers.
void Rc4Transform(const std::string& key, std::string& bytes);

// True for a GBK name that names a file inside a folder and nothing else: no
// separators, no drive, no "..", no device name, no control characters. The
// updater's check of installed names follows the same rule.
bool IsPlainFileName(const std::string& gbkName);

// Reads the entries of a deciphered package. False for a wrong mark, a
// negative entry count, a name
// that is not 1..259 bytes or not a plain file name, or any length that runs
// past the end; entries is then empty.
bool ParseSkinPackage(const std::string& plain, std::vector<SkinEntry>& entries);

// The deciphered package for these entries, the header filled with zeros.
std::string BuildSkinPackage(const std::vector<SkinEntry>& entries);

// Structure-in-INI values: the bytes as hex digit pairs, then a checksum pair
// (sum of the bytes modulo 256). Decoding fails on a wrong length, a non-hex
// digit or a wrong checksum.
bool DecodeSettingValue(const std::string& text, std::size_t width, std::vector<std::uint8_t>& value);
std::string EncodeSettingValue(const std::vector<std::uint8_t>& value);
// The same for a value as the profile functions return it: any character
// beyond ASCII makes it missing.
bool DecodeSettingText(const std::wstring& text, std::size_t width,
                       std::vector<std::uint8_t>& value);
