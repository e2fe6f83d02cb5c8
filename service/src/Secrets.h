#pragma once
// Password hashes, random tokens and digests. Passwords are kept only as argon2id
// hashes; accounts carried over from the former test site keep their PBKDF2 hash
// until their first login, which replaces it.
#include <string>

namespace motavo {

struct HashCost {
  unsigned long long ops = 2;
  std::size_t memoryBytes = 19u * 1024 * 1024;
};

std::string HashPassword(const std::string& password, const HashCost& cost);

enum class PasswordMatch { No, Yes, YesButRehash };
PasswordMatch VerifyPassword(const std::string& stored, const std::string& password,
                             const HashCost& cost);

// The stored form of an imported PBKDF2-SHA256 hash (hex salt and hash).
std::string LegacyHash(const std::string& saltHex, const std::string& hashHex);

// Hex text of `bytes` random bytes from the system's generator.
std::string RandomHex(std::size_t bytes);
std::string Sha256Hex(const std::string& data);
std::string HmacSha256Hex(const std::string& key, const std::string& data);
bool SameText(const std::string& a, const std::string& b);  // constant time

}  // namespace motavo
