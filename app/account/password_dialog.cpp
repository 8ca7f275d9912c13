/*
 * Shows a password dialog with open(), not exec(), and returns a future that is filled when the
 * dialog finishes. The confirm button copies the typed text into shared storage before accepting.
 * Every other way of closing the dialog leaves that storage empty, so the future carries none. The
 * dialog deletes itself once it closes, and the connections whose context is the dialog go with
 * it.
 */
#include "app/account/password_dialog.h"

#include "app/account/plain_label.h"
#include "app/core/promises.h"
#include "app/ui/look.h"
#include "app/ui/page_parts.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vantrel {

QFuture<std::optional<QString>> askAccountPassword(QWidget* parent, const PasswordQuestion& question) {
  auto* dialog = new QDialog(parent);
  // The dialog frees itself when closed, so nothing else has to delete it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(question.title);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 24, 24, 16);
  column->setSpacing(12);
  column->addWidget(parts::text(question.title, look::Role::Title));
  column->addWidget(parts::text(question.text, look::Role::Body));
  auto* password = new QLineEdit;
  password->setEchoMode(QLineEdit::Password);
  password->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
  password->setAccessibleName(QStringLiteral("Password"));
  password->setPlaceholderText(QStringLiteral("Password"));
  password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
  column->addWidget(password);
  // Enter in the field presses the confirm button, never "Cancel".
  const auto buttons = parts::dialogButtons(QStringLiteral("Cancel"), question.confirm, column, dialog);
  QPushButton* cancel = buttons.first;
  QPushButton* confirm = buttons.second;
  if (question.confirmNeedsText) {
    confirm->setEnabled(false);
    QObject::connect(password, &QLineEdit::textChanged, confirm,
                     [confirm](const QString& typed) { confirm->setEnabled(!typed.isEmpty()); });
  }
  auto promise = promises::make<std::optional<QString>>();
  // Shared by the confirm and finished handlers. It stays empty unless Confirm is clicked, so
  // Cancel, Escape or closing the window all yield none.
  auto typed = std::make_shared<std::optional<QString>>();
  // Without confirmNeedsText, confirming an empty field yields an empty string, not none.
  QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, password, typed] {
    *typed = password->text();
    dialog->accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // finished fires for accept and reject alike, so the promise is completed with whatever typed
  // holds at that moment.
  QObject::connect(dialog, &QDialog::finished, dialog, [promise, typed](int) {
    promise->addResult(*typed);
    promise->finish();
  });
  // open() returns at once and shows the dialog window-modal, so no nested event loop runs.
  dialog->open();
  return promise->future();
}

}  // namespace vantrel
