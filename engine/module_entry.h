#pragma once

class QWidget;

namespace vantrel::engine {

class Messenger;

// The module's one C entry point, which the host resolves by this name once its window exists.
// The module gets its end of the link and the widget it fills; a non-zero result means it could
// not start.
inline constexpr char kModuleEntryName[] = "vantrelAppMain";
using ModuleEntry = int (*)(Messenger* messenger, QWidget* content, int argc, char** argv);

}  // namespace vantrel::engine
