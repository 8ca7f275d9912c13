#pragma once

// JSON objects of many keys, the shape that made reading quadratic: distinct keys, and keys on
// which the standard library's fixed string hash agrees, as anyone can make them.
#include "json/json.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::test {

enum class KeyKind { Distinct, SameStandardHash };

// `count` keys of six letters, no two alike, in no sorted order.
inline std::vector<std::string> distinctKeys(std::size_t count) {
  constexpr std::uint64_t kSpace = 26ULL * 26 * 26 * 26 * 26 * 26;
  std::vector<std::string> keys;
  keys.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t n = i * 48271 % kSpace;  // 48271 is prime to 26, so this is a permutation
    std::string key(6, 'a');
    for (char& c : key) c = char('a' + n % 26), n /= 26;
    keys.push_back(std::move(key));
  }
  return keys;
}

// `count` keys of 16 bytes (seven-bit, some of them escaped in the text) with one and the same
// std::hash, found by running libstdc++'s 64-bit murmur hash backwards: the first 8 bytes are
// counted up, the last 8 are solved for, and kept when they are all below 0x80. Empty when the
// standard library hashes strings in another way.
inline std::vector<std::string> keysOfOneStandardHash(std::size_t count) {
  constexpr std::uint64_t kMul = 0xc6a4a7935bd1e995ULL;
  constexpr std::uint64_t kSeed = 0xc70f6907ULL;
  constexpr std::uint64_t kTarget = 0x5eed5eed5eed5eedULL;  // the state after both blocks
  const auto inverse = [](std::uint64_t a) {
    std::uint64_t x = a;  // Newton's iteration for the inverse modulo 2^64
    for (int i = 0; i < 6; ++i) x *= 2 - a * x;
    return x;
  };
  const std::uint64_t kMulInverse = inverse(kMul);
  const auto shiftMix = [](std::uint64_t v) { return v ^ (v >> 47); };
  const auto load = [](const char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
    return v;
  };

  std::vector<std::string> keys;
  keys.reserve(count);
  std::string key(16, '\0');
  for (std::uint64_t n = 0; keys.size() < count; ++n) {
    std::uint64_t digits = n;
    for (int i = 0; i < 8; ++i) key[i] = char('0' + digits % 64), digits /= 64;
    const std::uint64_t afterFirst = ((kSeed ^ (16 * kMul)) ^ (shiftMix(load(key.data()) * kMul) * kMul)) * kMul;
    const std::uint64_t mixed = (kTarget * kMulInverse) ^ afterFirst;  // = shiftMix(second * kMul) * kMul
    std::uint64_t second = shiftMix(mixed * kMulInverse) * kMulInverse;
    if (second & 0x8080808080808080ULL) continue;
    for (int i = 8; i < 16; ++i) key[i] = char(second & 0xff), second >>= 8;
    keys.push_back(key);
  }
  const std::size_t hash = std::hash<std::string_view>{}(keys.empty() ? std::string_view() : keys.front());
  for (const std::string& k : keys)
    if (std::hash<std::string_view>{}(k) != hash) return {};
  return keys;
}

inline std::vector<std::string> manyKeys(std::size_t count, KeyKind kind) {
  return kind == KeyKind::Distinct ? distinctKeys(count) : keysOfOneStandardHash(count);
}

// The text of one object: `first` (members of its own, without braces, may be empty), then every
// key with the value 0, in order.
inline std::string objectText(const std::string& first, const std::vector<std::string>& keys) {
  std::string text = "{" + first;
  for (const std::string& key : keys) {
    if (text.size() > 1) text += ',';
    text += vantrel::Json(key).dump();
    text += ":0";
  }
  return text + "}";
}

}  // namespace vantrel::test
