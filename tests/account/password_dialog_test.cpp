/*
 * Drives the account-password dialog through a table of key presses. Each case shows a fresh page,
 * starts askAccountPassword, and finds the dialog with its line edit and Cancel button. It then
 * types the case's text and sends one key to either the field or Cancel. Last, it checks either
 * that the returned future holds the expected answer or that the dialog is still open with the
 * future unfinished.
 */
#include "app/account/password_dialog.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace vantrel::test {
namespace {

// Enter in the password field presses the confirm button while it is enabled, Enter on a focused
// "Cancel" and Escape cancel.
TEST(PasswordDialog, EnterConfirmsWhenItMayAndEscapeCancels) {
  struct Case {
    const char* name;
    bool confirmNeedsText;
    const char* typed;
    bool onCancel;  // the key goes to "Cancel", else to the field
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The outer optional is empty when the dialog must stay open. The inner one is empty for a
    // cancel and holds the confirmed text otherwise.
    std::optional<std::optional<QString>> answer;  // none: the dialog stays open
  };
  const std::optional<QString> cancelled;
  const Case cases[] = {
      {"typed, Enter", true, "secret", false, Qt::Key_Return, Qt::NoModifier, std::optional<QString>("secret")},
      {"typed, keypad Enter", false, "secret", false, Qt::Key_Enter, Qt::KeypadModifier, std::optional<QString>("secret")},
      {"empty while the button needs text", true, "", false, Qt::Key_Return, Qt::NoModifier, std::nullopt},
      {"empty while the button takes it", false, "", false, Qt::Key_Return, Qt::NoModifier, std::optional<QString>("")},
      {"Enter on Cancel", true, "secret", true, Qt::Key_Return, Qt::NoModifier, cancelled},
      {"Escape", true, "secret", false, Qt::Key_Escape, Qt::NoModifier, cancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new page per case means findChild sees only this case's dialog.
    QWidget page;
    page.resize(600, 400);
    page.show();
    const QFuture<std::optional<QString>> answer =
        askAccountPassword(&page, {.title = "Sign out this device?",
                                   .text = "Enter your account password to confirm.",
                                   .confirm = "Sign out device",
                                   .confirmNeedsText = c.confirmNeedsText});
    auto* dialog = page.findChild<QDialog*>();
    ASSERT_TRUE(dialog);
    // The dialog exists once askAccountPassword returns, but keys are sent only after it is
    // visible.
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    auto* field = dialog->findChild<QLineEdit*>();
    QTest::keyClicks(field, c.typed);
    QPushButton* cancel = nullptr;
    // Cancel is matched by its text or its accessible name. If several buttons match, the last one
    // wins.
    for (auto* b : dialog->findChildren<QPushButton*>())
      if (b->text() == "Cancel" || b->accessibleName() == "Cancel") cancel = b;
    ASSERT_TRUE(cancel);
    if (c.onCancel) cancel->setFocus();
    // The cast gives both branches of the conditional one type, since the field is a QLineEdit and
    // Cancel is a QPushButton.
    QTest::keyClick(c.onCancel ? static_cast<QWidget*>(cancel) : field, c.key, c.modifiers);
    QCoreApplication::processEvents();
    if (!c.answer) {
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_FALSE(answer.isFinished());
      // The dialog is rejected so it does not stay open while the next case runs.
      dialog->reject();
      continue;
    }
    ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
    // For example, "typed, Enter" expects an outer value holding "secret", and Escape expects an
    // outer value holding an empty optional.
    EXPECT_EQ(answer.result(), *c.answer);
  }
}

}  // namespace
}  // namespace vantrel::test
