#include "app/account/policies_page.h"

#include "app/account/password_dialog.h"
#include "app/account/plain_label.h"
#include "app/account/public_feed.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/ui/app_bar.h"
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
// Shown over the home screen once the pages of the deleted account have closed.
const QString kDeleted = QStringLiteral("Your account and associated server data have been deleted.");

std::optional<QString> valueText(const Json& document, const char* key) {
  const Json value = document.value(key, Json());
  if (value.is_null()) return std::nullopt;
  return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

std::optional<QString> serverMessage(const Json& answer) {
  const Json text = answer.value("message", Json());
  return text.is_string() ? std::optional(QString::fromStdString(text.get<std::string>())) : std::nullopt;
}

QString pageTitle(const QString& slug) {
  const PolicySlug* entry = policySlug(slug);
  return entry ? QString::fromLatin1(entry->title) : kIndexTitle;
}

// The document as selectable plain text, or the sentence that it is not published.
QWidget* documentView(const QString& slug, const PolicyDocuments& documents, QWidget* parent) {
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
  view->setPlainText(documentText(found->second));
  QTextCursor cursor(view->document());
  cursor.select(QTextCursor::Document);
  QTextBlockFormat spacing;
  spacing.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
  cursor.mergeBlockFormat(spacing);
  view->setAccessibleName(pageTitle(slug));
  view->document()->setDocumentMargin(24);
  row->addStretch(1);
  row->addWidget(view, 10);
  row->addStretch(1);
  return holder;
}

}  // namespace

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
  for (const PolicySlug& entry : policySlugs())
    if (slug == QLatin1String(entry.slug)) return &entry;
  return nullptr;
}

PolicyDocuments documentsBySlug(const Json& documents) {
  PolicyDocuments bySlug;
  if (!documents.is_array()) return bySlug;
  for (const Json& document : documents) {
    if (!document.is_object()) continue;
    const Json slug = document.value("slug", Json());
    bySlug[QString::fromStdString(slug.is_string() ? slug.get<std::string>() : slug.dump())] = document;
  }
  return bySlug;
}

QString documentText(const Json& document) {
  QString text;
  if (const std::optional<QString> title = valueText(document, "title")) text += *title + QLatin1Char('\n');
  if (const std::optional<QString> version = valueText(document, "version"))
    text += QStringLiteral("Version ") + *version + QLatin1Char('\n');
  if (!text.isEmpty()) text += QLatin1Char('\n');
  return text + valueText(document, "body").value_or(QString());
}

PublishedPoliciesState::PublishedPoliciesState(AccountApi& api, AskPassword askPassword, QPointer<MessageBar> messages,
                                               QObject* parent)
    : QObject(parent), api_(api), askPassword_(std::move(askPassword)), messages_(std::move(messages)) {
  connect(&api_, &AccountApi::changed, this, &PublishedPoliciesState::changed);
}

QFuture<void> PublishedPoliciesState::load() {
  load_ = Load::Running;
  Q_EMIT changed();
  return whenSettled(fetchFeed(QStringLiteral("documents.php"), {.connectMs = 12000, .stepMs = 15000}), this,
                     loads_.next(), [this](Settled<QByteArray> fetched) {
                       load_ = Load::Failed;
                       try {
                         const Json answer = parseFeed(fetched.get());
                         if (answer.is_object() && answer.value("documents", Json()).is_array()) {
                           documents_ = documentsBySlug(answer["documents"]);
                           load_ = Load::Done;
                         }
                       } catch (const std::exception&) {
                       }
                       Q_EMIT changed();
                     });
}

QFuture<void> PublishedPoliciesState::deleteAccount() {
  if (deleting_ || !askPassword_) return QtFuture::makeReadyFuture();
  auto done = promises::make<void>();
  whenSettled(askPassword_(), this, [this, done](Settled<std::optional<QString>> asked) {
    const std::optional<QString> password = asked.ok() ? *asked.value : std::nullopt;
    if (!password || password->isEmpty()) return done->finish();
    deleting_ = true;
    message_.reset();
    Q_EMIT changed();
    // The bar belongs to the root, so the confirmation stays in sight when the account change
    // closes this page; the answer goes to the service, which stays, whether or not this state
    // is still there when it comes.
    QPointer<PublishedPoliciesState> state(this);
    whenSettled(api_.request(QStringLiteral("delete"), {{"password", password->toStdString()}}), &api_,
                [state, done, bar = messages_](Settled<Json> answer) {
                  if (answer.ok() && bar) bar->showMessage(serverMessage(*answer.value).value_or(kDeleted));
                  if (state) state->settleDeletion(answer);
                  done->finish();
                });
  });
  return done->future();
}

void PublishedPoliciesState::settleDeletion(const Settled<Json>& answer) {
  try {
    message_ = serverMessage(answer.get());
    messageIsError_ = false;
  } catch (const AccountFailure& failure) {
    message_ = failure.error();
    messageIsError_ = true;
  } catch (...) {
    message_ = QStringLiteral("Unable to complete this request. Please try again.");
    messageIsError_ = true;
  }
  deleting_ = false;
  Q_EMIT changed();
}

PublishedPoliciesPage::PublishedPoliciesPage(const QString& slug, AccountApi& api, MessageBar& messages,
                                             QWidget* parent)
    : QWidget(parent), slug_(slug) {
  look::setRole(this, look::Role::Page);
  QPointer<PublishedPoliciesPage> self(this);
  state_ = new PublishedPoliciesState(
      api,
      [self] { return self ? self->askPassword() : QtFuture::makeReadyFuture(std::optional<QString>()); },
      &messages, this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new AppBar(pageTitle(slug_), this);
  QToolButton* refresh = bar->addIconAction(QStringLiteral("refresh"), QStringLiteral("Refresh"));
  connect(refresh, &QToolButton::clicked, state_, &PublishedPoliciesState::load);
  column->addWidget(bar);

  body_ = new QStackedWidget(this);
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
  message_->setVisible(s.message().has_value());
  message_->setText(s.message().value_or(QString()));
  look::setRole(message_, s.messageIsError() ? look::Role::Error : look::Role::Body);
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
    const bool published = documents.count(slug) > 0;
    auto* card = new QPushButton(holder);
    look::setRole(card, look::Role::Card);
    card->setCursor(Qt::PointingHandCursor);
    card->setAccessibleName(QString::fromLatin1(entry.title));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(14);
    auto* icon = icons::label(QString::fromLatin1(entry.icon), 28, look::scheme().primary);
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
    card->setMinimumHeight(row->sizeHint().height());
    connect(card, &QPushButton::clicked, this, [this, slug, documents] {
      if (Navigator* navigator = Navigator::of(this)) navigator->push(new PublishedDocumentPage(slug, documents));
    });
    rows->addWidget(card);
  }
  rows->addStretch();
  return holder;
}

QFuture<std::optional<QString>> PublishedPoliciesPage::askPassword() {
  return askAccountPassword(
      this, {.title = QStringLiteral("Delete your account?"),
             .text = QStringLiteral("This permanently deletes your server account, channel details, support messages "
                                    "and notifications. Local projects and Gallery videos are not deleted. Enter your "
                                    "password to confirm."),
             .confirm = QStringLiteral("Delete permanently")});
}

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
