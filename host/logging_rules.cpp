/*
 * Turns off debug and info messages in Qt's default logging category by installing filter rules.
 */
#include "host/logging_rules.h"

#include <QLoggingCategory>

namespace vantrel::host {

QString quietLoggingRules() { return QStringLiteral("default.debug=false\ndefault.info=false"); }

void quietenQtLogging() { QLoggingCategory::setFilterRules(quietLoggingRules()); }

}  // namespace vantrel::host
