#pragma once

#include <QString>

#include <cstdint>

namespace vantrel {

// One theme of the fixed catalogue (theme_catalogue.h), which the gallery and the editor both read.
struct GalleryTheme {
  int id = 0;          // 0..143, the key into layoutFor
  QString title;       // shown on cards and searched
  QString category;    // the raw category, one of 22; searched
  QString headline;    // the sample headline of the theme's preview
  uint32_t color = 0;  // ARGB accent
};

}  // namespace vantrel
