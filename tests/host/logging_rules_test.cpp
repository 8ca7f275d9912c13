/*
 * Checks that quietenQtLogging silences debug and info in Qt's default category, keeps its
 * warnings and criticals, and leaves debug on in the "vantrel" category.
 */
#include "host/logging_rules.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

namespace vantrel {
namespace {

TEST(LoggingRules, QtsDebugChatterIsOffOursAndEveryWarningStayOn) {
  host::quietenQtLogging();
  const QLoggingCategory& qt = *QLoggingCategory::defaultCategory();  // where Qt's decoder probing goes
  EXPECT_FALSE(qt.isDebugEnabled());
  EXPECT_FALSE(qt.isInfoEnabled());
  EXPECT_TRUE(qt.isWarningEnabled());
  EXPECT_TRUE(qt.isCriticalEnabled());
  const QLoggingCategory ours("vantrel");  // the program's own messages (app/core/log.h)
  EXPECT_TRUE(ours.isDebugEnabled());
  EXPECT_TRUE(ours.isWarningEnabled());
  // Clearing the rules turns Qt's debug back on, which shows the silence came from filter rules
  // alone.
  QLoggingCategory::setFilterRules(QString());
  EXPECT_TRUE(qt.isDebugEnabled());
}

}  // namespace
}  // namespace vantrel
