#include "app/account/notification_link.h"
#include "app/account/push_notifications.h"
#include "app/account/push_notifications_page.h"
#include "app/account/push_notifications_state.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <algorithm>

namespace vantrel::test {
namespace {

// A reply the server sends only once the test releases it.
ScriptedReply held(const Json& body) {
  ScriptedReply reply = ScriptedReply::json(200, body);
  reply.held = true;
  return reply;
}

TEST(NotificationLink, FindsTheFirstLinkTheBrowserMayOpen) {
  const struct {
    const char* text;
    const char* link;  // nullptr: none
  } cases[] = {
      {"Offer: HTTPS://Example.com/Offer?id=3 today", "https://example.com/Offer?id=3"},
      {"Only http://example.com/plain here", nullptr},
      {"नया थीम https://example.com/theme।", "https://example.com/theme"},
      {"Wow https://example.com/a!!", "https://example.com/a"},
      {"Ends https://example.com/a.,;!", "https://example.com/a"},
      {"(see https://example.com/a)", "https://example.com/a"},
      {"Read https://example.com/wiki/Item_(news) now", "https://example.com/wiki/Item_(news)"},
      {"(https://example.com/b).", "https://example.com/b"},
      {"(https://example.com/c.)", "https://example.com/c."},
      {"https://reporter@evil.example/x then https://good.example/y", "https://good.example/y"},
      {"https://user:pw@evil.example/x", nullptr},
      {"<a href=\"https://example.com/q\">here</a>", "https://example.com/q"},
      {"https:// nothing", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<QUrl> link = notificationLink(QString::fromUtf8(c.text));
    if (!c.link) {
      EXPECT_FALSE(link) << c.text << " gave " << link->toString().toStdString();
      continue;
    }
    ASSERT_TRUE(link) << c.text;
    EXPECT_EQ(link->toString(), QString::fromUtf8(c.link)) << c.text;
  }
}

TEST(Announcement, IdsDatesAndLabelsReadAsShown) {
  const std::pair<Json, std::int64_t> ids[] = {
      {{{"id", "12"}}, 12}, {{{"id", 12}}, 12}, {Json::object(), 0}, {{{"id", "12a"}}, 0}, {{{"id", 12.5}}, 0},
  };
  for (const auto& [item, id] : ids) EXPECT_EQ(announcement::wholeId(item), id) << item.dump();

  const QLocale english(QLocale::English, QLocale::UnitedStates);
  auto local = [&](const QDateTime& utc) -> QString {
    const QDateTime t = utc.toLocalTime();
    return english.toString(t, "ddd, MMM d") + " · " + english.toString(t, "h:mm AP");
  };
  const QDateTime nineThirty(QDate(2026, 1, 5), QTime(9, 30), Qt::UTC);
  const std::pair<Json, QString> dates[] = {
      {"2026-01-05 09:30:00", local(nineThirty)},
      {"2026-01-05T09:30:00", local(nineThirty)},
      {"2026-01-05T15:00:00+05:30", local(nineThirty)},  // its own zone counts
      {"yesterday", ""},
      {nullptr, ""},
      {20260105, ""},
  };
  for (const auto& [value, shown] : dates) EXPECT_EQ(announcement::dateText({{"created_at", value}}), shown) << value.dump();

  const std::pair<Json, QString> labels[] = {
      {"Get it", "Get it"}, {"  Get it ", "  Get it "}, {"   ", "Visit link"}, {nullptr, "Visit link"}, {7, "Visit link"},
  };
  for (const auto& [label, shown] : labels)
    EXPECT_EQ(NotificationsState::linkLabel({{"button_label", label}}), shown) << label.dump();
  EXPECT_EQ(NotificationsState::title({{"title", nullptr}}), "Vantrel");
  EXPECT_EQ(NotificationsState::title({{"title", "Diwali themes"}}), "Diwali themes");
}

TEST(NotificationBell, TheBadgeAndTooltipFollowTheCount) {
  const struct {
    int count;
    const char* badge;
    const char* tip;
  } cases[] = {{0, "", "Notifications"},
               {1, "1", "1 unread notification"},
               {99, "99", "99 unread notifications"},
               {100, "99+", "100 unread notifications"},
               {2500, "99+", "2500 unread notifications"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NotificationBell::badgeText(c.count), c.badge) << c.count;
    EXPECT_EQ(NotificationBell::toolTipFor(c.count), c.tip) << c.count;
  }
}

// A signed-in account on the stand-in server with a poller over it.
class PushTest : public ::testing::Test {
 protected:
  PushTest() {
    EXPECT_EQ(outcome(f.login()), "ok");
    push = std::make_unique<VantrelPush>(f.api);
    push->attach({.showBar = [this](const QString& text, const QString& action,
                                    std::function<void()> onAction) { bars.push_back({text, action, onAction}); },
                  .pushInbox = [this](std::optional<Json> item) { opened.push_back(item); }});
  }

  std::int64_t announce(const std::string& title = "Update", const std::string& body = "Body") {
    std::int64_t id = 0;
    f.server.edit([&](ServerState& s) { id = s.addAnnouncement(title, body).id; });
    return id;
  }
  std::size_t inboxRequests() const { return f.server.requests("push_inbox").size(); }

  struct Bar {
    QString text, action;
    std::function<void()> onAction;
  };
  AccountFixture f;
  std::unique_ptr<VantrelPush> push;
  std::vector<Bar> bars;
  std::vector<std::optional<Json>> opened;
};

TEST_F(PushTest, OnlyANewerAnnouncementIsAnnouncedWhileAnnouncementsAreOn) {
  for (int i = 0; i < 3; ++i) announce();
  push->initialize();
  await(push->sync());
  EXPECT_TRUE(bars.empty()) << "the first poll only learns the newest id";
  EXPECT_EQ(push->unread(), 3);

  announce();
  await(push->sync());
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].text, "New Vantrel update");
  EXPECT_EQ(bars[0].action, "View");
  EXPECT_EQ(push->unread(), 4);
  await(push->sync());
  EXPECT_EQ(bars.size(), 1u) << "the same newest id again";

  bars[0].onAction();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_FALSE(opened[0]) << "View opens the inbox without an announcement";

  // What arrives while announcements are off is never announced, not even once they are on.
  f.server.edit([](ServerState& s) { s.users[0].announcements = false; });
  announce();
  await(push->sync());
  f.server.edit([](ServerState& s) { s.users[0].announcements = true; });
  await(push->sync());
  EXPECT_EQ(bars.size(), 1u);
}

TEST_F(PushTest, EachRoundAsksOnceAndFeedsBothTheCountAndTheNewestId) {
  push->initialize();
  await(push->sync());
  f.server.clearRequests();
  announce();
  announce();
  await(push->sync());
  EXPECT_EQ(inboxRequests(), 1u);
  EXPECT_EQ(push->unread(), 2);
  EXPECT_EQ(bars.size(), 1u);
}

TEST_F(PushTest, RepliesReadIdsAndCountsLeniently) {
  const struct {
    const char* name;
    Json reply;
    int unread;     // after the round, starting from 5
    bool announced;  // the newest id read as 12 (above the 10 seen before)
  } cases[] = {
      {"text id", {{"items", {{{"id", "12"}}}}, {"unread_count", 2}, {"enabled", true}}, 2, true},
      {"number id", {{"items", {{{"id", 12}}, {{"id", "x"}}}}, {"unread_count", 2.9}, {"enabled", true}}, 2, true},
      {"no id counts as 0", {{"items", {Json::object()}}, {"enabled", true}}, 0, false},
      {"enabled must be true", {{"items", {{{"id", 12}}}}, {"unread_count", 1}, {"enabled", 1}}, 1, false},
      {"a count that is no number", {{"items", {{{"id", 12}}}}, {"unread_count", "3"}, {"enabled", true}}, 5, true},
      {"items not objects", {{"items", {12}}, {"unread_count", 4}, {"enabled", true}}, 4, false},
  };
  push->initialize();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.server.script("push_inbox", ScriptedReply::json(200, {{"items", {{{"id", 10}}}}, {"unread_count", 5}}));
    await(push->sync());
    bars.clear();
    f.server.script("push_inbox", ScriptedReply::json(200, c.reply));
    await(push->sync());
    EXPECT_EQ(push->unread(), c.unread);
    EXPECT_EQ(bars.size(), c.announced ? 1u : 0u);
  }
}

TEST_F(PushTest, ACountBelongsToItsUser) {
  announce();
  announce();
  push->initialize();
  await(push->sync());
  ASSERT_EQ(push->unread(), 2);
  f.server.clearRequests();
  f.api.clearSession();
  EXPECT_EQ(push->unread(), 0) << "at once";
  await(push->sync());  // rounds run in turn: the one the sign-out started has ended
  EXPECT_EQ(inboxRequests(), 0u) << "nobody to ask for";

  // A reply that arrives after the signed-in user changed counts for nobody. The session stays
  // the same (the server named another user), so the account service delivers the reply and
  // only the poller can tell it belongs to someone else.
  ASSERT_EQ(outcome(f.login()), "ok");
  await(push->sync());
  ASSERT_EQ(push->unread(), 2);
  f.server.script("push_inbox", held({{"unread_count", 9}}));
  const std::size_t asked = inboxRequests();
  QFuture<void> late = push->refreshUnread();
  ASSERT_TRUE(waitUntil([&] { return inboxRequests() == asked + 1; }));
  // The user change starts rounds of the new user's own, which may end before or after the late
  // reply: they hear of 3.
  f.server.script("push_inbox", ScriptedReply::json(200, {{"unread_count", 3}}), 1000);
  f.server.script("me", ScriptedReply::json(200, {{"user", {{"id", 4242}, {"name", "Ravi"}, {"mobile", "9000000042"}}}}));
  await(f.api.request("me"));
  ASSERT_EQ(f.api.user()->value("id", Json()), Json(4242));
  EXPECT_EQ(push->unread(), 0) << "the new user starts from nothing";
  std::vector<int> shown;
  QObject::connect(push.get(), &VantrelPush::unreadChanged, [&](int count) { shown.push_back(count); });
  f.server.releaseHeld();
  await(late);
  await(push->sync());
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 9), 0) << "the late reply counts for nobody";
  EXPECT_EQ(push->unread(), 3) << "the new user's own count";
}

// A round answered after the signed-in user changed neither counts nor announces: the answer is the
// previous user's, though the account service delivers it (the session is the same).
TEST_F(PushTest, ARoundAnsweredAfterTheUserChangedCountsAndAnnouncesNothing) {
  push->initialize();
  await(push->sync());  // the newest id is known: a newer one would be announced
  f.server.script("push_inbox", held({{"items", {{{"id", 999}}}}, {"unread_count", 9}, {"enabled", true}}));
  const std::size_t asked = inboxRequests();
  const QFuture<void> late = push->sync();
  ASSERT_TRUE(waitUntil([&] { return inboxRequests() == asked + 1; }));
  f.server.script("me", ScriptedReply::json(200, {{"user", {{"id", 4242}, {"name", "Ravi"}, {"mobile", "9000000042"}}}}));
  await(f.api.request("me"));
  ASSERT_EQ(f.api.user()->value("id", Json()), Json(4242));
  std::vector<int> shown;
  QObject::connect(push.get(), &VantrelPush::unreadChanged, [&](int count) { shown.push_back(count); });
  f.server.script("push_inbox", ScriptedReply::json(200, {{"unread_count", 3}}), 1000);
  f.server.releaseHeld();
  await(late);
  await(push->sync());
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 9), 0) << "the previous user's count is never shown";
  EXPECT_TRUE(bars.empty()) << "nor is the previous user's announcement";
  EXPECT_EQ(push->unread(), 3) << "the new user's own count";
}

TEST_F(PushTest, TheSwitchStoresThePreferenceThenPolls) {
  try {
    await(push->setEnabled(false));
    ADD_FAILURE() << "no poller yet";
  } catch (const AccountFailure& failure) {
    EXPECT_EQ(failure.error(), "Notifications are unavailable on this device. Please restart the app and try again.");
  }
  push->initialize();
  await(push->sync());
  f.server.clearRequests();
  await(push->setEnabled(false));
  const auto sent = f.server.requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].json(), (Json{{"enabled", "0"}, {"action", "push_preference"}}));
  EXPECT_EQ(sent[1].action(), "push_inbox");
  EXPECT_FALSE(f.server.read([](const ServerState& s) { return s.users[0].announcements; }));

  f.server.script("push_inbox", ScriptedReply::json(500, {{"error", "Inbox down."}}));
  try {
    await(push->setEnabled(true));
    ADD_FAILURE() << "the poll after the change failed";
  } catch (const AccountFailure& failure) {
    EXPECT_EQ(failure.error(), "Inbox down.");
  }
}

// The inbox's state on the stand-in server; announcements open in a recorded stand-in dialog.
class InboxTest : public PushTest {
 protected:
  InboxTest() {
    push->initialize();
    await(push->sync());  // after the first round
  }

  std::unique_ptr<NotificationsState> inbox(std::optional<Json> initialItem = std::nullopt) {
    NotificationsState::Services services;
    services.showAnnouncement = [this](const Json& item, const std::optional<QUrl>& link) {
      shown.push_back({item, link});
      return QtFuture::makeReadyFuture();
    };
    services.openLink = [this](const QString& url) {
      links_opened << url;
      return linkFails ? QtFuture::makeExceptionalFuture(std::make_exception_ptr(Failure("no browser")))
                       : QtFuture::makeReadyFuture();
    };
    services.message = [this](const QString& text) { messages << text; };
    return std::make_unique<NotificationsState>(*push, std::move(initialItem), services);
  }
  static std::vector<std::int64_t> ids(const NotificationsState& s) {
    std::vector<std::int64_t> out;
    for (const Json& item : s.items()) out.push_back(announcement::wholeId(item));
    return out;
  }

  std::vector<std::pair<Json, std::optional<QUrl>>> shown;
  QStringList links_opened, messages;
  bool linkFails = false;
};

TEST_F(InboxTest, PagesOlderAnnouncementsAfterTheLastOneShown) {
  std::vector<std::int64_t> made;
  for (int i = 0; i < 5; ++i) made.push_back(announce());
  f.server.edit([](ServerState& s) { s.inboxPageSize = 2; });
  auto s = inbox();
  await(s->load());
  EXPECT_EQ(ids(*s), (std::vector{made[4], made[3]}));
  EXPECT_TRUE(s->hasMore());
  EXPECT_TRUE(s->enabled());
  f.server.clearRequests();
  await(s->load(true));
  await(s->load(true));
  EXPECT_EQ(ids(*s), (std::vector{made[4], made[3], made[2], made[1], made[0]}));
  EXPECT_FALSE(s->hasMore());
  const auto sent = f.server.requests("push_inbox");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].json()["before_id"], std::to_string(made[3])) << "the id's text form";
  EXPECT_EQ(sent[1].json()["before_id"], std::to_string(made[1]));
  await(s->load());
  EXPECT_EQ(ids(*s), (std::vector{made[4], made[3]})) << "the first page replaces the list";
}

TEST_F(InboxTest, FailuresShowTheirSentenceAndKeepTheList) {
  announce();
  auto s = inbox();
  await(s->load());
  const struct {
    const char* name;
    ScriptedReply reply;
    QString sentence;
  } cases[] = {
      {"server sentence", ScriptedReply::json(500, {{"error", "Inbox is resting."}}), "Inbox is resting."},
      {"items not a list", ScriptedReply::json(200, {{"items", "none"}}),
       "The account service returned an invalid response."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.server.script("push_inbox", c.reply);
    await(s->load());
    EXPECT_EQ(s->errorText(), c.sentence);
    EXPECT_FALSE(s->loading());
    EXPECT_EQ(s->items().size(), 1u);
  }
  await(s->load());
  EXPECT_FALSE(s->errorText()) << "a new load clears the line";
}

TEST_F(InboxTest, OpeningAnAnnouncementShowsItsFullTextMarksItReadAndReloads) {
  const struct {
    const char* name;
    Json destination;
    std::string body;
    const char* link;
  } cases[] = {
      {"destination first", "See https://example.com/dest", "Body https://example.com/body", "https://example.com/dest"},
      {"no destination: the body's link", nullptr, "Read HTTPS://EXAMPLE.com/body!!", "https://example.com/body"},
      {"a plain web link is no link", "", "Read http://example.com/plain", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t id = announce("Short", "");
    f.server.edit([&](ServerState& s) {
      s.announcements.back().destination = c.destination;
      s.announcements.back().body = c.body;  // the list shows what the detail sends
    });
    auto s = inbox();
    await(s->load());
    shown.clear();
    f.server.clearRequests();
    await(s->showNotification({{"id", std::to_string(id)}, {"title", "Listed"}}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first["title"], "Short") << "the detail replaces the listed item";
    EXPECT_EQ(shown[0].second.has_value(), c.link != nullptr);
    if (c.link && shown[0].second) {
      EXPECT_EQ(shown[0].second->toString(), c.link);
    }
    // The count's refresh is not waited for.
    ASSERT_TRUE(waitUntil([&] { return f.server.requests("push_inbox").size() == 2; }));
    std::vector<std::string> actions;
    for (const auto& r : f.server.requests()) actions.push_back(r.action());
    EXPECT_EQ(actions, (std::vector<std::string>{"push_detail", "push_read", "push_inbox", "push_inbox"}))
        << "detail, read, the count, then the first page again";
    EXPECT_EQ(f.server.requests("push_read")[0].json()["id"], std::to_string(id));
    EXPECT_FALSE(announcement::isUnread(s->items().front()));
  }
}

TEST_F(InboxTest, AFailedDetailShowsTheListedAnnouncement) {
  auto s = inbox();
  f.server.script("push_detail", ScriptedReply::json(404, {{"error", "Gone."}}));
  await(s->showNotification({{"id", 999}, {"title", "Listed"}, {"body", "Go https://example.com/x"}}));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first["title"], "Listed");
  ASSERT_TRUE(shown[0].second);
  await(s->openLink(*shown[0].second));
  EXPECT_EQ(links_opened, QStringList{"https://example.com/x"});
  EXPECT_TRUE(messages.isEmpty());
  linkFails = true;
  await(s->openLink(*shown[0].second));
  EXPECT_EQ(messages, QStringList{"Could not open the link. Please try again."});
}

TEST_F(InboxTest, MarkAllReadGoesThroughTheNewestShownAndReloads) {
  const std::int64_t older = announce();
  const std::int64_t newest = announce();
  auto s = inbox();
  await(s->load());
  announce();  // arrives after the list was shown: stays unread
  f.server.clearRequests();
  await(s->markAllRead());
  const auto readAll = f.server.requests("push_read_all");
  ASSERT_EQ(readAll.size(), 1u);
  EXPECT_EQ(readAll[0].json()["through_id"], std::to_string(newest));
  EXPECT_EQ(push->unread(), 1);
  ASSERT_EQ(s->items().size(), 3u) << "reloaded";
  EXPECT_TRUE(announcement::isUnread(s->items()[0]));
  EXPECT_FALSE(announcement::isUnread(s->items()[2]));
  (void)older;
}

TEST_F(InboxTest, TheSwitchMovesOnlyOnceThePreferenceIsStored) {
  auto s = inbox();
  await(s->load());
  ASSERT_TRUE(s->enabled());
  f.server.script("push_preference", held(Json::object()));
  QFuture<void> off = s->preference(false);
  EXPECT_TRUE(s->loading());
  EXPECT_TRUE(s->enabled()) << "the old value while the request runs";
  ASSERT_TRUE(waitUntil([&] { return !f.server.requests("push_preference").empty(); }));
  EXPECT_TRUE(s->enabled()) << "the old value while the server has the request";
  f.server.releaseHeld();
  await(off);
  EXPECT_FALSE(s->enabled());
  EXPECT_EQ(f.server.requests("push_preference").back().json()["enabled"], "0");

  f.server.script("push_preference", ScriptedReply::json(500, {{"error", "Not now."}}));
  await(s->preference(true));
  EXPECT_FALSE(s->enabled());
  EXPECT_EQ(s->errorText(), "Not now.");
  EXPECT_FALSE(s->loading());
}

TEST_F(InboxTest, AnAccountChangeDropsTheOldAccountsReply) {
  announce();
  auto s = inbox();
  f.server.script("push_inbox", held({{"items", {{{"id", 1}, {"title", "Old account"}}}}}));
  const std::size_t asked = f.server.requests("push_inbox").size();
  QFuture<void> stale = s->load();
  ASSERT_TRUE(waitUntil([&] { return f.server.requests("push_inbox").size() == asked + 1; }));
  f.api.clearSession();
  f.server.releaseHeld();
  EXPECT_FALSE(s->loading());
  await(stale);
  EXPECT_TRUE(s->items().empty());
  EXPECT_FALSE(s->signedIn());
  f.server.clearRequests();
  await(s->load());
  EXPECT_TRUE(f.server.requests().empty()) << "signed out: nothing is asked";
}

TEST_F(InboxTest, TheInitialAnnouncementOpensOnceAfterTheFirstLoad) {
  const std::int64_t id = announce("Festival themes", "New");
  auto s = inbox(Json{{"id", id}, {"title", "Festival themes"}});
  await(s->load());
  ASSERT_TRUE(waitUntil([&] { return !shown.empty() && !s->loading(); }));
  deliverPosted(3);
  await(s->load());
  deliverPosted(3);
  EXPECT_EQ(shown.size(), 1u);
}

// The page and the bell as a person sees them.
class InboxPageTest : public PushTest {
 protected:
  InboxPageTest() : navigator(&window), messages(&window) { navigator.setHome(new QWidget); }
  NotificationsPage* open(Routes routes = {}) {
    auto* page = new NotificationsPage(*push, routes, messages, [this](const QString& url) {
      links << url;
      return QtFuture::makeReadyFuture();
    });
    navigator.push(page);
    return page;
  }
  QWidget window;
  Navigator navigator;
  MessageBar messages;
  QStringList links;
};

TEST_F(InboxPageTest, ShowsServerTextsPlainlyAndOpensTheLink) {
  f.server.edit([](ServerState& s) {
    auto& a = s.addAnnouncement("<b>Diwali</b> themes", "Twelve new themes. https://example.com/diwali");
    a.buttonLabel = "<i>See them</i>";
  });
  NotificationsPage* page = open();
  UiDriver ui(&window);
  ASSERT_TRUE(ui.waitFor([&] { return !page->state().loading() && !page->state().items().empty(); }));
  ui.settle();
  EXPECT_TRUE(ui.visibleText().contains("<b>Diwali</b> themes"));
  for (QLabel* label : page->findChildren<QLabel*>())
    if (label->text().contains('<')) {
      EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
  EXPECT_TRUE(ui.visibleText().contains("News, themes & offers"));
  EXPECT_EQ(ui.find("No notifications yet."), nullptr);

  ui.click("<b>Diwali</b> themes");
  QDialog* dialog = nullptr;
  ASSERT_TRUE(ui.waitFor([&] { return (dialog = page->findChild<QDialog*>()) && dialog->isVisible(); }));
  UiDriver inDialog(dialog, dialog->size());
  inDialog.click("<i>See them</i>");
  ASSERT_TRUE(ui.waitFor([&] { return !links.isEmpty(); }));
  EXPECT_EQ(links, QStringList{"https://example.com/diwali"});
  EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
  inDialog.click("Close");
  ASSERT_TRUE(ui.waitFor([&] { return !page->state().loading() && !announcement::isUnread(page->state().items()[0]); }));
}

TEST_F(InboxPageTest, SignedOutOffersTheSignInPage) {
  f.api.clearSession();
  std::vector<bool> signIns;
  Routes routes;
  routes.accountPage = [&](bool popOnSignIn) {
    signIns.push_back(popOnSignIn);
    return QtFuture::makeReadyFuture();
  };
  open(routes);
  UiDriver ui(&window);
  ui.settle();
  EXPECT_EQ(ui.find("News, themes & offers"), nullptr);
  ui.click("Sign in to see notifications");
  EXPECT_EQ(signIns, std::vector<bool>{false});
  EXPECT_TRUE(f.server.requests("push_inbox").empty());
}

TEST_F(InboxPageTest, TheBellShowsTheCountAndOpensTheInbox) {
  for (int i = 0; i < 3; ++i) announce();
  int inboxes = 0;
  auto* bell = new NotificationBell(*push, [&] {
    ++inboxes;
    return QtFuture::makeReadyFuture();
  });
  navigator.setHome(bell);
  UiDriver ui(&window, {400, 300});
  ASSERT_TRUE(ui.waitFor([&] { return bell->accessibleName() == "3 unread notifications"; }))
      << "without a running poller the bell asks on its own";
  auto redPixels = [&] {
    const QImage shot = ui.shot(bell);
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
      }
    return red;
  };
  EXPECT_GT(redPixels(), 20) << "the badge";
  f.server.clearRequests();
  ui.click(bell);
  EXPECT_EQ(inboxes, 1);
  // At least once: on a busy machine a second question from the bell's first showing (shown, then made
  // active) can reach the server only now.
  ASSERT_TRUE(ui.waitFor([&] { return !f.server.requests("push_inbox").empty(); }))
      << "asked again once the inbox closed";
  f.api.clearSession();
  EXPECT_EQ(bell->toolTip(), "Notifications");
  EXPECT_EQ(redPixels(), 0) << "no badge at 0";
}

}  // namespace
}  // namespace vantrel::test
