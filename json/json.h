#pragma once

#include <nlohmann/json.hpp>
#include <tsl/ordered_map.h>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The one JSON type of the program and the server. Objects keep their keys in the order they were
// written (file formats and answers depend on it) and find a key by its hash, so reading an object
// of n keys takes time in n, not n².
namespace vantrel {

// SipHash-1-3 of the key under a secret drawn once per process: a text cannot be made so that its
// keys collide, as it can for the standard library's fixed string hash, whose collisions would make
// reading quadratic again.
class JsonKeyHash {
 public:
  using is_transparent = void;

  JsonKeyHash() : k0_(processKey().first), k1_(processKey().second) {}

  std::size_t operator()(std::string_view key) const noexcept;

 private:
  static const std::pair<std::uint64_t, std::uint64_t>& processKey();

  std::uint64_t k0_;
  std::uint64_t k1_;
};

// tsl::ordered_map in the shape nlohmann's basic_json asks of its object type. tsl hands out its
// elements as const (a key must not change under the map) while basic_json changes values through
// `->second`, so these iterators hand out the pair as the map stores it: reach the members through
// basic_json, never through its object_t.
template <class Key, class T, class IgnoredLess, class Allocator>
class JsonObjectMap {
  using Pair = std::pair<Key, T>;
  using PairAllocator = typename std::allocator_traits<Allocator>::template rebind_alloc<Pair>;
  using Map = tsl::ordered_map<Key, T, JsonKeyHash, std::equal_to<>, PairAllocator, std::vector<Pair, PairAllocator>>;

 public:
  using key_type = Key;
  using mapped_type = T;
  using value_type = Pair;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using allocator_type = PairAllocator;
  // What basic_json looks for to find keys by any text type without making a string of them.
  using key_compare = std::equal_to<>;

  template <bool Const>
  class Iterator {
    using Inner = std::conditional_t<Const, typename Map::const_iterator, typename Map::iterator>;

   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = Pair;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const Pair&, Pair&>;
    using pointer = std::conditional_t<Const, const Pair*, Pair*>;

    Iterator() = default;
    explicit Iterator(Inner inner) : inner_(inner) {}
    template <bool C = Const, std::enable_if_t<C, int> = 0>
    Iterator(const Iterator<false>& other) : inner_(other.inner()) {}

    // The container holds its pairs unqualified; only the iterator adds the const.
    reference operator*() const { return const_cast<reference>(*inner_); }
    pointer operator->() const { return &**this; }
    Iterator& operator++() {
      ++inner_;
      return *this;
    }
    Iterator operator++(int) { return Iterator(inner_++); }
    Iterator& operator--() {
      --inner_;
      return *this;
    }
    Iterator operator--(int) { return Iterator(inner_--); }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.inner_ == b.inner_; }
    friend bool operator!=(const Iterator& a, const Iterator& b) { return a.inner_ != b.inner_; }

    Inner inner() const { return inner_; }

   private:
    Inner inner_{};
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  JsonObjectMap() = default;
  explicit JsonObjectMap(const Allocator&) {}
  template <class InputIt>
  JsonObjectMap(InputIt first, InputIt last, const Allocator& = Allocator()) {
    insert(first, last);
  }
  JsonObjectMap(std::initializer_list<Pair> init, const Allocator& = Allocator()) : map_(init) {}

  iterator begin() noexcept { return iterator(map_.begin()); }
  const_iterator begin() const noexcept { return const_iterator(map_.begin()); }
  const_iterator cbegin() const noexcept { return begin(); }
  iterator end() noexcept { return iterator(map_.end()); }
  const_iterator end() const noexcept { return const_iterator(map_.end()); }
  const_iterator cend() const noexcept { return end(); }

  bool empty() const noexcept { return map_.empty(); }
  size_type size() const noexcept { return map_.size(); }
  size_type max_size() const noexcept { return map_.max_size(); }
  void clear() noexcept { map_.clear(); }

  template <class K>
  iterator find(const K& key) {
    return iterator(map_.find(key));
  }
  template <class K>
  const_iterator find(const K& key) const {
    return const_iterator(map_.find(key));
  }
  template <class K>
  size_type count(const K& key) const {
    return map_.count(key);
  }
  template <class K>
  T& at(const K& key) {
    return map_.at(key);
  }
  template <class K>
  const T& at(const K& key) const {
    return map_.at(key);
  }
  T& operator[](const Key& key) { return map_[key]; }
  T& operator[](Key&& key) { return map_[std::move(key)]; }
  template <class K, std::enable_if_t<!std::is_convertible_v<const K&, const Key&>, int> = 0>
  T& operator[](const K& key) {
    return map_.try_emplace(Key(key)).first.value();
  }

  template <class... Args>
  std::pair<iterator, bool> emplace(Args&&... args) {
    const auto [it, inserted] = map_.emplace(std::forward<Args>(args)...);
    return {iterator(it), inserted};
  }
  std::pair<iterator, bool> insert(const Pair& value) { return emplace(value); }
  std::pair<iterator, bool> insert(Pair&& value) { return emplace(std::move(value)); }
  template <class InputIt>
  void insert(InputIt first, InputIt last) {
    for (; first != last; ++first) emplace(*first);
  }

  // Erasing keeps the order of the keys that stay.
  iterator erase(const_iterator pos) { return iterator(map_.erase(pos.inner())); }
  iterator erase(iterator pos) { return iterator(map_.erase(pos.inner())); }
  iterator erase(const_iterator first, const_iterator last) {
    return iterator(map_.erase(first.inner(), last.inner()));
  }
  template <class K, std::enable_if_t<!std::is_convertible_v<K, const_iterator>, int> = 0>
  size_type erase(const K& key) {
    return map_.erase(key);
  }

  // Equal in the same order, as objects read from the same text are.
  friend bool operator==(const JsonObjectMap& a, const JsonObjectMap& b) { return a.map_ == b.map_; }
  friend auto operator<=>(const JsonObjectMap& a, const JsonObjectMap& b) {
    return std::lexicographical_compare_three_way(a.map_.begin(), a.map_.end(), b.map_.begin(), b.map_.end());
  }

 private:
  Map map_;
};

using Json = nlohmann::basic_json<JsonObjectMap>;

inline const std::pair<std::uint64_t, std::uint64_t>& JsonKeyHash::processKey() {
  static const std::pair<std::uint64_t, std::uint64_t> key = [] {
    std::random_device device;
    const auto draw = [&device] { return std::uint64_t(device()) << 32 | device(); };
    return std::pair(draw(), draw());
  }();
  return key;
}

inline std::size_t JsonKeyHash::operator()(std::string_view key) const noexcept {
  const auto rotl = [](std::uint64_t x, int b) { return x << b | x >> (64 - b); };
  std::uint64_t v0 = k0_ ^ 0x736f6d6570736575ULL, v1 = k1_ ^ 0x646f72616e646f6dULL;
  std::uint64_t v2 = k0_ ^ 0x6c7967656e657261ULL, v3 = k1_ ^ 0x7465646279746573ULL;
  const auto round = [&] {
    v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
    v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
    v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
    v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
  };
  const auto absorb = [&](std::uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  };
  const char* p = key.data();
  const std::size_t whole = key.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    std::uint64_t m;
    std::memcpy(&m, p + i, 8);
    absorb(m);
  }
  std::uint64_t last = std::uint64_t(key.size()) << 56;
  for (std::size_t i = whole; i < key.size(); ++i) last |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * (i - whole));
  absorb(last);
  v2 ^= 0xff;
  round(), round(), round();
  return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace vantrel
