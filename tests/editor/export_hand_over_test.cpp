// "Export" without any page: what is checked first, the copy the export page gets, and a guest's
// sign-in that carries the project into the account.
#include "app/editor/export_hand_over.h"

#include "app/core/failure.h"
#include "app/core/guest_sign_in.h"
#include "app/editor/editor_state.h"
#include "app/editor/media_import_rules.h"
#include "app/model/account_workspace.h"
#include "app/model/project_store.h"
#include "tests/editor/editor_fixture.h"

#include <QDir>

namespace vantrel {
namespace {

struct ExportHandOverTest : test::EditorFixture {
  bool accountUnknown = false;
  EditorServices services() override {
    EditorServices s = EditorFixture::services();
    s.accountKey = [this] {
      if (accountUnknown) throw Failure("The account could not be read.");
      return key;
    };
    return s;
  }
  std::unique_ptr<EditorState> state = open(std::nullopt, 102);
  bool signedIn = false;
  QList<Project> exported;
  int signInPages = 0;
  std::function<void()> onAccountPage;
  std::function<void(const Project&)> onExport;
  ExportHandOver handOver{*state, ExportHandOver::Services{
                                      .exportProject =
                                          [this](const Project& p) {
                                            exported << p;
                                            if (onExport) onExport(p);
                                            return QtFuture::makeReadyFuture();
                                          },
                                      .accountPage =
                                          [this](bool popOnSignIn) {
                                            EXPECT_TRUE(popOnSignIn);
                                            EXPECT_TRUE(guestSignInFromEditor());
                                            ++signInPages;
                                            if (onAccountPage) onAccountPage();
                                            return QtFuture::makeReadyFuture();
                                          },
                                      .signedIn = [this] { return signedIn; }}};

  void addPhoto() {
    const QString photo = workspace() + "/media/red.png";
    test::writeFile(photo, "png bytes");
    state->edit(state->activeScene(), [&](Scene& part) { part.clips.push_back(media_import::newClip(photo, "red.png", false, 4)); });
    state->changed();
  }
};

TEST_F(ExportHandOverTest, AProjectWithoutMediaIsNotExported) {
  signedIn = true;
  handOver.start();
  EXPECT_EQ(messages, QStringList{"Add at least one photo or video before exporting."});
  EXPECT_FALSE(state->busy());
  EXPECT_TRUE(exported.isEmpty());
}

TEST_F(ExportHandOverTest, AProjectThatCannotBeSavedIsNotExported) {
  signedIn = true;
  addPhoto();
  ASSERT_TRUE(test::waitUntil([&] { return !state->saving(); }));
  // The project file's name is taken by a folder, so no save can land.
  QFile::remove(draftFile());
  QDir().mkpath(draftFile());
  handOver.start();
  ASSERT_TRUE(test::waitUntil([&] { return messages.contains("Please save your project successfully before exporting."); }));
  EXPECT_TRUE(exported.isEmpty());
  EXPECT_EQ(signInPages, 0);
  EXPECT_FALSE(state->busy());
}

TEST_F(ExportHandOverTest, ASignedInUserGetsTheExportPageOnACopy) {
  signedIn = true;
  addPhoto();
  const Project handedOver = state->project();
  // The editor goes on changing its project while the export page holds the one it was given:
  // neither sees the other's changes.
  std::optional<QString> headlineSeen;
  onExport = [&](const Project& p) {
    state->edit(state->activeScene(), [](Scene& part) { part.headline = "Changed after the hand-over"; });
    headlineSeen = p.scenes[0].headline;
  };
  handOver.start();
  ASSERT_TRUE(test::waitUntil([&] { return exported.size() == 1; }));
  EXPECT_EQ(exported[0], handedOver);
  ASSERT_TRUE(headlineSeen);
  EXPECT_EQ(*headlineSeen, handedOver.scenes[0].headline);
  EXPECT_EQ(state->scene().headline, "Changed after the hand-over");
  EXPECT_EQ(signInPages, 0);
  EXPECT_TRUE(test::waitUntil([&] { return onDisk(draftFile()).contains("red.png"); }));
}

TEST_F(ExportHandOverTest, AGuestSignsInFirstAndTheProjectMovesIntoTheAccount) {
  addPhoto();
  // Closing the sign-in page leaves everything as it was.
  handOver.start();
  ASSERT_TRUE(test::waitUntil([&] { return signInPages == 1 && !guestSignInFromEditor(); }));
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(exported.isEmpty());

  onAccountPage = [&] {
    signedIn = true;
    key = "acct-7";
  };
  handOver.start();
  ASSERT_TRUE(test::waitUntil([&] { return state->accountKey() == "acct-7"; }));
  EXPECT_EQ(messages.back(), "Signed in. Your project is ready to continue editing.");
  EXPECT_FALSE(guestSignInFromEditor());
  const QString account = accountWorkspace(documents.path(), "acct-7");
  EXPECT_TRUE(state->store()->directory().startsWith(account + "/saved_projects/"));
  EXPECT_TRUE(state->scene().clips[0].path.startsWith(state->store()->directory() + "/media/"));
  EXPECT_TRUE(exported.isEmpty());
}

TEST_F(ExportHandOverTest, AnAccountThatCannotBeNamedKeepsTheGuestDraft) {
  addPhoto();
  const QString draft = state->store()->directory();
  onAccountPage = [&] {
    signedIn = true;
    accountUnknown = true;
  };
  handOver.start();
  ASSERT_TRUE(test::waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages, QStringList{"Your guest draft is saved. Could not finish saving to your account; please retry."});
  EXPECT_EQ(state->store()->directory(), draft);
  EXPECT_EQ(state->accountKey(), "guest");
  EXPECT_TRUE(test::waitUntil([] { return !guestSignInFromEditor(); }));
}

}  // namespace
}  // namespace vantrel
