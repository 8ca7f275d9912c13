// The side menu: who is greeted, the entries in order, "Logout" following the account, and where
// each entry leads.
#include "app/shell/vantrel_drawer.h"

#include "app/core/account_identity.h"
#include "app/core/failure.h"
#include "app/ui/message_bar.h"
#include "tests/support/ui_driver.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using test::UiDriver;

// Stands in for the account service. user() returns whatever set() last stored, and set() emits
// changed so that anything connected to it, such as the drawer under test, reads the new user.
struct FakeAccount : AccountIdentity {
  std::optional<AccountUser> user() const override { return signedIn; }
  void set(std::optional<AccountUser> u) {
    signedIn = std::move(u);
    // The signal is emitted only after the assignment, so a slot that calls user() in response
    // already sees the new value.
    Q_EMIT changed();
  }
  std::optional<AccountUser> signedIn;
};

// These are the entry titles in the order the drawer must list them for a guest. The signed-in
// list is this one with Logout appended.
const QStringList kSignedOutEntries = {"Home",           "My Account",           "My Projects",         "All themes",
                                       "Favorite Themes", "Exported Videos",     "Channel Verification",
                                       "Accounts & Settings", "Update App",       "Storage",
                                       "Help & Support", "Policies"};

// A home page with the menu on it; every route records its name.
struct DrawerFixture {
  FakeAccount account;
  QWidget page;
  MessageBar messages{&page};
  Routes routes;
  QStringList opened;
  // By default logout succeeds at once. A case may replace this member before clicking Logout;
  // services.logout below calls through the member when invoked, so the replacement takes effect.
  std::function<QFuture<void>()> logout = [] { return QtFuture::makeReadyFuture(); };
  VantrelDrawer* drawer;

  DrawerFixture() {
    // record builds a route that appends its name to opened and finishes immediately, so a test
    // can assert which page an entry reached and in what order.
    auto record = [this](const char* name) {
      return [this, name] {
        opened << QString::fromLatin1(name);
        return QtFuture::makeReadyFuture();
      };
    };
    routes.onOpenSaved = record("saved");
    routes.exportedVideos = record("exports");
    routes.channelVerification = record("verification");
    routes.accountSettings = record("settings");
    routes.updatesPage = record("updates");
    routes.storagePage = record("storage");
    routes.helpPage = record("help");
    // The account route logs its popOnSignIn flag as 0 or 1, which lets the entry table check that
    // My Account opens it with false.
    routes.accountPage = [this](bool popOnSignIn) {
      opened << QStringLiteral("account pop=%1").arg(popOnSignIn);
      return QtFuture::makeReadyFuture();
    };
    routes.policies = [this](const QString& slug) {
      opened << "policies '" + slug + "'";
      return QtFuture::makeReadyFuture();
    };
    // The route simulates picking theme 42 on the favourites page. The entry table expects theme
    // 42 to be logged right after favourites, which shows the choice reaching onSelectTheme.
    routes.favouriteThemes = [this](Routes::ThemeChoice choose) {
      opened << "favourites";
      if (choose) choose(42);
      return QtFuture::makeReadyFuture();
    };
    VantrelDrawerServices services;
    services.account = &account;
    // The lambda reads the logout member at call time rather than copying it here, so reassigning
    // f.logout after construction still changes what the drawer calls.
    services.logout = [this] { return logout(); };
    services.messages = &messages;
    services.routes = &routes;
    services.onSelectTheme = [this](int theme) {
      opened << QStringLiteral("theme %1").arg(theme);
      return QtFuture::makeReadyFuture();
    };
    services.onAllThemes = [this] { opened << "all themes"; };
    // The fields the services point at are constructed before this body runs. The drawer is a
    // child of page, so page deletes it.
    drawer = new VantrelDrawer(std::move(services), &page);
  }

  // The result of findChild is dereferenced without a check, so the drawer must hold a QLabel with
  // the object name drawerGreeting.
  QString greeting() const { return drawer->findChild<QLabel*>("drawerGreeting")->text(); }
};

TEST(VantrelDrawer, GreetingStatusAndLogoutFollowEveryAccountChangeWhileOpen) {
  DrawerFixture f;
  UiDriver ui(&f.page, {1000, 760});
  f.drawer->open();
  ui.settle();
  const struct {
    const char* what;
    std::optional<AccountUser> user;
    QString greeting;
    QString status;
    QString phone;
  } cases[] = {
      {"guest", std::nullopt, "Welcome, Guest", "Not signed in", ""},
      {"named", AccountUser{{"name", "  Asha Verma \n"}, {"mobile", "+91 98765 43210"}}, "Asha Verma", "Signed in",
       "+91 98765 43210"},
      {"blank name", AccountUser{{"name", "   "}, {"mobile", "555"}}, "My account", "Signed in", "555"},
      {"no name", AccountUser{{"email", "a@b.in"}}, "My account", "Signed in", ""},
      {"name not text", AccountUser{{"name", 12}, {"mobile", 98765}}, "My account", "Signed in", "98765"},
      {"signed out again", std::nullopt, "Welcome, Guest", "Not signed in", ""},
  };
  // The cases show that the greeting trims surrounding whitespace from the name. It falls back to
  // My account when the name is blank, missing or not a string, and a numeric mobile shows as its
  // digits. The final case checks that signing out restores the guest view.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The drawer stays open across every set(), so each check shows it reacting to changed without
    // being reopened.
    f.account.set(c.user);
    ui.settle();
    ASSERT_TRUE(f.drawer->isOpen());
    EXPECT_EQ(f.greeting(), c.greeting);
    const QStringList text = ui.visibleText();
    EXPECT_TRUE(text.contains(c.status));
    // QStringList::contains matches whole strings, so this makes sure the opposite status is not
    // shown alongside the expected one.
    EXPECT_EQ(text.contains(c.status == "Signed in" ? "Not signed in" : "Signed in"), false);
    if (!c.phone.isEmpty()) {
      EXPECT_TRUE(text.contains(c.phone));
    }
    QStringList expected = kSignedOutEntries;
    if (c.user) expected << "Logout";
    EXPECT_EQ(f.drawer->entryTitles(), expected);
    // ui.find must also stop finding Logout when nobody is signed in, not only entryTitles.
    EXPECT_EQ(ui.find("Logout") != nullptr, bool(c.user));
  }
  // The version line and the storage note must appear as one text item, joined by a newline.
  EXPECT_TRUE(ui.visibleText().contains("Vantrel · Version 5.0.12\nProjects saved on this device"));
  QWidget* update = ui.find("Update App");
  ASSERT_TRUE(update);
  // The line under Update App is checked through its accessible description.
  EXPECT_EQ(update->accessibleDescription(), "Check for updates") << "the line under it";
}

// Home expects an empty log, so it only closes the menu. Policies opens with an empty slug.
TEST(VantrelDrawer, EachEntryClosesTheMenuAndOpensItsPage) {
  const struct {
    const char* entry;
    QStringList opened;
  } cases[] = {
      {"Home", {}},
      {"My Account", {"account pop=0"}},
      {"My Projects", {"saved"}},
      {"All themes", {"all themes"}},
      {"Favorite Themes", {"favourites", "theme 42"}},
      {"Exported Videos", {"exports"}},
      {"Channel Verification", {"verification"}},
      {"Accounts & Settings", {"settings"}},
      {"Update App", {"updates"}},
      {"Storage", {"storage"}},
      {"Help & Support", {"help"}},
      {"Policies", {"policies ''"}},
  };
  DrawerFixture f;
  UiDriver ui(&f.page, {1000, 900});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // One fixture serves every entry, so the log is cleared and the drawer reopened before each
    // click.
    f.opened.clear();
    f.drawer->open();
    ui.settle();
    ui.click(c.entry);
    ui.settle();
    EXPECT_FALSE(f.drawer->isOpen());
    EXPECT_EQ(f.opened, c.opened);
  }
  // Escape and a click beside the menu close it too.
  f.drawer->open();
  ui.settle();
  ui.key(f.drawer, Qt::Key_Escape);
  EXPECT_FALSE(f.drawer->isOpen());
  f.drawer->open();
  ui.settle();
  ui.click("Close menu");
  EXPECT_FALSE(f.drawer->isOpen());
}

TEST(VantrelDrawer, KeepsTheKeyboardWhileOpenAndGivesItBackToTheMenuButton) {
  DrawerFixture f;
  auto* menu = new QToolButton(&f.page);
  menu->setAccessibleName("Open menu");
  // Opening through a real button lets the test check that focus returns to the control that
  // opened the drawer.
  QObject::connect(menu, &QToolButton::clicked, f.drawer, &VantrelDrawer::open);
  // This is a focusable control under the scrim, which Tab must never reach while the drawer is
  // open.
  new QPushButton("Behind the menu", &f.page);
  UiDriver ui(&f.page, {1000, 760});
  f.page.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.page));
  QWindow* window = f.page.windowHandle();
  auto focus = [] { return QApplication::focusWidget(); };
  const struct {
    const char* how;
    Qt::Key key;
    const char* from;  // the control that closes it with that key
  } closings[] = {{"Escape", Qt::Key_Escape, "Close menu"}, {"Close menu", Qt::Key_Space, "Close menu"},
                  {"an entry", Qt::Key_Return, "Home"}};
  for (const auto& c : closings) {
    SCOPED_TRACE(c.how);
    menu->setFocus(Qt::TabFocusReason);
    // Space on the focused tool button clicks it, so the drawer is opened by keyboard alone.
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(f.drawer->isOpen());
    // Opening moves the keyboard focus into the drawer, onto its Close menu control.
    ASSERT_EQ(focus(), ui.find("Close menu"));
    // Round the menu both ways and past its ends, never to the page under the scrim.
    QWidget* last = ui.find("Policies");
    // Backtab from the first control wraps to the last entry, and Tab wraps back, so focus cycles
    // inside the drawer.
    QTest::keyClick(window, Qt::Key_Backtab);
    EXPECT_EQ(focus(), last);
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(focus(), ui.find("Close menu"));
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
      QStringList visited;
      // A guest drawer has 13 focusable controls (Close menu plus 12 entries), and this loop
      // presses the key 14 times, so each direction must wrap at least once.
      for (int i = 0; i <= kSignedOutEntries.size() + 1; ++i) {
        QTest::keyClick(window, key);
        ASSERT_TRUE(focus() && f.drawer->isAncestorOf(focus())) << key << " " << i << ": " << visited.join(", ").toStdString();
        visited << focus()->accessibleName();
      }
      EXPECT_TRUE(visited.contains("Close menu") && visited.contains("Policies")) << visited.join(", ").toStdString();
    }
    while (focus() != ui.find(c.from)) QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, c.key);
    EXPECT_FALSE(f.drawer->isOpen());
    // Every way of closing, including activating an entry with Return, hands focus back to the
    // menu button.
    EXPECT_EQ(focus(), menu);
  }
}

TEST(VantrelDrawer, LogoutTellsWhatTheAccountServiceAnswered) {
  const struct {
    const char* what;
    std::function<QFuture<void>()> logout;
    QString message;
  } cases[] = {
      {"signed out", [] { return QtFuture::makeReadyFuture(); }, "Signed out."},
      {"account failure",
       [] { return QtFuture::makeExceptionalFuture<void>(std::make_exception_ptr(Failure("No internet connection."))); },
       "No internet connection."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawerFixture f;
    UiDriver ui(&f.page, {1000, 900});
    // The replacement is set before any click, because services.logout reads the member only when
    // Logout is pressed.
    f.logout = c.logout;
    f.account.set(AccountUser{{"name", "Asha"}, {"mobile", "1"}});
    f.drawer->open();
    ui.settle();
    ui.click("Logout");
    // The message appears only after the logout future settles, so the test waits for it. A
    // Failure's own text is shown as the message.
    ASSERT_TRUE(ui.waitFor([&] { return !f.messages.text().isEmpty(); }));
    EXPECT_FALSE(f.drawer->isOpen());
    EXPECT_EQ(f.messages.text(), c.message);
    // Success and failure both use the standard display duration.
    EXPECT_EQ(f.messages.duration(), MessageBar::standard);
  }
}

}  // namespace
}  // namespace vantrel
