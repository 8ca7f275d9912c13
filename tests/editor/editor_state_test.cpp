/*
 * Tests EditorState end to end on EditorFixture, which supplies the workspace, the services, the
 * open helper, the collected user messages and the wait helpers. The tests cover opening,
 * autosave, draft restore, backup recovery, account checks, profile re-branding, save failures,
 * and undo and redo with stable part keys. They also cover shortcuts, the full-video preview,
 * saves on lifecycle changes, an editor closing while a worker answers, and desktop file drops
 * over a host message channel. Saves and loads finish later, so most checks wait on a condition
 * with waitUntil rather than assume the work is done.
 */
#include "app/editor/layout_handles.h"
#include "app/model/change_counter.h"
#include "app/model/placement_preferences.h"
#include "app/model/profile_store.h"
#include "app/model/project_store.h"
#include "engine/messenger.h"
#include "engine/standard_codec.h"
#include "app/core/host_channel.h"
#include "tests/editor/editor_fixture.h"

#include <QDir>
#include <QPromise>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <set>

namespace vantrel {
namespace {

using test::EditorFixture;
using test::waitUntil;
using test::waitWithoutEvents;

// True only if the file opens and contains the text; a missing file gives false.
bool fileHolds(const QString& file, const QByteArray& text) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) && f.readAll().contains(text);
}

// Opening from theme 102 keeps the opening status and an empty undo stack through the first
// autosave. Only a real edit changes the status.
TEST_F(EditorFixture, OpeningStatusStaysUntilTheFirstEditAndTheDraftReopens) {
  auto editor = open(std::nullopt, 102);
  ASSERT_TRUE(editor->loaded);
  EXPECT_EQ(editor->status, "New video · Scene 1");
  EXPECT_TRUE(editor->history().undoStack.isEmpty());
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(draftFile()); }));
  ASSERT_TRUE(waitUntil([&] { return !editor->saving(); }));  // the opening's autosave has run
  EXPECT_EQ(editor->status, "New video · Scene 1");

  // Each edit here is followed by changed(). After it, the status reads Saving… until the save
  // ends.
  editor->edit(editor->activeScene(), [&](Scene& part) { part.headline = "Bridge opens"; });
  editor->changed();
  EXPECT_EQ(editor->status, "Saving…");
  ASSERT_TRUE(waitUntil([&] { return editor->status == "Saved on device"; }));
  EXPECT_TRUE(fileHolds(draftFile(), "Bridge opens"));
  const QByteArray saved = editor->project().toJsonText();
  // The editor is destroyed before reopening, so the next open reads the draft from disk.
  editor.reset();

  // With no folder and no theme, the saved draft is restored, with JSON identical to what was
  // saved.
  auto again = open(std::nullopt, std::nullopt);
  EXPECT_EQ(again->status, "Draft restored");
  EXPECT_EQ(again->project().toJsonText(), saved);
  again.reset();
  // A theme keeps the previous draft among the saved projects.
  auto fresh = open(std::nullopt, 5);
  ASSERT_FALSE(fresh->loadError) << fresh->loadError->toStdString();
  EXPECT_EQ(fresh->status, "New video · Scene 1");
  EXPECT_EQ(QDir(workspace() + "/saved_projects").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

// The folder sits under a workspace with a different account key. Opening it fails with the import
// message, and nothing is written.
TEST_F(EditorFixture, AFolderOfAnotherWorkspaceFailsAndWritesNothing) {
  const QString other = accountWorkspace(documents.path(), "b3RoZXI") + "/saved_projects/1";
  ProjectStore::writeFolder(other, Project().toJsonText());
  const QByteArray before = onDisk(other + "/project.json");
  auto editor = open(other, std::nullopt);
  ASSERT_TRUE(editor->loadError);
  EXPECT_EQ(*editor->loadError, "Project format error: Import this older project from Saved projects first.");
  // persist returns a future, and its result is false for an editor that failed to load.
  EXPECT_FALSE(editor->persist().result());
  editor.reset();
  EXPECT_EQ(onDisk(other + "/project.json"), before);
  EXPECT_FALSE(QFile::exists(other + "/project.pending.json"));
}

// A draft that is not JSON fails to open with kUnrecoverableProject, and its bytes stay on disk
// untouched.
TEST_F(EditorFixture, AnUnreadableDraftFailsToOpenButIsSetAsideForANewProject) {
  QDir().mkpath(workspace());
  test::writeFile(draftFile(), "{ not json");
  auto broken = open(std::nullopt, std::nullopt);
  ASSERT_TRUE(broken->loadError);
  EXPECT_TRUE(broken->loadError->contains(kUnrecoverableProject));
  broken.reset();
  EXPECT_EQ(onDisk(draftFile()), "{ not json");

  // Opening theme 3 afterwards starts a new project and sends exactly one message. The old bytes
  // are kept in a single project.unreadable-*.json file, and the new draft holds theme 3.
  auto fresh = open(std::nullopt, 3);
  ASSERT_TRUE(fresh->loaded);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("could not be read"));
  const QStringList kept = QDir(workspace()).entryList({"project.unreadable-*.json"}, QDir::Files);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(onDisk(workspace() + "/" + kept[0]), "{ not json");
  EXPECT_EQ(Project::fromJsonText(onDisk(draftFile())).scenes[0].theme, 3);
}

TEST_F(EditorFixture, ADamagedDraftWithAGoodBackupOpensTheBackupAndKeepsTheDamagedFileThroughTheFirstSave) {
  // Writing twice leaves the older project in both the main file and the backup. The main file is
  // then replaced with truncated JSON.
  Project older;
  older.name = "Older work";
  ProjectStore::writeFolder(workspace(), older.toJsonText());
  ProjectStore::writeFolder(workspace(), older.toJsonText());  // the backup now holds it too
  const QByteArray damaged = "{\"version\": 1, \"name\": \"Newer work\", \"sce";
  test::writeFile(draftFile(), damaged);

  // Opening falls back to the backup and reports kRestoredFromBackup in the status.
  auto editor = open(std::nullopt, std::nullopt);
  ASSERT_TRUE(editor->loaded);
  EXPECT_EQ(editor->project().name, "Older work");
  EXPECT_EQ(editor->status, kRestoredFromBackup);

  // After the first save, the draft holds the new edit and the truncated bytes are kept as
  // project.damaged.json.
  editor->edit(editor->activeScene(), [&](Scene& part) { part.headline = "Bridge opens"; });
  editor->changed();
  ASSERT_TRUE(waitUntil([&] { return editor->status == "Saved on device"; }));
  EXPECT_TRUE(fileHolds(draftFile(), "Bridge opens"));
  EXPECT_EQ(onDisk(workspace() + "/project.damaged.json"), damaged);
}

// The account key is read more than once. The first call returns one key and later calls another,
// so the opening sees the account change, fails, and writes no draft.
TEST_F(EditorFixture, AnAccountChangeOrAMissingIdentityShowsTheFailurePage) {
  int calls = 0;
  auto changing = std::make_unique<EditorState>(
      [&] {
        EditorServices s = services();
        s.accountKey = [&calls] { return ++calls == 1 ? QStringLiteral("guest") : QStringLiteral("c29tZW9uZQ"); };
        return s;
      }(),
      std::nullopt, 4);
  changing->start();
  ASSERT_TRUE(waitUntil([&] { return changing->loadError.has_value(); }));
  EXPECT_FALSE(changing->loaded);
  EXPECT_FALSE(QFile::exists(draftFile()));

  EditorServices missing = services();
  // An accountKey that throws ProfileFormatError makes start() fail at once, with the exception's
  // text as the load error.
  missing.accountKey = []() -> QString { throw ProfileFormatError("Account identity missing"); };
  EditorState noIdentity(missing, std::nullopt, 4);
  noIdentity.start();
  ASSERT_TRUE(noIdentity.loadError);
  EXPECT_EQ(*noIdentity.loadError, "Account identity missing");
  // Dropping files and refreshing branding on an editor that failed to load must run without
  // failing; no result is checked.
  noIdentity.filesDropped({"/tmp/x.png"});
  noIdentity.refreshBranding();
}

// A saved profile re-brands every open part whose logo and reporter photo still come from the
// profile before it; a logo the user chose for a part stays.
TEST_F(EditorFixture, AProfileChangeRebrandsThePartsThatFollowIt) {
  ChangeCounter profileChanges;
  // The lambda captures profile by reference, so replacing the map and bumping profileChanges
  // feeds the next load.
  StringMap profile{{"logo", "/brand/logo-1.png"}, {"reporter", "/brand/reporter-1.png"}};
  EditorServices s = services();
  s.loadProfile = [&profile] { return QtFuture::makeReadyFuture(profile); };
  s.profileChanges = &profileChanges;
  EditorState editor(s, std::nullopt, 102);
  editor.start();
  ASSERT_TRUE(waitUntil([&] { return editor.loaded; }));
  ASSERT_EQ(editor.scene().logoPath, "/brand/logo-1.png");
  // Two copies give three parts that follow the profile; part 1 then gets a logo of its own.
  ASSERT_TRUE(editor.copyActivePart());
  ASSERT_TRUE(editor.copyActivePart());
  editor.edit(1, [](Scene& part) { part.logoPath = "/mine/logo.png"; });

  profile = StringMap{{"logo", "/brand/logo-2.png"}, {"reporter", "/brand/reporter-2.png"}};
  profileChanges.increase();
  // parts is a reference, so each wait sees the project as it is re-branded.
  const auto& parts = editor.project().scenes;
  ASSERT_TRUE(waitUntil([&] { return parts[0].logoPath == "/brand/logo-2.png"; }));
  EXPECT_EQ(parts[2].logoPath, "/brand/logo-2.png");
  EXPECT_EQ(parts[1].logoPath, "/mine/logo.png") << "replaced by the user";
  // Reporter photos follow the new profile in every part, including the part with its own logo.
  for (const Scene& part : parts) EXPECT_EQ(part.reporterPath, "/brand/reporter-2.png");
}

TEST_F(EditorFixture, SaveFailuresAreToldAndAPreferencesFailureKeepsTheProjectSaved) {
  // Waits for the opening autosave to finish so the edits below start from a settled editor.
  auto editor = open(std::nullopt, 102);
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(draftFile()); }));
  ASSERT_TRUE(waitUntil([&] { return !editor->saving(); }));
  // Preferences cannot be written: their folder is a file.
  QDir(workspace() + "/preferences").removeRecursively();
  test::writeFile(workspace() + "/preferences", "x");
  editor->edit(editor->activeScene(), [&](Scene& part) { part.headline = "Prefs fail"; });
  editor->changed();
  // persist(true) saves at once. The project still saves and the status reads Saved on device. A
  // separate message names the placements that could not be written.
  auto saved = editor->persist(true);
  ASSERT_TRUE(waitUntil([&] { return saved.isFinished(); }));
  EXPECT_TRUE(saved.result());
  EXPECT_EQ(editor->status, "Saved on device");
  EXPECT_TRUE(fileHolds(draftFile(), "Prefs fail"));
  EXPECT_TRUE(messages.contains("Saved successfully"));
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QString& m) { return m.contains("placements"); }));

  // The project cannot be written: its pending file's name is taken by a folder.
  QDir().mkpath(workspace() + "/project.pending.json");
  messages.clear();
  editor->edit(editor->activeScene(), [&](Scene& part) { part.headline = "Project fails"; });
  editor->changed();
  auto failed = editor->persist(true);
  ASSERT_TRUE(waitUntil([&] { return failed.isFinished(); }));
  // The project save fails, the status offers a retry, and the user gets exactly one message.
  EXPECT_FALSE(failed.result());
  EXPECT_EQ(editor->status, "Save failed · tap Save to retry");
  EXPECT_EQ(messages, QStringList{"Could not save. Please try again."});
  // Removes the blocking folder once the check is done.
  QDir(workspace() + "/project.pending.json").removeRecursively();
}

TEST_F(EditorFixture, UndoAndRedoRestoreWholeProjectsAndWaitWhileBusy) {
  auto editor = open(std::nullopt, 102);
  const QString original = editor->scene().headline;
  // Two undo steps follow: a headline edit and an added part.
  editor->edit(editor->activeScene(), [&](Scene& part) { part.headline = "One"; });
  editor->changed();
  editor->addPart(Scene(Scene::Args{.theme = 102}));
  editor->changed();
  // headlineTick is set to 5 so the test can see undo reset it to 0.
  editor->headlineTick = 5;
  // Counted from here: the part added above synced its own texts.
  int synced = 0;
  QObject::connect(editor.get(), &EditorState::textsSynced, [&] { ++synced; });

  // While busy, the Undo shortcut returns false and restoreHistory(false) does nothing, so both
  // parts remain.
  editor->setBusy(this, true);
  EXPECT_FALSE(editor->handleShortcut(EditorShortcut::Undo));
  editor->restoreHistory(false);
  EXPECT_EQ(editor->project().scenes.size(), 2u);
  editor->setBusy(this, false);

  // Once idle, Undo removes the added part, selects part 0, resets headlineTick, sets rebuildToken
  // to 1 and syncs the texts once.
  EXPECT_TRUE(editor->handleShortcut(EditorShortcut::Undo));
  EXPECT_EQ(editor->project().scenes.size(), 1u);
  EXPECT_EQ(editor->activeScene(), 0);
  EXPECT_EQ(editor->headlineTick, 0);
  EXPECT_EQ(editor->rebuildToken, 1);
  EXPECT_EQ(synced, 1);
  // A second undo brings back the opening headline and empties the undo stack. Two redos restore
  // both steps, leave the redo stack empty and make part 1 active.
  editor->restoreHistory(false);
  EXPECT_EQ(editor->scene().headline, original);
  EXPECT_TRUE(editor->history().undoStack.isEmpty());
  editor->restoreHistory(true);
  editor->restoreHistory(true);
  EXPECT_EQ(editor->project().scenes.size(), 2u);
  EXPECT_EQ(editor->activeScene(), 1);
  EXPECT_TRUE(editor->history().redoStack.isEmpty());
  EXPECT_EQ(editor->history().undoStack.size(), 2);
}

// Moving the project into an account keeps its parts' keys, also for the step undone back to and
// redone after it.
TEST_F(EditorFixture, MovingIntoAnAccountKeepsThePartKeysOfItsStep) {
  auto editor = open(std::nullopt, 102);
  // Two parts, whose keys are read before moving into another account's folder.
  editor->addPart(Scene(Scene::Args{.theme = 102, .headline = QStringLiteral("B")}));
  const auto keys = [&] { return std::vector<quint64>{editor->partKey(0), editor->partKey(1)}; };
  const std::vector<quint64> before = keys();
  const QString folder = accountWorkspace(documents.path(), QStringLiteral("9876543210")) + "/moved";
  ASSERT_TRUE(QDir().mkpath(folder));
  // The keys must survive the move, an edit undone back to the moved project, and its redo.
  editor->moveToAccount(editor->project(), folder, QStringLiteral("9876543210"));
  EXPECT_EQ(keys(), before);
  editor->edit(1, [](Scene& part) { part.headline = "C"; });
  editor->restoreHistory(false);
  EXPECT_EQ(editor->project().scenes[1].headline, "B");
  EXPECT_EQ(keys(), before) << "undone back to the moved project";
  editor->restoreHistory(true);
  EXPECT_EQ(keys(), before) << "redone";
}

// A part's key stays with the part wherever it moves and through undo and redo, and is never given to
// another part: what the key finds is that part or nothing.
TEST_F(EditorFixture, APartKeepsItsKeyThroughMovesRemovalsUndoAndRedo) {
  auto editor = open(std::nullopt, 102);
  const auto headlines = [&] {
    QStringList shown;
    for (const Scene& part : editor->project().scenes) shown << part.headline;
    return shown;
  };
  // The headline each key finds now; "gone" when it finds none.
  const auto byKey = [&](const std::vector<quint64>& keys) {
    QStringList found;
    for (quint64 key : keys) {
      const int at = editor->partIndex(key);
      found << (at < 0 ? QString("gone") : editor->project().scenes[size_t(at)].headline);
    }
    return found;
  };
  // The added part B becomes active, so copying it makes a third part, which is then renamed C.
  editor->edit(0, [](Scene& part) { part.headline = "A"; });
  editor->addPart(Scene(Scene::Args{.theme = 102, .headline = QStringLiteral("B")}));
  editor->copyActivePart();
  editor->edit(editor->activeScene(), [](Scene& part) { part.headline = "C"; });
  ASSERT_EQ(headlines(), (QStringList{"A", "B", "C"}));
  const std::vector<quint64> keys{editor->partKey(0), editor->partKey(1), editor->partKey(2)};
  // The three keys are all different.
  EXPECT_EQ(std::set<quint64>(keys.begin(), keys.end()).size(), 3u);
  // An index past the end gives key 0, and key 0 finds no part (-1), so 0 never names a part.
  EXPECT_EQ(editor->partKey(3), 0u);
  EXPECT_EQ(editor->partIndex(0), -1);

  struct Step {
    const char* name;
    std::function<void()> run;
    QStringList parts, found;  // in part order; by key A, B, C
  } steps[] = {
      {"C moved first", [&] { editor->movePart(2, 0); }, {"C", "A", "B"}, {"A", "B", "C"}},
      {"A removed", [&] { editor->removePart(1); }, {"C", "B"}, {"gone", "B", "C"}},
      {"the removal undone", [&] { editor->restoreHistory(false); }, {"C", "A", "B"}, {"A", "B", "C"}},
      {"the move undone", [&] { editor->restoreHistory(false); }, {"A", "B", "C"}, {"A", "B", "C"}},
      {"both redone", [&] { editor->restoreHistory(true); editor->restoreHistory(true); }, {"C", "B"}, {"gone", "B", "C"}},
  };
  // The steps run in order on the same editor. Each checks the part order and what the three
  // original keys now find. Redoing both steps brings back the removal, so A's key finds nothing
  // again.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.run();
    EXPECT_EQ(headlines(), step.parts);
    EXPECT_EQ(byKey(keys), step.found);
  }
  // A part added now is a new part with a key of its own.
  editor->addPart(Scene(Scene::Args{.theme = 102, .headline = QStringLiteral("D")}));
  // The new part D at index 2 gets a key that none of A, B or C held, so A's freed key is not
  // reused.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), editor->partKey(2)), 0);
}

TEST_F(EditorFixture, AnEditReachesOnlyAnExistingPartAndIsShownAfterTheChange) {
  auto editor = open(std::nullopt, 102);
  // Two parts with part 0 selected, so the edit that reaches part 1 edits a part that is not
  // active.
  editor->addPart(Scene(Scene::Args{.theme = 102}));
  editor->selectPart(0);
  // The rebuild after an edit must already see the changed part.
  QString seen;
  // The handler reads the last part's ticker when rebuild is emitted, which shows the change is
  // applied before that signal.
  QObject::connect(editor.get(), &EditorState::rebuild, [&] { seen = editor->project().scenes.back().ticker; });
  struct Case {
    int part;
    bool reaches;
  };
  // For two parts, -1 and 2 are out of range: edit returns false, and the project JSON and the
  // revision stay the same. Index 1 returns true, raises the revision by one and adds one undo
  // step.
  for (const Case& c : {Case{-1, false}, Case{2, false}, Case{1, true}}) {
    const int revision = editor->revision;
    const int undo = int(editor->history().undoStack.size());
    const QByteArray before = QByteArray::fromStdString(editor->project().toJson().dump());
    const QString text = QStringLiteral("ticker %1").arg(c.part);
    EXPECT_EQ(editor->edit(c.part, [&](Scene& s) { s.ticker = text; }), c.reaches) << c.part;
    if (c.reaches) {
      EXPECT_EQ(editor->project().scenes[1].ticker, text);
      EXPECT_EQ(seen, text);
      EXPECT_EQ(editor->revision, revision + 1);
      EXPECT_EQ(int(editor->history().undoStack.size()), undo + 1);
    } else {
      EXPECT_EQ(QByteArray::fromStdString(editor->project().toJson().dump()), before) << c.part;
      EXPECT_EQ(editor->revision, revision) << c.part;
    }
  }
}

// Save works even inside a text input but not on key repeat. Undo, redo and preview are withheld
// while typing. Ctrl+Shift+Z and Ctrl+Y both redo, Shift+Space previews, and Y or Z without Ctrl
// do nothing.
TEST(EditorShortcuts, FollowTheTextInputRules) {
  const auto ctrl = Qt::ControlModifier;
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    bool repeat, inText;
    EditorShortcut expected;
  } cases[] = {
      {Qt::Key_S, ctrl, false, true, EditorShortcut::Save},
      {Qt::Key_S, ctrl, true, false, EditorShortcut::None},
      {Qt::Key_Z, ctrl, false, true, EditorShortcut::None},
      {Qt::Key_Z, ctrl, false, false, EditorShortcut::Undo},
      {Qt::Key_Z, ctrl | Qt::ShiftModifier, false, false, EditorShortcut::Redo},
      {Qt::Key_Y, ctrl, false, false, EditorShortcut::Redo},
      {Qt::Key_Y, ctrl, false, true, EditorShortcut::None},
      {Qt::Key_Y, {}, false, false, EditorShortcut::None},
      {Qt::Key_Space, Qt::ShiftModifier, false, false, EditorShortcut::Preview},
      {Qt::Key_Space, {}, false, true, EditorShortcut::None},
      {Qt::Key_Z, {}, false, false, EditorShortcut::None},
  };
  for (const auto& c : cases) EXPECT_EQ(editorShortcut(c.key, c.mods, c.repeat, c.inText), c.expected) << c.key;
}

TEST_F(EditorFixture, PreviewNeedsLengthAndASuccessfulSaveAndGetsACopy) {
  std::optional<Project> shown;
  auto promise = std::make_shared<QPromise<void>>();
  int stops = 0;
  // The services are changed so the live preview returns a promise the test finishes by hand, and
  // audio stops are counted.
  auto editor = std::make_unique<EditorState>(
      [&] {
        EditorServices s = services();
        // Keeps the project handed to the preview. The promise stays open, so the preview counts
        // as playing until finish().
        s.openLivePreview = [&, promise](const Project& p) {
          shown = p;
          promise->start();
          return promise->future();
        };
        s.stopAudio = [&] {
          ++stops;
          return QtFuture::makeReadyFuture();
        };
        return s;
      }(),
      std::nullopt, 102);
  editor->start();
  ASSERT_TRUE(waitUntil([&] { return editor->loaded; }));
  EXPECT_FALSE(editor->handleShortcut(EditorShortcut::Preview));  // no media, no length
  // A 4-second clip gives the part a length; the clip's path need not exist.
  editor->edit(editor->activeScene(), [&](Scene& part) { part.clips.push_back(Clip{.path = "/nowhere/a.png", .name = "a.png", .seconds = 4}); });
  editor->changed();
  EXPECT_TRUE(editor->handleShortcut(EditorShortcut::Preview));
  ASSERT_TRUE(waitUntil([&] { return editor->playingFullVideo; }));
  // Opening the preview stops audio once and hands over a project whose JSON matches the editor's.
  EXPECT_EQ(stops, 1);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->toJsonText(), editor->project().toJsonText());
  EXPECT_FALSE(editor->handleShortcut(EditorShortcut::Preview));  // already open
  // Finishing the promise ends the full-video preview.
  promise->finish();
  ASSERT_TRUE(waitUntil([&] { return !editor->playingFullVideo; }));
}

TEST_F(EditorFixture, LeavingTheForegroundOrClosingSavesAtOnce) {
  auto editor = open(std::nullopt, 102);
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(draftFile()); }));
  editor->edit(editor->activeScene(), [&](Scene& part) { part.headline = "Backgrounded"; });
  editor->changed();
  // Going Inactive saves the pending edit at once; destroying the editor with an unsaved edit does
  // the same below.
  editor->lifecycleChanged(Lifecycle::Inactive);
  EXPECT_TRUE(waitWithoutEvents([&] { return fileHolds(draftFile(), "Backgrounded"); }));

  editor->edit(editor->activeScene(), [&](Scene& part) { part.headline = "Closed quickly"; });
  editor->changed();
  editor.reset();
  EXPECT_TRUE(waitWithoutEvents([&] { return fileHolds(draftFile(), "Closed quickly"); }));
}

// An editor closed at the moment an answer arrives from a worker drops it. Answers used to be posted
// to the editor itself, and a post that crossed the close reached freed memory.
TEST_F(EditorFixture, AnEditorClosedAsItsProfileArrivesDropsTheAnswer) {
  QThreadPool worker;
  worker.setMaxThreadCount(1);
  // Each round waits a different pause of 5 ns × (round % 800), from 0 to 3995 ns, and the 4000
  // rounds run that range five times.
  constexpr int kRounds = 4000;
  for (int round = 0; round < kRounds; ++round) {
    auto profile = std::make_shared<QPromise<StringMap>>();
    profile->start();
    EditorServices s = services();
    s.loadProfile = [profile] { return profile->future(); };
    auto editor = std::make_unique<EditorState>(s, std::nullopt, std::nullopt);
    editor->start();
    // The worker answers as soon as it is let go, and the editor closes after a pause that sweeps
    // the moments around the answer's delivery.
    std::atomic<bool> ready = false, go = false;
    // The worker spins until go is set, then completes the profile future from its own thread.
    worker.start([&, profile] {
      ready = true;
      while (!go) {
      }
      profile->addResult(StringMap());
      profile->finish();
    });
    // Spins until the worker is running, so setting go releases it at once.
    while (!ready) {
    }
    go = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(5 * (round % 800));
    while (std::chrono::steady_clock::now() < until) {
    }
    // The close races the answer. waitForDone and processEvents then deliver anything still
    // queued, after the editor is gone.
    editor.reset();
    worker.waitForDone();
    QCoreApplication::processEvents();
  }
  // No round, whether it closed before or after the answer, leaves a draft file.
  EXPECT_FALSE(QFile::exists(draftFile()));
}

TEST_F(EditorFixture, DroppedFilesReachOnlyTheTopmostIdleEditor) {
  // Two editors share one host message channel; only the upper one reports itself as the current
  // page.
  engine::MessageLink link;
  hostchannel::setMessenger(&link.module());
  auto lower = open(std::nullopt, 102);
  auto upper = open(std::nullopt, 102);
  QStringList lowerGot, upperGot;
  lower->receiveDesktopFiles = [&](const QStringList& p) { lowerGot << p; };
  upper->receiveDesktopFiles = [&](const QStringList& p) { upperGot << p; };
  bool upperOnTop = true;
  upper->isCurrentPage = [&] { return upperOnTop; };
  int answered = 0;
  // Sends a method call with one path on the desktop_drop channel and counts each reply that
  // decodes as success.
  auto drop = [&](const std::string& method, const QString& path) {
    engine::EncodableList paths{engine::EncodableValue(path.toStdString())};
    link.host().send("vantrel/desktop_drop", engine::encodeMethodCall({method, paths}), [&](const engine::Bytes& reply) {
      const auto decoded = engine::decodeReply(reply);
      if (decoded && decoded.value->kind == engine::MethodReply::Kind::Success) ++answered;
    });
  };
  // Only this drop reaches an editor. A busy upper editor, an upper editor that is not on top,
  // another method name, or another account key each stop delivery. Every call is still answered
  // with success, five in all.
  drop("filesDropped", "/a.png");
  upper->setBusy(this, true);
  drop("filesDropped", "/busy.png");
  upper->setBusy(this, false);
  upperOnTop = false;
  drop("filesDropped", "/covered.png");
  upperOnTop = true;
  drop("somethingElse", "/b.png");
  // Changes the fixture's account key, so neither open editor matches the drop.
  key = "c29tZW9uZQ";
  drop("filesDropped", "/other-account.png");
  EXPECT_EQ(answered, 5);
  EXPECT_EQ(upperGot, QStringList{"/a.png"});
  EXPECT_TRUE(lowerGot.isEmpty());
  // Once both editors are closed and the messenger is cleared, the drop handler is gone from the
  // channel.
  upper.reset();
  lower.reset();
  hostchannel::setMessenger(nullptr);
  EXPECT_FALSE(link.module().hasMessageHandler("vantrel/desktop_drop"));
}

}  // namespace
}  // namespace vantrel
