#pragma once

#include "engine/messenger.h"
#include "engine/standard_codec.h"

#include <functional>
#include <string>

namespace vantrel::engine {

// The answer a method-call handler gives, once. Copies share that one answer; a handler that lets
// every copy go without answering has answered "not implemented".
class MethodResult {
 public:
  explicit MethodResult(BinaryReply reply) : reply_(std::move(reply)) {}

  void success(const EncodableValue& value = EncodableValue()) const { reply_(encodeSuccessEnvelope(value)); }
  void error(const std::string& code, const std::string& message,
             const EncodableValue& details = EncodableValue()) const {
    reply_(encodeErrorEnvelope(code, message, details));
  }
  void notImplemented() const { reply_({}); }

 private:
  BinaryReply reply_;
};

using MethodCallHandler = std::function<void(const MethodCall& call, const MethodResult& result)>;
using MethodReplyCallback = std::function<void(const MethodReply& reply)>;

// Error code given to the caller when a message on a channel cannot be decoded.
inline constexpr char kMalformedMessage[] = "MALFORMED_MESSAGE";

// A named channel on one end of the link, speaking the method-call codec.
class MethodChannel {
 public:
  MethodChannel(Messenger& messenger, std::string name) : messenger_(messenger), name_(std::move(name)) {}
  // Removes the handler this channel installed, if any.
  ~MethodChannel();
  MethodChannel(const MethodChannel&) = delete;
  MethodChannel& operator=(const MethodChannel&) = delete;

  const std::string& name() const { return name_; }

  // A reply envelope that cannot be decoded reaches onReply as an error with kMalformedMessage.
  void invokeMethod(const std::string& method, const EncodableValue& arguments = EncodableValue(),
                    MethodReplyCallback onReply = {}) const;

  // A call that cannot be decoded is answered with an error (kMalformedMessage) and never reaches
  // the handler. An empty handler removes it.
  void setMethodCallHandler(MethodCallHandler handler);

 private:
  Messenger& messenger_;
  std::string name_;
  bool ownsHandler_ = false;
};

}  // namespace vantrel::engine
