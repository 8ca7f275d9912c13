#pragma once

#include <array>

namespace vantrel {

// The featured themes the program shows until a server's list arrives, and the list a new server
// answers with: one list, so the home screen's featured row does not change under a new user.
inline constexpr std::array<int, 7> kBuiltInFeaturedThemes = {120, 96, 73, 29, 100, 92, 84};

}  // namespace vantrel
