#pragma once

#include "app/model/theme_layout.h"

#include <vector>

namespace vantrel::themes {

// The 144 base rows, row i for theme id i.
std::vector<ThemeLayout> buildBaseTable();

}  // namespace vantrel::themes
