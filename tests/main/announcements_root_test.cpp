/*
 * Checks the root's handling of announcements with a real push client on the fixture's server. An
 * announcement present before the first sync is counted on the bell without raising a message. One
 * that arrives on a later sync raises an update message that stays until dismissed, and its "View"
 * action opens the inbox while the bell counts both.
 */
#include "app/account/push_notifications.h"
#include "app/account/push_notifications_page.h"
#include "app/main.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

namespace vantrel::test {
namespace {

TEST(RootAnnouncements, TheBellCountsAndTheUpdateBarOpensTheInbox) {
  AccountFixture f;
  ASSERT_EQ(outcome(f.login()), "ok");
  f.server.edit([](ServerState& s) { s.addAnnouncement("Old news", "Seen at start-up"); });
  VantrelPush push(f.api);
  QWidget content;
  Root::Services services;
  services.account = &f.api;
  services.push = &push;
  Root root(&content, services);
  UiDriver ui(&content, {1000, 700});
  push.initialize();
  await(push.sync());
  // The announcement seen at start-up raises no message.
  EXPECT_TRUE(root.messages().text().isEmpty());
  ASSERT_NE(ui.find<NotificationBell>("1 unread notification"), nullptr) << "the bell sits in the home's app bar";

  f.server.edit([](ServerState& s) { s.addAnnouncement("Republic Day themes", "Ready in the gallery"); });
  await(push.sync());
  EXPECT_EQ(root.messages().text(), "New Vantrel update");
  EXPECT_EQ(root.messages().duration(), MessageBar::untilDismissed);
  ui.click("View");
  ASSERT_TRUE(ui.waitFor([&] { return qobject_cast<NotificationsPage*>(root.navigator().top()); }));
  ui.settle();
  ASSERT_TRUE(ui.waitFor([&] { return ui.visibleText().contains("Republic Day themes"); }));
  // The bell is looked up under the home page because the inbox now sits on top of it.
  auto* bell = root.navigator().home()->findChild<NotificationBell*>();
  ASSERT_NE(bell, nullptr);
  EXPECT_EQ(bell->accessibleName(), "2 unread notifications");
}

}  // namespace
}  // namespace vantrel::test
