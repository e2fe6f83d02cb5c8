/*
 * Remembers, per account name, a keyed proof of a login that passed, and answers later ones by
 * recomputing the proof and comparing. The key is fixed at construction, so Matches and Remember
 * compute proofs before taking m_mutex, which guards the map alone.
 */
#include "VerifiedLogins.h"

#include <sodium.h>

namespace motavo {

VerifiedLogins::VerifiedLogins(long long lifetimeSeconds, std::size_t capacity)
    : m_lifetime(lifetimeSeconds), m_capacity(capacity) {
  randombytes_buf(m_key.data(), m_key.size());
}

// For id 7, hash "ab" with password "cd" gives "7:2:abcd", while "abc" with "d" gives "7:3:abcd".
VerifiedLogins::Proof VerifiedLogins::ProofOf(const Account& account,
                                              const std::string& password) const {
  // Lengths first, so that no other hash and password give the same text.
  std::string text = std::to_string(account.id) + ":" + std::to_string(account.passwordHash.size()) +
                     ":" + account.passwordHash + password;
  Proof proof{};
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, m_key.data(), m_key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(text.data()),
                                text.size());
  crypto_auth_hmacsha256_final(&state, proof.data());
  // The text holds the password in the clear, so it is wiped before its memory is released.
  sodium_memzero(text.data(), text.size());
  return proof;
}

bool VerifiedLogins::Matches(const Account& account, const std::string& password, long long now) {
  if (m_lifetime <= 0) return false;
  Proof proof = ProofOf(account, password);
  std::lock_guard<std::mutex> lock(m_mutex);
  auto found = m_entries.find(account.name);
  if (found == m_entries.end()) return false;
  // An entry remembered at 1000 with a lifetime of 600 serves through 1599 and is dropped at 1600.
  if (found->second.expires <= now) {
    m_entries.erase(found);
    return false;
  }
  return sodium_memcmp(found->second.proof.data(), proof.data(), proof.size()) == 0;
}

void VerifiedLogins::Remember(const Account& account, const std::string& password, long long now) {
  if (m_lifetime <= 0) return;
  Proof proof = ProofOf(account, password);
  std::lock_guard<std::mutex> lock(m_mutex);
  // A name already present replaces its entry without growing the map, so only a new name sets off
  // the sweep.
  if (m_entries.size() >= m_capacity && !m_entries.count(account.name)) {
    for (auto it = m_entries.begin(); it != m_entries.end();)
      it = it->second.expires <= now ? m_entries.erase(it) : std::next(it);
    // Still full: this login is simply verified again next time.
    if (m_entries.size() >= m_capacity) return;
  }
  m_entries[account.name] = Entry{proof, now + m_lifetime};
}

void VerifiedLogins::Forget(const std::string& name) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.erase(name);
}

}  // namespace motavo
