/*
 * Routes each send to the handler table of the peer end, so a message is handled only on the other
 * end. The reply is wrapped in a shared once-only object: the first answer reaches the caller and
 * later ones are dropped. If every copy of the handler's reply goes away unanswered, an empty
 * reply is sent.
 */
#include "engine/messenger.h"

#include <memory>

namespace vantrel::engine {
namespace {

class PendingReply {
 public:
  explicit PendingReply(BinaryReply reply) : reply_(std::move(reply)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() { answer({}); }

  void answer(const Bytes& bytes) {
    if (answered_) return;
    answered_ = true;
    if (reply_) reply_(bytes);
  }

 private:
  BinaryReply reply_;
  bool answered_ = false;
};

}  // namespace

void Messenger::setMessageHandler(const std::string& channel, BinaryMessageHandler handler) {
  if (handler)
    handlers_[channel] = std::move(handler);
  else
    handlers_.erase(channel);
}

bool Messenger::hasMessageHandler(const std::string& channel) const { return handlers_.count(channel) != 0; }

void Messenger::send(const std::string& channel, const Bytes& message, BinaryReply reply) const {
  peer_->deliver(channel, message, std::move(reply));
}

void Messenger::deliver(const std::string& channel, const Bytes& message, BinaryReply reply) const {
  auto it = handlers_.find(channel);
  if (it == handlers_.end()) {
    if (reply) reply({});
    return;
  }
  // A handler may replace or remove itself while it runs.
  const BinaryMessageHandler handler = it->second;
  auto pending = std::make_shared<PendingReply>(std::move(reply));
  handler(message, [pending](const Bytes& bytes) { pending->answer(bytes); });
}

MessageLink::MessageLink() {
  // Each end points at the other; neither is copyable, so the pointers stay valid for the link's
  // lifetime.
  host_.peer_ = &module_;
  module_.peer_ = &host_;
}

}  // namespace vantrel::engine
