#pragma once

#include "json/json.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

namespace vantrel::server {

// How deep a request body may nest; the program's bodies are two levels deep.
constexpr int kMaxJsonDepth = 32;
// How many values a request body may hold; the program's largest has a few dozen. Parsed, each
// value costs tens of bytes more than its text, so a body of bytes alone could cost 20 times its size.
constexpr std::size_t kMaxRequestValues = 1024;

// The body as a JSON object, or none when it is not JSON, nests deeper than kMaxJsonDepth, holds
// more than `maxValues` values or is not an object. Depth and values are counted before parsing,
// so a hostile body never recurses and never builds its values.
std::optional<Json> parseObject(std::string_view text, std::size_t maxValues = std::numeric_limits<std::size_t>::max());

}  // namespace vantrel::server
