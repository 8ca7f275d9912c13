// Each action of the account API, sent by the program's own client to a real vantrel-server.
#include "tests/account/account_fixture.h"
#include "tests/support/test_support.h"
#include "tests/server/server_process.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace vantrel::test {
namespace {

// The program on one device: its account service with a host of its own.
struct Device {
  // Each device gets its own host, so the devices keep separate sessions. The host must be
  // declared before the api, because members are built in declaration order and the api is built
  // from the host's module.
  FakeHost host;
  AccountApi api{&host.module()};

  // Waits for the reply and returns its JSON. A refused action is not caught here, so it fails the
  // calling test as an exception.
  Json ask(const char* action, const Json& body = Json::object()) { return await(api.request(action, body)); }
  // Gives the request's outcome as text, which the tests compare with the server's message for a
  // refusal.
  QString refusal(const char* action, const Json& body = Json::object()) { return outcome(api.request(action, body)); }
  // Returns the failure's code, or nullopt when the action succeeds. Any other exception passes
  // through.
  std::optional<QString> code(const char* action, const Json& body) {
    try {
      await(api.request(action, body));
    } catch (const AccountFailure& failure) {
      return failure.code();
    }
    return std::nullopt;
  }
};

// Every test starts its own server in SetUp, so no account, session or announcement carries over
// from one test to the next.
class ServerActions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ASSERT leaves SetUp when the server fails to start, printing its standard error, so
    // useEnvironment runs only on a started server.
    ASSERT_TRUE(server.start()) << server.standardError().toStdString();
    server.useEnvironment();
  }

  // Registers as the sign-in page does: the policies first, then their versions.
  void registerAccount(Device& device, const char* mobile, const char* name = "Asha Rao") {
    // The versions are read from the server rather than written out. After publish-policy raises
    // terms to "2", a fixed "1" would no longer match what registration accepts.
    const Json policies = device.ask("policies");
    device.ask("register", {{"mobile", mobile},
                            {"password", kPassword},
                            {"name", name},
                            {"accepted_terms", true},
                            {"terms_version", policies["terms"]["version"]},
                            {"privacy_version", policies["privacy"]["version"]}});
  }

  Json signIn(Device& device, const char* mobile = kMobile) {
    return device.ask("login", {{"mobile", mobile}, {"password", kPassword}});
  }

  ServerProcess server;
};

TEST_F(ServerActions, RegisterSignInProfileAndSignOut) {
  Device phone;
  registerAccount(phone, kMobile);
  // The number is checked before anything else, so a repeat registration is refused even without a
  // name.
  EXPECT_EQ(phone.refusal("register", {{"mobile", kMobile}, {"password", kPassword}, {"accepted_terms", true},
                                       {"terms_version", "1"}, {"privacy_version", "1"}}),
            "This mobile number is already registered.");
  EXPECT_EQ(phone.refusal("login", {{"mobile", kMobile}, {"password", "wrong!"}}), "Incorrect mobile number or password.");
  // A refused sign-in leaves the api signed out.
  EXPECT_FALSE(phone.api.signedIn());

  const Json reply = signIn(phone);
  ASSERT_TRUE(phone.api.signedIn()) << "the program takes the server's token and user";
  EXPECT_EQ(reply["user"]["mobile"], kMobile);
  EXPECT_EQ(phone.ask("me")["user"]["name"], "Asha Rao");

  // With include_history the list still holds a single entry, because only this device has signed
  // in.
  const Json devices = phone.ask("login_devices", {{"include_history", true}})["devices"];
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0]["device_name"], "Linux PC - test") << "the host's device fields are kept";
  EXPECT_EQ(devices[0]["is_current"], true);

  phone.ask("logout");
  EXPECT_FALSE(phone.api.signedIn());
  // A fresh device has no token, so it gets the same refusal as a device whose session has ended.
  Device again;
  EXPECT_EQ(again.refusal("me"), "Please sign in again.");
}

TEST_F(ServerActions, TheFourthDeviceMeetsTheLimitAndMayReplaceOne) {
  Device first, second, third, fourth;
  registerAccount(first, kMobile);
  // registerAccount does not sign in, so the first device also signs in here. That makes three
  // active sessions before the fourth device tries.
  for (Device* d : {&first, &second, &third}) signIn(*d);
  EXPECT_EQ(fourth.code("login", {{"mobile", kMobile}, {"password", kPassword}}), QString("DEVICE_LIMIT"));
  std::vector<Json> listed;
  // The same sign-in is sent again to read the device list that the failure carries, because
  // code() returns only the code.
  try {
    await(fourth.api.request("login", {{"mobile", kMobile}, {"password", kPassword}}));
  } catch (const AccountFailure& failure) {
    listed = failure.devices();
  }
  ASSERT_EQ(listed.size(), 3u);

  // The last listed device is taken as the oldest. dump() turns the id into text, so a numeric id
  // 12 is sent as "12".
  const Json oldest = listed.back()["id"];
  fourth.ask("login", {{"mobile", kMobile}, {"password", kPassword}, {"replace_session_id", oldest.dump()}});
  EXPECT_TRUE(fourth.api.signedIn());
  // After the refusal, the first device's api also reports that it is signed out.
  EXPECT_EQ(first.refusal("me"), "Please sign in again.") << "the replaced device's session ended";
  EXPECT_FALSE(first.api.signedIn());

  // Signing out another device takes the password and a device of this account.
  const Json devices = fourth.ask("login_devices", {{"include_history", true}})["devices"];
  Json secondId;
  // This keeps the last active device that is not this one. If there is none, secondId stays null
  // and the ASSERT below stops the test.
  for (const Json& d : devices)
    if (d["is_active"] == true && d["is_current"] == false) secondId = d["id"];
  ASSERT_FALSE(secondId.is_null());
  EXPECT_EQ(fourth.refusal("revoke_device", {{"session_id", secondId.dump()}, {"password", "wrong!"}}),
            "Incorrect password.");
  fourth.ask("revoke_device", {{"session_id", secondId.dump()}, {"password", kPassword}});
  int active = 0;
  const Json after = fourth.ask("login_devices", {{"include_history", true}});
  // Each comparison adds 0 or 1. Second, third and fourth are active (first was replaced), and
  // revoking one of them leaves 2.
  for (const Json& d : after["devices"]) active += d["is_active"] == true;
  EXPECT_EQ(active, 2);
}

TEST_F(ServerActions, ChannelSubmissionIsReviewedByTheStaffCommands) {
  Device phone;
  registerAccount(phone, kMobile);
  signIn(phone);
  EXPECT_TRUE(phone.ask("channel_status")["channel"].is_null());
  // The bytes begin like a PDF. They travel base64-encoded in the JSON and must come back
  // unchanged from the staff command.
  const QByteArray pdf = "%PDF-1.4 registration copy";
  const Json channel = phone.ask("channel_submit", {{"name", "City News"},
                                                    {"number", "R-77"},
                                                    {"year", "2019"},
                                                    {"document", pdf.toBase64().toStdString()}})["channel"];
  EXPECT_EQ(channel["verification_status"], "pending");
  // has_document is compared with the number 1, not with true.
  EXPECT_EQ(channel["has_document"], 1);
  EXPECT_EQ(phone.refusal("channel_submit", {{"name", "City News"}, {"document", "not base64!"}}),
            "The registration copy could not be read.");

  // admin returns the command's output and its exit status. An exit status of 0 means the command
  // succeeded.
  const auto [listing, listed] = server.admin({"channels"});
  EXPECT_EQ(listed, 0);
  EXPECT_TRUE(listing.contains(kMobile) && listing.contains("pending") && listing.contains("document=yes")) << listing.data();
  QTemporaryDir out;
  // channel-document writes the uploaded copy to the given path, which is then read back for
  // comparison.
  EXPECT_EQ(server.admin({"channel-document", kMobile, out.path() + "/copy.pdf"}).second, 0);
  QFile copy(out.path() + "/copy.pdf");
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), pdf) << "staff read the very bytes uploaded";

  // request-changes moves the channel to "rejected" with the note. A later approve-channel clears
  // the note to null.
  EXPECT_EQ(server.admin({"request-changes", kMobile, "The copy is unreadable."}).second, 0);
  Json status = phone.ask("channel_status")["channel"];
  EXPECT_EQ(status["verification_status"], "rejected");
  EXPECT_EQ(status["review_note"], "The copy is unreadable.");
  EXPECT_EQ(server.admin({"approve-channel", kMobile}).second, 0);
  status = phone.ask("channel_status")["channel"];
  EXPECT_EQ(status["verification_status"], "approved");
  EXPECT_TRUE(status["review_note"].is_null());
  // An unregistered number makes the command exit with status 1.
  EXPECT_EQ(server.admin({"approve-channel", "+910000000000"}).second, 1) << "an unknown number is refused";
}

TEST_F(ServerActions, InboxReadMarksAndPreference) {
  Device phone;
  registerAccount(phone, kMobile);
  signIn(phone);
  // Three announcements are sent in order, so "Three" is the newest.
  for (const char* title : {"One", "Two", "Three"})
    ASSERT_EQ(server.admin({"announce", title, QString("About ") + title, "app://exports", "Open"}).second, 0);
  Json inbox = phone.ask("push_inbox");
  ASSERT_EQ(inbox["items"].size(), 3u);
  // The inbox lists newest first, so index 0 is "Three" and index 2 is "One".
  EXPECT_EQ(inbox["items"][0]["title"], "Three") << "newest first";
  EXPECT_EQ(inbox["items"][0]["destination"], "app://exports");
  EXPECT_EQ(inbox["unread_count"], 3);
  const Json newest = inbox["items"][0]["id"];
  const Json oldest = inbox["items"][2]["id"];

  // Marking one of three as read leaves 2 unread.
  phone.ask("push_read", {{"id", oldest.dump()}});
  EXPECT_EQ(phone.ask("push_inbox")["unread_count"], 2);
  EXPECT_FALSE(phone.ask("push_detail", {{"id", oldest.dump()}})["item"]["read_at"].is_null());
  EXPECT_EQ(phone.refusal("push_detail", {{"id", "999999"}}), "This announcement is no longer available.");
  // through_id set to the newest id marks every item up to it, which brings the unread count to 0.
  phone.ask("push_read_all", {{"through_id", newest.dump()}});
  EXPECT_EQ(phone.ask("push_inbox")["unread_count"], 0);

  // The preference is sent as the string "0" and comes back as the boolean false.
  phone.ask("push_preference", {{"enabled", "0"}});
  EXPECT_EQ(phone.ask("push_inbox")["enabled"], false);

  // A second account still sees all 3 as unread, although the first account read them.
  Device other;  // read marks are each account's own
  registerAccount(other, "+919800000001");
  signIn(other, "+919800000001");
  EXPECT_EQ(other.ask("push_inbox")["unread_count"], 3);
}

TEST_F(ServerActions, DeletedAccountsAreGoneWithTheirSessions) {
  Device phone, laptop;
  registerAccount(phone, kMobile);
  signIn(phone);
  signIn(laptop);
  // A wrong password leaves the account and its session in place.
  EXPECT_EQ(phone.refusal("delete", {{"password", "wrong!"}}), "Incorrect password.");
  EXPECT_TRUE(phone.api.signedIn());
  EXPECT_EQ(phone.ask("delete", {{"password", kPassword}})["message"], "Your account has been deleted.");
  EXPECT_FALSE(phone.api.signedIn());
  // Deleting the account also ends the session of the other device, which signed in separately.
  EXPECT_EQ(laptop.refusal("me"), "Please sign in again.");
  EXPECT_EQ(phone.refusal("login", {{"mobile", kMobile}, {"password", kPassword}}), "Incorrect mobile number or password.");
  // The staff listing no longer shows the deleted number.
  EXPECT_FALSE(server.admin({"accounts"}).first.contains(kMobile));

  // Deleting from the account page without signing in.
  registerAccount(phone, kMobile);
  // Without a session, a wrong password gets the sign-in message rather than "Incorrect
  // password.", unlike delete at the top of this test.
  EXPECT_EQ(phone.refusal("delete_external", {{"mobile", kMobile}, {"password", "wrong!"}}),
            "Incorrect mobile number or password.");
  phone.ask("delete_external", {{"mobile", kMobile}, {"password", kPassword}});
  EXPECT_EQ(phone.refusal("login", {{"mobile", kMobile}, {"password", kPassword}}), "Incorrect mobile number or password.");
}

TEST_F(ServerActions, StaffPublishTheFeeds) {
  // Fetches the feed again on each call, so every check sees what staff last set.
  auto featured = [&] { return server.send("GET", "/vantrel/api/v1/featured.php", {}).json(); };
  // A new server features what the program shows before any answer, in the same order.
  EXPECT_EQ(featured(), Json::parse(R"({"app_id":"vantrel","themes":[{"theme_id":120},{"theme_id":96},
      {"theme_id":73},{"theme_id":29},{"theme_id":100},{"theme_id":92},{"theme_id":84}]})"));
  // set-featured with no ids empties the list rather than failing.
  EXPECT_EQ(server.admin({"set-featured"}).second, 0);
  EXPECT_EQ(featured()["themes"], Json::array()) << "staff may feature nothing";

  QTemporaryDir files;
  test::writeFile(files.path() + "/terms.txt", "New terms.");
  test::writeFile(files.path() + "/help.json", R"({"items":[{"category":"tutorials","title":"First steps","description":"","url":""}]})");
  EXPECT_EQ(server.admin({"publish-policy", "terms", "Terms & Conditions", "2", files.path() + "/terms.txt"}).second, 0);
  EXPECT_EQ(server.admin({"set-featured", "7", "3"}).second, 0);
  // A negative id is refused with exit status 1. The list set just before stays as 7 then 3, as
  // checked below.
  EXPECT_EQ(server.admin({"set-featured", "-1"}).second, 1);
  EXPECT_EQ(server.admin({"set-setting", "notice", "Maintenance tonight"}).second, 0);
  EXPECT_EQ(server.admin({"set-help", files.path() + "/help.json"}).second, 0);

  // This request goes straight to the server, not through a Device, so it needs no session.
  const Json terms = server.post("index.php", {{"action", "policies"}}).json()["terms"];
  EXPECT_EQ(terms, Json({{"text", "New terms."}, {"version", "2"}})) << "registrations now accept version 2";
  EXPECT_EQ(featured()["themes"], Json::parse(R"([{"theme_id":7},{"theme_id":3}])"));
  EXPECT_EQ(server.send("GET", "/vantrel/api/v1/app-settings.php", {}).json()["notice"], "Maintenance tonight");
  EXPECT_EQ(server.send("GET", "/vantrel/api/v1/help-resources.php", {}).json()["items"][0]["title"], "First steps");
  // The flag stays true once any listed document has the terms slug and the new body.
  bool listed = false;
  const Json documents = server.send("GET", "/vantrel/api/v1/documents.php", {}).json();
  for (const Json& d : documents["documents"])
    listed = listed || (d["slug"] == "terms" && d["body"] == "New terms.");
  EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace vantrel::test
