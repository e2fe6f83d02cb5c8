#pragma once
// The rules every account must meet so that Motavo can log in with it: the
// program sends names and passwords as GBK, removes ordinary spaces from both,
// takes at most 16 bytes of name and 10 of password.
#include <optional>
#include <string>

namespace motavo {

// UTF-8 text as GBK bytes (code page 936), or nothing when a character has no GBK form
// or the text is not UTF-8.
std::optional<std::string> ToGbk(const std::string& utf8);

enum class NameProblem { None, Empty, TooLong, Blank, NotGbk };
enum class PasswordProblem { None, TooShort, TooLong, Blank, NotGbk };

NameProblem CheckAccountName(const std::string& utf8);
PasswordProblem CheckPassword(const std::string& utf8);

// The Chinese sentence a user reads for a problem.
const char* Describe(NameProblem problem);
const char* Describe(PasswordProblem problem);

// Whether `text` is well-formed UTF-8; texts that are not can name no account.
bool IsUtf8(const std::string& text);

// A plausible mail address that cannot carry anything into a mail header.
bool IsMailAddress(const std::string& text);

}  // namespace motavo
