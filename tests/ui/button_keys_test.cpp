// Return and Enter press the focused button, as Space does, without taking them from text fields
// or from a dialog's form.
#include "app/ui/keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

// A page with a push button, a tool button, a check box, a disabled button and a text field; and a
// dialog over nothing with a text field, a tool button beside it, a check box, "Cancel" and its
// default "Confirm".
struct ButtonKeys : ::testing::Test {
  QWidget page;
  QPushButton* push = new QPushButton("Open menu");
  QToolButton* tool = new QToolButton;
  QCheckBox* check = new QCheckBox("Remember");
  QPushButton* disabled = new QPushButton("Export");
  QLineEdit* field = new QLineEdit;

  QDialog dialog;
  QLineEdit* password = new QLineEdit;
  QToolButton* eye = new QToolButton;
  QCheckBox* keep = new QCheckBox("Keep me signed in");
  QPushButton* cancel = new QPushButton("Cancel");
  QPushButton* confirm = new QPushButton("Confirm");

  ButtonKeys() {
    installButtonKeys(*qApp);
    auto* column = new QVBoxLayout(&page);
    tool->setText("+");
    tool->setFocusPolicy(Qt::StrongFocus);
    disabled->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{push, tool, check, disabled, field}) column->addWidget(w);

    auto* form = new QVBoxLayout(&dialog);
    auto* row = new QHBoxLayout;
    eye->setText("Show password");
    eye->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(password);
    row->addWidget(eye);
    form->addLayout(row);
    form->addWidget(keep);
    form->addWidget(cancel);
    form->addWidget(confirm);
    confirm->setDefault(true);
  }
};

TEST_F(ButtonKeys, ReturnAndEnterPressTheFocusedButtonLikeSpaceButLeaveTextAndDialogFormsAlone) {
  test::UiDriver pageShown(&page, {300, 300});
  test::UiDriver dialogShown(&dialog, {300, 300});
  QSignalSpy accepted(&dialog, &QDialog::accepted);
  QSignalSpy rejected(&dialog, &QDialog::rejected);
  QSignalSpy returned(field, &QLineEdit::returnPressed);
  struct Case {
    const char* what;
    QWidget* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QAbstractButton* pressed;  // the one button pressed, or none
  } cases[] = {
      {"Return on a push button", push, Qt::Key_Return, Qt::NoModifier, push},
      {"the keypad's Enter on a push button", push, Qt::Key_Enter, Qt::KeypadModifier, push},
      {"Space on a push button", push, Qt::Key_Space, Qt::NoModifier, push},
      {"Return on a tool button", tool, Qt::Key_Return, Qt::NoModifier, tool},
      {"Return on a check box", check, Qt::Key_Return, Qt::NoModifier, check},
      {"Control+Return", push, Qt::Key_Return, Qt::ControlModifier, nullptr},
      {"Shift+Enter", tool, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, nullptr},
      {"Alt+Return", push, Qt::Key_Return, Qt::AltModifier, nullptr},
      {"Return on a disabled button", disabled, Qt::Key_Return, Qt::NoModifier, nullptr},
      {"Return in a text field", field, Qt::Key_Return, Qt::NoModifier, nullptr},
      {"Return in a dialog's text field", password, Qt::Key_Return, Qt::NoModifier, confirm},
      {"Return on a tool button in a dialog", eye, Qt::Key_Return, Qt::NoModifier, eye},
      {"Return on a dialog's check box", keep, Qt::Key_Return, Qt::NoModifier, confirm},
      {"Return on a dialog's focused Cancel", cancel, Qt::Key_Return, Qt::NoModifier, cancel},
  };
  QList<QAbstractButton*> all = page.findChildren<QAbstractButton*>() + dialog.findChildren<QAbstractButton*>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    for (QAbstractButton* b : all) clicks.push_back(std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked));
    const int returnedBefore = int(returned.count());
    c.focus->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.focus->window()));
    c.focus->setFocus(Qt::TabFocusReason);
    // A disabled button takes no focus; the key is sent to it all the same.
    QTest::keyClick(c.focus->isEnabled() ? QApplication::focusWidget() : c.focus, c.key, c.modifiers);
    for (qsizetype i = 0; i < all.size(); ++i)
      EXPECT_EQ(clicks[size_t(i)]->count(), all[i] == c.pressed ? 1 : 0) << all[i]->text().toStdString();
    // The text field keeps its own Return.
    EXPECT_EQ(returned.count() - returnedBefore, c.focus == field ? 1 : 0);
  }
  EXPECT_EQ(accepted.count(), 0);  // no button here closes the dialog by itself
  EXPECT_EQ(rejected.count(), 0);
}

TEST_F(ButtonKeys, AHeldReturnPressesOnceAndItsRepeatsReachNothingBehindTheButton) {
  test::UiDriver dialogShown(&dialog, {300, 300});
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QSignalSpy eyes(eye, &QAbstractButton::clicked);
  QSignalSpy confirms(confirm, &QAbstractButton::clicked);
  eye->setFocus(Qt::TabFocusReason);
  QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
  for (int i = 0; i < 3; ++i) {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(QApplication::focusWidget(), &repeat);
  }
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(eyes.count(), 1);
  EXPECT_EQ(confirms.count(), 0);
}

}  // namespace
}  // namespace vantrel
