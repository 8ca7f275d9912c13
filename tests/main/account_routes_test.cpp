#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "app/main.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tests/support/ui_driver.h"

namespace vantrel::test {
namespace {

TEST(RootAccountPages, RoutesOpenTheRealPages) {
  AccountFixture f;
  ASSERT_EQ(outcome(f.login()), "ok");
  QWidget content;
  auto* root = new Root(&content, {&f.api, nullptr, {}});
  UiDriver ui(&content, {1100, 800});
  // Each route is paired with text that only its page shows, so a route that opens the wrong page
  // fails.
  const struct {
    const char* name;
    std::function<QFuture<void>()> open;
    const char* shows;
  } cases[] = {
      {"hub", root->routes().accountSettings, "You’re signed in"},
      {"help", root->routes().helpPage, "Copy issue report template"},
      {"channel", root->routes().channelVerification, "Verify your channel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    EXPECT_TRUE(ui.waitFor([&] { return ui.visibleText().contains(c.shows); }));
    // Closing back to the home page and letting the close finish gives each case the same starting
    // point.
    root->navigator().closeAboveHome();
    ui.settle();
  }
}

// The way a signed-in user gets there: the menu, "My Account", then the verification tile.
TEST(RootAccountPages, TheAccountPagesVerificationTileOpensTheVerificationPage) {
  AccountFixture f;
  ASSERT_EQ(outcome(f.login()), "ok");
  QWidget content;
  auto* root = new Root(&content, {&f.api, nullptr, {}});
  UiDriver ui(&content, {1100, 800});
  ui.settle();
  ui.click("Open menu");
  ASSERT_TRUE(ui.waitFor([&] { return ui.find<QWidget>("My Account") != nullptr; }));
  ui.click("My Account");
  ASSERT_TRUE(ui.waitFor([&] { return ui.find<QWidget>("Channel verification") != nullptr; }));
  // The depth is taken before the click so the tile must push exactly one page.
  const int depth = root->navigator().depth();
  ui.click("Channel verification");
  EXPECT_TRUE(ui.waitFor(
      [&] { return root->navigator().depth() == depth + 1 && ui.visibleText().contains("Verify your channel"); }));
}

TEST(RootAccountPages, DeletingTheSignedInAccountSaysSoAfterThePagesClose) {
  AccountFixture f;
  ASSERT_EQ(outcome(f.login()), "ok");
  QWidget content;
  auto* root = new Root(&content, {&f.api, nullptr, {}});
  UiDriver ui(&content, {1100, 800});
  root->routes().accountSettings();
  ui.settle();
  ui.click("Delete account");
  // Depth 3 means the delete page sits above the account settings page and the home page.
  ASSERT_TRUE(ui.waitFor([&] { return root->navigator().depth() == 3; }));
  ui.settle();
  ui.type(ui.find<QLineEdit>("Password"), kPassword);
  ui.click(ui.find<QPushButton>("Delete account"));
  QDialog* dialog = nullptr;
  ASSERT_TRUE(ui.waitFor([&] { return (dialog = content.findChild<QDialog*>()) && dialog->isVisible(); }));
  // The confirmation is a dialog of its own, so a second driver on it presses its button.
  UiDriver(dialog, dialog->size()).click("Delete permanently");
  ASSERT_TRUE(ui.waitFor(
      [&] {
        return root->navigator().depth() == 1 &&
               root->messages().text() == "Your account and associated server data have been deleted.";
      }));
  EXPECT_FALSE(f.api.user());
  // With the user gone, the root falls back to the guest key.
  EXPECT_EQ(root->accountKey(), "guest");
}

}  // namespace
}  // namespace vantrel::test
