#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vantrel::engine {

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;

// A map as it travels: entries keep the order they were added or received in, so a message
// re-encodes to the same bytes. Lookups return the first entry with an equal key.
class EncodableMap {
 public:
  using Entry = std::pair<EncodableValue, EncodableValue>;
  using const_iterator = std::vector<Entry>::const_iterator;

  EncodableMap() = default;
  EncodableMap(std::initializer_list<Entry> entries);

  const EncodableValue* find(const EncodableValue& key) const;
  EncodableValue* find(const EncodableValue& key);
  bool contains(const EncodableValue& key) const { return find(key) != nullptr; }
  // Replaces the value of an existing key in place, or appends the entry.
  void set(EncodableValue key, EncodableValue value);
  // Adds the entry without looking for an equal key (the decoder keeps what it was sent).
  void append(EncodableValue key, EncodableValue value);

  // Defined after EncodableValue: the entries' type must be complete in their bodies.
  std::size_t size() const;
  bool empty() const;
  const_iterator begin() const;
  const_iterator end() const;

  friend bool operator==(const EncodableMap& a, const EncodableMap& b);

 private:
  std::vector<Entry> entries_;
};

using EncodableVariant =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, std::vector<std::uint8_t>,
                 std::vector<std::int32_t>, std::vector<std::int64_t>, std::vector<double>, EncodableList,
                 EncodableMap, std::vector<float>>;

// One value of the standard message codec. A default-constructed value is null.
class EncodableValue : public EncodableVariant {
 public:
  using EncodableVariant::EncodableVariant;
  using EncodableVariant::operator=;

  EncodableValue() = default;
  // Without this a string literal would silently become a bool.
  EncodableValue(const char* text) : EncodableVariant(std::string(text)) {}
  EncodableValue& operator=(const char* text) {
    *this = std::string(text);
    return *this;
  }

  bool isNull() const { return std::holds_alternative<std::monostate>(*this); }

  template <typename T>
  bool is() const {
    return std::holds_alternative<T>(*this);
  }
  // The alternative T, or nullptr when the value holds another type.
  template <typename T>
  const T* as() const {
    return std::get_if<T>(this);
  }

  // Either integer width as 64 bits (the codec picks the width by the value, not the caller).
  std::optional<std::int64_t> toInt64() const;

  friend bool operator==(const EncodableValue& a, const EncodableValue& b) {
    return static_cast<const EncodableVariant&>(a) == static_cast<const EncodableVariant&>(b);
  }
};

inline std::size_t EncodableMap::size() const { return entries_.size(); }
inline bool EncodableMap::empty() const { return entries_.empty(); }
inline EncodableMap::const_iterator EncodableMap::begin() const { return entries_.begin(); }
inline EncodableMap::const_iterator EncodableMap::end() const { return entries_.end(); }

// The string stored under a string key of a map value, or nullptr when the value is no map, the
// key is missing or the entry is not a string.
const std::string* stringEntry(const EncodableValue& mapValue, const char* key);

}  // namespace vantrel::engine
