#pragma once

#include <QString>

namespace vantrel {

// A count with its noun in the number the count takes: "1 draft", "0 drafts", "12 drafts".
QString countText(long long count, const QString& one, const QString& many);

}  // namespace vantrel
