// The mouse wheel scrolls a page; it changes a drop-down, slider or spin box only when that input
// has the keyboard focus.
#include "app/ui/wheel_guard.h"

#include "tests/support/ui_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace vantrel {
namespace {

using test::UiDriver;

// One notch down over the middle of the widget, as the pointer's position gives it.
bool wheelDown(QWidget* widget) {
  const QPointF at = QRectF(widget->rect()).center();
  QWheelEvent event(at, widget->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  event.ignore();
  QApplication::sendEvent(widget, &event);
  return event.isAccepted();
}

// A scrolled panel holding one of each input near its top, over more than it can show.
struct Panel {
  QScrollArea area;
  QComboBox* combo;
  QSlider* slider;
  QSpinBox* spin;

  Panel() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    combo = new QComboBox(content);
    combo->addItems({"Hindi", "English", "Bengali"});
    slider = new QSlider(Qt::Horizontal, content);
    slider->setRange(0, 100);
    slider->setValue(50);
    spin = new QSpinBox(content);
    spin->setRange(0, 10);
    spin->setValue(5);
    column->addWidget(combo);
    column->addWidget(slider);
    column->addWidget(spin);
    column->addSpacing(3000);
    area.setWidget(content);
    area.setWidgetResizable(true);
  }

  struct Input {
    const char* name;
    QWidget* widget;
    std::function<int()> value;
  };
  std::vector<Input> inputs() {
    return {{"drop-down", combo, [this] { return combo->currentIndex(); }},
            {"slider", slider, [this] { return slider->value(); }},
            {"spin box", spin, [this] { return spin->value(); }}};
  }
};

TEST(WheelGuard, TheWheelOverAnInputWithoutFocusScrollsThePanelAndLeavesTheValue) {
  installWheelGuard(*qApp);
  Panel panel;
  UiDriver ui(&panel.area, {300, 240});
  QScrollBar* bar = panel.area.verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  for (const auto& input : panel.inputs()) {
    SCOPED_TRACE(input.name);
    bar->setValue(0);
    panel.area.setFocus();
    const int before = input.value();
    EXPECT_TRUE(wheelDown(input.widget));
    EXPECT_EQ(input.value(), before);
    EXPECT_GT(bar->value(), 0);
    EXPECT_FALSE(input.widget->hasFocus());
    // Qt would give the focus, and so the next notch, to an input whose policy takes it by wheel.
    EXPECT_NE(input.widget->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
  }
}

TEST(WheelGuard, AnInputWithTheFocusTakesTheWheelAndThePanelStays) {
  installWheelGuard(*qApp);
  Panel panel;
  UiDriver ui(&panel.area, {300, 240});
  panel.area.activateWindow();
  QScrollBar* bar = panel.area.verticalScrollBar();
  for (const auto& input : panel.inputs()) {
    SCOPED_TRACE(input.name);
    bar->setValue(0);
    input.widget->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(input.widget->hasFocus());
    const int before = input.value();
    wheelDown(input.widget);
    EXPECT_NE(input.value(), before);
    EXPECT_EQ(bar->value(), 0);
  }
}

}  // namespace
}  // namespace vantrel
