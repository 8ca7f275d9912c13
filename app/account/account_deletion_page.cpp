/*
 * Builds the delete-account page on top of an AccountDeletionState. The mobile and password fields
 * write what is typed into the state. The button and Return in either field call submit. Each
 * changed signal redraws the page through refresh. The state reaches back through two services:
 * confirm, which opens a dialog and answers through a future, and signedInAccountDeleted, which
 * posts a message to the bar. A stack shows the form until the state reports deleted, then shows
 * the confirmation view.
 */
#include "app/account/account_deletion_page.h"

#include "app/account/account_sentences.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/account/plain_label.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/page_parts.h"

namespace vantrel {
AccountDeletionPage::AccountDeletionPage(AccountApi& api, MessageBar& messages, QWidget* parent) : QWidget(parent) {
  look::setRole(this, look::Role::Page);
  QPointer<AccountDeletionPage> self(this);
  QPointer<MessageBar> bar(&messages);
  AccountDeletionState::Services services;
  services.confirm = [self](const QString& mobile) {
    // If the page is already gone when the state asks, the answer is a ready false, and no dialog
    // is shown.
    return self ? self->confirm(mobile) : QtFuture::makeReadyFuture(false);
  };
  // The root closes the pages once the session ends; the confirmation follows them on the
  // message bar, which outlives them.
  services.signedInAccountDeleted = [bar] {
    // Posted to a later turn of the event loop with the bar as context, and the bar is checked
    // again, so the message still appears after this page has been destroyed.
    QTimer::singleShot(0, bar, [bar] {
      if (bar) bar->showMessage(QString::fromUtf8(account_sentences::kAccountDeleted));
    });
  };
  // The state is a child of the page and is created before the fields, so its stored mobile can
  // fill the field below.
  state_ = new AccountDeletionState(api, std::move(services), this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(QStringLiteral("Delete account"), this));
  QVBoxLayout* body = parts::scrollingColumn(this, column, 560);
  views_ = new QStackedWidget;
  body->addWidget(views_);
  body->addStretch();

  form_ = new QWidget;
  auto* form = new QVBoxLayout(form_);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(12);
  auto* heading = parts::text(QStringLiteral("Permanently delete your account"), look::Role::Title);
  look::setFont(heading, 22, QFont::Bold);
  form->addWidget(heading);
  form->addWidget(parts::text(QStringLiteral("This removes your account on our server: the account itself, your "
                                             "channel registration details, your support messages and your "
                                             "notifications. ") +
                                  QLatin1String(account_sentences::kDeletionKeeps),
                              look::Role::Body));
  form->addWidget(
      parts::text(QStringLiteral("You can also delete a disabled account here. Enter your registered mobile "
                                 "number and password; signing in is not required."),
                  look::Role::Body));
  auto field = [&](const QString& label, QLineEdit*& edit, QLabel*& error) {
    addLabelledField(form, label, edit, error);
  };
  field(QStringLiteral("Registered mobile number"), mobile_, mobileError_);
  mobile_->setPlaceholderText(QStringLiteral("10-digit number"));
  // Accepts zero to ten ASCII digits, so a pasted "+91", spaces or dashes are refused while
  // typing.
  mobile_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), mobile_));
  mobile_->setMaxLength(10);
  mobile_->setInputMethodHints(Qt::ImhDialableCharactersOnly | Qt::ImhNoPredictiveText);
  // The fixed "+91 " in front of the digits.
  auto* mobileRow = new QHBoxLayout;
  mobileRow->setContentsMargins(0, 0, 0, 0);
  auto* code = parts::text(QStringLiteral("+91 "), look::Role::Body);
  code->setWordWrap(false);
  // Takes the edit out of the vertical box that addLabelledField built and puts it back at index
  // 1, in a row after the "+91 " prefix. The cast relies on that box's layout being a QVBoxLayout.
  auto* mobileBox = mobile_->parentWidget();
  auto* mobileLayout = static_cast<QVBoxLayout*>(mobileBox->layout());
  mobileLayout->removeWidget(mobile_);
  mobileRow->addWidget(code);
  mobileRow->addWidget(mobile_, 1);
  mobileLayout->insertLayout(1, mobileRow);
  field(QStringLiteral("Password"), password_, passwordError_);
  password_->setEchoMode(QLineEdit::Password);
  password_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  error_ = parts::text(QString(), look::Role::Error);
  form->addWidget(error_);
  delete_ = parts::button(QStringLiteral("delete"), QString(), look::Role::FilledButton, form_);
  delete_->setIcon(icons::icon(QStringLiteral("delete"), look::scheme().onError));
  delete_->setMinimumHeight(52);
  delete_->setObjectName(QStringLiteral("deleteAccount"));
  // The object name scopes the style sheet to this button only. It uses error colours when enabled
  // and error-container colours while disabled.
  delete_->setStyleSheet(
      QStringLiteral("#deleteAccount { background: %1; color: %2; border: none; border-radius: 20px; }"
                     "#deleteAccount:disabled { background: %3; color: %4; }")
          .arg(look::scheme().error.name(), look::scheme().onError.name(), look::scheme().errorContainer.name(),
               look::scheme().onErrorContainer.name()));
  form->addWidget(delete_);
  views_->addWidget(form_);

  done_ = new QWidget;
  auto* doneColumn = new QVBoxLayout(done_);
  doneColumn->setContentsMargins(0, 24, 0, 0);
  doneColumn->setSpacing(12);
  doneColumn->addWidget(icons::label(QStringLiteral("check_circle"), 48, look::scheme().primary), 0, Qt::AlignHCenter);
  auto* doneTitle = parts::text(QString::fromUtf8(account_sentences::kAccountDeleted), look::Role::Title);
  look::setFont(doneTitle, 20, QFont::Bold);
  doneTitle->setAlignment(Qt::AlignHCenter);
  doneColumn->addWidget(doneTitle);
  auto* doneText = parts::text(
      QStringLiteral("Projects on this device and videos in your exports folder remain available."), look::Role::Body);
  doneText->setAlignment(Qt::AlignHCenter);
  doneColumn->addWidget(doneText);
  views_->addWidget(done_);

  // The field starts from the state's mobile. After that, data flows from the widgets to the
  // state, and the only thing flowing back is the password clear.
  mobile_->setText(state_->mobile);
  connect(mobile_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->mobile = t; });
  connect(password_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->password = t; });
  for (QLineEdit* edit : {mobile_, password_})
    connect(edit, &QLineEdit::returnPressed, this, [this] { state_->submit(); });
  connect(delete_, &QPushButton::clicked, this, [this] { state_->submit(); });
  connect(state_, &AccountDeletionState::changed, this, &AccountDeletionPage::refresh);
  connect(state_, &AccountDeletionState::passwordCleared, this, [this] { password_->clear(); });
  refresh();
}

void AccountDeletionPage::refresh() {
  const AccountDeletionState& s = *state_;
  // Everything shown is read from the state, so refresh can run any number of times.
  views_->setCurrentWidget(s.deleted() ? done_ : form_);
  // Each field's error label shows only when the state holds an error for that field.
  for (auto [label, error] : {std::pair{mobileError_, s.mobileError}, {passwordError_, s.passwordError}}) {
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
  }
  error_->setText(s.errorText().value_or(QString()));
  error_->setVisible(s.errorText().has_value());
  // While the state is busy, the button reads "Deleting account…" and the button and both fields
  // are disabled, so the page cannot submit twice.
  const QString label = s.busy() ? QStringLiteral("Deleting account…") : QStringLiteral("Delete account");
  delete_->setText(label);
  delete_->setAccessibleName(label);
  delete_->setEnabled(!s.busy());
  mobile_->setEnabled(!s.busy());
  password_->setEnabled(!s.busy());
}

QFuture<bool> AccountDeletionPage::confirm(const QString& mobile) {
  auto* dialog = new QDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Permanently delete account?"));
  auto* column = new QVBoxLayout(dialog);
  column->addWidget(parts::text(QStringLiteral("Permanently delete account?"), look::Role::Title));
  column->addWidget(parts::text(QStringLiteral("Delete the account for ") + mobile +
                                    QStringLiteral(" and its server data? This cannot be undone."),
                                look::Role::Body));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = parts::button(QString(), QStringLiteral("Cancel"), look::Role::TextButton, dialog);
  auto* confirmButton = parts::button(QString(), QStringLiteral("Delete permanently"), look::Role::TextButton, dialog);
  confirmButton->setStyleSheet(QStringLiteral("color: %1;").arg(look::scheme().error.name()));
  buttons->addWidget(cancel);
  buttons->addWidget(confirmButton);
  column->addLayout(buttons);
  auto promise = promises::make<bool>();
  // answer starts false, so closing the dialog by Escape or the window's close button answers
  // false. Only "Delete permanently" sets it to true.
  auto answer = std::make_shared<bool>(false);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(confirmButton, &QPushButton::clicked, dialog, [dialog, answer] {
    *answer = true;
    dialog->accept();
  });
  // finished fires on accept and on reject alike, so either way the promise gets one result.
  // WA_DeleteOnClose then frees the dialog.
  connect(dialog, &QDialog::finished, dialog, [promise, answer](int) {
    promise->addResult(*answer);
    promise->finish();
  });
  // open() shows the dialog window-modal and returns at once, so the answer arrives only through
  // the future.
  dialog->open();
  return promise->future();
}

}  // namespace vantrel
