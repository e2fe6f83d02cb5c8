#include "win/Format.h"

#include <cstdarg>
#include <cwchar>

std::wstring FormatText(const wchar_t* format, ...) {
  // vswprintf says only that the room was short, not how much is needed:
  // the buffer grows until the text fits.
  for (std::size_t size = 1024; size <= (std::size_t{1} << 24); size *= 4) {
    std::wstring text(size, L'\0');
    va_list args;
    va_start(args, format);
    int length = std::vswprintf(text.data(), size, format, args);
    va_end(args);
    if (length >= 0 && static_cast<std::size_t>(length) < size) {
      text.resize(static_cast<std::size_t>(length));
      return text;
    }
  }
  return std::wstring();
}
