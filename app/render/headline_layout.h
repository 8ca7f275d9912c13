#pragma once

#include "app/core/rect.h"

#include <QString>

#include <optional>

namespace vantrel {

struct Scene;

struct HeadlineCard {
  Rect rect;
  // Where the card grew to hold its text: the height of its lines in pixels at the scale measured.
  std::optional<double> linesHeight;
};

// The headline card of a part for the text shown (default: the part's headline). Themes whose layout
// says `headlineGrows` grow the card upward from the bottom of the title area to fit the text, unless the
// user placed the headline; every other theme uses the title area as it is. The text is measured at
// `scale` pixels per frame unit, the size it is drawn at: line widths and heights are not quite in
// proportion to the font size, so a card measured at another size may hold a line more or less than
// the text drawn in it.
HeadlineCard headlineCardFor(const Scene& scene, const std::optional<QString>& text, double scale);
Rect headlineRectFor(const Scene& scene, const std::optional<QString>& text, double scale);

}  // namespace vantrel
