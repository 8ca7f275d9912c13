/*
 * Builds the home screen's notification bell and the announcement inbox page as Qt widgets over a
 * VantrelPush and a NotificationsState. The bell reads the unread count from the push object and
 * paints it as a badge over its icon. It asks for a new count on account changes, on return to the
 * foreground, on a one-minute timer and after the inbox it opens has settled. The page creates its
 * NotificationsState with callbacks that lead back into itself, lays out a signed-out view and a
 * signed-in view, and on every changed signal copies the state into those widgets. Opening a card
 * goes through the state, which calls showAnnouncement back for a dialog whose future completes
 * when it closes.
 */
#include "app/account/push_notifications_page.h"

#include "app/account/plain_label.h"
#include "app/account/push_notifications.h"
#include "app/core/count_text.h"
#include "app/account/push_notifications_state.h"
#include "app/core/promises.h"
#include "app/ui/accessible_roles.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/lifecycle.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/page_parts.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include "app/core/settled.h"
#include "app/ui/focus_ring.h"

#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel {
namespace {

// Period of the bell's own timer, one minute; a tick asks for the count only while the app is
// resumed.
constexpr int kBellPeriodMs = 60000;

// A two-state switch that shows a value it is given; a press asks for the other value and the
// owner decides.
class Switch : public QAbstractButton {
 public:
  // The switch takes focus by both tab and click, so Space presses it from the keyboard; the focus
  // outline is drawn by paintEvent rather than by the style.
  explicit Switch(const QString& name, QWidget* parent = nullptr) : QAbstractButton(parent) {
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
    paintsOwnFocus(this);
    setCursor(Qt::PointingHandCursor);
  }
  // The press never changes on_ itself; the page calls this from refresh once the state reports
  // the new value. An unchanged value returns early, skipping both the accessible description and
  // the repaint.
  void setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    setAccessibleDescription(on ? QStringLiteral("On") : QStringLiteral("Off"));
    update();
  }
  bool on() const { return on_; }
  // The track is always 52×32; paintEvent centres it in whatever size the layout gives.
  QSize sizeHint() const override { return {52, 32}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const look::Scheme& k = look::scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The page disables the switch while the state is loading, so a pending change shows at 45%
    // opacity.
    if (!isEnabled()) p.setOpacity(0.45);
    // The 52×32 box is centred, then inset 1 px on each side to 50×30 so the 2 px outline of the
    // off state is not clipped. In a 60×40 widget the box moves by (4, 4) and the track becomes
    // (5, 5, 50, 30).
    const QRectF track = QRectF(0, 0, 52, 32).translated((width() - 52) / 2.0, (height() - 32) / 2.0).adjusted(1, 1, -1, -1);
    p.setPen(on_ ? Qt::NoPen : QPen(k.outline, 2));
    p.setBrush(on_ ? k.primary : k.surfaceContainerHighest);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob grows from 16 to 24 px when on; its centre sits half the track height in from the
    // left or right end, so it lines up with the rounded end.
    const double size = on_ ? 24 : 16;
    const QPointF centre(on_ ? track.right() - track.height() / 2 : track.left() + track.height() / 2,
                         track.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(on_ ? k.onPrimary : k.outline);
    p.drawEllipse(centre, size / 2, size / 2);
    if (hasFocus()) {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(k.primary, 1, Qt::DotLine));
      // The dotted focus ring is drawn 1 px outside the track, back on the full 52×32 box.
      p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), track.height() / 2, track.height() / 2);
    }
  }

 private:
  bool on_ = false;
};

// Text in at most two lines, the second cut with an ellipsis.
class TwoLines : public QWidget {
 public:
  TwoLines(QString text, QWidget* parent = nullptr) : QWidget(parent), text_(std::move(text)) {
    look::setRole(this, look::Role::Body);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    // Height-for-width makes layouts call heightForWidth with the real width, so the widget takes
    // one or two lines of height as the text wraps.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text_);
  }
  const QString& text() const { return text_; }
  bool hasHeightForWidth() const override { return true; }
  // Height is the number of lines that lines() returns times the line spacing: 0, 1 or 2 lines, so
  // an empty body takes no height at all.
  int heightForWidth(int width) const override { return static_cast<int>(lines(width).size()) * fontMetrics().lineSpacing(); }
  // The 200 px width is only a nominal hint; the layout asks heightForWidth again at the width it
  // actually assigns.
  QSize sizeHint() const override { return {200, heightForWidth(200)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // The first baseline sits at the ascent, so the top of the first line meets the widget's top
    // edge.
    int y = fontMetrics().ascent();
    for (const QString& line : lines(width())) {
      p.drawText(0, y, line);
      y += fontMetrics().lineSpacing();
    }
  }

 private:
  // Newlines become spaces so the text flows as one paragraph. QTextLayout decides how much fits
  // on the first line at this width, and everything after that is elided on the right to form the
  // second line. Empty text or a non-positive width gives no lines.
  QStringList lines(int width) const {
    QString flat = text_;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (flat.isEmpty() || width <= 0) return {};
    QTextLayout layout(flat, font());
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    layout.endLayout();
    const QString head = flat.mid(first.textStart(), first.textLength());
    const QString rest = flat.mid(first.textStart() + first.textLength());
    // When the first line holds all the text, a single line is returned and the height is one line
    // spacing.
    if (rest.isEmpty()) return {head};
    return {head, fontMetrics().elidedText(rest, Qt::ElideRight, width)};
  }
  QString text_;
};

// A card that runs `open` when clicked or when Enter or Space is pressed on it.
class Card : public QFrame {
 public:
  // With an empty open_ the card is not announced as a button and clicks and keys do nothing, yet
  // it still takes focus.
  Card(std::function<void()> open, QWidget* parent = nullptr) : QFrame(parent), open_(std::move(open)) {
    look::setRole(this, look::Role::Card);
    if (open_) accessible::actsAsButton(this, open_);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Only a release inside the card opens it, so pressing and then dragging off the card cancels
    // the open.
    if (rect().contains(event->position().toPoint()) && open_) open_();
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Enter, Return and Space open the card and are consumed; any other key goes on to QFrame.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && open_)
      return open_();
    QFrame::keyPressEvent(event);
  }

 private:
  std::function<void()> open_;
};

}  // namespace

// -- the bell ------------------------------------------------------------------------------------

NotificationBell::NotificationBell(VantrelPush& push, std::function<QFuture<void>()> openInbox, QWidget* parent)
    : QToolButton(parent), push_(push), openInbox_(std::move(openInbox)) {
  setIcon(icons::icon(QStringLiteral("notifications_none")));
  setIconSize(QSize(24, 24));
  look::setRole(this, look::Role::IconButton);
  // Tooltip and accessible name are set from the current count before any signal arrives.
  showCount();
  connect(&push_, &VantrelPush::unreadChanged, this, &NotificationBell::showCount);
  // An account change asks for the count again; refresh leaves that to the poller when one runs.
  connect(&push_.api(), &AccountApi::changed, this, &NotificationBell::refresh);
  // The watcher is kept in lifecycle_ so the timer below can check the current state on each tick.
  lifecycle_ = new LifecycleWatcher(this, [this](Lifecycle state) {
    if (state == Lifecycle::Resumed) refresh();
  });
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this] {
    // Ticks while in the background are skipped; the resume callback above asks again on return,
    // covering the missed ones.
    if (lifecycle_->current() == Lifecycle::Resumed) refresh();
  });
  timer->start(kBellPeriodMs);
  connect(this, &QToolButton::clicked, this, [this] {
    if (!openInbox_) return;
    // The count is asked again once the inbox future settles, whether it succeeded or failed; the
    // settled value itself is ignored.
    whenSettled(openInbox_(), this, [this](Settled<void>) { push_.refreshUnread(); });
  });
}

// Examples: 0 or less gives an empty string and no badge, 7 gives "7", 99 gives "99", and 100 or
// more gives "99+".
QString NotificationBell::badgeText(int count) {
  if (count <= 0) return {};
  return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

// With no unread items the text is the plain "Notifications"; otherwise countText picks the
// singular or plural wording for the count.
QString NotificationBell::toolTipFor(int count) {
  return count <= 0 ? QStringLiteral("Notifications")
                    : countText(count, QStringLiteral("unread notification"), QStringLiteral("unread notifications"));
}

// The tooltip doubles as the accessible name so screen readers hear the count; update() repaints
// the badge, which paintEvent reads straight from push_.unread().
void NotificationBell::showCount() {
  const QString tip = toolTipFor(push_.unread());
  setToolTip(tip);
  setAccessibleName(tip);
  update();
}

// The running poller already asks on every tick, account change and return to the foreground;
// the bell asks on its own only where none runs.
void NotificationBell::refresh() {
  if (!push_.initialized()) push_.refreshUnread();
}

void NotificationBell::showEvent(QShowEvent* event) {
  QToolButton::showEvent(event);
  // std::exchange returns the old flag, so only the first show asks for a count; later shows after
  // hiding do not.
  if (std::exchange(shown_, true)) return;
  refresh();
}

// The badge is painted over the button's own painting, so it needs no separate widget.
void NotificationBell::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  const QString badge = badgeText(push_.unread());
  if (badge.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = look::font(10, QFont::Bold);
  p.setFont(font);
  const int height = 16;
  // The pill is 16 px high and at least 16 px wide; longer text adds 4 px of padding on each side,
  // so text 20 px wide gives a 28 px pill.
  const int width = std::max(height, QFontMetrics(font).horizontalAdvance(badge) + 8);
  // x is the icon's right edge ((width + icon width) / 2) moved right by half the pill minus 8, so
  // the pill's left end overlaps the icon by 8 px; y is the icon's top. For a 40×40 button, a 24
  // px icon and a 16 px pill: x = 8 + 32 − 8 = 32, y = 8.
  const QPoint iconCorner(width / 2 + (this->width() + iconSize().width()) / 2 - 8, (this->height() - iconSize().height()) / 2);
  QRect pill(0, 0, width, height);
  // The clamp keeps the pill's right end one pixel inside the button. In the 40×40 example min(32,
  // 40 − 8 − 1) puts the centre at (31, 12).
  pill.moveCenter(QPoint(std::min(iconCorner.x(), this->width() - width / 2 - 1), iconCorner.y() + 4));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFFD32F2F));
  p.drawRoundedRect(pill, height / 2.0, height / 2.0);
  p.setPen(Qt::white);
  p.drawText(pill, Qt::AlignCenter, badge);
}

// -- the inbox -----------------------------------------------------------------------------------

NotificationsPage::NotificationsPage(VantrelPush& push, Routes routes, MessageBar& messages, OpenLink openLink,
                                     std::optional<Json> initialItem, QWidget* parent)
    : QWidget(parent), routes_(std::move(routes)) {
  look::setRole(this, look::Role::Page);
  // The callbacks handed to the state hold guarded pointers: once the page or the message bar has
  // gone, showAnnouncement returns a ready future and message does nothing.
  QPointer<NotificationsPage> self(this);
  QPointer<MessageBar> bar(&messages);
  NotificationsState::Services services;
  services.showAnnouncement = [self](const Json& item, const std::optional<QUrl>& link) {
    return self ? self->showAnnouncement(item, link) : QtFuture::makeReadyFuture();
  };
  services.openLink = std::move(openLink);
  services.message = [bar](const QString& text) {
    if (bar) bar->showMessage(text);
  };
  // The state is a child of this page and is deleted with it.
  state_ = new NotificationsState(push, std::move(initialItem), std::move(services), this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* appBar = new AppBar(QStringLiteral("Notifications"), this);
  markAll_ = appBar->addIconAction(QStringLiteral("done_all"), QStringLiteral("Mark all as read"));
  refresh_ = appBar->addIconAction(QStringLiteral("refresh"), QStringLiteral("Refresh"));
  column->addWidget(appBar);

  // The signed-out view holds only a sign-in button centred between stretches; refresh shows
  // exactly one of the two views.
  signedOut_ = new QWidget(this);
  auto* out = new QVBoxLayout(signedOut_);
  out->addStretch();
  auto* signIn = parts::button({}, QStringLiteral("Sign in to see notifications"), look::Role::FilledButton, signedOut_);
  out->addWidget(signIn, 0, Qt::AlignCenter);
  out->addStretch();
  column->addWidget(signedOut_, 1);

  signedIn_ = new QWidget(this);
  auto* inColumn = new QVBoxLayout(signedIn_);
  inColumn->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* rows = parts::scrollingColumn(signedIn_, inColumn, 760);
  auto* switchRow = new QHBoxLayout;
  auto* switchText = new QVBoxLayout;
  switchText->setSpacing(2);
  auto* switchTitle = parts::text(QStringLiteral("News, themes & offers"), look::Role::Body);
  switchTitle->setStyleSheet(QStringLiteral("font-weight: 600;"));
  switchText->addWidget(switchTitle);
  switchText->addWidget(parts::text(QStringLiteral("Check for announcements while Vantrel is open. Closed-app alerts "
                                                   "are not available in this desktop release."),
                                    look::Role::Caption));
  switchRow->addLayout(switchText, 1);
  // The switch has no parent here; it gets one when its row layout is installed under the
  // scrolling column.
  auto* toggle = new Switch(QStringLiteral("News, themes & offers"));
  switch_ = toggle;
  switchRow->addWidget(toggle, 0, Qt::AlignVCenter);
  rows->addLayout(switchRow);
  // Busy bar, error label, empty text and the load-older button are all shown or hidden by refresh
  // from the state's flags.
  busy_ = parts::busyBar(nullptr);
  rows->addWidget(busy_);
  error_ = parts::text(QString(), look::Role::Error);
  rows->addWidget(error_);
  empty_ = parts::text(QStringLiteral("No notifications yet."), look::Role::Body);
  rows->addWidget(empty_);
  cards_ = new QVBoxLayout;
  cards_->setSpacing(look::cardMargin);
  rows->addLayout(cards_);
  older_ = parts::button({}, QStringLiteral("Load older notifications"), look::Role::TextButton, nullptr);
  rows->addWidget(older_, 0, Qt::AlignHCenter);
  rows->addStretch();
  column->addWidget(signedIn_, 1);

  // Each action only calls into the state; the state emits changed and refresh updates the widgets
  // from there.
  connect(markAll_, &QToolButton::clicked, this, [this] { state_->markAllRead(); });
  connect(refresh_, &QToolButton::clicked, this, [this] { state_->load(); });
  connect(signIn, &QPushButton::clicked, this, [this] {
    if (routes_.accountPage) routes_.accountPage(false);
  });
  // A click asks for the opposite of the value shown; the switch keeps its old look until the
  // state sets enabled and refresh calls setOn.
  connect(toggle, &Switch::clicked, this, [this, toggle] { state_->preference(!toggle->on()); });
  // load(true) asks for the page after the last item shown and appends it to the list.
  connect(older_, &QPushButton::clicked, this, [this] { state_->load(true); });
  connect(state_, &NotificationsState::changed, this, &NotificationsPage::refresh);
  new LifecycleWatcher(this, [this](Lifecycle s) {
    // On return to the foreground the state only asks the poller to sync; the list on screen
    // stays.
    if (s == Lifecycle::Resumed) state_->resumed();
  });
  // refresh runs before the first load so the widgets start out matching the state; load then sets
  // loading and emits changed, which shows the busy bar.
  refresh();
  state_->load();
}

void NotificationsPage::refresh() {
  const NotificationsState& s = *state_;
  // Mark-all is disabled while loading or with no items, the same cases in which markAllRead
  // returns at once.
  markAll_->setEnabled(!s.loading() && !s.items().empty());
  refresh_->setEnabled(!s.loading());
  signedOut_->setVisible(!s.signedIn());
  signedIn_->setVisible(s.signedIn());
  // switch_ is stored as a QWidget; it was created as a Switch in the constructor, so the cast is
  // sound.
  static_cast<Switch*>(switch_)->setOn(s.enabled());
  switch_->setEnabled(!s.loading());
  busy_->setVisible(s.loading());
  error_->setVisible(s.errorText().has_value());
  error_->setText(s.errorText().value_or(QString()));
  // The empty text appears only when not loading, without an error and with no items, so a failed
  // first load shows the error alone.
  empty_->setVisible(!s.loading() && !s.errorText() && s.items().empty());
  older_->setVisible(s.hasMore());
  older_->setEnabled(!s.loading());
  // Cards are rebuilt only when the list differs from the copy last shown, so refreshes caused by
  // loading flags alone do not recreate them.
  if (s.items() != shownItems_) rebuildCards();
}

void NotificationsPage::rebuildCards() {
  shownItems_ = state_->items();
  // takeAt(0) returns null once the layout is empty; deleting each widget removes its card
  // together with all its children.
  while (QLayoutItem* item = cards_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const Json& item : shownItems_) {
    const bool unread = announcement::isUnread(item);
    // The item is captured by value, so a card opens the same JSON even after shownItems_ has been
    // replaced.
    auto* card = new Card([this, item] { state_->showNotification(item); });
    const QString title = announcement::textForm(item.value("title", Json()));
    card->setAccessibleName(title);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);
    // Unread items get a different icon tinted with the primary colour and a bold heading; read
    // items get a plain icon and normal weight.
    auto* icon = icons::label(unread ? QStringLiteral("mark_email_unread") : QStringLiteral("drafts"), 24,
                              unread ? look::scheme().primary : look::scheme().onSurfaceVariant);
    icon->setAccessibleName(unread ? QStringLiteral("Unread") : QStringLiteral("Read"));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    auto* heading = parts::text(title, look::Role::Body);
    heading->setStyleSheet(unread ? QStringLiteral("font-weight: 700;") : QStringLiteral("font-weight: 400;"));
    text->addWidget(heading);
    // The body is shown in at most two lines, the second cut with an ellipsis.
    text->addWidget(new TwoLines(announcement::textForm(item.value("body", Json()))));
    auto* date = parts::text(announcement::dateText(item), look::Role::Caption);
    text->addWidget(date);
    row->addLayout(text, 1);
    cards_->addWidget(card);
  }
}

QFuture<void> NotificationsPage::showAnnouncement(const Json& item, const std::optional<QUrl>& link) {
  // The dialog is a child of the page and deletes itself once closed.
  auto* dialog = new QDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(NotificationsState::title(item));
  dialog->setMinimumWidth(420);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 20, 24, 16);
  column->setSpacing(12);
  column->addWidget(parts::text(NotificationsState::title(item), look::Role::Title));
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = parts::text(announcement::textForm(item.value("body", Json())), look::Role::Body);
  body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  body->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  scroll->setWidget(body);
  scroll->setMaximumHeight(420);
  column->addWidget(scroll, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* close = parts::button({}, QStringLiteral("Close"), look::Role::TextButton, dialog);
  buttons->addWidget(close);
  if (link) {
    auto* visit = parts::button(QStringLiteral("open_in_new"), NotificationsState::linkLabel(item),
                                look::Role::FilledButton, dialog);
    // The link button opens the link through the state, which reports a failure through the
    // message bar; the dialog stays open either way.
    connect(visit, &QPushButton::clicked, this, [this, url = *link] { state_->openLink(url); });
    buttons->addWidget(visit);
  }
  column->addLayout(buttons);
  connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  auto closed = promises::make<void>();
  connect(dialog, &QDialog::finished, this, [closed](int) { closed->finish(); });
  // destroyed covers a dialog that goes without emitting finished, such as when the page is
  // deleted; the isFinished check keeps a normal close from finishing the promise twice.
  connect(dialog, &QObject::destroyed, [closed] {
    if (!closed->future().isFinished()) closed->finish();
  });
  // open() shows the dialog window-modal and returns at once, so the returned future is what tells
  // the caller when it has closed.
  dialog->open();
  return closed->future();
}

}  // namespace vantrel
