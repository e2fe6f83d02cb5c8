#pragma once
// The site's HTML: one layout, plain forms that need no script, readable from
// a phone to an 800-pixel window and up.
#include <string>

namespace motavo {

std::string Html(const std::string& text);  // escapes text for HTML
std::string Page(const std::string& title, const std::string& body);

struct RegisterForm {
  std::string name, email;  // typed values, kept after an error
  std::string error, notice;
  std::string forgotName, forgotError, forgotNotice;
  std::string token;  // form token
};
std::string RegisterPage(const RegisterForm& form);

std::string ResetPage(const std::string& resetToken, const std::string& formToken,
                      const std::string& error);
std::string MessagePage(const std::string& title, const std::string& message);
std::string NewsPage(const std::string* accountName);
std::string AdPage();
std::string HomePage();

}  // namespace motavo
