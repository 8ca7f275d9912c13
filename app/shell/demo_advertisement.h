#pragma once

#include "app/model/demo_advertisement.h"

#include <QString>

#include <optional>

namespace vantrel {

// The festival picture the gallery shows for a festival theme; none for every other theme.
std::optional<QString> festivalPreviewAsset(int theme);

}  // namespace vantrel
