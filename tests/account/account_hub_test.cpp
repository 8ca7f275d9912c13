#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/account/account_deletion_page.h"
#include "app/account/account_profile_summary.h"
#include "app/account/account_settings_page.h"
#include "app/account/contact_page.h"
#include "app/account/help_page.h"
#include "app/core/paths.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

namespace vantrel::test {
namespace {

// A second registered account, added to the server in the tests that delete an account other than
// the signed-in one.
constexpr char kOtherMobile[] = "+919123456789";

// The deletion state over the stand-in server, with a scripted confirmation.
struct Deletion {
  // Both services capture this: confirm records the full number it was asked about and answers at
  // once with the current value of confirm, and signedInAccountDeleted counts its calls. The
  // helper must therefore stay at its address for as long as state lives.
  explicit Deletion(AccountFixture& f) {
    AccountDeletionState::Services services;
    services.confirm = [this](const QString& mobile) {
      asked << mobile;
      return QtFuture::makeReadyFuture(confirm);
    };
    services.signedInAccountDeleted = [this] { ++signedInDeleted; };
    state = std::make_unique<AccountDeletionState>(f.api, services);
  }
  std::unique_ptr<AccountDeletionState> state;
  // Read each time a confirmation is asked, so a test can change it between submits; false behaves
  // as Cancel.
  bool confirm = true;
  QStringList asked;
  int signedInDeleted = 0;
};

// Each case sets whether a user is signed in and which credentials are typed, then gives the
// expected results. A server deletion ends the local session only when the deleted number belongs
// to the signed-in user. Only then is signedInAccountDeleted counted and the stored session
// erased. A wrong password deletes nothing and keeps the typed password.
TEST(AccountDeletion, EndsTheSessionOnlyForTheSignedInAccount) {
  const struct {
    const char* name;
    bool signIn;
    const char* mobile;
    const char* password;
    bool deleted;
    std::optional<QString> error;
    bool stillSignedIn;
    bool signedInDeleted;
  } cases[] = {
      {"own account", true, kMobile, kPassword, true, std::nullopt, false, true},
      {"another account's number", true, kOtherMobile, "other1", true, std::nullopt, true, false},
      {"a guest", false, kMobile, kPassword, true, std::nullopt, false, false},
      {"wrong password while signed in", true, kMobile, "nope", false, "Incorrect mobile number or password.", true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture per case, so server users, the session and host storage do not carry over
    // between cases.
    AccountFixture f;
    f.server.edit([](ServerState& s) { s.addUser(kOtherMobile, "other1", "Ravi"); });
    if (c.signIn) {
      ASSERT_EQ(outcome(f.login()), "ok");
    }
    Deletion d(f);
    // mid(3) drops the three-character "+91" prefix and leaves the 10 digits the field holds. The
    // confirmation is still expected to receive the full prefixed number.
    d.state->mobile = QString::fromLatin1(c.mobile).mid(3);
    d.state->password = c.password;
    await(d.state->submit());
    EXPECT_EQ(d.asked, QStringList{QString::fromLatin1(c.mobile)});
    // Exactly one delete request is expected even in the wrong-password case, because the server,
    // not the form, rejects the password.
    const auto sent = f.server.requests("delete_external");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json()["mobile"], c.mobile);
    EXPECT_EQ(sent[0].json()["password"], c.password);
    EXPECT_EQ(d.state->deleted(), c.deleted);
    EXPECT_EQ(d.state->errorText(), c.error);
    EXPECT_FALSE(d.state->busy());
    EXPECT_EQ(f.api.user().has_value(), c.stillSignedIn);
    EXPECT_EQ(d.signedInDeleted, c.signedInDeleted ? 1 : 0);
    // The lambda runs against the server's state; the user must be gone exactly when the case
    // expects a deletion.
    EXPECT_EQ(f.server.read([&](const ServerState& s) { return s.userByMobile(c.mobile) == nullptr; }), c.deleted);
    EXPECT_EQ(d.state->password.isEmpty(), c.deleted) << "the password is cleared only after a deletion";
    if (c.signedInDeleted) {
      EXPECT_FALSE(f.host.stored) << "the stored session is erased";
    }
  }
}

// The local checks run before any confirmation: a 9-digit number and an empty password set both
// field errors and ask nothing. A valid form with confirm false is asked once, then sends no
// request, ends not busy and leaves the user signed in.
TEST(AccountDeletion, ChecksAndTheConfirmationComeFirst) {
  AccountFixture f;
  ASSERT_EQ(outcome(f.login()), "ok");
  Deletion d(f);
  EXPECT_EQ(d.state->mobile, "9876543210") << "the signed-in number without +91";
  d.state->mobile = "987654321";
  d.state->password.clear();
  await(d.state->submit());
  EXPECT_EQ(d.state->mobileError, "Enter your 10-digit mobile number");
  EXPECT_EQ(d.state->passwordError, "Enter your password");
  EXPECT_TRUE(d.asked.isEmpty());

  d.state->mobile = "9876543210";
  d.state->password = kPassword;
  d.confirm = false;
  await(d.state->submit());
  EXPECT_FALSE(d.state->mobileError);
  EXPECT_FALSE(d.state->passwordError);
  EXPECT_EQ(d.asked.size(), 1);
  EXPECT_FALSE(d.state->busy());
  EXPECT_TRUE(f.server.requests("delete_external").empty()) << "Cancel sends nothing";
  EXPECT_TRUE(f.api.user());

  // A separate fixture that never signs in, to show the field's starting value without a session.
  AccountFixture guest;
  Deletion g(guest);
  EXPECT_EQ(g.state->mobile, "") << "a guest starts empty";
}

TEST(AccountDeletionPage, ConfirmsInADialogAndShowsTheDeletedView) {
  AccountFixture f;
  f.server.edit([](ServerState& s) { s.addUser(kOtherMobile, "other1", "Ravi"); });
  ASSERT_EQ(outcome(f.login()), "ok");
  QWidget window;
  Navigator navigator(&window);
  MessageBar messages(&window);
  navigator.setHome(new QWidget);
  auto* page = new AccountDeletionPage(f.api, messages);
  navigator.push(page);
  UiDriver ui(&window, {900, 800});
  auto* mobile = ui.find<QLineEdit>("Registered mobile number");
  ASSERT_TRUE(mobile);
  EXPECT_EQ(mobile->text(), "9876543210");
  mobile->clear();
  ui.type(mobile, "9123456789");
  ui.type(ui.find<QLineEdit>("Password"), "other1");
  ui.click(ui.find<QPushButton>("Delete account"));
  QDialog* dialog = nullptr;
  // The assignment inside the condition keeps the dialog found on the latest poll, and waitFor
  // repeats until it exists and is shown.
  ASSERT_TRUE(ui.waitFor([&] { return (dialog = page->findChild<QDialog*>()) && dialog->isVisible(); }));
  // A driver scoped to the dialog, so text lookups and clicks by label search only inside it.
  UiDriver inDialog(dialog, dialog->size());
  EXPECT_TRUE(inDialog.visibleText().contains(
      "Delete the account for +919123456789 and its server data? This cannot be undone."));
  inDialog.click("Delete permanently");
  ASSERT_TRUE(ui.waitFor([&] { return page->state().deleted(); }));
  // Lets pending events run, so the deleted view is laid out before its text is read.
  ui.settle();
  EXPECT_TRUE(ui.visibleText().contains("Your account and associated server data have been deleted."));
  EXPECT_TRUE(f.api.user()) << "another account's deletion keeps this one signed in";
  EXPECT_TRUE(messages.text().isEmpty());
}

TEST(AccountHub, TheAccountCardFollowsTheSessionAndRowsOpenTheirPages) {
  AccountFixture f;
  QWidget window;
  Navigator navigator(&window);
  MessageBar messages(&window);
  navigator.setHome(new QWidget);
  QStringList opened;
  // Builds one route per row that records the row's name and returns a ready future, so no page is
  // pushed. The captured name points at a string literal.
  auto route = [&opened](const char* name) {
    return [&opened, name] {
      opened << name;
      return QtFuture::makeReadyFuture();
    };
  };
  Routes routes;
  routes.loginDevices = route("devices");
  routes.profilePage = route("profile");
  routes.channelVerification = route("channel");
  routes.inbox = route("inbox");
  routes.helpPage = route("help");
  routes.storagePage = route("storage");
  routes.policies = [&opened](const QString& slug) {
    opened << "policies:" + slug;
    return QtFuture::makeReadyFuture();
  };
  // Records whether the account page was asked to pop after sign-in; the guest card's button is
  // expected to ask without it.
  routes.accountPage = [&opened](bool popOnSignIn) {
    opened << (popOnSignIn ? "account:pop" : "account");
    return QtFuture::makeReadyFuture();
  };
  auto* hub = new AccountSettingsPage(f.api, routes, messages, {});
  navigator.push(hub);
  UiDriver ui(&window, {900, 1000});
  QStringList shown = ui.visibleText();
  EXPECT_TRUE(shown.contains("You’re using guest mode"));
  EXPECT_TRUE(
      shown.contains("Keep creating on this device, or sign in to your online account when the service is available."));
  ui.click("Sign in / Register");
  EXPECT_EQ(opened, QStringList{"account"});

  // Signs in through the API rather than the page, and settles so the card redraws from the
  // session change.
  ASSERT_EQ(outcome(f.login()), "ok");
  ui.settle();
  shown = ui.visibleText();
  EXPECT_TRUE(shown.contains("You’re signed in"));
  EXPECT_TRUE(shown.contains(kMobile));
  ui.click("Manage account");

  const struct {
    const char* row;
    const char* opens;
  } rows[] = {
      {"Logged-in devices", "devices"}, {"Channel & profile", "profile"}, {"Channel verification", "channel"},
      {"Notifications", "inbox"},       {"Help & support", "help"},       {"Privacy & terms", "policies:"},
      {"Device storage", "storage"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    opened.clear();
    ui.click(r.row);
    EXPECT_EQ(opened, QStringList{r.opens});
  }
  // Depth 2 is the home plus the hub, which shows that none of the routed rows pushed a page.
  EXPECT_EQ(navigator.depth(), 2) << "the rows above open through the routes";
  const struct {
    const char* row;
    const char* title;
  } pushed[] = {{"About Vantrel", "About Vantrel"}, {"Contact us", "Contact us"}, {"Delete account", "Delete account"}};
  // These three rows push their own pages: depth becomes 3, the page title shows, and back returns
  // to the hub before the next row.
  for (const auto& p : pushed) {
    SCOPED_TRACE(p.row);
    ui.click(p.row);
    ASSERT_EQ(navigator.depth(), 3);
    ui.settle();
    EXPECT_TRUE(ui.visibleText().contains(p.title));
    navigator.back();
    ui.settle();
  }
}

TEST(HelpAndContact, CopyTextsAndOpenTheSupportChat) {
  QWidget window;
  Navigator navigator(&window);
  MessageBar messages(&window);
  navigator.setHome(new QWidget);
  UiDriver ui(&window, {900, 900});
  // Only the template copy button is used; the message confirms the copy and says nothing was
  // sent.
  navigator.push(new VantrelHelpPage(nullptr, nullptr, messages));
  ui.settle();
  ui.click("Copy issue report template");
  EXPECT_EQ(QApplication::clipboard()->text(),
            "Vantrel issue\nComputer model:\nOperating system:\nTheme name:\nExport quality:\nWhat happened:\n"
            "Steps to reproduce:\n");
  EXPECT_EQ(messages.text(), "Report template copied. No report was sent.");
  navigator.back();

  // Set before the contact page is built and expected in its text; unset at the end so later tests
  // do not see them.
  qputenv("VANTREL_SUPPORT_PHONE", "+91 98765 43210");
  qputenv("VANTREL_SUPPORT_EMAIL", "help@vantrel.test");
  QStringList chats;
  bool chatFails = false;
  int helpOpened = 0;
  // The chat callback records the phone it gets and fails with a Failure while chatFails is set.
  // The help callback counts its calls.
  navigator.push(new VantrelContactPage(
      messages,
      [&](const QString& phone) {
        chats << phone;
        return chatFails ? QtFuture::makeExceptionalFuture(std::make_exception_ptr(Failure("no browser")))
                         : QtFuture::makeReadyFuture();
      },
      [&] {
        ++helpOpened;
        return QtFuture::makeReadyFuture();
      }));
  ui.settle();
  EXPECT_TRUE(ui.visibleText().contains("+91 98765 43210"));
  const struct {
    const char* button;
    const char* copied;
    const char* message;
  } copies[] = {{"Copy Email", "help@vantrel.test", "Email copied"},
                {"Copy Mobile / WhatsApp", "+91 98765 43210", "Mobile / WhatsApp copied"}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.button);
    ui.click(c.button);
    EXPECT_EQ(QApplication::clipboard()->text(), c.copied);
    EXPECT_EQ(messages.text(), c.message);
  }
  // Clears the copy message, so the following empty-text check reflects only the chat click.
  messages.hideMessage();
  ui.click("Contact on WhatsApp");
  ui.settle();
  // The chat receives the shown number with its spaces removed.
  EXPECT_EQ(chats, QStringList{"+919876543210"});
  EXPECT_TRUE(messages.text().isEmpty());
  chatFails = true;
  ui.click("Contact on WhatsApp");
  // The failed future is reported asynchronously, hence the wait for the bar's text.
  ASSERT_TRUE(ui.waitFor([&] { return !messages.text().isEmpty(); }));
  EXPECT_EQ(messages.text(), "Could not open WhatsApp. Copy the contact details above to reach us.");
  ui.click("Help & Support");
  EXPECT_EQ(helpOpened, 1);
  qunsetenv("VANTREL_SUPPORT_PHONE");
  qunsetenv("VANTREL_SUPPORT_EMAIL");
}

// Writes two images to a pictures folder under the home directory, then saves a profile per case.
// The logo is shown if it loads, otherwise the reporter photo, otherwise the icon. Blank or
// whitespace-only paths count as not chosen. Whitespace-only and absent fields both read "Not
// added".
TEST(ProfileSummary, PictureFallsBackAndBlankValuesReadNotAdded) {
  const QString folder = QDir(homeDir()).filePath("pictures");
  QDir().mkpath(folder);
  QImage logo(480, 240, QImage::Format_ARGB32);
  logo.fill(0xFF1565C0);
  logo.save(folder + "/logo.png");
  QImage reporter(300, 300, QImage::Format_ARGB32);
  reporter.fill(0xFF2E7D32);
  reporter.save(folder + "/reporter.png");
  const QString missing = folder + "/missing.png";
  const struct {
    const char* name;
    QString logo, reporter;
    QString picture;
  } cases[] = {
      {"logo", folder + "/logo.png", folder + "/reporter.png", "logo"},
      {"missing logo falls back to the photo", missing, folder + "/reporter.png", "reporter"},
      {"both missing show the icon", missing, missing, "icon"},
      {"none chosen", "", "  ", "icon"},
  };
  // Numbers each case's mobile, so every case has its own user.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AccountUser user{{"id", 7}, {"mobile", "+91900000000" + std::to_string(n++)}};
    // Waits for the save, so the profile is on disk before the summary loads it.
    ProfileStore::forAccount(paths::documents(), user)
        .save({{"fullName", "Asha Rao"}, {"cityName", "   "}, {"logo", c.logo}, {"reporter", c.reporter}})
        .waitForFinished();
    QWidget window;
    auto* summary = new AccountProfileSummary(user, {}, &window);
    UiDriver ui(&window, {600, 900});
    ASSERT_TRUE(ui.waitFor([&] { return !summary->loading(); }));
    ui.settle();
    EXPECT_FALSE(summary->failed());
    EXPECT_EQ(summary->picture(), c.picture);
    const QStringList shown = ui.visibleText();
    EXPECT_TRUE(shown.contains("My account")) << "a user without a name";
    EXPECT_TRUE(shown.contains("Asha Rao"));
    EXPECT_EQ(AccountProfileSummary::shown(summary->profile(), "cityName"), "Not added");
    EXPECT_EQ(AccountProfileSummary::shown(summary->profile(), "facebook"), "Not added");
  }
}

// A save made through the store outside the summary is picked up without calling anything on it.
// edit() runs the given callback once and returns a future; after awaiting it, the value that
// callback saved appears.
TEST(ProfileSummary, ReloadsAfterASaveAndAfterTheProfilePage) {
  const AccountUser user{{"name", "Asha"}, {"mobile", kMobile}};
  const ProfileStore store = ProfileStore::forAccount(paths::documents(), user);
  store.save({{"channelName", "City News"}}).waitForFinished();
  int edits = 0;
  QWidget window;
  auto* summary = new AccountProfileSummary(
      user,
      [&] {
        ++edits;
        return store.save({{"channelName", "Metro News"}});
      },
      &window);
  UiDriver ui(&window, {600, 900});
  ASSERT_TRUE(ui.waitFor([&] { return !summary->loading(); }));
  EXPECT_EQ(AccountProfileSummary::shown(summary->profile(), "channelName"), "City News");
  store.save({{"channelName", "Town News"}}).waitForFinished();
  ASSERT_TRUE(
      ui.waitFor([&] { return !summary->loading() && summary->profile().value("channelName") == "Town News"; }));
  // Awaits the callback's save, after which the summary is expected to reload once more.
  await(summary->edit());
  EXPECT_EQ(edits, 1);
  EXPECT_TRUE(ui.waitFor([&] { return !summary->loading() && summary->profile().value("channelName") == "Metro News"; }));
}

}  // namespace
}  // namespace vantrel::test
