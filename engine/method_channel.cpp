/*
 * Layers method calls on a messenger channel. invokeMethod encodes the call and decodes the reply
 * envelope for the callback. setMethodCallHandler decodes incoming calls and hands the handler a
 * MethodResult over the messenger's shared once-only reply.
 */
#include "engine/method_channel.h"

namespace vantrel::engine {

MethodChannel::~MethodChannel() {
  if (ownsHandler_) messenger_.setMessageHandler(name_, {});
}

void MethodChannel::invokeMethod(const std::string& method, const EncodableValue& arguments,
                                 MethodReplyCallback onReply) const {
  BinaryReply reply;
  // Without a callback the messenger gets an empty reply, so the answer is never decoded.
  if (onReply) {
    reply = [onReply = std::move(onReply)](const Bytes& bytes) {
      Decoded<MethodReply> decoded = decodeReply(bytes);
      onReply(decoded ? *decoded.value : MethodReply::error(kMalformedMessage, decoded.error));
    };
  }
  messenger_.send(name_, encodeMethodCall({method, arguments}), std::move(reply));
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
  // Recorded so the destructor clears the channel only after this channel installed a handler
  // itself.
  ownsHandler_ = static_cast<bool>(handler);
  if (!handler) {
    messenger_.setMessageHandler(name_, {});
    return;
  }
  messenger_.setMessageHandler(
      name_, [handler = std::move(handler)](const Bytes& message, const BinaryReply& reply) {
        Decoded<MethodCall> call = decodeMethodCall(message);
        if (!call) {
          reply(encodeErrorEnvelope(kMalformedMessage, call.error));
          return;
        }
        handler(*call.value, MethodResult(reply));
      });
}

}  // namespace vantrel::engine
