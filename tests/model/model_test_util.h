#pragma once

#include "app/model/project.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantrel::test {

inline void expectRectNear(const Rect& actual, const Rect& expected, double tolerance = 1e-6) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
  EXPECT_NEAR(actual.h, expected.h, tolerance);
}

inline bool isFiniteRect(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

inline QStringList keysOf(const Json& object) {
  QStringList out;
  for (const auto& [key, value] : object.items()) out.push_back(QString::fromStdString(key));
  return out;
}

// A part with fixed backdrop, so that its JSON does not depend on the random studio colour.
inline Scene fixedScene(int theme) { return Scene(Scene::Args{.theme = theme, .backgroundIndex = 0}); }

}  // namespace vantrel::test
