/*
 * Holds one process-wide messenger pointer, set and read without locking and without owning it.
 */
#include "app/core/host_channel.h"

namespace vantrel::hostchannel {
namespace {
engine::Messenger* current = nullptr;
}

engine::Messenger* messenger() { return current; }

void setMessenger(engine::Messenger* messenger) { current = messenger; }

}  // namespace vantrel::hostchannel
