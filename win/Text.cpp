/*
 * Converts between UTF-16 and GBK or UTF-8. The public functions choose the code page and leave
 * the work to Narrow and Widen, which call the system twice: once to measure, once to fill.
 * Counting and truncating go through ToGbk, so they agree with the bytes that conversion produces.
 */
#include "win/Text.h"

#include <windows.h>

namespace {

std::string Narrow(unsigned codePage, const std::wstring& text) {
  // The system call treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) return {};
  // With the length given, no terminator is counted or written, and embedded nulls are converted
  // like other characters.
  int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                 nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(),
                      size, nullptr, nullptr);
  return out;
}

std::wstring Widen(unsigned codePage, const char* bytes, std::size_t length) {
  if (length == 0) return {};
  int size = MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(length), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(length), out.data(), size);
  return out;
}

}  // namespace

std::string ToGbk(const std::wstring& text) { return Narrow(kGbkCodePage, text); }

std::wstring FromGbk(const std::string& bytes) {
  return Widen(kGbkCodePage, bytes.data(), bytes.size());
}

std::wstring FromGbk(const char* bytes) {
  // The text ends at the first null here, while the std::string overload converts embedded nulls
  // too.
  return bytes ? Widen(kGbkCodePage, bytes, std::char_traits<char>::length(bytes)) : L"";
}

std::string ToUtf8(const std::wstring& text) { return Narrow(CP_UTF8, text); }

std::wstring FromUtf8(const std::string& bytes) {
  return Widen(CP_UTF8, bytes.data(), bytes.size());
}

std::size_t GbkByteLength(const std::wstring& text) { return ToGbk(text).size(); }

// For "A" and two Chinese characters with maxBytes 4, the total goes 1, 3, then 5 would exceed 4,
// so "A" and one Chinese character remain.
std::wstring TruncateToGbkBytes(const std::wstring& text, std::size_t maxBytes) {
  std::size_t used = 0;
  std::size_t keep = 0;
  while (keep < text.size()) {
    // A surrogate pair is one character; keep it whole.
    std::size_t step = (IS_HIGH_SURROGATE(text[keep]) && keep + 1 < text.size()) ? 2 : 1;
    std::size_t bytes = ToGbk(text.substr(keep, step)).size();
    // Stops at the first character that does not fit, even if a narrower one follows, so the
    // result stays a prefix.
    if (used + bytes > maxBytes) break;
    used += bytes;
    keep += step;
  }
  return text.substr(0, keep);
}

std::wstring RemoveAsciiSpaces(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text)
    if (c != L' ') out.push_back(c);
  return out;
}
