/*
 * Gives the layout's sample advertisement for a theme id in range, and none for any other id.
 */
#include "app/model/demo_advertisement.h"

#include "app/model/theme_layout.h"

namespace vantrel {

std::optional<QString> demoAdvertisement(int theme) {
  if (theme < 0 || theme >= kThemeCount) return std::nullopt;
  return layoutFor(theme).sampleAdvertisement;
}

}  // namespace vantrel
