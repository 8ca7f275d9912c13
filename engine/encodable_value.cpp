/*
 * Implements the ordered map as a vector of key/value pairs searched linearly, so each lookup or
 * set costs one pass and equality depends on entry order. set and the list constructor keep keys
 * unique; append does not.
 */
#include "engine/encodable_value.h"

#include <algorithm>

namespace vantrel::engine {

EncodableMap::EncodableMap(std::initializer_list<Entry> entries) {
  // Going through set makes a repeated key keep its first position with the last value:
  // {{"a",1},{"a",2}} holds one entry, "a" to 2.
  for (const Entry& e : entries) set(e.first, e.second);
}

const EncodableValue* EncodableMap::find(const EncodableValue& key) const {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
  return it == entries_.end() ? nullptr : &it->second;
}

EncodableValue* EncodableMap::find(const EncodableValue& key) {
  return const_cast<EncodableValue*>(std::as_const(*this).find(key));
}

void EncodableMap::set(EncodableValue key, EncodableValue value) {
  if (EncodableValue* existing = find(key)) {
    *existing = std::move(value);
    return;
  }
  append(std::move(key), std::move(value));
}

void EncodableMap::append(EncodableValue key, EncodableValue value) {
  entries_.emplace_back(std::move(key), std::move(value));
}

bool operator==(const EncodableMap& a, const EncodableMap& b) { return a.entries_ == b.entries_; }

std::optional<std::int64_t> EncodableValue::toInt64() const {
  if (const auto* v = as<std::int32_t>()) return *v;
  if (const auto* v = as<std::int64_t>()) return *v;
  return std::nullopt;
}

const std::string* stringEntry(const EncodableValue& mapValue, const char* key) {
  const auto* map = mapValue.as<EncodableMap>();
  if (!map) return nullptr;
  // The key is wrapped as a string value, so an entry under an integer or other non-string key
  // never matches.
  const EncodableValue* entry = map->find(EncodableValue(key));
  return entry ? entry->as<std::string>() : nullptr;
}

}  // namespace vantrel::engine
