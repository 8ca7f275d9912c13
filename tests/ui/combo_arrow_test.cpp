// The look shapes a combo box's drop-down, so it must paint the arrow itself: without one a filter
// menu looks like a plain field.
#include "app/ui/look.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

int darkPixels(const QImage& image, const QRect& area) {
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qGray(image.pixel(x, y)) < 140) ++dark;
    }
  }
  return dark;
}

TEST(ComboArrow, EveryComboBoxShowsItsDropDownArrowAtTheRight) {
  ASSERT_TRUE(QFile::exists(":/vantrel/look/combo_arrow.svg"));
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    QComboBox combo;
    combo.setStyle(QStyleFactory::create("Fusion"));
    combo.setStyleSheet(look::styleSheet(1.0));
    combo.addItem("All sizes");
    combo.setEnabled(enabled);
    combo.resize(300, 48);
    const QImage shot = combo.grab().toImage();
    const QRect arrow(shot.width() - 34, 8, 30, shot.height() - 16);
    // The text on the left is dark; the arrow's corner is dark only while the menu can open.
    EXPECT_GT(darkPixels(shot, QRect(10, 8, 80, shot.height() - 16)), 10);
    if (enabled) {
      EXPECT_GT(darkPixels(shot, arrow), 8);
    } else {
      EXPECT_EQ(darkPixels(shot, arrow), 0);
    }
  }
}

}  // namespace
}  // namespace vantrel
