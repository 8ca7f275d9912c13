/*
 * Checks the pure placement rules in arrange and the LayoutHandles layer that turns pointer
 * presses into element changes. Rects are fractions of the frame (x, y, w, h within 0..1), while
 * presses and handle positions are in widget pixels for a 400×200 view. The rule tests give move,
 * resize and adjust a rect and a change, and compare the result within 1e-9 or expect nothing when
 * no valid rect exists. The layer tests log every callback into calls in order, and write each
 * changed rect back into layer.rects so later steps see it.
 */
#include "app/editor/layout_handles.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantrel {
namespace {

// Stops the test at once when the rule gave nothing, so the field checks never read an empty
// optional; the 1e-9 tolerance absorbs rounding from sums such as 0.1 + 0.29.
void expectRect(const std::optional<Rect>& actual, const Rect& expected) {
  ASSERT_TRUE(actual.has_value());
  EXPECT_NEAR(actual->x, expected.x, 1e-9);
  EXPECT_NEAR(actual->y, expected.y, 1e-9);
  EXPECT_NEAR(actual->w, expected.w, 1e-9);
  EXPECT_NEAR(actual->h, expected.h, 1e-9);
}

// e and f are the horizontal and vertical change as frame fractions. The snap cases bracket the
// centre line: from x 0.4 (centre 0.5), a move of 0.014 leaves the centre at 0.514, which is
// pulled back to 0.5, while 0.015 gives centre 0.515 and x 0.415.
TEST(ArrangeRules, MovesStayInsideTheFrameAndSnapToTheCentre) {
  struct Case {
    Rect r;
    double e, f;
    Rect expected;
  } cases[] = {
      {{0.1, 0.1, 0.2, 0.2}, -0.5, 0, {0, 0.1, 0.2, 0.2}},          // left beyond the frame
      {{0.1, 0.1, 0.2, 0.2}, 0, 2, {0.1, 0.8, 0.2, 0.2}},           // down beyond the frame
      {{0.1, 0.1, 0.2, 0.2}, 0.29, 0, {0.4, 0.1, 0.2, 0.2}},        // centre 0.49 snaps to 0.5
      {{0.4, 0.1, 0.2, 0.2}, 0.014, 0, {0.4, 0.1, 0.2, 0.2}},       // stays on the line
      {{0.4, 0.1, 0.2, 0.2}, 0.015, 0, {0.415, 0.1, 0.2, 0.2}},     // leaves it
      {{0.0, 0.0, 1.2, 0.1}, 0.3, 0, {0.0, 0.0, 1.2, 0.1}},         // wider than the frame: lower bound
  };
  // For the 1.2-wide case the allowed x range runs from 0 to 1 − 1.2 = −0.2; the bounds cross and,
  // as clampLowWins shows, the lower bound 0 is kept.
  for (const auto& c : cases) expectRect(arrange::move(c.r, c.e, c.f), c.expected);
}

// The cases show corners 0 top left, 1 top right, 2 bottom left, 3 bottom right, with the opposite
// edges fixed, and minimums of 0.04 wide and 0.025 high: dragging the top-left corner 0.5 right
// would give width −0.3, so the width stops at 0.04 and x = 0.3 − 0.04 = 0.26.
TEST(ArrangeRules, CornerResizesKeepMinimumsAndFrame) {
  struct Case {
    Rect r;
    int corner;
    double e, f;
    Rect expected;
  } cases[] = {
      {{0.1, 0.1, 0.2, 0.2}, 0, 0.5, 0, {0.26, 0.1, 0.04, 0.2}},   // top left past the minimum
      {{0.1, 0.1, 0.2, 0.2}, 3, 0, 2, {0.1, 0.1, 0.2, 0.9}},       // bottom right beyond the frame
      {{0.1, 0.1, 0.2, 0.2}, 3, -0.5, -0.5, {0.1, 0.1, 0.04, 0.025}},
      {{0.1, 0.1, 0.2, 0.2}, 1, 0.1, -0.05, {0.1, 0.05, 0.3, 0.25}},
      {{0.1, 0.1, 0.2, 0.2}, 2, -0.5, 0.1, {0.0, 0.1, 0.3, 0.3}},
  };
  for (const auto& c : cases) expectRect(arrange::resize(c.r, c.corner, c.e, c.f), c.expected);
}

// A resize gives nothing when the minimum cannot fit beside the fixed edges: for corner 3 the
// ticker's top stays at 0.995, leaving 0.005 for a 0.025 height, and the second rect's left edge
// at 0.97 leaves 0.03 for a 0.04 width. Its top-left handle still works because the top may rise,
// so y = 1 − 0.025 = 0.975.
TEST(ArrangeRules, ImpossibleOrNonFiniteChangesGiveNothing) {
  const Rect ticker{0, 0.995, 1, 0.005};  // too close to the bottom for the minimum height
  EXPECT_FALSE(arrange::resize(ticker, 3, 0.01, 0.01));
  EXPECT_FALSE(arrange::resize({0.97, 0.1, 0.03, 0.1}, 1, 0.01, 0));
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(arrange::move({0.1, 0.1, 0.2, 0.2}, inf, 0));
  EXPECT_FALSE(arrange::resize({0.1, 0.1, 0.2, 0.2}, 0, std::nan(""), 0));
  EXPECT_FALSE(arrange::adjust({0.1, 0.1, 0.2, 0.2}, 0, 0, inf));
  // The other handles of the same element still work.
  expectRect(arrange::resize(ticker, 0, 0.1, 0), {0.1, 0.975, 0.9, 0.025});
}

// adjust takes a move and a scale, scaling about the centre: 0.2 × 1.05 = 0.21, centre 0.2, so x =
// 0.2 − 0.105 = 0.095. Width 0.04 × 0.95 would drop under the minimum and stays 0.04 while the
// height becomes 0.19 about centre 0.2 (y 0.105); a rect touching the right edge cannot move
// right.
TEST(ArrangeRules, AdjustScalesAboutTheCentre) {
  expectRect(arrange::adjust({0.1, 0.1, 0.2, 0.2}, 0, 0, 1.05), {0.095, 0.095, 0.21, 0.21});
  expectRect(arrange::adjust({0.1, 0.1, 0.04, 0.2}, 0, 0, 0.95), {0.1, 0.105, 0.04, 0.19});
  expectRect(arrange::adjust({0.8, 0.1, 0.2, 0.2}, 0.01, 0, 1), {0.8, 0.1, 0.2, 0.2});
}

// Handles are 24-pixel squares centred on their corner and clamped inside the view: the third
// rect's top-right corner is (300, 50), so its handle starts at (288, 38); the bottom-right corner
// (400, 200) would start at (388, 188) and is pushed to (376, 176). In a 10×10 view the upper
// bound 10 − 24 = −14 crosses 0, and 0 wins.
TEST(ArrangeRules, HandlesArePushedInsideAtTheEdges) {
  const QSizeF size(400, 200);
  EXPECT_EQ(arrange::handleTopLeft({0, 0, 0.5, 0.5}, 0, size), QPointF(0, 0));
  EXPECT_EQ(arrange::handleTopLeft({0.5, 0.5, 0.5, 0.5}, 3, size), QPointF(376, 176));
  EXPECT_EQ(arrange::handleTopLeft({0.25, 0.25, 0.5, 0.5}, 1, size), QPointF(288, 38));
  EXPECT_EQ(arrange::handleTopLeft({0, 0, 1, 1}, 3, QSizeF(10, 10)), QPointF(0, 0));
}

// Unlike std::clamp, which requires low ≤ high, crossed bounds are allowed here and the low bound
// is returned.
TEST(ArrangeRules, ClampLowWinsWhenBoundsCross) {
  EXPECT_EQ(clampLowWins(5, 0, 1), 1);
  EXPECT_EQ(clampLowWins(0.5, 0.2, 0.1), 0.2);
}

// In the 400×200 view the headline spans 40–240 by 20–60 pixels and the logo 280–360 by 140–180.
struct LayerFixture : ::testing::Test {
  LayoutHandles layer;
  QStringList calls;
  const QSizeF size{400, 200};

  void SetUp() override {
    layer.rects = {{"headline", {0.1, 0.1, 0.5, 0.2}}, {"logo", {0.7, 0.7, 0.2, 0.2}}};
    // Writes the new rect back by key, as the rects' owner would, so the next move and later
    // checks see the changed element; each change is logged with x to three decimals.
    layer.onChanged = [this](const QString& key, const Rect& r) {
      calls << QStringLiteral("changed %1 %2").arg(key).arg(r.x, 0, 'f', 3);
      for (auto& [k, rect] : layer.rects)
        if (k == key) rect = r;
    };
    layer.onStart = [this] { calls << "start"; };
    layer.onEnd = [this] { calls << "end"; };
    layer.onSelect = [this](const QString& key) { calls << "select " + key; };
  }
};

// (5, 190) is (0.0125, 0.95) in the frame and hits no element, so press returns false and the
// event is left to what lies beneath; (300, 160) lands in the logo and, released without a move,
// only selects it.
TEST_F(LayerFixture, TapSelectsOnlyAndTapsOutsidePassThrough) {
  EXPECT_FALSE(layer.press({5, 190}, size));
  ASSERT_TRUE(layer.press({300, 160}, size));
  layer.release();
  EXPECT_EQ(calls, QStringList{"select logo"});
  EXPECT_EQ(layer.selected, "logo");
  EXPECT_FALSE(layer.dragging);
}

// Each move is 40 pixels, 40 / 400 = 0.1 of the frame, so x goes 0.1 → 0.2 → 0.3; the selection is
// logged before start, and release followed by end() logs a single end.
TEST_F(LayerFixture, DragSelectsBeforeStartingAndEndsOnce) {
  ASSERT_TRUE(layer.press({100, 40}, size));
  layer.moveTo({140, 40});
  EXPECT_TRUE(layer.dragging);
  layer.moveTo({180, 40});
  layer.release();
  layer.end();
  EXPECT_EQ(calls, (QStringList{"select headline", "start", "changed headline 0.200", "changed headline 0.300",
                                "end"}));
}

TEST_F(LayerFixture, CornerDragResizesTheSelectedElement) {
  layer.selectElement("headline");
  calls.clear();
  // Bottom-right corner of the headline at (240, 60).
  ASSERT_TRUE(layer.press({240, 60}, size));
  // 40 / 400 and 20 / 200 both add 0.1, giving a width of 0.6 and a height of 0.3.
  layer.moveTo({280, 80});
  layer.release();
  ASSERT_EQ(calls.size(), 4);
  const Rect& r = layer.rects[0].second;
  EXPECT_NEAR(r.w, 0.6, 1e-9);
  EXPECT_NEAR(r.h, 0.3, 1e-9);
}

// Neither adjust without a selection nor selecting an unknown key reaches any callback; after the
// logo's rect is removed the selection stays but adjust has no rect to change.
TEST_F(LayerFixture, AdjustAndSelectNeedAKnownElement) {
  layer.adjust(0.01);
  layer.selectElement("watermark");
  EXPECT_TRUE(calls.isEmpty());
  layer.selectElement("logo");
  layer.rects.pop_back();  // switched off: stays selected, adjust does nothing
  layer.adjust(0.01);
  EXPECT_EQ(calls, QStringList{"select logo"});
  EXPECT_EQ(layer.selected, "logo");
}

}  // namespace
}  // namespace vantrel
