/*
 * Pads only the year, to four digits, so year 987 prints as 0987.
 */
#include "app/core/date_text.h"

namespace vantrel {

QString dayText(const QDate& date) {
  return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year(), 4, 10, QLatin1Char('0'));
}

}  // namespace vantrel
