#include "app/ui/focus_ring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <map>

#include "app/ui/fitting.h"
#include "app/ui/lazy_area.h"
#include "app/ui/look.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::contrast;
using test::UiDriver;

// The colour just outside the widget's left edge, in its parent, where the ring is drawn.
QColor besideLeftEdge(QWidget* widget) {
  const QImage parent = widget->parentWidget()->grab().toImage();
  const QPoint at = widget->geometry().topLeft() + QPoint(-2, widget->height() / 2);
  return parent.pixelColor(at * parent.devicePixelRatio());
}

struct FocusRing : ::testing::Test {
  QWidget window;
  QVBoxLayout* column = new QVBoxLayout(&window);
  FocusRing() {
    look::apply(*qApp);
    column->setSpacing(12);
    column->setContentsMargins(12, 12, 12, 12);
  }
  template <class T>
  T* add(T* widget) {
    column->addWidget(widget);
    return widget;
  }
  void tab(UiDriver& ui) {
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    ui.settle();
  }
};

TEST_F(FocusRing, EveryTabStopShowsItWhileTheKeyboardMovesTheFocus) {
  auto* filled = add(new QPushButton("Export"));
  look::setRole(filled, look::Role::FilledButton);
  auto* outlined = add(new QPushButton("Preview"));
  look::setRole(outlined, look::Role::OutlinedButton);
  auto* tool = add(new QToolButton);
  tool->setText("Menu");
  auto* box = add(new QCheckBox("Mute"));
  auto* slider = add(new QSlider(Qt::Horizontal));
  auto* area = add(new QScrollArea);  // a Tab stop of its own, with nothing focusable inside
  area->setWidget(new QLabel("A long text\n\n\n\n\n\n\nthat scrolls"));
  area->setFixedHeight(60);
  auto* card = add(new QFrame);  // a card that opens something, painted by nobody but the look
  card->setFocusPolicy(Qt::StrongFocus);
  card->setFixedHeight(40);
  UiDriver ui(&window, {400, 520});
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  const QList<QWidget*> stops{filled, outlined, tool, box, slider, area, card};
  // Focus given by the mouse shows no ring, whatever input came last before this test.
  card->setFocus(Qt::MouseFocusReason);
  ui.settle();
  std::map<QWidget*, QColor> idle;
  for (QWidget* w : stops) idle[w] = besideLeftEdge(w);
  // From the last stop, Tab comes round to the first.
  tab(ui);
  for (int i = 0; i < stops.size(); ++i) {
    QWidget* w = stops[i];
    ASSERT_EQ(QApplication::focusWidget(), w) << i;
    EXPECT_EQ(focusRingTarget(), w) << i;
    EXPECT_EQ(besideLeftEdge(w), look::scheme().primary) << i;
    // Only the focused one is ringed.
    if (i > 0) {
      EXPECT_EQ(besideLeftEdge(stops[i - 1]), idle[stops[i - 1]]) << i;
    }
    if (i + 1 < stops.size()) tab(ui);
  }

  // A click moves the focus without a ring, as on any desktop; the keyboard brings it back.
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                    window.windowHandle()->mapFromGlobal(outlined->mapToGlobal(outlined->rect().center())));
  ui.settle();
  EXPECT_EQ(QApplication::focusWidget(), outlined);
  EXPECT_EQ(focusRingTarget(), nullptr);
  EXPECT_EQ(besideLeftEdge(outlined), idle[outlined]);
  tab(ui);
  EXPECT_EQ(focusRingTarget(), tool);
}

TEST_F(FocusRing, AFocusedButtonKeepsEveryPixelOfItsLabel) {
  const struct {
    const char* text;
    look::Role role;
    bool fitting;
  } cases[] = {{"Done", look::Role::FilledButton, true},
               {"Preview", look::Role::OutlinedButton, true},
               {"Export", look::Role::FilledButton, false},
               {"Retry", look::Role::TextButton, false},
               {"Save", look::Role::TonalButton, false}};
  QList<QPushButton*> buttons;
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  for (const auto& c : cases) {
    QPushButton* b = c.fitting ? new FittingButton(c.text) : new QPushButton(c.text);
    look::setRole(b, c.role);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(b);
    buttons.push_back(b);
  }
  auto* other = add(new QPushButton("elsewhere"));
  UiDriver ui(&window, {700, 200});
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (int i = 0; i < buttons.size(); ++i) {
    QPushButton* b = buttons[i];
    other->setFocus(Qt::TabFocusReason);
    ui.settle();
    const QImage before = b->grab().toImage();
    b->setFocus(Qt::TabFocusReason);
    ui.settle();
    ASSERT_TRUE(b->hasFocus());
    EXPECT_EQ(focusRingTarget(), b);
    EXPECT_EQ(b->grab().toImage(), before) << cases[i].text;
  }
}

// Every side of the ring shows, and at least one of its lines stands out from what was there
// before (3:1, as a focus mark must): for a button that fills a column without margins, where the
// ring can only lie over the button's edge, and for a tool button on a dark red news set.
TEST_F(FocusRing, TheRingIsWholeAndReadsOnAnyGround) {
  auto* column = new QWidget;  // no room round the button
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  auto* next = new QPushButton("Next: text");
  look::setRole(next, look::Role::FilledButton);
  columnLayout->addWidget(next);
  add(column);
  auto* preview = new QWidget;  // a red theme behind the preview's pencil button
  preview->setAutoFillBackground(true);
  QPalette red = preview->palette();
  red.setColor(QPalette::Window, QColor(0xFF9E1B20));
  preview->setPalette(red);
  preview->setFixedHeight(80);
  auto* pencil = new QToolButton(preview);
  look::setRole(pencil, look::Role::IconButton);
  pencil->setText("Edit");
  pencil->move(40, 20);
  add(preview);
  auto* elsewhere = add(new QPushButton("elsewhere"));
  UiDriver ui(&window, {400, 260});
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  for (QWidget* w : {static_cast<QWidget*>(next), static_cast<QWidget*>(pencil)}) {
    SCOPED_TRACE(w->metaObject()->className());
    elsewhere->setFocus(Qt::MouseFocusReason);
    ui.settle();
    QWidget* ground = w->parentWidget();
    const QImage before = ground->grab().toImage();
    w->setFocus(Qt::TabFocusReason);
    ui.settle();
    ASSERT_EQ(focusRingTarget(), w);
    const QImage after = ground->grab().toImage();
    const QRect at = w->geometry();
    // From 6 pixels outside each side to 6 inside it, across the middle of the side.
    const struct {
      const char* side;
      QPoint from, step;
    } sides[] = {{"left", {at.left() - 6, at.center().y()}, {1, 0}},
                 {"right", {at.right() + 6, at.center().y()}, {-1, 0}},
                 {"top", {at.center().x(), at.top() - 6}, {0, 1}},
                 {"bottom", {at.center().x(), at.bottom() + 6}, {0, -1}}};
    for (const auto& side : sides) {
      double best = 1;
      for (int i = 0; i <= 12; ++i) {
        const QPoint p = side.from + side.step * i;
        if (!before.rect().contains(p * before.devicePixelRatio())) continue;
        const QColor was = before.pixelColor(p * before.devicePixelRatio());
        const QColor is = after.pixelColor(p * after.devicePixelRatio());
        best = std::max(best, contrast(is, was));
      }
      EXPECT_GE(best, 3.0) << side.side;
    }
  }
}

TEST_F(FocusRing, SelectedTextInAnInputReadsClearly) {
  auto* field = add(new QLineEdit("MMMMMMMMMMMM"));
  UiDriver ui(&window, {400, 120});
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  field->setFocus(Qt::TabFocusReason);
  field->selectAll();
  ui.settle();
  // The selection's ground is the commonest colour where the text is; the text, the colour that
  // stands out from it most.
  const QImage shot = field->grab().toImage();
  const QRect text = field->rect().adjusted(16, field->height() / 3, -field->width() / 2, -field->height() / 3);
  std::map<QRgb, int> counts;
  for (int y = text.top(); y <= text.bottom(); ++y)
    for (int x = text.left(); x <= text.right(); ++x) ++counts[shot.pixel(x, y)];
  QRgb ground = 0;
  int most = 0;
  for (auto [rgb, n] : counts)
    if (n > most) most = n, ground = rgb;
  double best = 1;
  for (auto [rgb, n] : counts) best = std::max(best, contrast(QColor(rgb), QColor(ground)));
  EXPECT_NE(QColor(ground), QColor(Qt::white)) << "nothing looks selected";
  EXPECT_GE(best, 4.5);
}

TEST(LazyBoxFocus, ContentBuiltLateTakesItsPlaceInTheTabOrder) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* area = new LazyArea(&window);
  column->addWidget(area);
  auto* content = new QWidget;
  area->setWidget(content);
  auto* list = new QVBoxLayout(content);
  auto* above = new QPushButton("above", content);
  list->addWidget(above);
  QPushButton* cardA = nullptr;
  QPushButton* cardB = nullptr;
  auto* box = new LazyBox(QSize(300, 40), std::vector<LazyBox::Part>{
      [&](QWidget* b) { cardA = new QPushButton("card A", b); },
      [&](QWidget* b) { cardB = new QPushButton("card B", b); cardB->move(150, 0); }}, content);
  list->addWidget(box);
  auto* below = new QPushButton("below", content);  // made before the cards, shown under them
  list->addWidget(below);
  UiDriver ui(&window, {400, 300});
  area->materializeNear();
  ui.settle();
  ASSERT_TRUE(cardA && cardB);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  above->setFocus(Qt::TabFocusReason);
  QStringList order;
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    order << static_cast<QPushButton*>(QApplication::focusWidget())->text();
  }
  EXPECT_EQ(order, QStringList({"card A", "card B", "below"}));
}

}  // namespace
}  // namespace vantrel
