#include "app/editor/editor_page.h"
#include "app/main.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/core/account_identity.h"
#include "app/core/guest_sign_in.h"
#include "app/model/profile_store.h"
#include "app/shell/gallery_controls.h"
#include "app/shell/theme_card.h"
#include "app/ui/focus_ring.h"
#include "app/ui/lazy_area.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/shell/theme_gallery_page.h"
#include "app/ui/navigator.h"
#include "tests/support/set_featured.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::SetFeatured;
using test::UiDriver;

struct FakeAccount : AccountIdentity {
  std::optional<AccountUser> user() const override { return signedIn; }
  void set(std::optional<AccountUser> user) {
    signedIn = std::move(user);
    Q_EMIT changed();
  }
  std::optional<AccountUser> signedIn;
};

// A page that remembers that it went through its close path.
struct Page : QLabel {
  explicit Page(bool* closed) : QLabel("page"), closed_(closed) {}
  void closeEvent(QCloseEvent*) override { *closed_ = true; }
  bool* closed_;
};

const AccountUser asha{{"mobile", "9876543210"}};
const AccountUser ravi{{"mobile", "9123456789"}};
const AccountUser nobody{{"name", "No identity"}};

struct RootTest : ::testing::Test {
  QWidget content;
  FakeAccount account;
  int forgotten = 0;
  Root* root = nullptr;

  void start(std::optional<AccountUser> user = std::nullopt) {
    account.signedIn = std::move(user);
    root = new Root(&content, {&account, nullptr, [this] { ++forgotten; }});
  }
  void TearDown() override { guestSignInFromEditor() = false; }
};

TEST_F(RootTest, AccountChangesRebuildHomeAndCloseThePagesAbove) {
  const struct {
    const char* name;
    std::optional<AccountUser> before, after;
    bool flag;
    bool restoring;  // the saved login is still being read
    bool rebuilt, closed;
    const char* said;
  } cases[] = {
      {"refresh of the same account", asha, AccountUser{{"mobile", "9876543210"}, {"name", "Asha"}}, false, false, false,
       false, ""},
      {"sign-out", asha, std::nullopt, false, false, true, true, ""},
      {"a changed mobile is another account", asha, ravi, false, false, true, true, ""},
      {"guest signs in from the editor's export", std::nullopt, asha, true, false, true, false, ""},
      {"guest signs in anywhere else", std::nullopt, asha, false, false, true, true, ""},
      {"account to account even with the flag", asha, ravi, true, false, true, true, ""},
      {"a saved login read late signs the guest in under the open pages", std::nullopt, asha, false, true, true, false,
       "Signed in."},
      {"account to account while the saved login is read", asha, ravi, false, true, true, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget content;
    FakeAccount account;
    account.signedIn = c.before;
    Root root(&content, {&account, nullptr, {}});
    UiDriver ui(&content, {1000, 700});
    QWidget* home = root.navigator().home();
    bool closed = false;
    QFuture<QVariant> page = root.navigator().push(new Page(&closed));
    guestSignInFromEditor() = c.flag;
    root.setRestorePending(c.restoring);
    account.set(c.after);
    EXPECT_EQ(root.navigator().depth(), 2);  // nothing closes before the next frame
    ui.settle();
    EXPECT_EQ(root.navigator().home() != home, c.rebuilt);
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(page.isFinished(), c.closed);
    EXPECT_EQ(root.navigator().depth(), c.closed ? 1 : 2);
    EXPECT_EQ(root.accountKey(), ProfileStore::accountKey(c.after));
    EXPECT_EQ(root.messages().text(), c.said);
    guestSignInFromEditor() = false;
  }
}

// A page that asks to stay (while it exports or records) keeps itself and the pages below it open
// through an account change; once it is done, they all close, whether it says so or is closed.
TEST_F(RootTest, PagesThatAskedToStayAndThoseBelowThemCloseOnceTheyAreDone) {
  struct Busy : QLabel {
    Busy() : QLabel("busy") {}
    void closeEvent(QCloseEvent* event) override {
      if (working) event->ignore();
    }
    bool working = true;
  };
  for (const bool saysSo : {true, false}) {
    SCOPED_TRACE(saysSo ? "the page says it may be left" : "the page is closed by the user");
    QWidget content;
    FakeAccount account;
    account.signedIn = asha;
    Root root(&content, {&account, nullptr, {}});
    UiDriver ui(&content, {1000, 700});
    Navigator& nav = root.navigator();
    bool belowClosed = false;
    nav.push(new Page(&belowClosed));
    QPointer<Busy> busy = new Busy;
    nav.push(busy);
    account.set(std::nullopt);
    ui.settle();
    ASSERT_EQ(nav.depth(), 3) << "nothing closes while the page works";
    EXPECT_FALSE(belowClosed);
    busy->working = false;
    if (saysSo)
      Navigator::leaveAllowed(busy);
    else
      nav.close(busy);
    EXPECT_TRUE(ui.waitFor([&] { return nav.depth() == 1; }));
    EXPECT_TRUE(belowClosed) << "the old account's page below it went too";
    // A page opened afterwards stays: the account change is over.
    bool laterClosed = false;
    nav.push(new Page(&laterClosed));
    Navigator::leaveAllowed(nav.top());
    ui.settle();
    EXPECT_EQ(nav.depth(), 2);
  }
}

// A guest who signs in from the editor keeps the pages above home while home is rebuilt; a theme
// chosen afterwards on the themes page they opened from the old home still opens the editor.
TEST_F(RootTest, AThemeChosenOnAPageThatOutlivedItsHomeStillOpens) {
  start();
  UiDriver ui(&content, {1000, 700});
  ui.settle();
  ui.click("Themes");
  // A card of the themes page, the top page.
  const auto card = [&]() -> ThemeCard* {
    for (ThemeCard* c : root->navigator().top()->findChildren<ThemeCard*>())
      if (c->isVisible()) return c;
    return nullptr;
  };
  ASSERT_TRUE(ui.waitFor([&] { return root->navigator().depth() == 2 && card(); }));
  QPointer<QWidget> home = root->navigator().home();
  guestSignInFromEditor() = true;
  account.set(asha);
  ASSERT_TRUE(ui.waitFor([&] { return !home; }));
  ASSERT_EQ(root->navigator().depth(), 2);
  ASSERT_TRUE(card());
  ui.click(card());
  EXPECT_TRUE(ui.waitFor([&] { return qobject_cast<EditorPage*>(root->navigator().top()) != nullptr; }));
}

TEST_F(RootTest, AUserWithoutIdentityCountsAsTheGuestAndTheirSessionIsForgotten) {
  start(nobody);
  EXPECT_EQ(root->accountKey(), "guest");
  EXPECT_EQ(forgotten, 1);
  ASSERT_NE(root->navigator().home(), nullptr);
  // A later notification with the same broken user changes nothing and does not loop.
  QWidget* home = root->navigator().home();
  account.set(nobody);
  EXPECT_EQ(root->navigator().home(), home);
  EXPECT_EQ(forgotten, 2);
}

TEST_F(RootTest, StartsAsTheGuestOnTheHomeScreenWithEveryRouteFilled) {
  start();
  EXPECT_EQ(root->accountKey(), "guest");
  auto* home = qobject_cast<ThemeGallery*>(root->navigator().home());
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->mode(), ThemeGallery::Mode::Home);
  const Routes& r = root->routes();
  EXPECT_TRUE(r.onSelectTheme && r.onOpenProject && r.onOpenSaved && r.favouriteThemes && r.profilePage &&
              r.accountPage && r.inbox && r.helpSheet);
  // A destination not built yet opens a page naming it.
  UiDriver ui(&content, {1000, 700});
  QFuture<void> inbox = r.inbox();
  ui.settle();
  EXPECT_TRUE(ui.visibleText().contains("Notifications"));
  root->navigator().back();
  EXPECT_TRUE(inbox.isFinished());
  QFuture<void> profile = r.profilePage();
  ui.settle();
  EXPECT_TRUE(ui.visibleText().contains("My profile"));
  root->navigator().back();
  ui.settle();
  EXPECT_TRUE(profile.isFinished());
}

TEST_F(RootTest, TheHomeScreenShowsItsCardsAtEveryWindowSize) {
  // Sizes where the content's scroll bar takes width from the rows they were sized for.
  for (const QSize size : {QSize(1280, 860), QSize(1920, 1080), QSize(600, 860)}) {
    SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
    QWidget content;
    FakeAccount account;
    Root root(&content, {&account, nullptr, {}});
    UiDriver ui(&content, size);
    ui.settle();
    auto* home = qobject_cast<ThemeGallery*>(root.navigator().home());
    ASSERT_NE(home, nullptr);
    QWidget* view = home->list()->viewport();
    int cardsInView = 0;
    for (ThemeCard* card : home->findChildren<ThemeCard*>()) {
      if (card->isVisible() && QRect(card->mapTo(view, QPoint()), card->size()).intersects(view->rect())) ++cardsInView;
    }
    EXPECT_GE(cardsInView, 2);
    EXPECT_TRUE(ui.visibleText().contains("Featured themes"));
  }
}

// When the featured row above the view goes, changes its height or comes back, what the view shows
// stays where it was on the screen: a row below it, or the all-themes grid past every row.
TEST_F(RootTest, AFeaturedRowAboveTheViewLeavesWhatTheViewShowsInPlace) {
  SetFeatured featured;
  Root root(&content, {&account, &featured, {}});
  UiDriver ui(&content, {1280, 720});
  ui.settle();
  auto* home = qobject_cast<ThemeGallery*>(root.navigator().home());
  ASSERT_NE(home, nullptr);
  QScrollBar* bar = home->list()->verticalScrollBar();
  // How far down the view a label reads `text` (a section's title, the grid's heading).
  auto onScreen = [&](const QString& text) -> std::optional<int> {
    for (QLabel* label : home->list()->widget()->findChildren<QLabel*>())
      if (label->isVisible() && label->text() == text) return label->mapTo(home->list()->viewport(), QPoint()).y();
    return std::nullopt;
  };
  for (const char* seen : {"Reels & Shorts", "Explore all themes"}) {
    SCOPED_TRACE(seen);
    featured.set(std::nullopt);
    ui.settle();
    bar->setValue(0);
    ui.settle();
    const std::optional<int> down = onScreen(seen);
    ASSERT_TRUE(down);
    bar->setValue(*down - 40);
    ui.settle();
    ASSERT_EQ(onScreen(seen), 40);
    // Gone, a reel first (a taller row), and back.
    for (const QList<int>& ids : {QList<int>{}, QList<int>{84, 120}, QList<int>{120, 96, 73}}) {
      featured.set(ids);
      ui.settle();
      EXPECT_EQ(onScreen("Featured themes").has_value(), !ids.isEmpty());
      EXPECT_EQ(onScreen(seen), 40) << ids.size() << " featured";
    }
  }
}

TEST_F(RootTest, TabWalksTheHomeScreenFromTopToBottomAndShowsWhereItIs) {
  look::apply(*qApp);
  start();
  UiDriver ui(&content, {1280, 800});
  content.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&content));
  auto* home = qobject_cast<ThemeGallery*>(root->navigator().home());
  ASSERT_NE(home, nullptr);
  QWidget* body = home->list()->widget();
  auto name = [](const QWidget* w) {
    return std::string(w->metaObject()->className()) + " " + w->accessibleName().toStdString();
  };
  // What the user sees round a stop: the stop with its surroundings, in its parent's place, so
  // that a scroll does not move it.
  auto around = [](QWidget* w) { return w->parentWidget()->grab(w->geometry().adjusted(-4, -4, 4, 4)).toImage(); };

  QList<QWidget*> stops;
  QWidget* previous = nullptr;
  QImage previousFocused;
  int lastY = -1;
  for (int i = 0; i < 60; ++i) {
    QTest::keyClick(content.windowHandle(), Qt::Key_Tab);
    ui.settle();
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    // The stop left behind looks otherwise without the focus: it showed it.
    if (previous) {
      EXPECT_NE(around(previous), previousFocused) << name(previous);
    }
    if (stops.contains(w)) break;  // came round
    stops << w;
    EXPECT_TRUE(w->isVisible() && !w->visibleRegion().isEmpty()) << name(w);
    EXPECT_TRUE(focusRingTarget() == w || w->property("vantrelOwnFocus").toBool()) << name(w);
    // A stop inside another (a card's heart) is placed with it.
    bool inner = false;
    for (QWidget* p = w->parentWidget(); p && p != body; p = p->parentWidget()) inner = inner || (p->focusPolicy() & Qt::TabFocus);
    if (body->isAncestorOf(w) && !inner) {
      const int y = w->mapTo(body, QPoint()).y();
      EXPECT_GE(y, lastY) << name(w) << " comes before a stop above it";
      lastY = std::max(lastY, y);
    }
    previous = w;
    previousFocused = around(w);
  }
  auto first = [&](auto isKind) {
    for (int i = 0; i < stops.size(); ++i)
      if (isKind(stops[i])) return i;
    return -1;
  };
  const int card = first([](QWidget* w) { return dynamic_cast<ThemeCard*>(w) != nullptr; });
  const int chip = first([](QWidget* w) { return dynamic_cast<CategoryChip*>(w) != nullptr; });
  ASSERT_GE(card, 0);
  ASSERT_GE(chip, 0);
  EXPECT_LT(card, chip) << "the featured cards come before the category chips below them";
  // The bottom bar, under the list, comes after it.
  const int bar = first([](QWidget* w) { return dynamic_cast<BarDestination*>(w) != nullptr; });
  for (int i = bar; bar >= 0 && i < stops.size(); ++i) EXPECT_FALSE(body->isAncestorOf(stops[i])) << name(stops[i]);
}

// Records, at the window's first paint, which lazy boxes of the home screen are built and which
// of them the window shows.
struct FirstPaintCards : QObject {
  bool painted = false;
  int cards = 0;
  QStringList builtOutOfView, emptyInView;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || painted) return false;
    painted = true;
    auto* window = static_cast<QWidget*>(watched);
    cards = int(window->findChildren<ThemeCard*>().size());
    for (LazyBox* box : window->findChildren<LazyBox*>()) {
      const QRect at(box->mapTo(window, QPoint()), box->size());
      const QString where = QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
      const bool inView = box->isVisible() && !box->visibleRegion().isEmpty();
      if (box->built() && !inView) builtOutOfView << where;
      if (!box->built() && inView) emptyInView << where;
    }
    return false;
  }
};

TEST_F(RootTest, TheFirstPaintOfTheHomeScreenFindsExactlyTheCardsInViewBuilt) {
  const struct {
    QSize size;
    int leastCards;
  } cases[] = {{{800, 600}, 2}, {{1280, 800}, 6}, {{1920, 1080}, 8}, {{560, 900}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.size.width()).arg(c.size.height()).toStdString());
    QWidget content;
    FakeAccount account;
    Root root(&content, {&account, nullptr, {}});
    FirstPaintCards first;
    content.installEventFilter(&first);
    content.resize(c.size);
    content.show();
    ASSERT_TRUE(UiDriver::waitFor([&] { return first.painted; }));
    EXPECT_GE(first.cards, c.leastCards);
    EXPECT_TRUE(first.builtOutOfView.isEmpty()) << first.builtOutOfView.join(' ').toStdString();
    EXPECT_TRUE(first.emptyInView.isEmpty()) << first.emptyInView.join(' ').toStdString();
    content.removeEventFilter(&first);
  }
}

TEST(StartUp, WaitsForTheSessionAtMostTheLimitAndStartsOnce) {
  QObject context;
  int runs = 0;
  QPromise<void> never;
  never.start();
  afterAtMost(never.future(), 50, &context, [&] { ++runs; });
  test::UiDriver::waitFor([&] { return runs > 0; });
  EXPECT_EQ(runs, 1);
  never.finish();
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);

  int quick = 0;
  QPromise<void> soon;
  soon.start();
  afterAtMost(soon.future(), 200, &context, [&] { ++quick; });
  bool limitPassed = false;
  QTimer::singleShot(200, &context, [&] { limitPassed = true; });  // due just after the limit's own timer
  soon.finish();
  ASSERT_TRUE(test::UiDriver::waitFor([&] { return quick > 0 && limitPassed; }));
  EXPECT_EQ(quick, 1);
}

}  // namespace
}  // namespace vantrel
