#pragma once

#include <QString>

namespace vantrel::host {

// Qt's own chatter, quietened for the whole process: Qt Multimedia's ffmpeg back end writes a
// dozen lines of hardware-decoder probing for every video it opens, in Qt's default category at
// debug level. The program's messages have a category of their own (app/core/log.h), and warnings
// and worse still show. A QT_LOGGING_RULES of the user's is read after these rules and wins.
QString quietLoggingRules();

// Sets those rules; call before the application object exists.
void quietenQtLogging();

}  // namespace vantrel::host
