/*
 * Tests ProfilePageState with faked services, then ProfilePage as shown widgets. The
 * ProfileStateTest fixture first wipes the app's documents folder. It fakes image picking by
 * recording the label and shape flag and returning `picked`. Message-bar texts are collected in
 * `bars`. Timer requests are recorded in `delays` and scheduled on a ManualClock, so autosaves run
 * only when a test advances time. Many checks rely on a store load waiting for the saves queued
 * before it, which makes stored() a flush. ShownProfilePage builds a window, navigator, message
 * bar and page for the widget-level tests.
 */
#include "app/account/profile_page.h"
#include "app/core/paths.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tests/support/manual_clock.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace vantrel::test {
namespace {

using namespace std::chrono_literals;

class FakeAccount : public AccountIdentity {
 public:
  std::optional<AccountUser> user() const override { return user_; }
  // Replacing the user and emitting changed() lets the page state react as it would to a real
  // sign-in or sign-out.
  void signIn(std::optional<AccountUser> user) {
    user_ = std::move(user);
    Q_EMIT changed();
  }

 private:
  std::optional<AccountUser> user_;
};

// A signed-in user whose mobile is stored with the +91 prefix.
const AccountUser kAsha{{"id", 4}, {"name", "Asha Rao"}, {"mobile", "+919876543210"}};

class ProfileStateTest : public ::testing::Test {
 protected:
  ProfileStateTest() {
    // Each test starts with no stored profile.
    QDir(paths::documents() + "/vantrel").removeRecursively();
    // An empty `picked` acts as a cancelled pick. Each asked label gets " with shapes" when the
    // shape flag is set.
    services.pickImage = [this](const QString& label, bool shape) {
      asked << label + (shape ? " with shapes" : "");
      return QtFuture::makeReadyFuture(picked);
    };
    services.messageBar = [this](const QString& text) { bars << text; };
    // Callbacks run only when time.advance passes their due time.
    services.timer = [this](std::chrono::milliseconds delay, std::function<void()> then) {
      delays.push_back(delay);
      time.after(delay, std::move(then));
    };
  }

  std::unique_ptr<ProfilePageState> open() {
    auto state = std::make_unique<ProfilePageState>(account, paths::documents(), services);
    // The load is awaited, so every test starts from a loaded state.
    await(state->load());
    return state;
  }

  Profile stored(const std::optional<AccountUser>& user = std::nullopt) {
    // Reading through a fresh store waits for earlier queued saves. The default user reads the
    // guest profile.
    return await(ProfileStore::forAccount(paths::documents(), user).load());
  }

  ManualClock time;
  std::vector<std::chrono::milliseconds> delays;
  FakeAccount account;
  ProfilePageState::Services services;
  std::optional<QByteArray> picked;
  QStringList asked, bars;
};

TEST_F(ProfileStateTest, AStoredIndianMobileShowsAsItsTenDigits) {
  // A +91 prefix with ten digits after it is cut to those ten digits, whatever the separators. A
  // short number, another country code, or +91 followed by only nine digits is shown as stored.
  const std::pair<const char*, const char*> cases[] = {
      {"+91 98765-43210", "9876543210"}, {"(+91) 98765 43210", "9876543210"}, {"+919876543210", "9876543210"},
      {"98765", "98765"},                {"+92 98765 43210", "+92 98765 43210"}, {"+91 98765 4321", "+91 98765 4321"},
  };
  for (const auto& [stored, shown] : cases) {
    SCOPED_TRACE(stored);
    // The number is saved to the guest profile, which open() reads because nobody is signed in.
    await(ProfileStore::forAccount(paths::documents(), std::nullopt).save({{"mobile", stored}}));
    EXPECT_EQ(open()->text("mobile"), shown);
  }
}

TEST_F(ProfileStateTest, EditsSaveOnceAfterAPauseAndSaveAtOnceWhenAsked) {
  auto state = open();
  const int before = ProfileStore::changes().value();
  for (const char* name : {"A", "As", "Ash", "Asha", "Asha R"}) state->setText("fullName", name);
  EXPECT_EQ(state->status(), "Saving…");
  EXPECT_EQ(ProfileStore::changes().value(), before) << "not at once";
  // Each edit asks the timer for a 400 ms pause, yet only one write results.
  EXPECT_EQ(delays, std::vector<std::chrono::milliseconds>(5, 400ms));
  // All five timers were set at time 0, so nothing is due at 399 ms and the write comes at 400 ms.
  time.advance(399ms);
  stored();  // a load waits for the saves queued before it
  EXPECT_EQ(ProfileStore::changes().value(), before) << "not before the pause";
  time.advance(1ms);
  stored();
  EXPECT_EQ(ProfileStore::changes().value(), before + 1);
  time.advance(std::chrono::minutes(1));
  EXPECT_EQ(ProfileStore::changes().value(), before + 1) << "one save for the five edits";
  ASSERT_TRUE(waitUntil([&] { return state->status() == "Saved on this device"; }));
  EXPECT_EQ(stored().value("fullName"), "Asha R");

  state->setSwitch("showCity", true);
  // save(true) writes at once and reports success on the message bar.
  await(state->save(true));
  EXPECT_EQ(bars, QStringList{"Profile saved successfully"});
  const Profile written = stored();
  // All twelve fields are written even though only two were touched. "showReporterPhoto" is "true"
  // without ever being set.
  EXPECT_EQ(written.keys(), (QStringList{"fullName", "channelName", "cityName", "reporterName", "facebook", "youtube",
                                         "x", "email", "mobile", "showCity", "showReporter", "showReporterPhoto"}));
  EXPECT_EQ(written.value("showCity"), "true");
  EXPECT_EQ(written.value("showReporterPhoto"), "true");
}

TEST_F(ProfileStateTest, LeavingTheForegroundSavesAtOnce) {
  auto state = open();
  state->setText("channelName", "City News");
  // Hiding the app saves without waiting for the timer.
  state->lifecycleChanged(Lifecycle::Hidden);
  // A load waits for the saves queued before it: the save was queued at once, not 400 ms later.
  EXPECT_EQ(stored().value("channelName"), "City News");
}

TEST_F(ProfileStateTest, ASignInSavesTheGuestAndShowsTheAccountWithItsDefaults) {
  auto state = open();
  state->setText("channelName", "Guest Channel");
  // Signing in stores the guest's edits, clears the fields at once, then loads the account's
  // profile. That profile is filled from the user, with the +91 mobile shown as ten digits.
  account.signIn(kAsha);
  EXPECT_EQ(state->status(), "Loading profile…");
  EXPECT_EQ(state->text("channelName"), "") << "emptied at once";
  ASSERT_TRUE(waitUntil([&] { return state->loaded(); }));
  EXPECT_EQ(state->text("fullName"), "Asha Rao");
  EXPECT_EQ(state->text("mobile"), "9876543210");
  EXPECT_FALSE(state->guest());
  // stored() without a user reads the guest profile, which kept the guest's edit.
  EXPECT_EQ(stored().value("channelName"), "Guest Channel");
}

TEST_F(ProfileStateTest, PicturesAreImportedIntoTheProfileFolderAndRemovedFromTheProfile) {
  auto state = open();
  // `picked` is still empty, so this pick is a cancel. The logo is asked for with shapes.
  await(state->pickImage("logo"));
  EXPECT_EQ(asked, QStringList{"logo with shapes"});
  EXPECT_FALSE(state->busy());
  EXPECT_TRUE(state->image("logo").isEmpty()) << "a cancelled pick changes nothing";

  picked = QByteArray("\x89PNG fake bytes");
  await(state->pickImage("reporter"));
  // The reporter photo is asked for without shapes.
  EXPECT_EQ(asked.last(), "reporter photo");
  const QString path = state->image("reporter");
  // The bytes are copied into the store's images folder, and the path is written to the profile
  // without an explicit save.
  EXPECT_TRUE(path.startsWith(state->store()->folder() + "/images/")) << path.toStdString();
  EXPECT_EQ(readFile(path), *picked);
  EXPECT_EQ(stored().value("reporter"), path);

  // Removing a picture drops its key but leaves the copied file on disk.
  state->removeImage("reporter");
  await(state->save());
  EXPECT_FALSE(stored().contains("reporter"));
  EXPECT_TRUE(QFile::exists(path)) << "the file stays";
}

TEST_F(ProfileStateTest, ADamagedProfileIsShownAsAFailureAndNeverOverwritten) {
  const QString folder = paths::documents() + "/vantrel/profile";
  // A number where text is expected makes the load fail with a format error.
  writeFile(folder + "/profile.json", "{\"fullName\": 5}");
  auto state = open();
  EXPECT_EQ(state->loadError(), "Your profile could not be opened. Existing files have been preserved.");
  state->setText("fullName", "X");
  // Neither the explicit save nor the later autosave writes over the damaged file, and no success
  // message appears.
  await(state->save(true));
  time.advance(std::chrono::minutes(1));  // the edit's autosave falls due
  EXPECT_THROW(stored(), ProfileFormatError) << "a load waits for the saves queued before it";
  EXPECT_EQ(readFile(folder + "/profile.json"), "{\"fullName\": 5}");
  EXPECT_TRUE(bars.isEmpty());
}

TEST_F(ProfileStateTest, ALoadOvertakenByANewerOneStillFinishesAndTheNewerOneFillsThePage) {
  ProfilePageState state(account, paths::documents(), services);
  // Two overlapping loads: the older future still finishes normally.
  const QFuture<void> first = state.load();
  await(state.load());
  await(first);
  EXPECT_FALSE(first.isCanceled()) << "a caller waiting on the older load sees it end, not fail";
  EXPECT_TRUE(state.loaded());
}

// A guest's profile page in a window of its own, shown and loaded.
struct ShownProfilePage {
  // The page is pushed before the UiDriver is made, and `loaded` records whether the first load
  // finished.
  explicit ShownProfilePage(Routes routes = {}) {
    navigator.setHome(new QWidget);
    page = new ProfilePage(account, std::move(routes), messages, {});
    navigator.push(page);
    ui.emplace(&window);
    loaded = ui->waitFor([&] { return page->state().loaded(); });
  }

  // The declaration order matters: window is built before navigator and messages, which take its
  // address.
  FakeAccount account;
  QWidget window;
  Navigator navigator{&window};
  MessageBar messages{&window};
  ProfilePage* page = nullptr;
  std::optional<UiDriver> ui;
  bool loaded = false;
};

TEST(ProfilePage, MobileTakesTenDigitsAndSavesWithoutThePrefix) {
  QDir(paths::documents() + "/vantrel").removeRecursively();
  ShownProfilePage shown;
  ASSERT_TRUE(shown.loaded);
  UiDriver& ui = *shown.ui;
  MessageBar& messages = shown.messages;
  auto* mobile = ui.find<QLineEdit>("Mobile number");
  ASSERT_TRUE(mobile);
  // The letter is dropped, and the hint shows while there are fewer than ten digits.
  ui.type(mobile, "98a76");
  EXPECT_EQ(mobile->text(), "9876");
  EXPECT_TRUE(ui.visibleText().contains("Enter 10 digits"));
  // Typing stops at ten digits, so the extra "999" is lost.
  ui.type(mobile, "543210999");
  EXPECT_EQ(mobile->text(), "9876543210");
  EXPECT_FALSE(ui.visibleText().contains("Enter 10 digits"));
  EXPECT_TRUE(ui.visibleText().contains("Login")) << "a guest is offered the sign-in";
  ui.click(ui.find<QPushButton>("Save profile"));
  ASSERT_TRUE(ui.waitFor([&] { return messages.text() == "Profile saved successfully"; }));
  // The guest profile holds the bare ten digits.
  EXPECT_EQ(await(ProfileStore::forAccount(paths::documents(), std::nullopt).load()).value("mobile"), "9876543210");
}

// "Enter 10 digits" counts digits, not characters: a stored "98765 4321" is ten characters but
// nine digits.
TEST(ProfilePage, EnterTenDigitsShowsUntilTheFieldHoldsExactlyTenDigits) {
  // The hint is off only for an empty field or one that is exactly ten digits with nothing else.
  // For example, "98765 43210" has ten digits but also a space, so it is asked.
  const struct {
    const char* mobile;
    bool asked;
  } cases[] = {
      {"", false},           {"9876543210", false}, {"98765 4321", true},         {"987654321", true},
      {"98765 43210", true}, {"98765432100", true}, {"9876543210\n", true},       {"987654321O", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfilePageState::mobileIncomplete(c.mobile), c.asked) << c.mobile;

  QDir(paths::documents() + "/vantrel").removeRecursively();
  // A stored value with a space loads unchanged and shows the hint.
  await(ProfileStore::forAccount(paths::documents(), std::nullopt).save({{"mobile", "98765 4321"}}));
  ShownProfilePage shown;
  ASSERT_TRUE(shown.loaded);
  ASSERT_EQ(shown.ui->find<QLineEdit>("Mobile number")->text(), "98765 4321");
  EXPECT_TRUE(shown.ui->visibleText().contains("Enter 10 digits"));
}

// A number stored in another form shows whole and is saved back unchanged; only an edit reduces it
// to digits. The header card's account line is given the field's text as the user types.
TEST(ProfilePage, AStoredNumberInAnotherFormShowsWholeUntilEdited) {
  QDir(paths::documents() + "/vantrel").removeRecursively();
  const QString foreign = "+44 20 7946 0958";
  await(ProfileStore::forAccount(paths::documents(), std::nullopt).save({{"fullName", "Asha"}, {"mobile", foreign}}));
  Routes routes;
  QPointer<QLabel> badge;
  // The badge label is built from the page's fallback text. Its refresh callback reads the
  // fallback again, and the QPointer skips the update once the label is deleted.
  routes.accountBadge = [&badge](QWidget* parent, std::function<QString()> fallback) {
    badge = new QLabel(fallback(), parent);
    return Routes::Piece{badge, [&badge, fallback] {
                           if (badge) badge->setText(fallback());
                           return QtFuture::makeReadyFuture();
                         }};
  };
  ShownProfilePage shown(routes);
  ASSERT_TRUE(shown.loaded);
  UiDriver& ui = *shown.ui;
  auto* mobile = ui.find<QLineEdit>("Mobile number");
  ASSERT_TRUE(mobile);
  EXPECT_EQ(mobile->text(), foreign);
  ASSERT_TRUE(badge);
  EXPECT_TRUE(badge->isVisible()) << "in the header card";
  EXPECT_EQ(badge->text(), foreign);
  ui.click(ui.find<QPushButton>("Save profile"));
  ASSERT_TRUE(ui.waitFor([&] { return shown.messages.text() == "Profile saved successfully"; }));
  // A save without an edit writes the foreign form back unchanged.
  EXPECT_EQ(await(ProfileStore::forAccount(paths::documents(), std::nullopt).load()).value("mobile"), foreign);

  mobile->setFocus();
  // Moves the cursor to the end without selecting, so the typed digit is appended.
  mobile->end(false);
  ui.type(mobile, "7");
  // The twelve stored digits plus the typed 7 make thirteen, of which the first ten remain.
  EXPECT_EQ(mobile->text(), "4420794609") << "an edit keeps the digits, at most ten";
  EXPECT_EQ(shown.page->state().text("mobile"), "4420794609");
  // The badge follows the field's new text.
  EXPECT_EQ(badge->text(), "4420794609");
}

}  // namespace
}  // namespace vantrel::test
