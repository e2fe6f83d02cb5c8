#pragma once
// Logins verified a short while ago, so that an owner who logs in again (the
// program logs in at every start, and again after a lost connection) does not
// pay for another argon2id run. Kept in this process's memory only: per
// account name, an HMAC under a key drawn at start of the account's stored
// hash and the password that matched it, and when it runs out. An entry
// admits only that password against that same stored hash: any new password
// (a reset, a change by another instance, the add-account command) gives a
// new hash, salted afresh, and the entry no longer matches. Lock-outs are
// checked before an entry is looked at.
#include <array>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

#include "AccountStore.h"

namespace motavo {

class VerifiedLogins {
 public:
  // `lifetimeSeconds` 0 keeps nothing; at most `capacity` accounts are kept.
  explicit VerifiedLogins(long long lifetimeSeconds, std::size_t capacity = 100000);

  // Whether `password` was verified against the account's present stored hash
  // within the lifetime.
  bool Matches(const Account& account, const std::string& password, long long now);
  // After a verification against `account.passwordHash` succeeded.
  void Remember(const Account& account, const std::string& password, long long now);
  // After a wrong password.
  void Forget(const std::string& name);

 private:
  using Proof = std::array<unsigned char, 32>;
  struct Entry {
    Proof proof;
    long long expires;
  };
  Proof ProofOf(const Account& account, const std::string& password) const;

  long long m_lifetime;
  std::size_t m_capacity;
  std::array<unsigned char, 32> m_key;
  std::mutex m_mutex;
  std::unordered_map<std::string, Entry> m_entries;
};

}  // namespace motavo
