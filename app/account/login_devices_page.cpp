/*
 * Builds the page that lists the account's logged-in devices. The constructor creates a
 * LoginDevicesState that holds the data. Each time that state emits changed, refresh throws away
 * the whole list and rebuilds it from devices(), loading(), errorText() and nextCursor(). The page
 * shows either a sign-in prompt or the scrolling list, depending on signedIn(). Signing out
 * another device runs through the state, which calls back into askPassword for the confirmation
 * dialog. Refresh, Retry, Load more and resuming the app all end in load.
 */
#include "app/account/login_devices_page.h"

#include "app/account/password_dialog.h"
#include "app/account/server_time.h"
#include "app/account/plain_label.h"
#include "app/core/promises.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/lifecycle.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/page_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {
namespace {

QString timeText(const Json& value) { return serverTimeText(value).value_or(QStringLiteral("Not recorded")); }

// A device counts as active unless is_active is exactly false. A missing or null field therefore
// shows as signed in.
bool isActive(const Json& device) { return device.value("is_active", Json()) != Json(false); }
// A device is current only when is_current is exactly true. A missing field means it is not
// current.
bool isCurrent(const Json& device) { return device.value("is_current", Json()) == Json(true); }

}  // namespace

LoginDevicesPage::LoginDevicesPage(AccountApi& api, Routes routes, MessageBar& messages, QWidget* parent)
    : QWidget(parent), routes_(std::move(routes)) {
  look::setRole(this, look::Role::Page);
  // The state holds these callbacks, so they use guarded pointers. If the page is gone, the
  // password request answers "none" at once, which acts as a cancel. If the message bar is gone,
  // the text is dropped.
  QPointer<MessageBar> bar(&messages);
  QPointer<LoginDevicesPage> self(this);
  state_ = new LoginDevicesState(
      api, [self](const QString& name) {
        return self ? self->askPassword(name) : QtFuture::makeReadyFuture(std::optional<QString>());
      },
      [bar](const QString& text) {
        if (bar) bar->showMessage(text);
      },
      this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* appBar = new AppBar(QStringLiteral("Logged-in devices"), this);
  refresh_ = appBar->addIconAction(QStringLiteral("refresh"), QStringLiteral("Refresh"));
  column->addWidget(appBar);

  // Both alternatives sit in the column at once, and refresh keeps exactly one of them visible.
  signedOut_ = new QWidget;
  auto* out = new QVBoxLayout(signedOut_);
  out->addStretch();
  auto* outText = parts::text(QStringLiteral("Sign in to see your logged-in devices."), look::Role::Body);
  outText->setAlignment(Qt::AlignCenter);
  out->addWidget(outText);
  auto* signIn = new QPushButton(QStringLiteral("Sign in"));
  look::setRole(signIn, look::Role::FilledButton);
  out->addWidget(signIn, 0, Qt::AlignCenter);
  out->addStretch();
  column->addWidget(signedOut_, 1);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  signedIn_ = scroll;
  auto* inner = new QWidget;
  // The list is capped at 720 pixels and placed between two stretches, so it stays centred on wide
  // windows.
  inner->setMaximumWidth(720);
  list_ = new QVBoxLayout(inner);
  list_->setContentsMargins(16, 16, 16, 16);
  list_->setSpacing(12);
  auto* outer = new QWidget;
  auto* centre = new QHBoxLayout(outer);
  centre->addStretch();
  centre->addWidget(inner, 1);
  centre->addStretch();
  scroll->setWidget(outer);
  column->addWidget(signedIn_, 1);

  // load() defaults to more=false, so Refresh clears the list and starts again from the first
  // page.
  connect(refresh_, &QToolButton::clicked, this, [this] { state_->load(); });
  connect(signIn, &QPushButton::clicked, this, [this] {
    if (routes_.accountPage) routes_.accountPage(false);
  });
  connect(state_, &LoginDevicesState::changed, this, &LoginDevicesPage::refresh);
  // On resume, state_->resumed() reloads only when no load is already running.
  new LifecycleWatcher(this, [this](Lifecycle s) {
    if (s == Lifecycle::Resumed) state_->resumed();
  });
  // The first load emits changed, and the page is first drawn from that signal.
  state_->load();
}

void LoginDevicesPage::refresh() {
  const LoginDevicesState& s = *state_;
  refresh_->setEnabled(!s.loading());
  signedOut_->setVisible(!s.signedIn());
  signedIn_->setVisible(s.signedIn());
  // Every widget from the previous build is deleted, and its button connections go with it.
  // Stretch items have no widget, so only their layout item is deleted.
  while (QLayoutItem* item = list_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // When signed out, the list stays empty and only the sign-in prompt is visible.
  if (!s.signedIn()) return;
  auto* heading = new QLabel(QStringLiteral("Device login limit: 3"));
  look::setFont(heading, 22, QFont::Bold);
  list_->addWidget(heading);
  list_->addWidget(
      parts::text(QStringLiteral("Your devices and latest login. Green means signed in; grey means signed out."),
                  look::Role::Body));
  for (const Json& device : s.devices()) {
    auto* card = new QFrame;
    look::setRole(card, look::Role::Card);
    auto* column = new QVBoxLayout(card);
    auto* row = new QHBoxLayout;
    const bool active = isActive(device);
    auto* dot = icons::label(QStringLiteral("circle"), 16, active ? QColor(0xFF2E7D32) : QColor(0xFF9E9E9E));
    dot->setAccessibleName(active ? QStringLiteral("Signed in") : QStringLiteral("Signed out"));  // what its colour says
    row->addWidget(dot);
    auto* name = parts::text(LoginDevicesState::deviceName(device), look::Role::Body);
    look::setFont(name, 16, QFont::Bold);
    row->addWidget(name, 1);
    // Only other devices that are still signed in get a Logout button. The current device and
    // signed-out ones get none.
    if (!isCurrent(device) && active) {
      auto* logout = new QPushButton(icons::icon(QStringLiteral("logout")), QStringLiteral("Logout"));
      look::setRole(logout, look::Role::TextButton);
      logout->setEnabled(!s.loading());
      // The device JSON is captured by value, so the click still has its own copy after a reload
      // has cleared the state's list.
      connect(logout, &QPushButton::clicked, this, [this, device] { state_->signOutDevice(device); });
      row->addWidget(logout);
    }
    column->addLayout(row);
    if (isCurrent(device)) {
      auto* chip = new QLabel(QStringLiteral("This device"));
      look::setRole(chip, look::Role::Chip);
      auto* chipRow = new QHBoxLayout;
      chipRow->addWidget(icons::label(QStringLiteral("check_circle"), 16, look::scheme().primary));
      chipRow->addWidget(chip);
      chipRow->addStretch();
      column->addLayout(chipRow);
    }
    // The operating system line appears only when device_os is a non-empty string.
    const Json os = device.value("device_os", Json());
    if (os.is_string() && !os.get<std::string>().empty())
      column->addWidget(parts::text(QString::fromStdString(os.get<std::string>()), look::Role::Caption));
    column->addWidget(parts::text(QStringLiteral("Last login: ") + timeText(device.value("signed_in_at", Json())),
                                  look::Role::Caption));
    column->addWidget(parts::text(QStringLiteral("Last active: ") + timeText(device.value("last_seen_at", Json())),
                                  look::Role::Caption));
    auto* state = parts::text(active ? QStringLiteral("Signed in") : QStringLiteral("Signed out"), look::Role::Caption);
    state->setStyleSheet(active ? QStringLiteral("color: #2E7D32;") : QStringLiteral("color: #757575;"));
    column->addWidget(state);
    list_->addWidget(card);
  }
  if (s.loading()) {
    auto* spinner = new QProgressBar;
    // A range of 0 to 0 turns the progress bar into a busy indicator with no percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(160);
    list_->addWidget(spinner, 0, Qt::AlignCenter);
  }
  if (s.errorText()) {
    list_->addWidget(parts::text(*s.errorText(), look::Role::Error));
    auto* retry = new QPushButton(QStringLiteral("Retry"));
    look::setRole(retry, look::Role::TextButton);
    retry->setEnabled(!s.loading());
    connect(retry, &QPushButton::clicked, this, [this] {
      // Retry continues paging only when devices are already shown and a cursor remains; otherwise
      // it starts over. For example, a failed "Load more" with 20 devices listed keeps them and
      // asks for the same page again. A failed first load has no devices and no cursor, so it
      // reloads from scratch.
      state_->load(!state_->devices().empty() && state_->nextCursor().has_value());
    });
    list_->addWidget(retry, 0, Qt::AlignLeft);
  }
  // The empty-list sentence appears only when idle with no error, so it never shows during a load
  // or alongside an error.
  if (!s.loading() && !s.errorText() && s.devices().empty())
    list_->addWidget(parts::text(QStringLiteral("No active logins found. Refresh to check again."), look::Role::Body));
  // "Load more" is offered only when a cursor exists and the page is neither loading nor showing
  // an error.
  if (s.nextCursor() && !s.loading() && !s.errorText()) {
    auto* more = new QPushButton(QStringLiteral("Load more devices"));
    look::setRole(more, look::Role::OutlinedButton);
    connect(more, &QPushButton::clicked, this, [this] { state_->load(true); });
    list_->addWidget(more, 0, Qt::AlignLeft);
  }
  list_->addWidget(
      parts::text(QStringLiteral("Older logins may show “Unknown device”. Device names are reported by the "
                                 "app and are not proof of device ownership."),
                  look::Role::Caption));
  // The trailing stretch keeps the cards packed at the top of the scroll area.
  list_->addStretch();
}

QFuture<std::optional<QString>> LoginDevicesPage::askPassword(const QString& deviceName) {
  // Because confirmNeedsText is set, the confirm button stays disabled until something is typed.
  // The future yields the typed password, or none when the dialog is cancelled.
  return askAccountPassword(this, {.title = QStringLiteral("Sign out this device?"),
                                   .text = QStringLiteral("Sign out ") + deviceName +
                                           QStringLiteral("? Local projects will remain on that device. Enter your "
                                                          "account password to confirm."),
                                   .confirm = QStringLiteral("Sign out device"),
                                   .confirmNeedsText = true});
}

}  // namespace vantrel
