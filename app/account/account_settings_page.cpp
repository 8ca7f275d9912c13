/*
 * Builds the "Account & settings" page: a card showing whether an account is signed in, with one
 * button to the account page, then three cards of tappable rows. Rows open other pages either
 * through the Routes callbacks or by pushing a new page over this one. rows() turns each (icon,
 * title, subtitle, action) tuple into a flat button. refresh() rewrites the card's heading, detail
 * line and button label from AccountApi::user(). It runs once at the end of construction and again
 * on every AccountApi::changed signal, which is why the labels are created empty here.
 */
#include "app/account/account_settings_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/account/about_page.h"
#include "app/account/account_deletion_page.h"
#include "app/account/contact_page.h"
#include "app/account/plain_label.h"
#include "app/account/settings_parts.h"
#include "app/ui/entry_list.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/page_parts.h"

namespace vantrel {

using namespace settings_parts;

namespace {

using Row = std::tuple<QString, QString, QString, std::function<void()>>;

}  // namespace

AccountSettingsPage::AccountSettingsPage(AccountApi& api, Routes routes, MessageBar& messages,
                                         RemoteAppSettings::OpenSupport openSupport, QWidget* parent)
    : QWidget(parent),
      api_(api),
      routes_(std::move(routes)),
      messages_(messages),
      openSupport_(std::move(openSupport)) {
  QVBoxLayout* body = pageWithBar(this, QStringLiteral("Account & settings"));

  auto* accountCard = card();
  auto* accountColumn = new QVBoxLayout(accountCard);
  accountColumn->setContentsMargins(16, 16, 16, 16);
  auto* accountRow = new QHBoxLayout;
  accountRow->setSpacing(12);
  accountRow->addWidget(icons::label(QStringLiteral("person"), 32, look::scheme().primary), 0, Qt::AlignTop);
  auto* accountTexts = new QVBoxLayout;
  // Heading and detail start empty; refresh() at the end of the constructor fills them.
  heading_ = parts::text(QString(), look::Role::Title);
  look::setFont(heading_, 20, QFont::Bold);
  detail_ = parts::text(QString(), look::Role::Body);
  accountTexts->addWidget(heading_);
  accountTexts->addWidget(detail_);
  accountRow->addLayout(accountTexts, 1);
  accountColumn->addLayout(accountRow);
  // The button has no text yet because refresh() sets it: one label for guests, another for
  // signed-in users.
  account_ = parts::button(QStringLiteral("person"), QString(), look::Role::FilledButton, accountCard);
  accountColumn->addWidget(account_, 0, Qt::AlignLeft);
  body->addWidget(accountCard);
  connect(account_, &QPushButton::clicked, this, [this] {
    // With no accountPage route the button does nothing, instead of calling an empty
    // std::function, which would throw std::bad_function_call.
    if (routes_.accountPage) routes_.accountPage(false);
  });

  // Wraps a route that returns a future into the void() action a row expects. The future is
  // dropped, and an empty route makes the row inert.
  auto route = [](const std::function<QFuture<void>()>& open) {
    return [open] {
      if (open) open();
    };
  };
  body->addWidget(rows({
      {QStringLiteral("devices"), QStringLiteral("Logged-in devices"),
       QStringLiteral("See where your account is signed in"), route(routes_.loginDevices)},
      {QStringLiteral("badge"), QStringLiteral("Channel & profile"),
       QStringLiteral("Edit your local channel and reporter details"), route(routes_.profilePage)},
      {QStringLiteral("verified"), QStringLiteral("Channel verification"),
       QStringLiteral("View your status or submit channel details"), route(routes_.channelVerification)},
      {QStringLiteral("notifications"), QStringLiteral("Notifications"),
       QStringLiteral("Your inbox and notification preferences"), route(routes_.inbox)},
  }));
  body->addWidget(rows({
      {QStringLiteral("help"), QStringLiteral("Help & support"), QStringLiteral("Recording, themes and exports"),
       route(routes_.helpPage)},
      {QStringLiteral("info"), QStringLiteral("About Vantrel"), QStringLiteral("About this app"),
       [this] { pushOver(this, new VantrelServicePage(QStringLiteral("about"))); }},
      {QStringLiteral("support"), QStringLiteral("Contact us"), QStringLiteral("Company details, email and mobile"),
       [this] { pushOver(this, new VantrelContactPage(messages_, openSupport_, routes_.helpPage)); }},
  }));
  body->addWidget(rows({
      {QStringLiteral("policy"), QStringLiteral("Privacy & terms"), QStringLiteral("Policy publication status"),
       [this] {
         if (routes_.policies) routes_.policies(QString());
       }},
      {QStringLiteral("delete"), QStringLiteral("Delete account"),
       QStringLiteral("Permanently delete your account, including a disabled account"),
       [this] { pushOver(this, new AccountDeletionPage(api_, messages_)); }},
      {QStringLiteral("storage"), QStringLiteral("Device storage"), QStringLiteral("Manage files saved on this device"),
       route(routes_.storagePage)},
  }));
  body->addStretch();
  moveFocusWithArrows(body->parentWidget());
  // Connected before the first refresh(), so any later sign-in or sign-out rewrites the card.
  connect(&api_, &AccountApi::changed, this, &AccountSettingsPage::refresh);
  refresh();
}

// Each entry becomes a flat QPushButton with its own layout of icon, two text lines and a chevron,
// stacked with no spacing inside one card. The button has no text of its own, so its accessible
// name and description carry the title and subtitle.
QWidget* AccountSettingsPage::rows(const std::vector<Row>& entries) {
  auto* frame = card();
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(0);
  for (const auto& [icon, title, subtitle, open] : entries) {
    auto* row = new QPushButton(frame);
    row->setAccessibleName(title);
    row->setAccessibleDescription(subtitle);
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setStyleSheet(
        QStringLiteral("QPushButton { border: none; text-align: left; padding: 0; background: transparent; }"
                       "QPushButton:hover { background: rgba(0, 0, 0, 0.04); }"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 12, 10);
    line->setSpacing(16);
    auto* glyph = icons::label(icon, 24, look::scheme().primary);
    line->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = parts::text(title, look::Role::Body);
    titleLabel->setStyleSheet(look::fontRules(16, QFont::Medium));  // under the tile's own sheet
    texts->addWidget(titleLabel);
    texts->addWidget(parts::text(subtitle, look::Role::Caption));
    line->addLayout(texts, 1);
    line->addWidget(icons::label(QStringLiteral("chevron_right"), 24, look::scheme().onSurfaceVariant));
    // Child labels would otherwise take the mouse press. Making them transparent lets a click
    // anywhere on the row reach the button.
    for (QLabel* label : row->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // QPushButton's own size hint comes from its text, which is empty here. The minimum height is
    // therefore taken from the inner layout so both text lines fit.
    row->setMinimumHeight(row->layout()->sizeHint().height());
    connect(row, &QPushButton::clicked, this, [open] {
      if (open) open();
    });
    column->addWidget(row);
  }
  return frame;
}

// The detail line is the first non-empty string among "mobile" and "email". For example, mobile ""
// and email "x" shows "x". A signed-in user with neither, or whose record is not an object, gets
// no detail, and the line is hidden.
void AccountSettingsPage::refresh() {
  const std::optional<AccountUser> user = api_.user();
  heading_->setText(user ? QStringLiteral("You’re signed in") : QStringLiteral("You’re using guest mode"));
  QString detail;
  if (user && user->is_object()) {
    for (const char* key : {"mobile", "email"}) {
      const Json value = user->value(key, Json());
      if (value.is_string() && !value.get<std::string>().empty()) {
        detail = QString::fromStdString(value.get<std::string>());
        break;
      }
    }
  } else if (!user) {
    detail = QStringLiteral(
        "Keep creating on this device, or sign in to your online account when the service is available.");
  }
  detail_->setText(detail);
  detail_->setVisible(!detail.isEmpty());
  // The label is also set as the accessible name, so screen readers hear the current action rather
  // than a stale one.
  const QString label = user ? QStringLiteral("Manage account") : QStringLiteral("Sign in / Register");
  account_->setText(label);
  account_->setAccessibleName(label);
}

}  // namespace vantrel
