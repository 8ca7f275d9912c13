/*
 * Scans announcement text for https runs, trims sentence punctuation and unbalanced closing
 * parentheses, and returns the first run that parses with a host and no user info.
 */
#include "app/account/notification_link.h"

#include <QRegularExpression>

namespace vantrel {

std::optional<QUrl> notificationLink(const QString& text) {
  static const QRegularExpression run(QStringLiteral("https://[^\\s<>\"']+"),
                                      QRegularExpression::CaseInsensitiveOption |
                                          QRegularExpression::UseUnicodePropertiesOption);
  static const QRegularExpression trailing(QStringLiteral("[.,;!\\x{0964}]+$"));
  for (auto it = run.globalMatch(text); it.hasNext();) {
    QString candidate = it.next().captured();
    candidate.remove(trailing);
    while (candidate.endsWith(')') && candidate.count(')') > candidate.count('(')) candidate.chop(1);
    const QUrl url(candidate, QUrl::TolerantMode);
    // A rejected candidate does not end the search; the next match is tried.
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty())
      continue;
    return url;
  }
  return std::nullopt;
}

}  // namespace vantrel
