#pragma once
// Settings files through the platform's private-profile functions. Values are
// read into byte buffers of a fixed size, as the readers of each key do: a
// longer value is cut to the buffer size less one byte.
#include <cstddef>
#include <string>

#include "win/NumberText.h"  // ProfileInt

// The shared settings file of Motavo and Novaleap, in the working directory.
constexpr const wchar_t* kConfigFile = L"./config.ini";

std::wstring ReadProfileText(const std::wstring& section, const std::wstring& key,
                             const std::wstring& fallback, std::size_t bufferBytes,
                             const std::wstring& file = kConfigFile);

// Writes one key; creates the file, section or key as needed. A failed write
// is reported by the return value only.
bool WriteProfileText(const std::wstring& section, const std::wstring& key,
                      const std::wstring& value, const std::wstring& file = kConfigFile);
