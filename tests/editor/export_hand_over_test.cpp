// "Export" without any page: what is checked first, the copy the export page gets, and a guest's
// sign-in that carries the project into the account.
#include "app/editor/export_hand_over.h"

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/core/guest_sign_in.h"
#include "app/core/serial_queue.h"
#include "app/editor/editor_state.h"
#include "app/editor/media_import_rules.h"
#include "app/media/audio_panel_work.h"
#include "app/model/account_workspace.h"
#include "app/model/project_store.h"
#include "tests/editor/editor_fixture.h"

#include <QDir>
#include <QSemaphore>

namespace vantrel {
namespace {

// The new draft folder of account "acct-7" under a fixed clock; its first save waits until the
// test opens it, or ends.
struct HeldSave {
  explicit HeldSave(const QString& documents)
      : folder(accountWorkspace(documents, "acct-7") + "/saved_projects/1700000000000000") {
    SerialQueue::forKey(QDir::cleanPath(folder) + "/project.json").enqueue([gate = gate] { gate->acquire(); });
  }
  ~HeldSave() { open(); }
  void open() const { gate->release(); }

  const ScopedClockSource clock{1700000000000000};
  const QString folder;
  const std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
};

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
  bool signedIn = false;
  QList<Project> exported;
  int signInPages = 0;
  std::function<void()> onAccountPage;
  std::function<void(const Project&)> onExport;
  std::unique_ptr<EditorState> state;
  std::unique_ptr<ExportHandOver> handOver;

  // An editor opened while `account` is signed in ("guest": nobody).
  void openAs(const QString& account) {
    key = account;
    signedIn = account != "guest";
    handOver.reset();
    state = open(std::nullopt, 102);
    handOver = std::make_unique<ExportHandOver>(
        *state, ExportHandOver::Services{.exportProject =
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
                                         .signedIn = [this] { return signedIn; }});
  }
  void SetUp() override { openAs("guest"); }

  void addPhoto() {
    const QString photo = workspace() + "/media/red.png";
    test::writeFile(photo, "png bytes");
    state->edit(state->activeScene(), [&](Scene& part) { part.clips.push_back(media_import::newClip(photo, "red.png", false, 4)); });
    state->changed();
  }
  // The project as saved in `folder`, or none.
  std::optional<Project> savedIn(const QString& folder) const {
    try {
      return Project::fromJsonText(onDisk(folder + "/project.json"));
    } catch (...) {
      return std::nullopt;
    }
  }
  QStringList accountDrafts(const QString& account) const {
    return QDir(accountWorkspace(documents.path(), account) + "/saved_projects").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  }
};

TEST_F(ExportHandOverTest, AProjectWithoutMediaIsNotExported) {
  openAs("acct-7");
  handOver->start();
  EXPECT_EQ(messages, QStringList{"Add at least one photo or video before exporting."});
  EXPECT_FALSE(state->busy());
  EXPECT_TRUE(exported.isEmpty());
}

TEST_F(ExportHandOverTest, AProjectThatCannotBeSavedIsNotExported) {
  openAs("acct-7");
  addPhoto();
  ASSERT_TRUE(test::waitUntil([&] { return !state->saving(); }));
  // The project file's name is taken by a folder, so no save can land.
  const QString file = state->store()->directory() + "/project.json";
  QFile::remove(file);
  QDir().mkpath(file);
  handOver->start();
  ASSERT_TRUE(test::waitUntil([&] { return messages.contains("Please save your project successfully before exporting."); }));
  EXPECT_TRUE(exported.isEmpty());
  EXPECT_EQ(signInPages, 0);
  EXPECT_FALSE(state->busy());
}

TEST_F(ExportHandOverTest, ASignedInUserGetsTheExportPageOnACopy) {
  openAs("acct-7");
  addPhoto();
  const Project handedOver = state->project();
  // The editor goes on changing its project while the export page holds the one it was given:
  // neither sees the other's changes.
  std::optional<QString> headlineSeen;
  onExport = [&](const Project& p) {
    state->edit(state->activeScene(), [](Scene& part) { part.headline = "Changed after the hand-over"; });
    headlineSeen = p.scenes[0].headline;
  };
  handOver->start();
  ASSERT_TRUE(test::waitUntil([&] { return exported.size() == 1; }));
  EXPECT_EQ(exported[0], handedOver);
  ASSERT_TRUE(headlineSeen);
  EXPECT_EQ(*headlineSeen, handedOver.scenes[0].headline);
  EXPECT_EQ(state->scene().headline, "Changed after the hand-over");
  EXPECT_EQ(signInPages, 0);
  EXPECT_TRUE(test::waitUntil([&] { return onDisk(state->store()->directory() + "/project.json").contains("red.png"); }));
}

TEST_F(ExportHandOverTest, AGuestSignsInFirstAndTheProjectMovesIntoTheAccount) {
  addPhoto();
  // Closing the sign-in page leaves everything as it was.
  handOver->start();
  ASSERT_TRUE(test::waitUntil([&] { return signInPages == 1 && !guestSignInFromEditor(); }));
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(exported.isEmpty());

  onAccountPage = [&] {
    signedIn = true;
    key = "acct-7";
  };
  handOver->start();
  ASSERT_TRUE(test::waitUntil([&] { return state->accountKey() == "acct-7"; }));
  EXPECT_EQ(messages.back(), "Signed in. Your project is ready to continue editing.");
  EXPECT_FALSE(guestSignInFromEditor());
  const QString account = accountWorkspace(documents.path(), "acct-7");
  EXPECT_TRUE(state->store()->directory().startsWith(account + "/saved_projects/"));
  EXPECT_TRUE(state->scene().clips[0].path.startsWith(state->store()->directory() + "/media/"));
  EXPECT_TRUE(exported.isEmpty());

  // The steps from before the move stay: undoing the photo saves the project without it in the new folder.
  ASSERT_FALSE(state->history().undoStack.isEmpty());
  state->restoreHistory(false);
  EXPECT_TRUE(state->scene().clips.empty());
  EXPECT_TRUE(test::waitUntil([&] {
    const auto saved = savedIn(state->store()->directory());
    return saved && saved->scenes.at(0).clips.empty();
  }));
  state->restoreHistory(true);
  EXPECT_TRUE(state->scene().clips.at(0).path.startsWith(state->store()->directory() + "/media/"))
      << "a redo comes back to the moved project";
}

TEST_F(ExportHandOverTest, WhatIsTypedWhileTheProjectMovesGoesIntoTheAccount) {
  addPhoto();
  // The first save in the new folder waits until the test has typed.
  const HeldSave held(documents.path());
  const QString& folder = held.folder;

  onAccountPage = [&] {
    signedIn = true;
    key = "acct-7";
  };
  handOver->start();
  ASSERT_TRUE(test::waitUntil([&] { return state->busy(); })) << "the editor is busy while its project moves";
  state->edit(state->activeScene(), [](Scene& part) { part.headline = "Typed meanwhile"; });
  held.open();
  ASSERT_TRUE(test::waitUntil([&] { return state->accountKey() == "acct-7"; }));
  EXPECT_FALSE(state->busy());
  EXPECT_EQ(state->store()->directory(), folder);
  EXPECT_EQ(state->scene().headline, "Typed meanwhile");
  EXPECT_TRUE(state->scene().clips.at(0).path.startsWith(folder + "/media/"));
  const auto saved = savedIn(folder);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->scenes.at(0).headline, "Typed meanwhile");
  EXPECT_EQ(QDir(folder + "/media").entryList(QDir::Files).size(), 1) << "the photo is copied once";
}

TEST_F(ExportHandOverTest, ASignInElsewhereMovesTheGuestProjectWithoutTheSignInPage) {
  addPhoto();
  EXPECT_FALSE(handOver->followSignIn()) << "nobody is signed in";
  signedIn = true;
  key = "acct-7";
  EXPECT_TRUE(handOver->followSignIn());
  EXPECT_TRUE(handOver->followSignIn()) << "a second call joins the move under way";
  ASSERT_TRUE(test::waitUntil([&] { return state->accountKey() == "acct-7"; }));
  EXPECT_EQ(messages, QStringList{"Signed in. Your project is ready to continue editing."});
  EXPECT_EQ(signInPages, 0);
  EXPECT_EQ(accountDrafts("acct-7").size(), 1);
  EXPECT_FALSE(handOver->followSignIn()) << "nothing of the guest's is left here";
}

TEST_F(ExportHandOverTest, AnAccountThatCannotBeNamedKeepsTheGuestDraft) {
  addPhoto();
  const QString draft = state->store()->directory();
  onAccountPage = [&] {
    signedIn = true;
    accountUnknown = true;
  };
  handOver->start();
  ASSERT_TRUE(test::waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages, QStringList{"Your guest draft is saved. Could not finish saving to your account; please retry."});
  EXPECT_EQ(state->store()->directory(), draft);
  EXPECT_EQ(state->accountKey(), "guest");
  EXPECT_TRUE(test::waitUntil([] { return !guestSignInFromEditor(); }));

  // "Export" again retries the move, without another sign-in.
  accountUnknown = false;
  key = "acct-7";
  handOver->start();
  ASSERT_TRUE(test::waitUntil([&] { return state->accountKey() == "acct-7"; }));
  EXPECT_EQ(signInPages, 1);
  EXPECT_EQ(messages.back(), "Signed in. Your project is ready to continue editing.");
  EXPECT_TRUE(exported.isEmpty());
}

// The editor stays busy while anyone holds it: an audio task that began before the move is not
// ended by a move that fails before it holds the editor, and one that ends while the project moves
// leaves the editor busy until the move ends.
TEST_F(ExportHandOverTest, TheEditorStaysBusyUntilTheMoveAndTheAudioTaskAreBothDone) {
  addPhoto();
  AudioPanelWork audio(AudioPanelServices{.audio = VantrelAudio(), .chooseAudioFile = nullptr, .message = nullptr},
                       {.owner = state.get(),
                        .part = [&]() -> const Scene* { return &state->scene(); },
                        .write = nullptr,
                        .onChanged = nullptr,
                        .onBusy = state->busyHold()});
  AudioPanelWork::Done audioDone;
  auto startAudio = [&] { audio.run([&](AudioPanelWork::Done done) { audioDone = std::move(done); }); };
  auto endAudio = [&] { std::exchange(audioDone, nullptr)(nullptr); };

  // The account cannot be named: the move ends before it began.
  onAccountPage = [&] {
    signedIn = true;
    accountUnknown = true;
    startAudio();
  };
  handOver->start();
  ASSERT_TRUE(test::waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.back(), "Your guest draft is saved. Could not finish saving to your account; please retry.");
  EXPECT_TRUE(state->busy()) << "the audio task still runs";
  endAudio();
  EXPECT_FALSE(state->busy());

  // The retry: the audio task starts while "Export" saves, and ends while the project is copied.
  accountUnknown = false;
  key = "acct-7";
  const HeldSave held(documents.path());
  const QString& folder = held.folder;
  handOver->start();
  startAudio();
  ASSERT_TRUE(test::waitUntil([&] { return QDir(folder + "/media").entryList(QDir::Files).size() == 1; }))
      << "the photo is copied, and the save waits";
  endAudio();
  EXPECT_TRUE(state->busy()) << "the move still holds the editor";
  state->restoreHistory(false);
  EXPECT_FALSE(state->scene().clips.empty()) << "no undo while the project moves";
  held.open();
  ASSERT_TRUE(test::waitUntil([&] { return state->accountKey() == "acct-7"; }));
  EXPECT_FALSE(state->busy());
}

}  // namespace
}  // namespace vantrel
