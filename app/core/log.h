#pragma once

#include <QLoggingCategory>

// The program's own messages to the terminal: a category of their own, so that quietening Qt's
// chatter (the host's logging rules) never hides them.
Q_DECLARE_LOGGING_CATEGORY(vantrelLog)
