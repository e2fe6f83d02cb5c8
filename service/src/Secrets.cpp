/*
 * Makes and checks password hashes, and supplies the random hex and digests used for tokens.
 * VerifyPassword recognises the two stored forms by their prefix: a PBKDF2 one goes to
 * VerifyLegacy, another to libsodium. YesButRehash tells the caller that the password is right but
 * that the stored text should be replaced with a new HashPassword result.
 */
#include "Secrets.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace motavo {
namespace {
constexpr const char* kLegacyPrefix = "pbkdf2-sha256$";
// The stored text does not carry this number, so changing it would make the imported hashes stop
// matching.
constexpr int kLegacyIterations = 100000;  // what the former test site used

std::string Hex(const unsigned char* data, std::size_t size) {
  // One extra character for the zero that sodium_bin2hex writes, dropped again below: 16 bytes
  // need 33 characters and give 32.
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), data, size);
  hex.pop_back();
  return hex;
}

// False for a character that is not hex or for an odd length. Empty text is accepted and gives no
// bytes, so callers must check for that where it matters.
bool FromHex(const std::string& hex, std::vector<unsigned char>& out) {
  out.assign(hex.size() / 2, 0);
  std::size_t size = 0;
  if (sodium_hex2bin(out.data(), out.size(), hex.data(), hex.size(), nullptr, &size, nullptr) != 0)
    return false;
  out.resize(size);
  return size * 2 == hex.size();
}

// Expects prefix, hex salt, "$", hex hash, as LegacyHash joins them. Anything malformed is simply
// no match.
PasswordMatch VerifyLegacy(const std::string& stored, const std::string& password) {
  std::string rest = stored.substr(std::string(kLegacyPrefix).size());
  std::size_t dollar = rest.find('$');
  if (dollar == std::string::npos) return PasswordMatch::No;
  std::vector<unsigned char> salt, expected;
  // An empty hash must be refused, as comparing zero bytes would accept any password.
  if (!FromHex(rest.substr(0, dollar), salt) || !FromHex(rest.substr(dollar + 1), expected) ||
      expected.empty())
    return PasswordMatch::No;
  // Derives as many bytes as were stored: 64 hex digits ask for 32 bytes.
  std::vector<unsigned char> got(expected.size());
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), kLegacyIterations, EVP_sha256(),
                        static_cast<int>(got.size()), got.data()) != 1)
    return PasswordMatch::No;
  return sodium_memcmp(got.data(), expected.data(), got.size()) == 0 ? PasswordMatch::YesButRehash
                                                                     : PasswordMatch::No;
}
}  // namespace

// The result holds its own random salt and cost settings, so nothing else need be stored, and the
// same password gives a different text each time. Compare with VerifyPassword, not by equality.
std::string HashPassword(const std::string& password, const HashCost& cost) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.ops, cost.memoryBytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return out;
}

PasswordMatch VerifyPassword(const std::string& stored, const std::string& password,
                             const HashCost& cost) {
  if (stored.rfind(kLegacyPrefix, 0) == 0) return VerifyLegacy(stored, password);
  if (crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) != 0)
    return PasswordMatch::No;
  // The check above used the cost inside the stored text; cost matters only here. A difference in
  // either direction asks for a rehash, so lowering the settings also replaces hashes at login.
  return crypto_pwhash_str_needs_rehash(stored.c_str(), cost.ops, cost.memoryBytes) != 0
             ? PasswordMatch::YesButRehash
             : PasswordMatch::Yes;
}

std::string LegacyHash(const std::string& saltHex, const std::string& hashHex) {
  return kLegacyPrefix + saltHex + "$" + hashHex;
}

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> data(bytes);
  randombytes_buf(data.data(), data.size());
  return Hex(data.data(), data.size());
}

std::string Sha256Hex(const std::string& data) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  return Hex(digest, sizeof(digest));
}

std::string HmacSha256Hex(const std::string& key, const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &size);
  return Hex(digest, size);
}

bool SameText(const std::string& a, const std::string& b) {
  // Lengths are compared first because sodium_memcmp reads the same number of bytes from both.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace motavo
