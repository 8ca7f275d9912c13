/*
 * Wraps libsodium for the server's secrets: Argon2id password hashes and their checks, random
 * session tokens, and SHA-256 digests of those tokens, each returned as text. Every entry point
 * starts libsodium first. Hashing and checking also add their elapsed time to a per-thread total,
 * which hashingSeconds reads.
 */
#include "server/rules/secrets.h"

#include <sodium.h>

#include <chrono>
#include <stdexcept>

namespace vantrel::server {
namespace {

void startSodium() {
  // The function-local static runs sodium_init once per process. A failure is remembered, so every
  // later call throws again.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not start");
}

thread_local double secondsHashing = 0;

// Adds the time from its making to its end to the thread's hashing time.
class HashTime {
 public:
  ~HashTime() { secondsHashing += std::chrono::duration<double>(std::chrono::steady_clock::now() - from_).count(); }

 private:
  std::chrono::steady_clock::time_point from_ = std::chrono::steady_clock::now();
};

std::string hex(const unsigned char* bytes, std::size_t size) {
  // sodium_bin2hex needs two characters per byte plus a terminating NUL, which pop_back then
  // drops, so 32 bytes give 64 characters.
  std::string text(size * 2 + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), bytes, size);
  text.pop_back();
  return text;
}

}  // namespace

HashCost HashCost::interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

HashCost HashCost::least() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

std::string hashPassword(const std::string& password, HashCost cost) {
  startSodium();
  const HashTime counted;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.ops, cost.memory,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("out of memory for a password hash");
  return out;
}

bool passwordMatches(const std::string& password, const std::string& hash) {
  startSodium();
  // A hash that is empty, or too long to fit the library's string buffer, is refused before any
  // time is counted.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  const HashTime counted;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

double hashingSeconds() { return secondsHashing; }

std::string newToken() {
  startSodium();
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return hex(bytes, sizeof bytes);
}

std::string tokenHash(const std::string& token) {
  startSodium();
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
  return hex(digest, sizeof digest);
}

}  // namespace vantrel::server
