#include "app/account/login_devices_page.h"
#include "app/core/promises.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace vantrel::test {
namespace {

// A signed-in account with devices, its state asking for a scripted password.
class DevicesTest : public ::testing::Test {
 protected:
  DevicesTest() {
    EXPECT_EQ(outcome(f.login()), "ok");
    f.server.edit([](ServerState& s) {
      const std::int64_t id = s.userByMobile(kMobile)->id;
      s.addSession(id, nullptr, "2025-10-01 10:00:00");
      s.addSession(id, "Linux PC - old", "2025-11-01 10:00:00", false);
      s.devicePageSize = 2;
    });
    state = std::make_unique<LoginDevicesState>(
        f.api, [this](const QString& name) {
          asked << name;
          return QtFuture::makeReadyFuture(password);
        },
        [this](const QString& text) { bars << text; });
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Json& d : state->devices()) out.push_back(LoginDevicesState::deviceName(d).toStdString());
    return out;
  }

  AccountFixture f;
  std::unique_ptr<LoginDevicesState> state;
  std::optional<QString> password;
  QStringList asked, bars;
};

TEST_F(DevicesTest, PagesThroughTheDevicesWithTheServersCursor) {
  await(state->load());
  EXPECT_EQ(names(), (std::vector<std::string>{"Linux PC - old", "Unknown device"}));
  ASSERT_TRUE(state->nextCursor());
  const std::string cursor = *state->nextCursor();
  await(state->load(true));
  EXPECT_EQ(names(), (std::vector<std::string>{"Linux PC - old", "Unknown device", "Linux PC - test"}));
  EXPECT_FALSE(state->nextCursor());
  const auto sent = f.server.requests("login_devices");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_FALSE(sent[0].json().contains("before_id"));
  EXPECT_EQ(sent[1].json()["before_id"], cursor);
  EXPECT_EQ(sent[1].json()["include_history"], true);
  await(state->load());
  EXPECT_EQ(state->devices().size(), 2u) << "a first-page load starts over";
}

TEST_F(DevicesTest, ASignOutOvertakenByANewLoadEndsWithoutRevoking) {
  auto answer = promises::make<std::optional<QString>>();
  LoginDevicesState devices(f.api, [answer](const QString&) { return answer->future(); }, nullptr);
  await(devices.load());
  const QFuture<void> signingOut = devices.signOutDevice(devices.devices().at(1));
  await(devices.load());
  answer->addResult(std::optional<QString>(kPassword));
  answer->finish();
  await(signingOut);
  EXPECT_FALSE(signingOut.isCanceled()) << "the caller sees the sign-out end, not fail";
  EXPECT_TRUE(f.server.requests("revoke_device").empty());
  EXPECT_FALSE(devices.loading());
}

TEST_F(DevicesTest, AnyFailureEndsTheLoadWithItsSentence) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    QString sentence;
  };
  const Case cases[] = {
      {"devices not a list", ScriptedReply::json(200, {{"devices", "x"}, {"next_cursor", nullptr}}),
       "Could not load devices. Please retry."},
      {"cursor a number", ScriptedReply::json(200, {{"devices", Json::array()}, {"next_cursor", 5}}),
       "Could not load devices. Please retry."},
      {"server sentence", ScriptedReply::json(500, {{"error", "Try later."}}), "Try later."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.server.script("login_devices", c.reply);
    await(state->load());
    EXPECT_EQ(state->errorText(), c.sentence);
    EXPECT_FALSE(state->loading());
  }
}

TEST_F(DevicesTest, SigningOutADeviceNeedsItsPassword) {
  await(state->load());
  const Json unknown = state->devices().at(1);
  await(state->signOutDevice(unknown));
  EXPECT_EQ(asked, QStringList{"Unknown device"});
  EXPECT_TRUE(f.server.requests("revoke_device").empty()) << "cancelled";
  password = "";
  await(state->signOutDevice(unknown));
  EXPECT_TRUE(f.server.requests("revoke_device").empty()) << "an empty password sends nothing";

  password = "wrong";
  await(state->signOutDevice(unknown));
  EXPECT_EQ(state->errorText(), "Incorrect password.");
  EXPECT_FALSE(state->loading());
  EXPECT_EQ(state->devices().size(), 2u) << "the list stays";

  password = kPassword;
  await(state->signOutDevice(unknown));
  const auto revoked = f.server.requests("revoke_device");
  ASSERT_EQ(revoked.size(), 2u);
  EXPECT_EQ(revoked[1].body, QByteArray::fromStdString(
                                 Json{{"session_id", unknown["id"]}, {"password", kPassword}, {"action", "revoke_device"}}
                                     .dump()));
  EXPECT_EQ(bars, QStringList{"Device signed out successfully."});
  EXPECT_FALSE(state->errorText());
  EXPECT_EQ(state->devices().at(1).value("is_active", Json()), false) << "reloaded from the first page";
}

// The page in a window, signed in with this device and an older unknown one.
class DevicesPageTest : public ::testing::Test {
 protected:
  DevicesPageTest() : navigator(&window), messages(&window) {
    EXPECT_EQ(outcome(f.login()), "ok");
    f.server.edit([](ServerState& s) { s.addSession(s.userByMobile(kMobile)->id, nullptr, "2025-10-01 10:00:00"); });
    navigator.setHome(new QWidget);
  }
  // Shows the page once its list has loaded; the window's first activation reloads it once.
  LoginDevicesPage* shown(UiDriver& ui) {
    auto* page = new LoginDevicesPage(f.api, Routes{}, messages);
    navigator.push(page);
    auto loaded = [&] { return !page->state().loading() && !page->state().devices().empty(); };
    EXPECT_TRUE(ui.waitFor(loaded));
    ui.settle();
    EXPECT_TRUE(ui.waitFor(loaded));
    return page;
  }

  AccountFixture f;
  QWidget window;
  Navigator navigator;
  MessageBar messages;
};

TEST_F(DevicesPageTest, OffersLogoutOnlyForOtherSignedInDevices) {
  f.server.edit([](ServerState& s) { s.addSession(s.userByMobile(kMobile)->id, "Linux PC - old", "2025-11-01 10:00:00", false); });
  UiDriver ui(&window);
  shown(ui);
  const QStringList shownText = ui.visibleText();
  EXPECT_EQ(ui.matches("Logout").size(), 1) << "only the unknown device: not this one, not the signed-out one";
  EXPECT_TRUE(shownText.contains("This device"));
  EXPECT_TRUE(shownText.contains("Signed out"));
  EXPECT_TRUE(shownText.contains("Unknown device"));
  EXPECT_TRUE(shownText.contains("linux"));
}

TEST_F(DevicesPageTest, SignOutDeviceWaitsForAPassword) {
  UiDriver ui(&window);
  LoginDevicesPage* page = shown(ui);
  ui.click("Logout");
  QDialog* dialog = nullptr;
  ASSERT_TRUE(ui.waitFor([&] { return (dialog = page->findChild<QDialog*>()) && dialog->isVisible(); }));
  UiDriver inDialog(dialog, dialog->size());
  auto* confirm = inDialog.find<QPushButton>("Sign out device");
  ASSERT_NE(confirm, nullptr);
  EXPECT_FALSE(confirm->isEnabled());
  auto* password = inDialog.find<QLineEdit>("Password");
  inDialog.type(password, "x");
  EXPECT_TRUE(confirm->isEnabled());
  password->clear();
  EXPECT_FALSE(confirm->isEnabled()) << "emptied again";
  inDialog.click("Cancel");
  EXPECT_TRUE(f.server.requests("revoke_device").empty());
}

}  // namespace
}  // namespace vantrel::test
