#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include "app/ui/seek_slider.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

// A point on the track at a fraction of the slider's width, where a person would click.
QPoint along(const QSlider& slider, double fraction) {
  return {int(slider.width() * fraction), slider.height() / 2};
}

struct Bar {
  Bar() {
    auto* column = new QVBoxLayout(&host);
    slider = new SeekSlider;
    slider->setRange(0, 8000);
    column->addWidget(slider);
    ui = std::make_unique<test::UiDriver>(&host, QSize(420, 80));
  }
  QWidget host;
  SeekSlider* slider;
  std::unique_ptr<test::UiDriver> ui;
};

TEST(SeekSlider, AClickOnTheTrackJumpsToThatPoint) {
  Bar bar;
  // Each click starts where the one before left the handle, so steps of a page would show.
  for (const double fraction : {0.75, 0.25, 0.9, 0.5}) {
    QTest::mouseClick(bar.slider, Qt::LeftButton, {}, along(*bar.slider, fraction));
    EXPECT_NEAR(bar.slider->value(), 8000 * fraction, 8000 * 0.04) << fraction;
    EXPECT_FALSE(bar.slider->isSliderDown());
  }
}

TEST(SeekSlider, TheJumpGoesOnAsADragAndAGrabOfTheHandleDoesNotJump) {
  Bar bar;
  QTest::mousePress(bar.slider, Qt::LeftButton, {}, along(*bar.slider, 0.25));
  EXPECT_TRUE(bar.slider->isSliderDown());
  QTest::mouseMove(bar.slider, along(*bar.slider, 0.6));
  QTest::mouseRelease(bar.slider, Qt::LeftButton, {}, along(*bar.slider, 0.6));
  EXPECT_NEAR(bar.slider->value(), 8000 * 0.6, 8000 * 0.04);

  // A press a little off the handle's centre, but on it, keeps the value until the pointer moves.
  const int before = bar.slider->value();
  const QPoint onHandle = along(*bar.slider, 0.6) + QPoint(4, 0);
  QTest::mousePress(bar.slider, Qt::LeftButton, {}, onHandle);
  EXPECT_EQ(bar.slider->value(), before);
  QTest::mouseRelease(bar.slider, Qt::LeftButton, {}, onHandle);
  EXPECT_EQ(bar.slider->value(), before);
}

}  // namespace
}  // namespace vantrel
