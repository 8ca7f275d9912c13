/*
 * Keeps the entries in a std::list in insertion order and indexes them by key in a QHash of list
 * iterators. Lookups go through the hash, while iteration and keys() go through the list. set,
 * remove and clear change both together, so they always hold the same keys. List nodes never move,
 * so pointers returned by find and set stay valid until their own key is removed or the map is
 * cleared.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <list>
#include <utility>

namespace vantrel {

// String-keyed map that keeps insertion order (file formats depend on it) and keeps references
// to its values valid while other keys are added or removed.
template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<QString, V>;
  using iterator = typename std::list<Entry>::iterator;
  using const_iterator = typename std::list<Entry>::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
  }
  // Copied iterators would point into `other`'s list, so the index is rebuilt over the new nodes.
  OrderedMap(const OrderedMap& other) : entries_(other.entries_) { reindex(); }
  // A moved std::list keeps its nodes, so the moved index still points at live entries.
  OrderedMap(OrderedMap&& other) noexcept = default;
  OrderedMap& operator=(const OrderedMap& other) {
    if (this != &other) {
      entries_ = other.entries_;
      reindex();
    }
    return *this;
  }
  OrderedMap& operator=(OrderedMap&& other) noexcept = default;

  bool contains(const QString& key) const { return index_.contains(key); }
  qsizetype size() const { return index_.size(); }
  bool empty() const { return index_.isEmpty(); }

  V* find(const QString& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &it.value()->second;
  }
  const V* find(const QString& key) const {
    auto it = index_.constFind(key);
    return it == index_.cend() ? nullptr : &it.value()->second;
  }
  // Returns a copy, or `fallback` when the key is absent.
  V value(const QString& key, const V& fallback = V()) const {
    const V* v = find(key);
    return v ? *v : fallback;
  }

  // Existing keys keep their place; new keys go to the end.
  V& set(const QString& key, V value) {
    if (V* v = find(key)) {
      *v = std::move(value);
      return *v;
    }
    entries_.emplace_back(key, std::move(value));
    index_.insert(key, std::prev(entries_.end()));
    return entries_.back().second;
  }
  V& operator[](const QString& key) {
    if (V* v = find(key)) return *v;
    // A missing key is added at the end holding a default-constructed value.
    return set(key, V());
  }
  bool remove(const QString& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    entries_.erase(it.value());
    index_.erase(it);
    return true;
  }
  void clear() {
    entries_.clear();
    index_.clear();
  }

  QStringList keys() const {
    QStringList out;
    out.reserve(size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
  }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  // Compares the entries in order, so the same pairs inserted in another order are unequal.
  friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

 private:
  void reindex() {
    index_.clear();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) index_.insert(it->first, it);
  }

  std::list<Entry> entries_;
  QHash<QString, iterator> index_;
};

using StringMap = OrderedMap<QString>;

}  // namespace vantrel
