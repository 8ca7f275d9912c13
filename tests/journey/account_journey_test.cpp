#include "app/account/account_page.h"
#include "app/account/profile_state.h"
#include "app/core/paths.h"
#include "app/editor/editor_state.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "host/session_channel.h"
#include "tests/account/account_fixture.h"
#include "tests/support/ui_driver.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>

namespace vantrel::test {
namespace {

// One start of the program: the host's session channel on the real keyring and the account
// service over it.
struct ProgramStart {
  // `channel` is listed before `api`, so the host's session channel exists before the account
  // service that talks over `link` is built.
  ProgramStart() : channel(host::openSessionChannel(link.host())), api(&link.module()) {}
  engine::MessageLink link;
  std::unique_ptr<engine::MethodChannel> channel;
  AccountApi api;
};

// The lambdas capture `api` by reference, so the AccountApi must outlive the returned editor.
std::unique_ptr<EditorState> newPart(const AccountApi& api) {
  EditorServices services;
  services.documents = paths::documents();
  services.accountKey = [&api] { return ProfileStore::accountKey(api.user()); };
  services.loadProfile = [&api] { return ProfileStore::forAccount(paths::documents(), api.user()).load(); };
  services.profileChanges = &ProfileStore::changes();
  auto editor = std::make_unique<EditorState>(services, std::nullopt, 0);
  editor->start();
  // Waits for either loading or failing to finish, so the caller checks `loaded` itself.
  EXPECT_TRUE(test::waitUntil([&] { return editor->loaded || editor->loadError; }));
  return editor;
}

TEST(AccountJourney, RegisterStaySignedInBrandANewPartAndSignOut) {
  StandInServer server;
  server.useEnvironment();
  QWidget window;
  Navigator navigator(&window);
  MessageBar messages(&window);
  navigator.setHome(new QWidget);
  UiDriver ui(&window);

  // Register: the new account signs in at once and the pages close.
  {
    ProgramStart program;
    auto* page = new AccountPage(program.api, Routes{}, messages, false);
    navigator.push(page);
    ui.settle();
    ui.click(ui.find<QPushButton>("Create account"));
    // The sign-up form is filled only once the policies have arrived, since agreeing to them is
    // part of the form.
    ASSERT_TRUE(ui.waitFor([&] { return page->state().policies().has_value(); }));
    ui.type(ui.find<QLineEdit>("Your name"), "Meera Shah");
    ui.type(ui.find<QLineEdit>("Mobile number"), "9988776655");
    ui.type(ui.find<QLineEdit>("Password"), "newsroom");
    ui.click(ui.find<QCheckBox>("I agree to the Terms & Conditions and acknowledge the Privacy Policy."));
    ui.click(ui.find<QPushButton>("Create account"));
    // Depth 1 means every pushed page closed, leaving only the home.
    ASSERT_TRUE(ui.waitFor([&] { return program.api.user().has_value() && navigator.depth() == 1; }));
    // The session is written to the keyring before this start goes out of scope, so the next start
    // can find it.
    await(program.api.sessionWrites());
  }

  // The next start finds the session in the keyring.
  ProgramStart program;
  await(program.api.restoreSession());
  ASSERT_TRUE(program.api.user().has_value());
  EXPECT_EQ((*program.api.user())["name"], "Meera Shah");
  // Asking "me" with the restored session shows the server still accepts it, not just that a user
  // was read back.
  EXPECT_EQ(outcome(program.api.request("me")), "ok") << "the server still knows the session";
  const QString key = ProfileStore::accountKey(program.api.user());
  EXPECT_NE(key, "guest");

  // A logo in the profile brands a new part.
  QByteArray png;
  {
    QImage logo(64, 64, QImage::Format_ARGB32);
    logo.fill(0xFF1565C0);
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
  }
  // The image picker is stubbed to answer at once with the PNG made above, whatever it is asked
  // for.
  ProfilePageState profile(program.api, paths::documents(),
                           {.pickImage = [png](const QString&, bool) { return QtFuture::makeReadyFuture(std::optional(png)); },
                            .messageBar = {}});
  await(profile.load());
  EXPECT_EQ(profile.text("fullName"), "Meera Shah");
  await(profile.pickImage("logo"));
  const QString logoPath = profile.image("logo");
  ASSERT_FALSE(logoPath.isEmpty());
  // The picked logo is copied into the account's own profile folder, keyed by the account key.
  EXPECT_TRUE(logoPath.contains("/vantrel/account_profiles/" + key + "/images/"));
  auto editor = newPart(program.api);
  ASSERT_TRUE(editor->loaded);
  EXPECT_EQ(editor->project().scenes.at(0).logoPath, logoPath);
  // The editor goes before signing out, so it holds no reference into the account that is about to
  // end.
  editor.reset();

  // Signing out erases the session and leaves a guest whose parts carry no account branding.
  auto* page = new AccountPage(program.api, Routes{}, messages, false);
  navigator.push(page);
  ui.settle();
  ui.click(ui.find<QPushButton>("Sign out"));
  // Waits for the page to stop being busy as well, so the sign-out has finished and is not just
  // under way.
  ASSERT_TRUE(ui.waitFor([&] { return !program.api.user() && !page->state().busy(); }));
  await(program.api.sessionWrites());
  EXPECT_EQ(ProfileStore::accountKey(program.api.user()), "guest");
  // A fresh start after the keyring writes finished shows that sign-out erased the session rather
  // than only forgetting it in memory.
  ProgramStart later;
  await(later.api.restoreSession());
  EXPECT_FALSE(later.api.user()) << "nothing left in the keyring";
  auto guestPart = newPart(later.api);
  ASSERT_TRUE(guestPart->loaded);
  EXPECT_NE(guestPart->project().scenes.at(0).logoPath, std::optional<QString>(logoPath));
}

}  // namespace
}  // namespace vantrel::test
