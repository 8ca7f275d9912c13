#pragma once

#include <QString>

#include <optional>

namespace vantrel {

// The built-in sample advertisement a theme with advertisement fields shows until the user picks
// an image of their own; none for themes without such fields.
std::optional<QString> demoAdvertisement(int theme);

// The festival picture the gallery shows for a festival theme; none for every other theme.
std::optional<QString> festivalPreviewAsset(int theme);

}  // namespace vantrel
