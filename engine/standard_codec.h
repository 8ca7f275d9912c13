#pragma once

#include "engine/encodable_value.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The standard binary message codec shared by the host and the module, and the method-call codec
// built on it. Decoders treat their input as untrusted: a bad message is an error, never a crash.
namespace vantrel::engine {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// A decoded value, or the reason the input was refused.
template <typename T>
struct Decoded {
  std::optional<T> value;
  std::string error;
  explicit operator bool() const { return value.has_value(); }
};

// Deeper nesting than this is refused rather than risking the stack.
inline constexpr int kMaxNestingDepth = 256;

Bytes encodeMessage(const EncodableValue& value);
// The input must hold exactly one value.
Decoded<EncodableValue> decodeMessage(ByteView message);

struct MethodCall {
  std::string method;
  EncodableValue arguments;
};

struct MethodReply {
  enum class Kind { Success, Error, NotImplemented };
  Kind kind = Kind::NotImplemented;
  EncodableValue value;  // the success value
  std::string errorCode;
  std::string errorMessage;
  EncodableValue errorDetails;

  static MethodReply success(EncodableValue value);
  static MethodReply error(std::string code, std::string message, EncodableValue details = {});
  static MethodReply notImplemented() { return {}; }
};

Bytes encodeMethodCall(const MethodCall& call);
Decoded<MethodCall> decodeMethodCall(ByteView message);

Bytes encodeSuccessEnvelope(const EncodableValue& value);
Bytes encodeErrorEnvelope(const std::string& code, const std::string& message,
                          const EncodableValue& details = EncodableValue());
// An empty reply is the not-implemented answer.
Decoded<MethodReply> decodeReply(ByteView reply);

}  // namespace vantrel::engine
