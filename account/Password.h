#pragma once
// The stored form of account passwords: protected for the current Windows
// user, so that another user or another machine cannot turn it back.
#include <string>

// A text fit for the PassWord column: a marker and the protected bytes in base64.
std::wstring ProtectPassword(const std::wstring& password);

// The password a stored value holds. A value not in protected form (an older
// row, or one typed into the database by hand) is the plain password itself.
std::wstring UnprotectPassword(const std::wstring& stored);
