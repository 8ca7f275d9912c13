#pragma once

#include "json/json.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// Typed reads of JSON values from files, programs and the wire. They never throw: a value of another
// type reads as none, and the caller decides whether that is an error or a fallback.
namespace vantrel {

// The value under `key`; none when `object` is not an object, or the key is absent or holds null.
template <class J>
const J* jsonField(const J& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A finite number, integer or not.
template <class J>
std::optional<double> jsonNumber(const J& value) {
  if (!value.is_number()) return std::nullopt;
  const double d = value.template get<double>();
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// An integer of any size, saturated at the ends of the 64-bit range; 3.0 is not an integer.
template <class J>
std::optional<int64_t> jsonInteger(const J& value) {
  if (value.is_number_unsigned()) {
    const auto u = value.template get<uint64_t>();
    return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                          : static_cast<int64_t>(u);
  }
  if (!value.is_number_integer()) return std::nullopt;
  return value.template get<int64_t>();
}

template <class J>
std::optional<QString> jsonString(const J& value) {
  if (!value.is_string()) return std::nullopt;
  return QString::fromStdString(value.template get_ref<const typename J::string_t&>());
}

template <class J>
std::optional<bool> jsonBool(const J& value) {
  if (!value.is_boolean()) return std::nullopt;
  return value.template get<bool>();
}

// The same, of the value under `key`.
template <class J>
std::optional<double> jsonNumber(const J& object, const char* key) {
  const J* v = jsonField(object, key);
  return v ? jsonNumber(*v) : std::nullopt;
}
template <class J>
std::optional<int64_t> jsonInteger(const J& object, const char* key) {
  const J* v = jsonField(object, key);
  return v ? jsonInteger(*v) : std::nullopt;
}
template <class J>
std::optional<QString> jsonString(const J& object, const char* key) {
  const J* v = jsonField(object, key);
  return v ? jsonString(*v) : std::nullopt;
}
template <class J>
std::optional<bool> jsonBool(const J& object, const char* key) {
  const J* v = jsonField(object, key);
  return v ? jsonBool(*v) : std::nullopt;
}

}  // namespace vantrel
