#pragma once

#include <string>

namespace vantrel::server {

// How much work and memory one password hash takes. The stand-in in the tests uses the least.
struct HashCost {
  unsigned long long ops;
  std::size_t memory;
  static HashCost interactive();
  static HashCost least();
};

// A salted Argon2id hash in its standard text form.
std::string hashPassword(const std::string& password, HashCost cost);
bool passwordMatches(const std::string& password, const std::string& hash);
// The seconds the calling thread has spent in the two above, in all.
double hashingSeconds();

// 256 random bits as 64 lower-case hexadecimal characters.
std::string newToken();
// What is stored of a token: its SHA-256 in hexadecimal.
std::string tokenHash(const std::string& token);

}  // namespace vantrel::server
