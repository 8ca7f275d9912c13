#pragma once

#include "engine/standard_codec.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace vantrel::engine {

// Answers one message. An empty reply means "not implemented". Copies share one answer: only the
// first call counts, and a reply dropped without an answer sends the empty one, so a caller never
// waits for ever.
using BinaryReply = std::function<void(const Bytes& reply)>;
using BinaryMessageHandler = std::function<void(const Bytes& message, const BinaryReply& reply)>;

// One end of the in-process link between the host and the module. What an end sends reaches the
// handler registered under the same channel name on the other end; nothing ever reaches the
// sender's own handlers. Delivery is synchronous on the calling thread, so a reply may arrive
// before send() returns. Both ends belong to the UI thread.
class Messenger {
 public:
  Messenger(const Messenger&) = delete;
  Messenger& operator=(const Messenger&) = delete;

  // An empty handler removes the channel's handler.
  void setMessageHandler(const std::string& channel, BinaryMessageHandler handler);
  bool hasMessageHandler(const std::string& channel) const;

  // A channel nobody handles answers "not implemented".
  void send(const std::string& channel, const Bytes& message, BinaryReply reply = {}) const;

 private:
  friend class MessageLink;
  Messenger() = default;
  void deliver(const std::string& channel, const Bytes& message, BinaryReply reply) const;

  const Messenger* peer_ = nullptr;
  std::unordered_map<std::string, BinaryMessageHandler> handlers_;
};

// The two ends; the host owns it and hands the module its end.
class MessageLink {
 public:
  MessageLink();
  MessageLink(const MessageLink&) = delete;
  MessageLink& operator=(const MessageLink&) = delete;

  Messenger& host() { return host_; }
  Messenger& module() { return module_; }

 private:
  Messenger host_;
  Messenger module_;
};

}  // namespace vantrel::engine
