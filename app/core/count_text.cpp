/*
 * The singular noun is used only for exactly one; 0 and negative counts take the plural.
 */
#include "app/core/count_text.h"

namespace vantrel {

QString countText(long long count, const QString& one, const QString& many) {
  return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

}  // namespace vantrel
