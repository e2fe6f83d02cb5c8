#pragma once
// What the login dialog reads from the online service's result text. No
// windows.h: the rules read and test on their own.
#include <string>

struct LoginReply {
  std::wstring code;       // "1" admitted, "0" wrong password, "error" failure, else unknown
  std::wstring keySuffix;  // "?key=..." or empty
};

// The code is the text before the first "|" unless that "|" is the first
// character; the key is everything after it.
LoginReply SplitLoginReply(const std::wstring& reply);

// Only web pages are opened from the login dialog's buttons: http or https.
bool IsWebAddress(const std::wstring& address);
