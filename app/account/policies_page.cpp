/*
 * Provides the policy pages and the pages that show published policy documents. A fixed table of
 * seven slugs gives each page its title, description and icon. PublishedPoliciesPage shows either
 * the index, when the slug is empty, or one document. Its state loads the published documents. A
 * stack switches between a spinner, a failure panel and content, and the content is rebuilt after
 * every finished load. Index cards open a PublishedDocumentPage that is given the documents from
 * that load. On the index, a signed-in user also sees a delete-account button whose password
 * prompt comes from askPassword.
 */
#include "app/account/policies_page.h"

#include "app/account/account_sentences.h"
#include "app/account/password_dialog.h"
#include "app/account/plain_label.h"
#include "app/account/public_feed.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/ui/app_bar.h"
#include "app/ui/entry_list.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {
namespace {

const QString kIndexTitle = QStringLiteral("Policies & information");
const QString kNotPublished = QStringLiteral("This page has not been published yet. Please check again later.");

// An unknown slug, including the index's empty one, gives the index title.
QString pageTitle(const QString& slug) {
  const PolicySlug* entry = policySlug(slug);
  return entry ? QString::fromLatin1(entry->title) : kIndexTitle;
}

// The document as selectable plain text, or the sentence that it is not published.
QWidget* documentView(const QString& slug, const PolicyDocuments& documents, QWidget* parent) {
  // A slug with no published document shows the centred "not published" sentence instead of a text
  // view.
  const auto found = documents.find(slug);
  if (found == documents.end()) {
    auto* text = parts::text(kNotPublished, look::Role::Body, nullptr);
    text->setAlignment(Qt::AlignCenter);
    return parts::centred(text, parent);
  }
  auto* holder = new QWidget(parent);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  auto* view = new QTextEdit(holder);
  view->setReadOnly(true);
  view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view->setFrameShape(QFrame::NoFrame);
  view->setMaximumWidth(760);
  view->setStyleSheet(QStringLiteral("QTextEdit { border: none; background: transparent; font-size: %1px; }")
                          .arg(look::font(16).pixelSize()));
  // setPlainText shows the document verbatim, with no rich-text interpretation.
  view->setPlainText(documentText(found->second));
  // The 160% line height is merged into every block after the text is set, because setPlainText
  // replaces the document's blocks.
  QTextCursor cursor(view->document());
  cursor.select(QTextCursor::Document);
  QTextBlockFormat spacing;
  spacing.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
  cursor.mergeBlockFormat(spacing);
  view->setAccessibleName(pageTitle(slug));
  view->document()->setDocumentMargin(24);
  // Stretches weighted 1:10:1 centre the view, and the 760-pixel cap limits how wide it grows.
  row->addStretch(1);
  row->addWidget(view, 10);
  row->addStretch(1);
  return holder;
}

}  // namespace

// The array order is the order of the cards on the index.
const std::array<PolicySlug, 7>& policySlugs() {
  static const std::array<PolicySlug, 7> slugs{{
      {"terms", "Terms & Conditions", "Rules for using Vantrel", "description"},
      {"privacy", "Privacy Policy", "How your information is handled", "privacy_tip"},
      {"refund", "Refund & Cancellation", "Payments, cancellations and refunds", "receipt_long"},
      {"deletion", "Account Deletion", "Removing your account and data", "person_remove"},
      {"about", "About Us", "Learn about Vantrel", "info"},
      {"contact", "Contact Us", "Get in touch with our team", "contact_page"},
      {"help", "Help & Support", "Find guidance and support", "support_agent"},
  }};
  return slugs;
}

const PolicySlug* policySlug(const QString& slug) {
  // A linear search over the seven entries; it returns nullptr for an unknown slug.
  for (const PolicySlug& entry : policySlugs())
    if (slug == QLatin1String(entry.slug)) return &entry;
  return nullptr;
}

PublishedPoliciesPage::PublishedPoliciesPage(const QString& slug, AccountApi& api, MessageBar& messages,
                                             QWidget* parent)
    : QWidget(parent), slug_(slug) {
  look::setRole(this, look::Role::Page);
  QPointer<PublishedPoliciesPage> self(this);
  // The page pointer is guarded, so a prompt requested after the page is destroyed answers none at
  // once.
  state_ = new PublishedPoliciesState(
      api,
      [self] { return self ? self->askPassword() : QtFuture::makeReadyFuture(std::optional<QString>()); },
      &messages, this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new AppBar(pageTitle(slug_), this);
  QToolButton* refresh = bar->addIconAction(QStringLiteral("refresh"), QStringLiteral("Refresh"));
  // Refresh and "Try again" both call load, which moves the stack back to the spinner through
  // rebuild.
  connect(refresh, &QToolButton::clicked, state_, &PublishedPoliciesState::load);
  column->addWidget(bar);

  body_ = new QStackedWidget(this);
  // Slot 0 is the spinner and slot 1 is the failure panel; rebuild adds the content at slot 2.
  body_->addWidget(parts::centred(parts::spinner(nullptr), body_));
  auto* failure = new QWidget(body_);
  auto* failed = new QVBoxLayout(failure);
  failed->addStretch();
  failed->addWidget(icons::label(QStringLiteral("cloud_off"), 48, look::scheme().onSurfaceVariant), 0, Qt::AlignCenter);
  auto* sentence = parts::text(
      QStringLiteral("Could not load published pages. Please check your connection and try again."), look::Role::Body,
      failure);
  sentence->setAlignment(Qt::AlignCenter);
  failed->addWidget(sentence);
  auto* retry = parts::button(QString(), QStringLiteral("Try again"), look::Role::FilledButton, failure);
  connect(retry, &QPushButton::clicked, state_, &PublishedPoliciesState::load);
  failed->addWidget(retry, 0, Qt::AlignCenter);
  failed->addStretch();
  body_->addWidget(failure);
  column->addWidget(body_, 1);

  auto* bottom = new QVBoxLayout;
  bottom->setContentsMargins(16, 4, 16, 8);
  message_ = parts::text(QString(), look::Role::Body, this);
  message_->setAlignment(Qt::AlignCenter);
  bottom->addWidget(message_);
  delete_ = parts::button(QString(), QStringLiteral("Delete account"), look::Role::TextButton, this);
  delete_->setMinimumSize(140, 48);
  delete_->setStyleSheet(QStringLiteral("color: #757575; font-size: %1px;").arg(look::font(13).pixelSize()));
  connect(delete_, &QPushButton::clicked, state_, &PublishedPoliciesState::deleteAccount);
  bottom->addWidget(delete_, 0, Qt::AlignCenter);
  column->addLayout(bottom);

  connect(state_, &PublishedPoliciesState::changed, this, &PublishedPoliciesPage::rebuild);
  state_->load();
}

void PublishedPoliciesPage::rebuild() {
  const PublishedPoliciesState& s = *state_;
  const bool index = slug_.isEmpty();
  if (s.loadState() == PublishedPoliciesState::Load::Running) {
    body_->setCurrentIndex(0);
  } else if (s.loadState() == PublishedPoliciesState::Load::Failed) {
    body_->setCurrentIndex(1);
  } else {
    // The content is made anew for every finished load.
    while (body_->count() > 2) {
      QWidget* old = body_->widget(2);
      body_->removeWidget(old);
      old->deleteLater();
    }
    body_->addWidget(index ? buildIndex() : documentView(slug_, s.documents(), body_));
    body_->setCurrentIndex(2);
  }
  // The bottom message is visible only when the state holds one, and its role switches between
  // error and body styling.
  message_->setVisible(s.message().has_value());
  message_->setText(s.message().value_or(QString()));
  look::setRole(message_, s.messageIsError() ? look::Role::Error : look::Role::Body);
  // The delete button appears only on the index and only while signed in. It stays disabled and
  // relabelled while a deletion runs.
  delete_->setVisible(index && s.signedIn());
  delete_->setEnabled(!s.deleting());
  delete_->setText(s.deleting() ? QStringLiteral("Deleting account…") : QStringLiteral("Delete account"));
}

QWidget* PublishedPoliciesPage::buildIndex() {
  auto* holder = new QWidget(body_);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* rows = parts::scrollingColumn(holder, column, 720);
  auto* intro = new QFrame(holder);
  intro->setObjectName(QStringLiteral("policiesIntro"));
  intro->setStyleSheet(QStringLiteral("QFrame#policiesIntro { background: %1; border-radius: 22px; }")
                           .arg(look::scheme().primaryContainer.name()));
  auto* introColumn = new QVBoxLayout(intro);
  introColumn->setContentsMargins(20, 20, 20, 20);
  introColumn->addWidget(icons::label(QStringLiteral("policy"), 36, look::scheme().onPrimaryContainer));
  auto* heading = parts::text(QStringLiteral("Know your rights"), look::Role::Body, intro);
  setTextSize(heading, 24, QFont::Bold);
  introColumn->addWidget(heading);
  introColumn->addWidget(parts::text(
      QStringLiteral("Read our policies and find information about your account and services."), look::Role::Body,
      intro));
  rows->addWidget(intro);
  // The pages opened from here keep the documents of this load.
  const PolicyDocuments documents = state_->documents();
  for (const PolicySlug& entry : policySlugs()) {
    const QString slug = QString::fromLatin1(entry.slug);
    // Unpublished pages still get a card; opening one shows the "not published" sentence.
    const bool published = documents.count(slug) > 0;
    auto* card = new QPushButton(holder);
    look::setRole(card, look::Role::Card);
    card->setCursor(Qt::PointingHandCursor);
    card->setAccessibleName(QString::fromLatin1(entry.title));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(14);
    auto* icon = icons::label(QString::fromLatin1(entry.icon), 28, look::scheme().primary);
    // The child widgets ignore the mouse, so clicks on the icon, text or chevron reach the card
    // button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* title = parts::text(QString::fromLatin1(entry.title), look::Role::Body, card);
    setTextSize(title, 15, QFont::Bold);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    words->addWidget(title);
    auto* description = parts::text(published ? QString::fromLatin1(entry.description) : QStringLiteral("Not published yet"),
                                    look::Role::Caption, card);
    description->setAttribute(Qt::WA_TransparentForMouseEvents);
    words->addWidget(description);
    row->addLayout(words, 1);
    auto* chevron = icons::label(QStringLiteral("chevron_right"), 24, look::scheme().onSurfaceVariant);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    // The minimum height is taken from the inner row's size hint, so the card is tall enough for
    // its icon and two lines of text.
    card->setMinimumHeight(row->sizeHint().height());
    // Slug and documents are captured by value, so the pushed page shows the documents of the load
    // that built this index.
    connect(card, &QPushButton::clicked, this, [this, slug, documents] {
      if (Navigator* navigator = Navigator::of(this)) navigator->push(new PublishedDocumentPage(slug, documents));
    });
    rows->addWidget(card);
  }
  rows->addStretch();
  moveFocusWithArrows(rows->parentWidget());
  return holder;
}

QFuture<std::optional<QString>> PublishedPoliciesPage::askPassword() {
  // Unlike the device sign-out dialog, confirm starts enabled here. Confirming an empty field
  // yields an empty string, not none.
  return askAccountPassword(
      this, {.title = QStringLiteral("Delete your account?"),
             .text = QStringLiteral("This permanently deletes your server account, channel details, support messages "
                                    "and notifications. ") +
                     QLatin1String(account_sentences::kDeletionKeeps) + QStringLiteral(" Enter your password to confirm."),
             .confirm = QStringLiteral("Delete permanently")});
}

// Shows one document from the map it is given, with no loading, refresh or error states of its
// own.
PublishedDocumentPage::PublishedDocumentPage(const QString& slug, const PolicyDocuments& documents, QWidget* parent)
    : QWidget(parent) {
  look::setRole(this, look::Role::Page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(pageTitle(slug), this));
  column->addWidget(documentView(slug, documents, this), 1);
}

}  // namespace vantrel
