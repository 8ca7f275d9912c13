#pragma once

#include "app/core/rect.h"

#include <QString>

#include <optional>

namespace vantrel {

struct Scene;

// The headline card of a part for the text shown (default: the part's headline). Themes whose layout
// says `headlineGrows` grow the card upward from the bottom of the title area to fit the text, unless the
// user placed the headline; every other theme uses the title area as it is.
Rect headlineRectFor(const Scene& scene, const std::optional<QString>& text = std::nullopt);

}  // namespace vantrel
