// Return presses the focused button on every page of the page tour, in every state it shows.
#include "tools/page_tour/tour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>

#include "app/ui/look.h"
#include "tests/support/test_support.h"

namespace vantrel {
namespace {

QString nameOf(const QAbstractButton* b) {
  for (const QString& name : {b->text(), b->accessibleName(), b->toolTip(), b->objectName()})
    if (!name.isEmpty()) return name;
  return QString::fromLatin1(b->metaObject()->className());
}

// The buttons the keyboard can reach in the window that takes the keys now.
QList<QAbstractButton*> reachable(QWidget* window) {
  QList<QAbstractButton*> found;
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    // A dialog's check boxes and radio buttons leave Return to its default button.
    const bool dialogField =
        qobject_cast<QDialog*>(window) && (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b));
    if (b->window() == window && b->isVisible() && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus) &&
        !b->focusProxy() && !dialogField)
      found.push_back(b);
  }
  return found;
}

// Focuses each button and sends Return to the focused widget. The press is counted and its work
// held back: the button is quiet from its press on (its click, its group, its check state), so the
// page stays as the tour made it for the next button.
QStringList unpressedIn(QWidget* window, int& tried) {
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) return {QStringLiteral("the window never became active")};
  QStringList unpressed;
  for (const QPointer<QAbstractButton> b : reachable(window)) {
    if (!b || !b->isVisible() || !b->isEnabled()) continue;
    b->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != b) {
      unpressed.push_back(nameOf(b) + QStringLiteral(" (takes no focus)"));
      continue;
    }
    ++tried;
    const bool checkable = b->isCheckable(), checked = b->isChecked();
    b->setCheckable(false);  // a click changes no check state
    const QSignalBlocker group(b->group());
    int pressed = 0;
    const auto count = QObject::connect(b, &QAbstractButton::pressed, b, [&pressed, b] {
      ++pressed;
      b->blockSignals(true);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (!b) {
      unpressed.push_back(QStringLiteral("a button that went on Return"));
      continue;
    }
    QObject::disconnect(count);
    b->blockSignals(false);
    {
      const QSignalBlocker quiet(b.data());
      b->setCheckable(checkable);
      b->setChecked(checked);
    }
    if (pressed != 1) unpressed.push_back(nameOf(b));
  }
  return unpressed;
}

class ButtonKeysOverTheTour : public ::testing::TestWithParam<std::string> {};

TEST_P(ButtonKeysOverTheTour, ReturnPressesEveryFocusedButton) {
  look::apply(*qApp);
  const QString entry = QString::fromStdString(GetParam());
  tour::Tour tour(test::homeDir(), entry);
  int tried = 0;
  tour.setCamera([&](const QString& state, QWidget* shown) {
    QWidget* window = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : shown->window();
    const QStringList unpressed = unpressedIn(window, tried);
    EXPECT_TRUE(unpressed.isEmpty()) << state.toStdString() << ": " << unpressed.join(", ").toStdString();
  });
  tour::registry().at(entry)(tour);
  EXPECT_GT(tried, 0);
}

std::vector<std::string> tourEntries() {
  std::vector<std::string> names;
  for (const auto& entry : tour::registry()) names.push_back(entry.first.toStdString());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Pages, ButtonKeysOverTheTour, ::testing::ValuesIn(tourEntries()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace vantrel
