#pragma once

#include <QString>

#include <cstdint>

namespace vantrel {

// One theme of the gallery's fixed catalogue (the catalogue itself is the shell's). The type lives
// here so the painters of theme samples can take it.
struct GalleryTheme {
  int id = 0;          // 0..143, the key into layoutFor
  QString title;       // shown on cards and searched
  QString category;    // the raw category, one of 22; searched
  QString headline;    // the sample headline of the theme's preview
  uint32_t color = 0;  // ARGB accent
};

}  // namespace vantrel
