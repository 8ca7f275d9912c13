#pragma once

namespace vantrel::engine {
class Messenger;
}

namespace vantrel::hostchannel {

// The module's end of the link to the host, kept from the entry point for every subsystem that
// calls the host (e.g. "vantrel/session"). Null until the entry point has run, and in tests that
// set none.
engine::Messenger* messenger();
void setMessenger(engine::Messenger* messenger);

}  // namespace vantrel::hostchannel
