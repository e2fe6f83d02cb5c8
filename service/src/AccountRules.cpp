/*
 * Judges account names, passwords and mail addresses before they are accepted, and words the
 * verdict for the user. Names and passwords pass a scan for blanks first and are then converted to
 * GBK, since their limits count GBK bytes and not characters or UTF-8 bytes. The checks stop at
 * the first problem, so their order decides which sentence Describe gives. No state is kept
 * between calls; each conversion opens and closes its own iconv descriptor.
 */
#include "AccountRules.h"

#include <iconv.h>

#include <cerrno>

namespace motavo {
namespace {
constexpr std::size_t kNameBytes = 16;
constexpr std::size_t kLeastPasswordBytes = 6;
constexpr std::size_t kPasswordBytes = 10;  // the login dialog's password box holds 10

// Blanks and control characters would be removed or never typed by the program,
// so an account carrying them could not log in; the ideographic space looks blank.
bool HasBlankOrControl(const std::string& utf8) {
  if (utf8.find("\xE3\x80\x80") != std::string::npos) return true;  // U+3000
  // The bytes must be read as unsigned: those of a Chinese character are 0x80 or more and would be
  // negative as signed char, so they would count as control characters.
  for (unsigned char c : utf8)
    if (c <= 0x20 || c == 0x7F) return true;
  return false;
}
}  // namespace

std::optional<std::string> ToGbk(const std::string& utf8) {
  // CP936 is the Windows form of GBK that the program uses (it carries the euro sign).
  iconv_t cd = iconv_open("CP936", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Twice the input is ample, as GBK needs no more bytes than UTF-8 for a character; running out
  // of room would look like a failed conversion.
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  // iconv lowers outLeft by what it wrote. For 车a, 4 bytes of UTF-8, the buffer holds 12, 9 stay
  // unused and 3 remain.
  out.resize(out.size() - outLeft);
  return out;
}

NameProblem CheckAccountName(const std::string& utf8) {
  if (utf8.empty()) return NameProblem::Empty;
  if (HasBlankOrControl(utf8)) return NameProblem::Blank;
  std::optional<std::string> gbk = ToGbk(utf8);
  if (!gbk) return NameProblem::NotGbk;
  // Eight Chinese characters are 24 bytes in UTF-8 but 16 in GBK and pass; a ninth makes 18.
  if (gbk->size() > kNameBytes) return NameProblem::TooLong;
  return NameProblem::None;
}

PasswordProblem CheckPassword(const std::string& utf8) {
  if (HasBlankOrControl(utf8)) return PasswordProblem::Blank;
  std::optional<std::string> gbk = ToGbk(utf8);
  if (!gbk) return PasswordProblem::NotGbk;
  // An empty password has no problem value of its own: it reaches this line with size 0 and is
  // TooShort.
  if (gbk->size() < kLeastPasswordBytes) return PasswordProblem::TooShort;
  if (gbk->size() > kPasswordBytes) return PasswordProblem::TooLong;
  return PasswordProblem::None;
}

const char* Describe(NameProblem problem) {
  switch (problem) {
    case NameProblem::None: return "";
    case NameProblem::Empty: return "请填写帐号名。";
    case NameProblem::TooLong: return "帐号名太长：最多 16 个字节（一个汉字占 2 个字节，即最多 8 个汉字）。";
    case NameProblem::Blank: return "帐号名中不能有空格或不可见字符。";
    case NameProblem::NotGbk: return "帐号名中有 Motavo 无法显示的字符，请只用常用汉字、字母和数字。";
  }
  return "";
}

const char* Describe(PasswordProblem problem) {
  switch (problem) {
    case PasswordProblem::None: return "";
    case PasswordProblem::TooShort: return "密码太短：至少 6 个字节（一个汉字占 2 个字节）。";
    case PasswordProblem::TooLong: return "密码太长：最多 10 个字节（一个汉字占 2 个字节），Motavo 的密码框只能输入这么多。";
    case PasswordProblem::Blank: return "密码中不能有空格或不可见字符。";
    case PasswordProblem::NotGbk: return "密码中有 Motavo 无法输入的字符，请只用字母、数字、符号或常用汉字。";
  }
  return "";
}

bool IsUtf8(const std::string& text) {
  iconv_t cd = iconv_open("UTF-8", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string out(text.size() + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  // Converting UTF-8 to itself makes iconv check each sequence; the output is thrown away. A
  // character cut off at the end also gives -1.
  std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  return result != static_cast<std::size_t>(-1) && inLeft == 0;
}

bool IsMailAddress(const std::string& text) {
  if (!IsUtf8(text)) return false;
  if (text.size() < 3 || text.size() > 254) return false;
  std::size_t at = text.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= text.size() ||
      text.find('@', at + 1) != std::string::npos)
    return false;
  if (text.find('.', at) == std::string::npos) return false;
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' ||
        c == '\\' || c == '(' || c == ')')
      return false;
  return true;
}

}  // namespace motavo
