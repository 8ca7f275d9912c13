// Every drop-down list opens showing all its entries, inside the screen.
#include "app/ui/combo_popup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/ui/look.h"
#include "app/ui/ui_settings.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;

// Entries taller than text, as a chooser that draws a sample beside each name has.
class TallEntries : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Keeps the base width but fixes each entry's height at 46 pixels, so a list of these needs far
  // more room than plain text rows: seven entries take 7 × 46 = 322 pixels.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), 46};
  }
};

// Each case builds a window with one box at the bottom of a stretching column, places it, opens
// its list twice and expects UiDriver::openListFault to report nothing, which is an empty string.
TEST(ComboPopup, EveryListOpensWithAllItsEntriesInsideTheScreen) {
  look::apply(*qApp);
  // Kept so the scale each case sets can be put back after the loop.
  const double scale = UiSettings::textScale();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* name;
    QStringList entries;
    int current;
    bool tall;
    bool atTheBottom;  // the box near the screen's bottom edge
    double textScale;
  } cases[] = {
      {"sizes", {"All sizes", "YouTube", "Reels", "Square"}, 0, false, false, 1},
      {"sizes, the last chosen", {"All sizes", "YouTube", "Reels", "Square"}, 3, false, false, 1},
      {"fonts in large text", {"Sans serif", "Serif", "Monospace"}, 2, false, false, 1.5},
      {"animations near the bottom", {"None", "Fade", "Slide", "Rise", "Drop", "Pulse", "Bounce"}, 0, true, true, 1},
      {"animations, the last chosen", {"None", "Fade", "Slide", "Rise", "Drop", "Pulse", "Bounce"}, 6, true, true, 1.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the window and box are built and shown, so the case's scale is in force when the
    // list opens.
    UiSettings::setTextScale(c.textScale);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* combo = new QComboBox;
    if (c.tall) combo->setItemDelegate(new TallEntries(combo));
    combo->addItems(c.entries);
    combo->setCurrentIndex(c.current);
    column->addStretch();
    column->addWidget(combo);
    UiDriver ui(&window, {400, 120});
    // With atTheBottom the window's top is 130 pixels above the available area's bottom, which
    // leaves less room under the box than the 322 pixels seven tall entries need.
    window.move(screen.left() + 20, c.atTheBottom ? screen.bottom() - 130 : screen.top() + 40);
    ui.settle();
    EXPECT_EQ(UiDriver::openListFault(combo), "");
    // And again, as a second click opens it.
    EXPECT_EQ(UiDriver::openListFault(combo), "");
  }
  // The loop holds only EXPECT checks, so this line runs even when a case fails.
  UiSettings::setTextScale(scale);
}

// The cases show how fittedComboPopup works: x and width stay as placed, the height grows to
// needed but never past the screen, and the rectangle then moves up or down to lie inside it;
// against the bottom, 500 + 134 = 634 > 600 gives top 600 − 134 = 466, and a height of 900 becomes
// 600 at top 0.
TEST(ComboPopup, AListGrowsWhereItWasAsFarAsTheScreenAllows) {
  const QRect screen(0, 0, 800, 600);
  const struct {
    const char* name;
    QRect placed;
    int needed;
    QRect fitted;
  } cases[] = {
      {"room below", {10, 100, 200, 96}, 134, {10, 100, 200, 134}},
      {"against the bottom", {10, 500, 200, 96}, 134, {10, 466, 200, 134}},
      {"above the top", {10, -40, 200, 96}, 134, {10, 0, 200, 134}},
      {"taller than the screen", {10, 100, 200, 96}, 900, {10, 0, 200, 600}},
      {"tall enough already", {10, 100, 200, 140}, 134, {10, 100, 200, 140}},
  };
  for (const auto& c : cases) EXPECT_EQ(fittedComboPopup(c.placed, c.needed, screen), c.fitted) << c.name;
}

}  // namespace
}  // namespace vantrel
