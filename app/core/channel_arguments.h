#pragma once

#include "app/core/failure.h"
#include "engine/encodable_value.h"

#include <QString>

namespace vantrel {

// An argument of a channel call that is missing or of another type than the method takes.
class ArgumentTypeFailure : public Failure {
 public:
  using Failure::Failure;
};

// Reads of the arguments a channel's method handler is called with.
namespace channel {

// The argument under `key`; none when it is absent.
const engine::EncodableValue* argument(const engine::EncodableMap& arguments, const char* key);
// The text under `key`; throws ArgumentTypeFailure when it is absent or not text.
QString requireText(const engine::EncodableMap& arguments, const char* key);

}  // namespace channel
}  // namespace vantrel
