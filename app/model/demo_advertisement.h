#pragma once

#include <QString>

#include <optional>

namespace vantrel {

// The built-in sample advertisement a theme with advertisement fields shows until the user picks
// an image of their own; none for themes without such fields. Lives beside the model because the
// project file writes it as a derived value.
std::optional<QString> demoAdvertisement(int theme);

}  // namespace vantrel
