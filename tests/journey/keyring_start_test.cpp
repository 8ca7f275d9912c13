// The program's start when the keyring does not answer at once, as a locked one whose prompt waits
// for the user: the home shows meanwhile, a login read later signs the user in and refreshes their
// details, and a login that cannot be read is said on the bar, with a way to sign in.
#include "app/account/account_api.h"
#include "app/account/account_page.h"
#include "app/core/host_channel.h"
#include "app/editor/editor_page.h"
#include "app/main.h"
#include "app/model/account_workspace.h"
#include "app/model/profile_store.h"
#include "app/model/project_store.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "engine/messenger.h"
#include "host/credential_store.h"
#include "host/host_window.h"
#include "host/session_channel.h"
#include "tests/account/account_fixture.h"
#include "tests/main/journey_helpers.h"
#include "tests/support/parts.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QPushButton>

extern "C" int vantrelAppMain(vantrel::engine::Messenger* messenger, QWidget* content, int argc, char** argv);

namespace vantrel::test {
namespace {

// A keyring whose read waits until the test answers for the user at its prompt.
class PromptingKeyring : public host::CredentialStore {
 public:
  void read(std::function<void(Read read, QByteArray value)> done) override { pending = std::move(done); }
  void write(QByteArray value, std::function<void(bool ok)> done) override {
    stored = std::move(value);
    done(true);
  }
  void remove(std::function<void(bool ok)> done) override {
    stored.clear();
    done(true);
  }
  std::function<void(Read read, QByteArray value)> pending;
  QByteArray stored;
};

// The host's window and session channel over the prompting keyring, with the module started in it.
struct ProgramWithKeyring {
  ProgramWithKeyring() : window(link.host()) {
    host::SessionServices services;
    services.credentials = keyring;
    session = host::openSessionChannel(link.host(), services);
    EXPECT_EQ(vantrelAppMain(&link.module(), window.content(), 0, nullptr), 0);
    window.show();
  }
  ~ProgramWithKeyring() {
    // The program's account service lives for the process: the next start finds nobody signed in.
    AccountApi::instance().clearSession();
    hostchannel::setMessenger(nullptr);
  }

  // The root once its home is on screen.
  Root* shownRoot() {
    Root* root = nullptr;
    UiDriver::waitFor([&] {
      root = window.content()->findChild<Root*>();
      return root && root->navigator().home() && root->navigator().home()->isVisible();
    });
    return root && root->navigator().home() && root->navigator().home()->isVisible() ? root : nullptr;
  }

  std::shared_ptr<PromptingKeyring> keyring = std::make_shared<PromptingKeyring>();
  engine::MessageLink link;
  host::HostWindow window;
  std::unique_ptr<engine::MethodChannel> session;
};

TEST(KeyringStart, ALoginReadAfterTheHomeShowedSignsInAndRefreshesTheUser) {
  // A session the server knows, as an earlier start stored it.
  AccountFixture earlier;
  ASSERT_EQ(outcome(earlier.login()), "ok");
  await(earlier.api.sessionWrites());
  ASSERT_TRUE(earlier.host.stored);
  const QByteArray saved = QByteArray::fromStdString(*earlier.host.stored);
  earlier.server.clearRequests();

  ProgramWithKeyring program;
  Root* root = program.shownRoot();
  ASSERT_TRUE(root) << "the home shows while the keyring's prompt waits";
  ASSERT_TRUE(program.keyring->pending);
  EXPECT_EQ(root->accountKey(), "guest");

  program.keyring->pending(host::CredentialStore::Read::Found, saved);
  const QString key = ProfileStore::accountKey(AccountUser{{"mobile", kMobile}});
  ASSERT_TRUE(UiDriver::waitFor([&] { return root->accountKey() == key; }));
  EXPECT_TRUE(UiDriver::waitFor([&] { return !earlier.server.requests("me").empty(); }))
      << "the restored user's details are refreshed though the restore outlasted its wait";
  EXPECT_TRUE(root->messages().text().isEmpty());
}

// The keyring answers only after the person, still a guest, opened their draft and typed in it.
TEST(KeyringStart, ALoginReadWhileAGuestEditsKeepsTheEditorAndMovesTheWorkIntoTheAccount) {
  AccountFixture earlier;
  ASSERT_EQ(outcome(earlier.login()), "ok");
  await(earlier.api.sessionWrites());
  ASSERT_TRUE(earlier.host.stored);
  const QByteArray saved = QByteArray::fromStdString(*earlier.host.stored);
  // A guest draft with a photo imported into it.
  const QString guest = accountWorkspace(paths::documents(), QStringLiteral("guest"));
  QDir().mkpath(guest + "/media");
  QImage picture(640, 360, QImage::Format_RGB32);
  picture.fill(QColor(40, 90, 200));
  ASSERT_TRUE(picture.save(guest + "/media/market.png"));
  Project::Args args;
  args.name = "Ward meeting";
  args.scenes = {partWith(landscapeTheme(1), {photoClip(guest + "/media/market.png", 2)})};
  awaited(ProjectStore(guest).save(Project(args)));

  ProgramWithKeyring program;
  Root* root = program.shownRoot();
  ASSERT_TRUE(root);
  ASSERT_TRUE(program.keyring->pending);
  UiDriver ui(program.window.content(), program.window.content()->size());
  QPointer<EditorPage> editor = continueDraft(*root, ui);
  ASSERT_TRUE(editor);
  ASSERT_TRUE(typeAtHeadlineEnd(ui, " tonight"));

  program.keyring->pending(host::CredentialStore::Read::Found, saved);
  const QString key = ProfileStore::accountKey(AccountUser{{"mobile", kMobile}});
  ASSERT_TRUE(ui.waitFor([&] { return !editor || (editor->state().accountKey() == key && !editor->state().busy()); }));
  ASSERT_TRUE(editor) << "the editor stays open";
  EXPECT_EQ(root->navigator().top(), editor.data()) << root->navigator().top()->metaObject()->className();
  EXPECT_EQ(root->accountKey(), key);
  EXPECT_EQ(root->messages().text(), "Signed in. Your project is ready to continue editing.");
  const QString folder = editor->state().store()->directory();
  EXPECT_TRUE(folder.startsWith(accountWorkspace(paths::documents(), key) + "/saved_projects/"));
  EXPECT_TRUE(editor->state().scene().headline.endsWith(" tonight"));
  EXPECT_TRUE(editor->state().scene().clips.at(0).path.startsWith(folder + "/media/"));
  EXPECT_TRUE(ui.waitFor([&] {
    const auto moved = ProjectStore::loadFolder(folder);
    return moved && moved->scenes.at(0).headline.endsWith(" tonight");
  })) << "the work is saved in the account";
}

TEST(KeyringStart, ALoginThatCannotBeReadIsSaidAndTheUserCanSignIn) {
  AccountFixture server;  // the sign-in page asks the stand-in server, nothing else
  ProgramWithKeyring program;
  Root* root = program.shownRoot();
  ASSERT_TRUE(root);
  ASSERT_TRUE(program.keyring->pending);

  program.keyring->pending(host::CredentialStore::Read::Failed, {});
  ASSERT_TRUE(UiDriver::waitFor([&] { return root->messages().text() == "Could not read the saved login."; }));
  EXPECT_EQ(root->accountKey(), "guest");
  EXPECT_TRUE(program.keyring->stored.isEmpty()) << "nothing written over the login that could not be read";

  QPushButton* signIn = nullptr;
  for (QPushButton* b : root->messages().findChildren<QPushButton*>())
    if (b->isVisible() && b->text() == "Sign in") signIn = b;
  ASSERT_TRUE(signIn) << "the bar offers to sign in";
  UiDriver ui(program.window.content(), program.window.content()->size());
  ui.click(signIn);
  EXPECT_TRUE(ui.waitFor([&] { return qobject_cast<AccountPage*>(root->navigator().top()) != nullptr; }));
}

}  // namespace
}  // namespace vantrel::test
