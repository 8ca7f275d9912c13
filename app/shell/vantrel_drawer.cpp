/*
 * Runs the side menu as a child widget that covers its page: a dimmed scrim over the whole page
 * with a panel on the left holding a header, a scrollable list of entry tiles and a version
 * footer. The constructor builds that frame once; buildHeader and buildEntries empty and refill
 * the header and the entry list, and they run again whenever the account changes. Opening raises
 * and shows the drawer; showEvent sizes it to the page, remembers which outside widget had focus
 * and moves focus to the close button. Each entry first closes the drawer and then calls its
 * route, looked up from the services when clicked. Escape, a click on the scrim or the close
 * button hide it and give focus back.
 */
#include "app/shell/vantrel_drawer.h"

#include "app/core/account_identity.h"
#include "app/core/failure.h"
#include "app/core/program_version.h"
#include "app/core/settled.h"
#include "app/shell/app_brand.h"
#include "app/shell/profile_account_badge.h"
#include "app/shell/shell_sentences.h"
#include "app/ui/app_bar.h"
#include "app/ui/entry_list.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"
#include "app/ui/focus_ring.h"
#include "app/ui/tab_stops.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vantrel {

namespace {

// The widest the panel gets; place() narrows it on small pages.
constexpr int panelWidth = 304;

// Used for both the header's background and the selected tile's fill.
QColor headerTint() {
  QColor tint = look::scheme().primaryContainer;
  tint.setAlphaF(0.4f);
  return tint;
}

// One entry of the menu: a rounded tile with an icon, a title and perhaps a line under it.
class DrawerTile : public QAbstractButton {
 public:
  DrawerTile(const QString& icon, const QString& title, const QString& subtitle, bool selected, QWidget* parent)
      : QAbstractButton(parent), icon_(icon), subtitle_(subtitle), selected_(selected) {
    setText(title);
    setAccessibleName(title);
    if (!subtitle.isEmpty()) setAccessibleDescription(subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    paintsOwnFocus(this);
    setAttribute(Qt::WA_Hover);
    // A tile with a subtitle is taller so both lines fit.
    setFixedHeight(subtitle.isEmpty() ? 48 : 58);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const look::Scheme& k = look::scheme();
    QColor fill = Qt::transparent;
    if (selected_) fill = headerTint();
    // Hover or press overrides the selected tint, so the selected entry also shows hover feedback.
    if (underMouse() || isDown()) fill = k.surfaceContainerHigh;
    p.setPen(hasFocus() ? QPen(k.primary, 2) : Qt::NoPen);
    p.setBrush(fill);
    // Inset by one pixel so the 2 px focus outline is not clipped at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    const QColor ink = selected_ ? k.primary : k.onSurfaceVariant;
    p.drawPixmap(14, (height() - 22) / 2, icons::pixmap(icon_, 22, ink, devicePixelRatioF()));
    // Text starts after a 14 px margin, the 22 px icon and a 16 px gap, at x = 52.
    const int x = 14 + 22 + 16;
    QFont title = look::font(14, selected_ ? QFont::DemiBold : QFont::Medium);
    p.setFont(title);
    p.setPen(selected_ ? k.primary : k.onSurface);
    const QFontMetrics tm(title);
    // The text keeps 10 px clear on the right and is elided to fit in what is left.
    const int room = width() - x - 10;
    if (subtitle_.isEmpty()) {
      p.drawText(QRect(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft, tm.elidedText(text(), Qt::ElideRight, room));
      return;
    }
    const QFont small = look::font(11);
    const QFontMetrics sm(small);
    // Centres the two lines and their 2 px gap vertically: in a 58 px tile with 17 px and 13 px
    // lines, the title starts at (58 − 17 − 13 − 2) / 2 = 13.
    const int top = (height() - tm.height() - sm.height() - 2) / 2;
    p.drawText(QRect(x, top, room, tm.height()), Qt::AlignLeft, tm.elidedText(text(), Qt::ElideRight, room));
    p.setFont(small);
    p.setPen(k.onSurfaceVariant);
    p.drawText(QRect(x, top + tm.height() + 2, room, sm.height()), Qt::AlignLeft,
               sm.elidedText(subtitle_, Qt::ElideRight, room));
  }

 private:
  QString icon_;
  QString subtitle_;
  bool selected_;
};

// The greeting of the signed-in user: the trimmed "name", "My account" without one.
QString greeting(const std::optional<AccountUser>& user) {
  // With no signed-in user the greeting is fixed.
  if (!user) return QStringLiteral("Welcome, Guest");
  const QString name = jsonString(*user, "name").value_or(QString()).trimmed();
  return name.isEmpty() ? QStringLiteral("My account") : name;
}

}  // namespace

// The drawer is a child of the page and filters the page's events so it can follow its resizes; it
// starts hidden.
VantrelDrawer::VantrelDrawer(VantrelDrawerServices services, QWidget* page) : QWidget(page), services_(std::move(services)) {
  setObjectName(QStringLiteral("drawer"));
  setAccessibleName(tr("Menu"));
  hide();
  page->installEventFilter(this);

  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("drawerPanel"));
  panel_->setAttribute(Qt::WA_StyledBackground, true);
  panel_->setStyleSheet(QStringLiteral("QWidget#drawerPanel { background: %1; }").arg(look::scheme().surfaceContainerLow.name()));
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* scroll = new QScrollArea(panel_);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFocusPolicy(Qt::NoFocus);  // its entries are the Tab stops, and it scrolls to them
  // The body has no parent until setWidget, at which point the scroll area takes it over.
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("drawerBody"));
  body->setStyleSheet(QStringLiteral("QWidget#drawerBody { background: transparent; }"));
  auto* list = new QVBoxLayout(body);
  list->setContentsMargins(0, 0, 0, 16);
  list->setSpacing(0);
  header_ = new QWidget(body);
  header_->setObjectName(QStringLiteral("drawerHeader"));
  header_->setAttribute(Qt::WA_StyledBackground, true);
  header_->setStyleSheet(QStringLiteral("QWidget#drawerHeader { background: %1; }").arg(headerTint().name(QColor::HexArgb)));
  // Left empty here; buildHeader finds it through header_->layout() and fills it.
  new QVBoxLayout(header_);
  list->addWidget(header_);
  auto* entryBox = new QWidget(body);
  entries_ = new QVBoxLayout(entryBox);
  entries_->setContentsMargins(10, 10, 10, 6);
  entries_->setSpacing(2);
  list->addWidget(entryBox);
  auto* footer = parts::sizedText(QStringLiteral("Vantrel · ") + versionText() + QStringLiteral("\nProjects saved on this device"), 11,
                       400, body, look::scheme().onSurfaceVariant);
  footer->setContentsMargins(24, 8, 24, 8);
  list->addWidget(footer);
  list->addStretch();
  scroll->setWidget(body);
  column->addWidget(scroll);
  moveFocusWithArrows(body);

  buildHeader();
  buildEntries();
  // Without an account service the header and entries are built once and never change.
  if (services_.account) {
    connect(services_.account, &AccountIdentity::changed, this, [this] {
      buildHeader();
      buildEntries();
    });
  }
}

void VantrelDrawer::buildHeader() {
  // The cast relies on the layout created for header_ in the constructor being vertical.
  auto* column = static_cast<QVBoxLayout*>(header_->layout());
  // Widgets are deleted later instead of at once, so one whose signal led here is not destroyed
  // while its handler still runs; nested rows such as the logo row and status row are emptied one
  // level deep.
  while (QLayoutItem* item = column->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    if (item->layout()) {
      while (QLayoutItem* inner = item->layout()->takeAt(0)) {
        if (inner->widget()) inner->widget()->deleteLater();
        delete inner;
      }
    }
    delete item;
  }
  column->setContentsMargins(20, 14, 12, 16);
  column->setSpacing(8);
  auto* top = new QHBoxLayout;
  top->setSpacing(10);
  auto* logo = new QLabel(header_);
  logo->setPixmap(brandLogo(36, devicePixelRatioF()));
  logo->setFixedSize(36, 36);
  logo->setAccessibleName(tr("Vantrel logo"));
  top->addWidget(logo);
  top->addWidget(parts::sizedText(QStringLiteral("Vantrel"), 15, 600, header_), 1);
  auto* closeButton = new QToolButton(header_);
  closeButton->setObjectName(QStringLiteral("closeMenu"));
  closeButton->setIcon(icons::icon(QStringLiteral("close")));
  closeButton->setIconSize(QSize(22, 22));
  closeButton->setToolTip(tr("Close menu"));
  closeButton->setAccessibleName(tr("Close menu"));
  look::setRole(closeButton, look::Role::IconButton);
  connect(closeButton, &QToolButton::clicked, this, &VantrelDrawer::closeDrawer);
  top->addWidget(closeButton);
  column->addLayout(top);

  // No account service is treated the same as no signed-in user.
  const std::optional<AccountUser> user = services_.account ? services_.account->user() : std::nullopt;
  auto* hello = parts::sizedText(greeting(user), 23, 700, header_);
  hello->setObjectName(QStringLiteral("drawerGreeting"));
  hello->setWordWrap(true);
  column->addWidget(hello);
  auto* status = new QHBoxLayout;
  status->setSpacing(6);
  // The icon, the colour and the status words all follow whether a user is signed in.
  const QColor ink = user ? QColor(look::successColor) : look::scheme().onSurfaceVariant;
  status->addWidget(icons::label(user ? QStringLiteral("check_circle") : QStringLiteral("person"), 18, ink, header_));
  status->addWidget(parts::sizedText(user ? tr("Signed in") : tr("Not signed in"), 13, 500, header_, ink), 1);
  column->addLayout(status);
  column->addWidget(new ProfileAccountBadge(services_.account, QString(), header_));
}

void VantrelDrawer::buildEntries() {
  // The entry list holds only widgets (tiles and the rule), so one level of clearing is enough.
  while (QLayoutItem* item = entries_->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  auto* holder = entries_->parentWidget();
  const VantrelDrawerServices& l = services_;
  // Makes an action for a member of Routes: it closes the drawer, then calls that member only if
  // the routes and the member are both set. The routes are read from the services at click time.
  auto route = [this](auto member) {
    return [this, member] {
      closeThen([routes = services_.routes, member] {
        if (routes && routes->*member) (routes->*member)();
      });
    };
  };
  auto item = [&](const char* icon, const QString& title, std::function<void()> action, bool selected = false,
                  const QString& subtitle = {}) {
    auto* tile = new DrawerTile(QString::fromLatin1(icon), title, subtitle, selected, holder);
    connect(tile, &QAbstractButton::clicked, this, action);
    entries_->addWidget(tile);
  };
  // Home is drawn as the selected entry and only closes the menu.
  item("home", tr("Home"), [this] { closeDrawer(); }, true);
  item("person", tr("My Account"), [this] {
    closeThen([routes = services_.routes] {
      if (routes && routes->accountPage) routes->accountPage(false);
    });
  });
  item("folder", tr("My Projects"), route(&Routes::onOpenSaved));
  item("dashboard", tr("All themes"), [this] { closeThen(services_.onAllThemes); });
  item("favorite", tr(shell_sentences::kFavoriteThemes), [this] {
    // The favourites page gets the drawer's theme choice, so a theme picked there goes where the
    // services say.
    closeThen([routes = services_.routes, choose = services_.onSelectTheme] {
      if (routes && routes->favouriteThemes) routes->favouriteThemes(choose);
    });
  });
  item("video_library", tr("Exported Videos"), route(&Routes::exportedVideos));
  // A thin rule separating the first group of entries from the settings group.
  auto* rule = new QFrame(holder);
  rule->setFixedHeight(1);
  rule->setStyleSheet(QStringLiteral("background: %1; border: none; margin: 6px 8px;").arg(look::scheme().outlineVariant.name()));
  entries_->addWidget(rule);
  item("verified", tr("Channel Verification"), route(&Routes::channelVerification));
  item("settings", tr("Accounts & Settings"), route(&Routes::accountSettings));
  item("system_update", tr("Update App"), route(&Routes::updatesPage), false, tr("Check for updates"));
  item("storage", tr("Storage"), route(&Routes::storagePage));
  item("help_outline", tr("Help & Support"), route(&Routes::helpPage));
  item("policy", tr("Policies"), [this] {
    closeThen([routes = services_.routes] {
      if (routes && routes->policies) routes->policies(QString());
    });
  });
  // The logout entry exists only if a user was signed in when the entries were built; the
  // account's changed signal rebuilds the list.
  if (l.account && l.account->user()) item("logout", tr("Logout"), [this] { logout(); });
}

// The rule is not a button, so it is skipped; titles come out in the order the entries were added.
QStringList VantrelDrawer::entryTitles() const {
  QStringList titles;
  for (int i = 0; i < entries_->count(); ++i) {
    if (auto* tile = qobject_cast<QAbstractButton*>(entries_->itemAt(i)->widget())) titles << tile->text();
  }
  return titles;
}

void VantrelDrawer::open() {
  // Raised so it paints above the page's other children; show() leads to showEvent, which places
  // it and moves the focus.
  raise();
  show();
}

void VantrelDrawer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  place();
  // Only a widget outside the drawer is remembered, so the focus can go back to it, for example
  // the page's menu button.
  if (QWidget* focus = QApplication::focusWidget(); focus && !isAncestorOf(focus)) opener_ = focus;
  if (auto* closeButton = findChild<QToolButton*>(QStringLiteral("closeMenu"))) closeButton->setFocus();
}

void VantrelDrawer::closeDrawer() {
  // Closing a hidden drawer does nothing, so repeated closes leave the focus alone.
  if (!isVisible()) return;
  hide();
  // Focus goes back to the opener only if it can still take it; otherwise it goes to the page.
  if (opener_ && opener_->isVisible() && opener_->isEnabled())
    opener_->setFocus(Qt::OtherFocusReason);
  else if (parentWidget())
    parentWidget()->setFocus();
  // Cleared so the next opening records its own opener.
  opener_ = nullptr;
}

void VantrelDrawer::closeThen(std::function<void()> action) {
  // Closing first means the action runs with the menu hidden and the focus already handed back.
  closeDrawer();
  if (action) action();
}

void VantrelDrawer::logout() {
  // Kept before closing, because the message has to come after the drawer is gone.
  MessageBar* messages = services_.messages;
  closeDrawer();
  if (!services_.logout) return;
  QFuture<void> done;
  try {
    done = services_.logout();
  } catch (...) {
    // A synchronous throw becomes a failed future, so it is reported through the same message path
    // as an asynchronous failure.
    done = QtFuture::makeExceptionalFuture<void>(std::current_exception());
  }
  // Without a message bar the outcome of the logout is not reported.
  if (!messages) return;
  // The drawer may go with its page once the account changed; the message bar stays.
  whenSettled(done, messages, [messages](const Settled<void>& outcome) {
    if (outcome.ok()) {
      messages->showMessage(tr("Signed out."));
      return;
    }
    try {
      std::rethrow_exception(outcome.failure);
    } catch (const Failure& failure) {
      messages->showMessage(failure.sentence());
    } catch (...) {
      messages->showMessage(tr("Could not sign out. Please try again."));
    }
  });
}

void VantrelDrawer::place() {
  if (!parentWidget()) return;
  setGeometry(parentWidget()->rect());
  // The panel leaves at least 56 px of scrim to click, and never goes below zero: a 400 px page
  // gets 304, a 300 px page 244, a 40 px page 0.
  panel_->setGeometry(0, 0, std::min(panelWidth, std::max(0, width() - 56)), height());
}

bool VantrelDrawer::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on, so the page still handles its own resize.
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

bool VantrelDrawer::focusNextPrevChild(bool next) {
  // The page under the scrim takes no part while the menu is open.
  return focusRoundWithin(this, next) || QWidget::focusNextPrevChild(next);
}

void VantrelDrawer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The scrim is black at 82 of 255 alpha, about a third opaque.
  p.fillRect(rect(), QColor(0, 0, 0, 82));
}

void VantrelDrawer::mousePressEvent(QMouseEvent* event) {
  // A press outside the panel lands on the scrim and closes the menu; presses inside reach the
  // panel as usual.
  if (!panel_->geometry().contains(event->position().toPoint())) {
    closeDrawer();
    return;
  }
  QWidget::mousePressEvent(event);
}

void VantrelDrawer::keyPressEvent(QKeyEvent* event) {
  // Escape closes the menu; other keys go to the base handler.
  if (event->key() == Qt::Key_Escape) {
    closeDrawer();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace vantrel
