#pragma once
#include <string>

#include "update/UpdateRules.h"

// SHA-256 of a file's content through the system's cryptography provider.
bool Sha256OfFile(const std::wstring& path, Sha256Digest& digest);
