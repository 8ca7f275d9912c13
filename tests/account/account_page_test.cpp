/*
 * Tests the account form rules, the sign-in and registration page, and the device-limit dialog it
 * opens. AccountPageTest pushes the page over a home widget, so the page is open exactly while
 * depth is 2. It keeps the future that push returns, which finishes with the page's result when it
 * closes. DeviceLimitTest gives the user three more sessions, so signing in hits the device limit
 * and opens the dialog. Its page closes with true after a successful sign-in. Tests check the
 * server's recorded requests, the API's user and the message bar.
 */
#include "app/account/account_page.h"
#include "app/account/device_limit_dialog.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>

namespace vantrel::test {
namespace {

// Each rule returns nullopt for valid input, otherwise its sentence. Sign-in (false) only rejects
// an empty password, while registration (true) needs at least 6 code points and at most 72 UTF-8
// bytes. Six "é" are 12 bytes and pass. Five emoji are 10 UTF-16 units but 5 code points, so they
// fail. A name of 34 "अ" is 102 bytes, over the 100-byte limit.
TEST(AccountForm, RulesCountBytesAndCodePoints) {
  using namespace accountform;
  const QString twoByte = QString::fromUtf8("é");
  const QString emoji = QString::fromUtf8("😀");
  const QString threeByte = QString::fromUtf8("अ");
  struct Case {
    const char* name;
    std::optional<QString> error;
    std::optional<QString> expected;
  };
  const QString passwordRule = "Use at least 6 characters (maximum 72 bytes).";
  const QString nameRule = "Enter your name (up to 100 bytes).";
  const Case cases[] = {
      {"9 digits", mobileError("987654321"), "Enter a 10-digit mobile number."},
      {"10 digits", mobileError("9876543210"), std::nullopt},
      {"letters", mobileError("98765432a0"), "Enter a 10-digit mobile number."},
      {"one character signs in", passwordError("x", false), std::nullopt},
      {"empty password", passwordError("", false), "Enter your password."},
      {"six two-byte characters", passwordError(twoByte.repeated(6), true), std::nullopt},
      {"72 bytes", passwordError(QString(72, 'a'), true), std::nullopt},
      {"73 bytes", passwordError(QString(73, 'a'), true), passwordRule},
      {"five emoji are five characters", passwordError(emoji.repeated(5), true), passwordRule},
      {"100 bytes of name", nameError(QString(100, 'n')), std::nullopt},
      {"102 bytes of name", nameError(threeByte.repeated(34)), nameRule},
      {"blank name", nameError("   "), nameRule},
  };
  // The rules already ran when the table was built; the loop only compares their results.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.error, c.expected);
  }
}

// The page in a navigator over a home page, against the stand-in server.
class AccountPageTest : public ::testing::Test {
 protected:
  // popOnSignIn is handed to the page. Only the policies route is set, and it records each slug it
  // is asked to open.
  explicit AccountPageTest(bool popOnSignIn = false) {
    auto* home = new QWidget;
    navigator.setHome(home);
    Routes routes;
    routes.policies = [this](const QString& slug) {
      openedPolicies << slug;
      return QtFuture::makeReadyFuture();
    };
    page = new AccountPage(f.api, routes, messages, popOnSignIn);
    result = navigator.push(page);
    ui.settle();
  }

  QLineEdit* field(const QString& name) { return ui.find<QLineEdit>(name); }
  // Home plus the page; 1 means the page has closed.
  bool pageOpen() const { return navigator.depth() == 2; }

  AccountFixture f;
  QWidget window;
  Navigator navigator{&window};
  MessageBar messages{&window};
  UiDriver ui{&window};
  AccountPage* page = nullptr;
  QFuture<QVariant> result;
  QStringList openedPolicies;
};

TEST_F(AccountPageTest, SignsInWithTheTypedNumberAndShowsServerFailures) {
  ui.type(field("Mobile number"), "987654321");
  ui.type(field("Password"), "x");
  ui.click(ui.find<QPushButton>("Sign in"));
  EXPECT_TRUE(ui.visibleText().contains("Enter a 10-digit mobile number."));
  EXPECT_TRUE(f.server.requests().empty()) << "nothing is sent before the form is valid";

  // Appends to the 9 typed digits, making a valid 10-digit number while the password is still the
  // wrong one-character "x".
  ui.type(field("Mobile number"), "0");
  ui.click(ui.find<QPushButton>("Sign in"));
  ASSERT_TRUE(ui.waitFor([&] { return !page->state().busy() && page->state().message(); }));
  EXPECT_EQ(*page->state().message(), "Incorrect mobile number or password.");
  EXPECT_EQ(messages.text(), "Incorrect mobile number or password.");
  EXPECT_EQ(messages.duration(), MessageBar::signInFailure);
  // The first recorded request is this sign-in, since the invalid attempt sent nothing.
  EXPECT_EQ(f.server.requests().at(0).json()["password"], "x") << "the length rule is for registration only";

  field("Password")->clear();
  ui.type(field("Password"), kPassword);
  ui.click(ui.find<QPushButton>("Sign in"));
  ASSERT_TRUE(ui.waitFor([&] { return f.api.user().has_value(); }));
  ASSERT_TRUE(ui.waitFor([&] { return ui.visibleText().contains("Account controls"); }));
  EXPECT_TRUE(ui.visibleText().contains("My account"));

  ui.click("Sign out");
  ASSERT_TRUE(ui.waitFor([&] { return !f.api.user() && !page->state().busy(); }));
  EXPECT_EQ(page->state().message(), "Signed out. Your local projects are unchanged.");
}

// Switching to registration loads the policies first, so three requests are expected: policies,
// register, login. The typed name's surrounding spaces are trimmed before sending. The body is
// compared as an exact string, which also fixes its key order.
TEST_F(AccountPageTest, RegistersAfterThePoliciesAndSignsInAtOnce) {
  ui.click("Create account");
  ASSERT_TRUE(ui.waitFor([&] { return page->state().policies().has_value(); }));
  ui.type(field("Your name"), "  Ravi Kumar ");
  ui.type(field("Mobile number"), "9123456789");
  ui.type(field("Password"), "abcdef");
  QPushButton* submit = ui.find<QPushButton>("Create account");
  ASSERT_TRUE(submit);
  EXPECT_FALSE(submit->isEnabled()) << "not before the terms are accepted";
  ui.click(ui.find<QCheckBox>("I agree to the Terms & Conditions and acknowledge the Privacy Policy."));
  ASSERT_TRUE(submit->isEnabled());
  ui.click(submit);
  ASSERT_TRUE(ui.waitFor([&] { return f.api.user().has_value() && !pageOpen(); }))
      << "a new account returns to the first page";
  const auto sent = f.server.requests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].body, R"({"mobile":"+919123456789","password":"abcdef","name":"Ravi Kumar","accepted_terms":true,)"
                          R"("terms_version":"2026-01","privacy_version":"2026-01","action":"register"})");
  EXPECT_EQ(sent[2].action(), "login");
}

// A new account that is not signed in once the automatic sign-in has answered (its session ended
// at once) is told so on a green bar with a check mark, for 5 seconds.
TEST_F(AccountPageTest, AnAccountCreatedWithoutASessionSaysSoOnAGreenBar) {
  // Ends the session whenever a user appears, so the automatic sign-in after registration leaves
  // no session. The window as context disconnects the handler when the window is destroyed.
  QObject::connect(&f.api, &AccountApi::changed, &window, [this] {
    if (f.api.user()) f.api.clearSession();
  });
  ui.click("Create account");
  ASSERT_TRUE(ui.waitFor([&] { return page->state().policies().has_value(); }));
  ui.type(field("Your name"), "Ravi Kumar");
  ui.type(field("Mobile number"), "9123456789");
  ui.type(field("Password"), "abcdef");
  ui.click(ui.find<QCheckBox>("I agree to the Terms & Conditions and acknowledge the Privacy Policy."));
  ui.click(ui.find<QPushButton>("Create account"));
  // Waits for the single automatic sign-in to be sent and the page to stop being busy.
  ASSERT_TRUE(ui.waitFor([&] { return f.server.requests("login").size() == 1 && !page->state().busy(); }));
  EXPECT_TRUE(pageOpen());
  EXPECT_EQ(page->state().message(), "Account created successfully!");
  EXPECT_FALSE(page->state().messageIsError());
  EXPECT_EQ(messages.text(), "Account created successfully!");
  EXPECT_EQ(messages.duration(), MessageBar::accountCreated);
  EXPECT_TRUE(messages.success());
  // The pixel 4 px in from the bar's left edge at mid-height must be the success color.
  EXPECT_EQ(ui.pixel(&messages, {4, messages.height() / 2}), QColor(look::successColor));
}

// Policies that fail to load, or that load with an empty version, leave registration closed. The
// page then shows the case's sentence and a retry button, and keeps the terms box and submit
// disabled.
TEST_F(AccountPageTest, RegistrationWaitsForValidPolicies) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    QString sentence;
  };
  const Case cases[] = {
      {"offline", ScriptedReply::closed(),
       "The account service could not complete the connection. Please try again."},
      {"empty version",
       ScriptedReply::json(200, {{"terms", {{"text", "T"}, {"version", ""}}}, {"privacy", {{"text", "P"}, {"version", "1"}}}}),
       "Policies are not available yet. Please try again later."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.server.script("policies", c.reply, 10);
    // The first case starts from sign-in mode; later cases are already in registration and retry
    // from there.
    ui.click(page->state().mode() == "login" ? "Create account" : "Retry loading policies");
    ASSERT_TRUE(ui.waitFor([&] { return !page->state().policiesLoading(); }));
    // Drops the script, so later requests get the server's normal replies.
    f.server.clearScripts();
    EXPECT_EQ(page->state().message(), c.sentence);
    EXPECT_TRUE(ui.find("Retry loading policies"));
    EXPECT_FALSE(ui.find<QCheckBox>("I agree to the Terms & Conditions and acknowledge the Privacy Policy.")->isEnabled());
    EXPECT_FALSE(ui.find<QPushButton>("Create account")->isEnabled());
  }
}

// The button that switches the form goes with the form it left; the keyboard goes on at the new
// form's first field, not at a button below it.
TEST_F(AccountPageTest, SwitchingTheFormPutsTheFocusOnItsFirstField) {
  // focusWidget is only meaningful in an active window, so the test waits for activation first.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const std::pair<const char*, const char*> switches[] = {{"Create account", "Your name"},
                                                          {"Back to sign in", "Mobile number"}};
  for (const auto& [button, first] : switches) {
    SCOPED_TRACE(button);
    auto* pressed = ui.find<QPushButton>(button);
    ASSERT_TRUE(pressed);
    // Focuses the button as Tab would and presses Space, as a keyboard user does.
    pressed->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pressed, Qt::Key_Space);
    ui.settle();
    EXPECT_FALSE(pressed->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field(first));
  }
}

// Closing as a guest finishes the pushed future with an invalid QVariant and sends no request, not
// even for the policies.
TEST_F(AccountPageTest, ContinueAsGuestClosesWithoutAResult) {
  ui.click("Continue as guest");
  ASSERT_TRUE(ui.waitFor([&] { return result.isFinished(); }));
  EXPECT_FALSE(result.result().isValid());
  EXPECT_TRUE(f.server.requests().empty());
}

class DeviceLimitTest : public AccountPageTest {
 protected:
  // Passes true so a successful sign-in closes the page. The first added session stands for an
  // older login, the second has a name, and the third has no name and a time that does not parse.
  DeviceLimitTest() : AccountPageTest(true) {
    f.server.edit([](ServerState& state) {
      // The fixture registered this number, so the lookup is not null.
      const std::int64_t id = state.userByMobile(kMobile)->id;
      state.addSession(id, "Unknown device (older login)", "2025-12-01 08:00:00");
      state.addSession(id, "Linux PC - office", "2026-01-05 09:30:00");
      state.addSession(id, nullptr, "not a time");
    });
  }

  // Signs in past the limit; the dialog it opens, or none.
  DeviceLimitDialog* signInToTheDialog() {
    // The waitFor result is ignored; the dialog is null when it never showed, and callers assert
    // on that.
    ui.type(field("Mobile number"), "9876543210");
    ui.type(field("Password"), kPassword);
    ui.click(ui.find<QPushButton>("Sign in"));
    DeviceLimitDialog* dialog = nullptr;
    ui.waitFor([&] { return (dialog = page->findChild<DeviceLimitDialog*>()) && dialog->isVisible(); });
    return dialog;
  }
};

TEST_F(DeviceLimitTest, SignsOutTheChosenDeviceAndClosesThePageWithTrue) {
  DeviceLimitDialog* dialog = signInToTheDialog();
  ASSERT_TRUE(dialog);
  UiDriver inDialog(dialog, dialog->size());
  const QStringList shown = inDialog.visibleText();
  // The session with no name is shown as "Older login", and its unparseable time reads "Last
  // login: Not recorded".
  EXPECT_TRUE(shown.contains("Older login")) << shown.join(" | ").toStdString();
  EXPECT_TRUE(shown.contains("Older login means the device name was not recorded by an earlier app version."));
  EXPECT_TRUE(shown.contains("Last login: Not recorded"));
  QPushButton* confirm = inDialog.find<QPushButton>("Sign out selected device & continue");
  ASSERT_TRUE(confirm);
  EXPECT_FALSE(confirm->isEnabled()) << "nothing chosen yet";
  inDialog.click(inDialog.find<QRadioButton>("Linux PC - office"));
  ASSERT_TRUE(confirm->isEnabled());
  inDialog.click(confirm);
  ASSERT_TRUE(ui.waitFor([&] { return result.isFinished(); }));
  EXPECT_EQ(result.result(), QVariant(true));
  EXPECT_TRUE(f.api.user());
  const auto logins = f.server.requests("login");
  ASSERT_EQ(logins.size(), 2u);
  // sessions[1] is the second session added in the constructor, the named one; the retry must ask
  // to replace it by its id, sent as a string.
  const std::int64_t office = f.server.read([](const ServerState& s) { return s.sessions[1].id; });
  EXPECT_EQ(logins[1].json()["replace_session_id"], std::to_string(office));
  // The replaced session is no longer active on the server.
  EXPECT_FALSE(f.server.read([](const ServerState& s) { return s.sessions[1].active; }));
}

// Where the keys a person presses in a dialog go.
QWidget* keysOf(QDialog* dialog) { return dialog->focusWidget() ? dialog->focusWidget() : dialog; }

// Enter presses "Sign out selected device & continue" once a device is chosen, and nothing before.
TEST_F(DeviceLimitTest, EnterConfirmsTheChosenDeviceAndNothingBefore) {
  // The QPointer becomes null if the dialog is deleted, so the check after the first Return
  // catches a dialog that closed.
  const QPointer<DeviceLimitDialog> dialog = signInToTheDialog();
  ASSERT_TRUE(dialog);
  UiDriver inDialog(dialog, dialog->size());
  // Return with no device chosen leaves the dialog open and sends no second sign-in.
  QTest::keyClick(keysOf(dialog), Qt::Key_Return);
  inDialog.settle();
  ASSERT_TRUE(dialog && dialog->isVisible());
  EXPECT_EQ(f.server.requests("login").size(), 1u);
  // Clicking the device's name label chooses it, after which Return confirms.
  inDialog.click(inDialog.find<QLabel>("Linux PC - office"));
  QTest::keyClick(keysOf(dialog), Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor([&] { return result.isFinished(); }));
  EXPECT_EQ(result.result(), QVariant(true));
  const auto logins = f.server.requests("login");
  ASSERT_EQ(logins.size(), 2u);
  const std::int64_t office = f.server.read([](const ServerState& s) { return s.sessions[1].id; });
  EXPECT_EQ(logins[1].json()["replace_session_id"], std::to_string(office));
}

// Escape after a choice behaves as Cancel: the page stays open, nobody is signed in and no second
// sign-in is sent.
TEST_F(DeviceLimitTest, EscapeCancelsAsCancelDoes) {
  DeviceLimitDialog* dialog = signInToTheDialog();
  ASSERT_TRUE(dialog);
  UiDriver inDialog(dialog, dialog->size());
  inDialog.click(inDialog.find<QLabel>("Linux PC - office"));
  QTest::keyClick(keysOf(dialog), Qt::Key_Escape);
  ASSERT_TRUE(ui.waitFor([&] { return !page->state().busy(); }));
  EXPECT_TRUE(pageOpen());
  EXPECT_FALSE(f.api.user());
  EXPECT_EQ(f.server.requests("login").size(), 1u);
}

// The replacement attempt is answered with another device-limit reply carrying a new one-device
// list. The dialog shows its sentence and the new card, and nothing is chosen from the new list,
// so confirm is disabled.
TEST_F(DeviceLimitTest, KeepsItsFailuresInsideTheDialog) {
  DeviceLimitDialog* dialog = signInToTheDialog();
  ASSERT_TRUE(dialog);
  UiDriver inDialog(dialog, dialog->size());
  f.server.script("login", ScriptedReply::json(409, {{"error", "Limit"}, {"code", "DEVICE_LIMIT"},
                                                    {"devices", Json::array({{{"id", 1}, {"device_name", "X"}}})}}));
  inDialog.click(inDialog.find<QRadioButton>("Linux PC - office"));
  inDialog.click("Sign out selected device & continue");
  // The new list's cards are shown an event after the sentence.
  ASSERT_TRUE(inDialog.waitFor([&] {
    return inDialog.visibleText().contains(
               "The server did not replace the selected login. Try again; if this repeats, contact support to "
               "update the login service.") &&
           inDialog.find<QRadioButton>("X");
  })) << "the sentence and the server's new list";
  EXPECT_FALSE(inDialog.find<QPushButton>("Sign out selected device & continue")->isEnabled());
  inDialog.click("Cancel");
  ASSERT_TRUE(ui.waitFor([&] { return !page->state().busy(); }));
  EXPECT_TRUE(pageOpen());
  EXPECT_FALSE(f.api.user());
}

// The whole card of a device picks it, not only its round mark, while the dialog is not busy.
TEST_F(DeviceLimitTest, ClickingADevicesCardSelectsItUnlessBusy) {
  DeviceLimitDialog* dialog = signInToTheDialog();
  ASSERT_TRUE(dialog);
  UiDriver inDialog(dialog, dialog->size());
  auto mark = [&](const char* device) { return inDialog.find<QRadioButton>(device); };
  QPushButton* confirm = inDialog.find<QPushButton>("Sign out selected device & continue");
  QLabel* office = inDialog.find<QLabel>("Linux PC - office");
  ASSERT_TRUE(office && confirm);
  inDialog.click(office);
  EXPECT_TRUE(mark("Linux PC - office")->isChecked()) << "a click on the card's name";
  EXPECT_TRUE(confirm->isEnabled());
  // The label's parent is the card of the session without a name.
  QWidget* olderCard = inDialog.find<QLabel>("Last login: Not recorded")->parentWidget();
  QRadioButton* older = olderCard->findChild<QRadioButton*>();
  auto clickOlderCard = [&] {
    // Clicks near the card's right end, away from both its label and its radio mark.
    QTest::mouseClick(olderCard, Qt::LeftButton, {}, QPoint(olderCard->width() - 6, olderCard->height() / 2));
  };
  clickOlderCard();
  EXPECT_TRUE(older->isChecked()) << "a click on the card's empty end";
  EXPECT_FALSE(mark("Linux PC - office")->isChecked());

  // A held reply keeps the second sign-in unanswered until releaseHeld, so the dialog stays busy
  // meanwhile.
  ScriptedReply held = ScriptedReply::json(500, {{"error", "Try again later."}});
  held.held = true;
  f.server.script("login", held);
  inDialog.click(office);
  inDialog.click(confirm);
  // Waits until the server has received the sign-in, so the dialog is known to be busy.
  ASSERT_TRUE(inDialog.waitFor([&] { return f.server.requests("login").size() == 2; }));
  clickOlderCard();
  EXPECT_TRUE(mark("Linux PC - office")->isChecked()) << "nothing changes while the sign-in runs";
  f.server.releaseHeld();
  ASSERT_TRUE(inDialog.waitFor([&] { return inDialog.visibleText().contains("Try again later."); }));
  clickOlderCard();
  EXPECT_TRUE(older->isChecked()) << "and again once it has answered";
}

// The dialog is built directly with 3000 devices. It must stay at most 800 px high with both
// buttons fully inside it, and the last device must be reachable by scrolling and selectable.
TEST_F(DeviceLimitTest, ThousandsOfDevicesScrollInsideTheDialogWithItsButtonsInReach) {
  std::vector<Json> devices;
  for (int i = 0; i < 3000; ++i)
    devices.push_back({{"id", i}, {"device_name", "Laptop " + std::to_string(i)}, {"signed_in_at", "2026-01-05 09:30:00"}});
  DeviceLimitDialog dialog(f.api, devices, "9876543210", kPassword);
  dialog.show();
  UiDriver inDialog(&dialog, dialog.sizeHint());
  EXPECT_LE(dialog.height(), 800);
  for (const char* button : {"Cancel", "Sign out selected device & continue"}) {
    QWidget* b = inDialog.find<QPushButton>(button);
    ASSERT_TRUE(b) << button;
    // Maps the button's origin into dialog coordinates, so the whole button rectangle can be
    // checked against the dialog's.
    EXPECT_TRUE(dialog.rect().contains(QRect(b->mapTo(&dialog, QPoint(0, 0)), b->size()))) << button;
  }
  auto* area = dialog.findChild<QScrollArea*>();
  ASSERT_TRUE(area);
  QRadioButton* last = nullptr;
  // Matches on accessible name to find the last of the 3000 radios.
  for (QRadioButton* radio : dialog.findChildren<QRadioButton*>())
    if (radio->accessibleName() == "Laptop 2999") last = radio;
  ASSERT_TRUE(last);
  area->ensureWidgetVisible(last);
  inDialog.click(last);
  EXPECT_TRUE(inDialog.find<QPushButton>("Sign out selected device & continue")->isEnabled());
}

}  // namespace
}  // namespace vantrel::test
