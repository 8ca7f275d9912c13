#include "server/rules/json_limits.h"

namespace vantrel::server {
namespace {

// Whether the text nests at most `depthLimit` deep and holds at most `valueLimit` values. Every
// value but the outermost is the first in its container or follows a comma outside strings, so
// one more than the openers and commas is a bound that needs no parsing.
bool within(std::string_view text, int depthLimit, std::size_t valueLimit) {
  int depth = 0;
  std::size_t values = 1;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > depthLimit || ++values > valueLimit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == ',' && ++values > valueLimit) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<Json> parseObject(std::string_view text, std::size_t maxValues) {
  if (!within(text, kMaxJsonDepth, maxValues)) return std::nullopt;
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

}  // namespace vantrel::server
