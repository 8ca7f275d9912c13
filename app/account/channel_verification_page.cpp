/*
 * Builds the channel verification page and binds it to a ChannelVerificationState, which does the
 * loading, document picking and submitting. The state's Services reach this page and the message
 * bar through QPointers, so a callback arriving after either is gone does nothing. User edits are
 * copied into the state's name, year and number on each keystroke. In return, the state emits
 * changed() to redraw everything through refresh(), and fieldsReplaced() to push its values back
 * into the line edits. The signed-out and signed-in panels are both built up front, and refresh()
 * shows exactly one of them.
 */
#include "app/account/channel_verification_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/account/plain_label.h"
#include "app/core/settled.h"
#include "app/ui/app_bar.h"
#include "app/ui/file_dialog.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/page_parts.h"

namespace vantrel {
namespace {

// A labelled line with an optional helper line and a character counter under it.
QLineEdit* field(QVBoxLayout* column, const QString& label, int maxLength, const QString& helper = {}) {
  // The box is added to column and only the edit is returned. The counter follows textChanged and
  // counts UTF-16 code units, as QString::size and setMaxLength do; for example, typing "ab" into
  // a 4-character field shows 2/4.
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(parts::text(label, look::Role::Caption));
  auto* edit = new QLineEdit;
  edit->setAccessibleName(label);
  edit->setMaxLength(maxLength);
  layout->addWidget(edit);
  auto* under = new QHBoxLayout;
  if (!helper.isEmpty()) under->addWidget(parts::text(helper, look::Role::Caption), 1);
  under->addStretch();
  auto* counter = parts::text(QStringLiteral("0/%1").arg(maxLength), look::Role::Caption);
  counter->setWordWrap(false);
  under->addWidget(counter);
  layout->addLayout(under);
  QObject::connect(edit, &QLineEdit::textChanged, counter, [counter, maxLength](const QString& text) {
    counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(maxLength));
  });
  column->addWidget(box);
  return edit;
}

void setTextKeepingCursor(QLineEdit* edit, const QString& text) {
  // setText moves the cursor to the end. Skipping equal text means an echo of what the user just
  // typed leaves the cursor where they left it.
  if (edit->text() != text) edit->setText(text);
}

}  // namespace

// The default picker: a system file dialog limited to PDF, JPEG and PNG, reduced by firstFile to
// one path.
ChannelVerificationPage::ChooseDocument ChannelVerificationPage::systemDocumentDialog() {
  return [](QWidget* parent) {
    return firstFile(askForFiles(parent, {.title = QStringLiteral("Choose registration copy"),
                                          .filter = QStringLiteral("Documents (*.pdf *.jpg *.jpeg *.png)")}));
  };
}

ChannelVerificationPage::ChannelVerificationPage(AccountApi& api, Routes routes, MessageBar& messages,
                                                 ChooseDocument chooseDocument, QWidget* parent)
    : QWidget(parent), routes_(std::move(routes)) {
  look::setRole(this, look::Role::Page);
  // Guarded pointers let the services outlive the page or the message bar without touching a
  // destroyed object.
  QPointer<ChannelVerificationPage> self(this);
  QPointer<MessageBar> bar(&messages);
  ChannelVerificationState::Services services;
  services.chooseDocument = [self, chooseDocument] {
    // With the page gone or no picker supplied, the state receives an immediately ready empty
    // string.
    if (!self || !chooseDocument) return QtFuture::makeReadyFuture(QString());
    return chooseDocument(self);
  };
  services.messageBar = [bar](const QString& text) {
    if (bar) bar->showMessage(text);
  };
  // The state is a child of the page, so it is destroyed with it, along with the connections
  // below.
  state_ = new ChannelVerificationState(api, std::move(services), this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* appBar = new AppBar(QStringLiteral("Channel verification"), this);
  refresh_ = appBar->addIconAction(QStringLiteral("refresh"), QStringLiteral("Refresh"));
  column->addWidget(appBar);
  QVBoxLayout* body = parts::scrollingColumn(this, column, 640);
  body->setSpacing(12);

  signedOut_ = new QWidget;
  auto* out = new QVBoxLayout(signedOut_);
  out->setContentsMargins(0, 24, 0, 0);
  auto* outText = parts::text(QStringLiteral("Sign in to submit your channel for verification."), look::Role::Body);
  outText->setAlignment(Qt::AlignHCenter);
  out->addWidget(outText);
  auto* signIn = parts::button(QString(), QStringLiteral("Sign in"), look::Role::FilledButton, signedOut_);
  out->addWidget(signIn, 0, Qt::AlignHCenter);
  body->addWidget(signedOut_);

  signedIn_ = new QWidget;
  auto* in = new QVBoxLayout(signedIn_);
  in->setContentsMargins(0, 0, 0, 0);
  in->setSpacing(12);
  auto* card = new QFrame;
  look::setRole(card, look::Role::Card);
  auto* cardRow = new QHBoxLayout(card);
  cardRow->setContentsMargins(16, 16, 16, 16);
  cardRow->setSpacing(16);
  badge_ = new QLabel;
  badge_->setFixedSize(40, 40);
  cardRow->addWidget(badge_, 0, Qt::AlignTop);
  auto* cardTexts = new QVBoxLayout;
  heading_ = parts::text(QString(), look::Role::Title);
  look::setFont(heading_, 22, QFont::Bold);
  cardTexts->addWidget(heading_);
  cardTexts->addWidget(parts::text(QStringLiteral("Provide your registration details for admin review. Resubmitting "
                                                  "removes any previous approval."),
                                   look::Role::Body));
  note_ = parts::text(QString(), look::Role::Body);
  cardTexts->addWidget(note_);
  cardRow->addLayout(cardTexts, 1);
  in->addWidget(card);

  upload_ = parts::button(QStringLiteral("upload_file"), QString(), look::Role::OutlinedButton, signedIn_);
  in->addWidget(upload_);
  auto* limits = parts::text(QStringLiteral("PDF, JPG or PNG · Up to 2 MB. This document is uploaded to our server for "
                                            "authorized admin review."),
                             look::Role::Caption);
  in->addWidget(limits);
  previous_ = parts::text(QStringLiteral("A document was previously submitted. To resubmit, select a copy again or "
                                         "enter a registration number."),
                          look::Role::Body);
  in->addWidget(previous_);
  name_ = field(in, QStringLiteral("Channel name"), 150);
  year_ = field(in, QStringLiteral("Registration year (optional)"), 4);
  year_->setPlaceholderText(QStringLiteral("2020"));
  // The pattern allows zero to four digits, so the optional year can stay empty; setMaxLength(4)
  // caps it the same way.
  year_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), year_));
  year_->setInputMethodHints(Qt::ImhDigitsOnly);
  number_ = field(in, QStringLiteral("Registration number (optional)"), 120,
                  QStringLiteral("Leave blank when uploading a registration copy."));
  submit_ = parts::button(QString(), QStringLiteral("Submit for verification"), look::Role::FilledButton, signedIn_);
  in->addWidget(submit_);
  body->addWidget(signedIn_);

  busy_ = parts::busyBar(this);
  body->addWidget(busy_);
  error_ = parts::text(QString(), look::Role::Error);
  body->addWidget(error_);
  body->addStretch();

  connect(refresh_, &QToolButton::clicked, this, [this] { state_->load(); });
  connect(signIn, &QPushButton::clicked, this, &ChannelVerificationPage::signIn);
  connect(upload_, &QPushButton::clicked, this, [this] { state_->pick(); });
  connect(submit_, &QPushButton::clicked, this, [this] { state_->submit(); });
  // Edits write straight into the state's public fields, with no redraw.
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->name = t; });
  connect(year_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->year = t; });
  connect(number_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->number = t; });
  connect(state_, &ChannelVerificationState::changed, this, &ChannelVerificationPage::refresh);
  // Only fields whose text differs are rewritten, so loading a record fills the form without
  // disturbing the one being typed in.
  connect(state_, &ChannelVerificationState::fieldsReplaced, this, [this] {
    setTextKeepingCursor(name_, state_->name);
    setTextKeepingCursor(year_, state_->year);
    setTextKeepingCursor(number_, state_->number);
  });
  // Draws once from the state's initial values, then starts the first load.
  refresh();
  state_->load();
}

// Whenever the account page settles, whatever its outcome, this page redraws and reloads, because
// the sign-in state may have changed.
void ChannelVerificationPage::signIn() {
  if (!routes_.accountPage) return;
  whenSettled(routes_.accountPage(false), this, [this](Settled<void>) {
    refresh();
    state_->load();
  });
}

void ChannelVerificationPage::refresh() {
  const ChannelVerificationState& s = *state_;
  const bool busy = s.busy();
  signedOut_->setVisible(!s.signedIn());
  signedIn_->setVisible(s.signedIn());
  refresh_->setEnabled(!busy);
  // With no channel record, a null Json is passed to the channelrules helpers and the note check.
  const Json record = s.channel().value_or(Json());
  const bool approved = channelrules::status(record) == QLatin1String("approved");
  badge_->setPixmap(icons::pixmap(approved ? QStringLiteral("verified") : QStringLiteral("checklist"), 40,
                                  look::scheme().primary, devicePixelRatioF()));
  badge_->setAccessibleName(approved ? QStringLiteral("Verified") : QStringLiteral("Not verified"));
  heading_->setText(channelrules::heading(record));
  const Json note = record.is_object() ? record.value("review_note", Json()) : Json();
  // The admin note shows only when the record has a review_note key that is not null. A non-string
  // note is shown as its JSON text, so 42 appears as "42".
  const bool hasNote = record.is_object() && record.contains("review_note") && !note.is_null();
  note_->setText(hasNote ? QStringLiteral("Admin note: ") + (note.is_string()
                                                                 ? QString::fromStdString(note.get<std::string>())
                                                                 : QString::fromStdString(note.dump()))
                         : QString());
  note_->setVisible(hasNote);
  const QString uploadText = s.documentName().value_or(QStringLiteral("Upload registration copy"));
  // QPushButton reads a single & as a shortcut marker, so ampersands are doubled; "A&B.pdf" then
  // displays as written. The accessible name keeps the plain name.
  upload_->setText(QString(uploadText).replace('&', QStringLiteral("&&")));
  upload_->setAccessibleName(uploadText);
  upload_->setEnabled(!busy);
  previous_->setVisible(channelrules::hasDocument(record));
  // While busy, refresh, upload, the three fields and submit are all disabled, so no second load,
  // pick or submit can start from the page.
  for (QLineEdit* edit : {name_, year_, number_}) edit->setEnabled(!busy);
  submit_->setEnabled(!busy);
  busy_->setVisible(busy);
  error_->setText(s.errorText().value_or(QString()));
  // Visibility follows whether an error is present, not whether its text is empty.
  error_->setVisible(s.errorText().has_value());
}

}  // namespace vantrel
