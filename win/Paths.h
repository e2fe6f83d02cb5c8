#pragma once
#include <string>

// The folder of the running program file, with a trailing backslash. The
// database and the Img and Source folders are found here.
std::wstring GetAppDirectory();

// The user's temporary folder, with a trailing backslash.
std::wstring GetTempFolder();
