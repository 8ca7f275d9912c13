/*
 * Maps a festival theme to its preview picture path. festivalBackground gives the theme's festival
 * backdrop, and its offset from kFirstFestivalBackground picks the name in the list.
 */
#include "app/shell/demo_advertisement.h"

#include "app/model/backgrounds.h"

#include <QStringList>

namespace vantrel {

std::optional<QString> festivalPreviewAsset(int theme) {
  static const QStringList names = {"navratri", "dussehra", "diwali", "karwa", "govardhan", "bhai"};
  const auto backdrop = festivalBackground(theme);
  if (!backdrop) return std::nullopt;
  return QString(QStringLiteral("assets/previews/festival-") + names[*backdrop - kFirstFestivalBackground] +
                 QStringLiteral(".webp"));
}

}  // namespace vantrel
