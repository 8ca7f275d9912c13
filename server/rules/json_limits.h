#pragma once

#include "json/json.h"

#include <optional>
#include <string_view>

namespace vantrel::server {

// How deep a request body may nest; the program's bodies are two levels deep.
constexpr int kMaxJsonDepth = 32;

// The body as a JSON object, or none when it is not JSON, nests deeper than kMaxJsonDepth or is
// not an object. The depth is checked before parsing, so a hostile body never recurses.
std::optional<Json> parseObject(std::string_view text);

}  // namespace vantrel::server
