/*
 * Normalises a server time text to ISO form, treats a value without a zone as UTC, and formats it
 * in local time with fixed English names.
 */
#include "app/account/server_time.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace vantrel {

std::optional<QString> serverTimeText(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  QString text = QString::fromStdString(value.get<std::string>());
  const qsizetype blank = text.indexOf(' ');
  // Only the first blank is replaced: "2026-01-05 09:30:00" becomes "2026-01-05T09:30:00", and the
  // next step appends "Z".
  if (blank >= 0) text[blank] = 'T';
  static const QRegularExpression zoned(QStringLiteral("(Z|[+-]\\d\\d:?\\d\\d)$"));
  if (!zoned.match(text).hasMatch()) text += 'Z';
  static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d"));
  // A date alone or a value without minutes fails here.
  if (!shape.match(text).hasMatch()) return std::nullopt;
  const QDateTime utc = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!utc.isValid()) return std::nullopt;
  const QDateTime local = utc.toLocalTime();
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  return english.toString(local, QStringLiteral("ddd, MMM d")) + QStringLiteral(" · ") +
         english.toString(local, QStringLiteral("h:mm AP"));
}

}  // namespace vantrel
