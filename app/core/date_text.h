#pragma once

#include <QDate>
#include <QString>

namespace vantrel {

// A calendar day as every page writes it: day, month and four-digit year without leading zeros,
// joined by "/" (3/3/2025).
QString dayText(const QDate& date);

}  // namespace vantrel
