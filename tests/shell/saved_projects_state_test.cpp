/*
 * Checks SavedProjectsState, the model behind the saved-projects page, through its own calls and
 * with no page around it. The fixture builds the state over a real workspace for the account
 * "YWJj". Its name, delete-confirmation and older-draft services are lambdas: each records what it
 * was asked and returns a ready future holding the answer the test set beforehand. Tests write
 * drafts with the drafts fixture and run load, refresh, manage and the deletion, selection, month
 * and import calls. They wait with settled until an operation and its reload are over, then check
 * the entries, the files on disk and the messages. The last test holds a confirmation back by
 * hand, to check that a busy state starts nothing else and that a late answer does nothing once
 * the state is destroyed.
 */
#include "app/shell/saved_projects_state.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/core/clock.h"
#include "app/core/promises.h"
#include "app/model/account_workspace.h"
#include "tests/model/drafts_fixture.h"

namespace vantrel {
namespace {

using namespace test;

// The state over a real workspace of the account "YWJj", with answers scripted per test.
class SavedProjectsStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the folder after the running test gives each test its own Documents tree and
    // workspace.
    docs = homeDir() + "/Documents/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ws = accountWorkspace(docs, "YWJj");
  }

  // The answers are read from the fields each time a service is called, so a test can change them
  // between operations; the lambdas capture this, so the state must not outlive the fixture.
  std::unique_ptr<SavedProjectsState> makeState() {
    SavedProjectsState::Services asks;
    asks.projectName = [this](const QString& current) {
      askedName = current;
      return QtFuture::makeReadyFuture(nameAnswer);
    };
    asks.confirmDelete = [this](int count) {
      confirmCounts.push_back(count);
      return QtFuture::makeReadyFuture(confirmAnswer);
    };
    asks.chooseOlder = [this](const QList<OlderDraft>& offers) {
      offered = offers;
      return QtFuture::makeReadyFuture(olderAnswer);
    };
    auto state = std::make_unique<SavedProjectsState>(docs, "YWJj", asks);
    // Every message the state emits is kept in order, so tests can compare the whole list.
    QObject::connect(state.get(), &SavedProjectsState::message, [this](const QString& m) { messages.push_back(m); });
    // The state is returned only after its first listing has finished.
    loaded(state->load());
    return state;
  }

  // Polls until the future has finished, then lets queued handling of its result run so the
  // entries are filled in.
  static void loaded(QFuture<void> load) {
    ASSERT_TRUE(waitUntil([&] { return load.isFinished(); }));
    QCoreApplication::processEvents();
  }
  // Waits until the operation has ended and its listing is in.
  static void settled(SavedProjectsState& state) {
    ASSERT_TRUE(waitUntil([&] { return !state.busy() && !state.reloading(); }));
    // Answers the test already gave are queued: once delivered, the operation they start is running.
    QCoreApplication::sendPostedEvents();
    // Waits again, for the operation those answers started and the reload after it, until the
    // listing has left Loading.
    ASSERT_TRUE(waitUntil(
        [&] { return !state.busy() && !state.reloading() && state.listing() != SavedProjectsState::Listing::Loading; }));
  }
  // Names of the visible entries only, in their shown order, so month filtering is reflected.
  static QStringList names(const SavedProjectsState& state) {
    QStringList out;
    for (const DraftEntry& e : state.visible()) out.push_back(e.project.name);
    return out;
  }
  // Sets project.json's modification time: the month filter and the newest-first order follow it.
  static void setModified(const QString& folder, const QDateTime& time) {
    QFile f(folder + "/project.json");
    // The file is opened because QFileDevice::setFileTime needs an open file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
  }

  QString docs, ws;
  // A nullopt name answer means the rename was cancelled.
  std::optional<QString> nameAnswer;
  bool confirmAnswer = true;
  // A nullopt older-draft answer declines the import.
  std::optional<QString> olderAnswer;
  QString askedName;
  QList<int> confirmCounts;
  QList<OlderDraft> offered;
  QStringList messages;
};

TEST_F(SavedProjectsStateTest, ListsTheCurrentDraftAloneAndMarksEachDraftThatCannotBeRead) {
  auto state = makeState();
  // An empty workspace is Ready with no entries, not a failure.
  EXPECT_EQ(state->listing(), SavedProjectsState::Listing::Ready);
  EXPECT_TRUE(state->entries().isEmpty());

  // A folder without project.json is not listed at all, so the current draft is the only entry.
  saveProject(ws, projectWithMedia("Today", {}));
  QDir().mkpath(ws + "/saved_projects/no-files");
  loaded(state->refresh());
  ASSERT_EQ(state->entries().size(), 1);
  EXPECT_TRUE(state->entries().front().current);
  EXPECT_EQ(state->visible().size(), 1);

  // Each kind of unreadable draft hides only itself.
  saveProject(ws + "/saved_projects/good", projectWithMedia("Yesterday", {}));
  // Four kinds of damage: JSON cut short, arrays nested 100000 deep, valid JSON that is not an
  // object, and a named pipe where the file should be, which the listing must get past instead of
  // waiting on it.
  const struct {
    const char* folder;
    std::function<void(const QString& file)> damage;
  } bad[] = {
      {"truncated", [](const QString& file) { writeFile(file, "{"); }},
      {"too-deep", [](const QString& file) { writeFile(file, QByteArray(100000, '[')); }},
      {"not-a-project", [](const QString& file) { writeFile(file, "[1, 2]"); }},
      {"fifo", [](const QString& file) {
         QDir().mkpath(QFileInfo(file).path());
         ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
       }},
  };
  for (const auto& b : bad) b.damage(ws + "/saved_projects/" + b.folder + "/project.json");
  loaded(state->refresh());
  ASSERT_EQ(state->listing(), SavedProjectsState::Listing::Ready);
  QStringList readable;
  for (const DraftEntry& e : state->entries())
    if (e.failure.isEmpty()) readable << e.project.name;
  // Only the current draft and "good" are read, in that order.
  EXPECT_EQ(readable, (QStringList{"Today", "Yesterday"}));
  for (const auto& b : bad) {
    const QString path = ws + "/saved_projects/" + b.folder;
    EXPECT_EQ(state->failureOf(path), QString::fromUtf8(kUnrecoverableProject)) << b.folder;
  }

  // Nothing is ever saved over an unreadable draft.
  const QString truncated = ws + "/saved_projects/truncated";
  // Rename, with an answer ready, and duplicate are both refused on the cut-short draft, each with
  // one message.
  nameAnswer = QStringLiteral("Renamed");
  state->manage("rename", truncated, Project());
  state->manage("duplicate", truncated, Project());
  settled(*state);
  EXPECT_EQ(readFile(truncated + "/project.json"), "{");
  EXPECT_FALSE(QFileInfo::exists(truncated + "/project.damaged.json"));
  EXPECT_EQ(messages, (QStringList{kUnrecoverableProject, kUnrecoverableProject}));
  // Duplicates go into copy-* folders, as the rename/duplicate test shows; none was made.
  EXPECT_EQ(QDir(ws + "/saved_projects").entryList({"copy-*"}, QDir::Dirs).size(), 0);

  // So is an unreadable current draft: marked, still first, the others still there.
  writeFile(ws + "/project.json", "{");
  loaded(state->refresh());
  ASSERT_FALSE(state->entries().isEmpty());
  EXPECT_TRUE(state->entries().front().current);
  EXPECT_FALSE(state->entries().front().failure.isEmpty());
  // Six entries: the current draft, good and the four damaged ones.
  EXPECT_EQ(state->entries().size(), 6);
}

TEST_F(SavedProjectsStateTest, ADraftFolderWhoseNameIsNotUtf8IsListedUnderAUsableName) {
  // Written with the system's calls: Qt cannot name such a folder.
  const QByteArray folder = QFile::encodeName(ws + "/saved_projects/draft-") + "\xff\xfe";
  ASSERT_TRUE(QDir().mkpath(ws + "/saved_projects"));
  ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
  const QByteArray text = projectWithMedia("Odd folder", {}).toJsonText();
  const QByteArray file = folder + "/project.json";
  // O_EXCL makes the open fail if the file already exists.
  const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, text.constData(), size_t(text.size())), ssize_t(text.size()));
  ::close(fd);
  // One of that name already exists: nothing is replaced.
  saveProject(ws + "/saved_projects/draft-%FF%FE", projectWithMedia("Already there", {}));

  auto state = makeState();
  QStringList listed;
  for (const DraftEntry& e : state->entries()) listed << e.project.name;
  listed.sort();
  EXPECT_EQ(listed, (QStringList{"Already there", "Odd folder"}));
  // Each listed path must load back to the project listed under it, so the odd folder got a path
  // Qt can open and did not take over the other folder.
  for (const DraftEntry& e : state->entries()) {
    const std::optional<Project> reopened = ProjectStore::loadFolder(e.path);
    ASSERT_TRUE(reopened) << e.path.toStdString();
    EXPECT_EQ(reopened->name, e.project.name);
  }
}

TEST_F(SavedProjectsStateTest, RenameStoresTheTrimmedNameAndDuplicateMakesANamedCopy) {
  saveProject(ws + "/saved_projects/1", projectWithMedia("Evening bulletin", {"/pics/a.jpg"}));
  auto state = makeState();
  ASSERT_EQ(state->entries().size(), 1);
  const DraftEntry draft = state->entries().front();

  nameAnswer = std::nullopt;  // cancelled
  state->manage("rename", draft.path, draft.project);
  settled(*state);
  // The name service is shown the draft's current name.
  EXPECT_EQ(askedName, "Evening bulletin");
  EXPECT_EQ(ProjectStore::loadFolder(draft.path)->name, "Evening bulletin");

  // Spaces around the answer are not stored.
  nameAnswer = QString(" News ");
  state->manage("rename", draft.path, draft.project);
  settled(*state);
  EXPECT_EQ(ProjectStore::loadFolder(draft.path)->name, "News");
  EXPECT_EQ(names(*state), QStringList{"News"});

  // Pinning the clock fixes the copy's folder name as copy- followed by the clock value.
  const ScopedClockSource clock(1700000000000042);
  state->manage("duplicate", draft.path, state->entries().front().project);
  settled(*state);
  const QString copy = ws + "/saved_projects/copy-1700000000000042";
  const std::optional<Project> copied = ProjectStore::loadFolder(copy);
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(copied->name, "News copy");
  EXPECT_EQ(copied->scenes.front().clips.front().path, "/pics/a.jpg");  // media shared, not copied
  EXPECT_EQ(state->entries().size(), 2);
  // Success in all three operations emits no message.
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SavedProjectsStateTest, AFailedRenameSaysSoAndKeepsTheNewNameShownUntilTheNextListing) {
  saveProject(ws + "/saved_projects/1", projectWithMedia("Old", {}));
  auto state = makeState();
  const DraftEntry draft = state->entries().front();
  // The folder became a file: the save cannot write there.
  QDir(draft.path).removeRecursively();
  writeFile(draft.path, "not a folder");
  nameAnswer = QString("New");
  state->manage("rename", draft.path, draft.project);
  settled(*state);
  EXPECT_EQ(messages, QStringList{"Could not update this project. Please try again."});
  // Though the save failed, the entries keep the name that was given.
  EXPECT_EQ(names(*state), QStringList{"New"});
}

TEST_F(SavedProjectsStateTest, DeletingAsksFirstAndReportsWhatWasFreed) {
  const QString a = ws + "/saved_projects/a";
  const QString b = ws + "/saved_projects/b";
  saveProject(ws, projectWithMedia("Current", {}));
  // The media file sits inside the draft's folder, so deleting the draft removes it and its size
  // counts toward what was freed.
  saveProject(a, projectWithMedia("A", {mediaFile(a + "/media/0.jpg", 314573 - 100)}));
  saveProject(b, projectWithMedia("B", {}));
  auto state = makeState();
  ASSERT_EQ(state->entries().size(), 3);

  // A declined confirmation is asked with a count of 1 and deletes nothing.
  confirmAnswer = false;
  state->manage("delete", a, state->entries()[1].project);
  settled(*state);
  EXPECT_EQ(confirmCounts, QList<int>{1});
  EXPECT_TRUE(QFileInfo::exists(a + "/project.json"));

  confirmAnswer = true;
  const qint64 projectBytes = projectFilesSize(a);
  state->deleteDrafts({a});
  settled(*state);
  EXPECT_FALSE(QFileInfo::exists(a + "/project.json"));
  EXPECT_FALSE(QFileInfo::exists(a + "/media/0.jpg"));
  ASSERT_EQ(messages.size(), 1);
  // The freed size adds the project files and the media file.
  EXPECT_EQ(messages[0], savedprojects::deletedMessage({1, projectBytes + 314573 - 100, false}));
  EXPECT_EQ(state->entries().size(), 2);

  // A link among the paths fails the whole deletion before anything goes; the selection empties,
  // selection mode stays and the list is loaded again.
  QFile::link(b, ws + "/saved_projects/link-to-b");
  state->setSelecting(true);
  state->toggle(b);
  state->toggle(ws + "/saved_projects/link-to-b");
  state->deleteSelected();
  settled(*state);
  // The confirmation covered both selected paths.
  EXPECT_EQ(confirmCounts.back(), 2);
  EXPECT_EQ(messages.back(), "Some drafts could not be deleted. The list has been refreshed; please try again.");
  EXPECT_TRUE(state->selected().isEmpty());
  EXPECT_TRUE(state->selecting());
  EXPECT_TRUE(QFileInfo::exists(b + "/project.json"));
}

TEST_F(SavedProjectsStateTest, TheMonthFilterSelectsAndDeletesOnlyItsDrafts) {
  const QDateTime march(QDate(2025, 3, 10), QTime(12, 0));
  const QDateTime april(QDate(2025, 4, 2), QTime(12, 0));
  // Two March drafts and one April draft; the current draft is dated March too.
  const std::vector<std::pair<QString, QDateTime>> drafts{{"m1", march}, {"m2", march.addDays(1)}, {"a1", april}};
  for (const auto& [name, time] : drafts) {
    saveProject(ws + "/saved_projects/" + name, projectWithMedia(name, {}));
    setModified(ws + "/saved_projects/" + name, time);
  }
  saveProject(ws, projectWithMedia("current", {}));
  setModified(ws, march.addDays(2));
  auto state = makeState();
  ASSERT_EQ(state->entries().size(), 4);

  state->setSelecting(true);
  state->chooseMonth(QString("2025-03"));
  // The March filter shows three drafts, the current one among them, newest first.
  EXPECT_EQ(names(*state), (QStringList{"current", "m2", "m1"}));
  state->toggle(ws + "/saved_projects/m1");
  state->chooseMonth(QString("2025-04"));
  EXPECT_TRUE(state->selected().isEmpty());  // a new month starts an empty selection
  state->chooseMonth(QString("2025-03"));
  // When not all visible drafts are selected it selects them all; when all are, it clears the
  // selection.
  state->selectAllOrClear();
  EXPECT_EQ(state->selected().size(), 3);
  EXPECT_FALSE(state->selected().contains(ws + "/saved_projects/a1"));
  EXPECT_TRUE(state->allVisibleSelected());
  state->selectAllOrClear();
  EXPECT_TRUE(state->selected().isEmpty());

  // "Delete month" takes the current draft too when it falls in the month; then all months show.
  state->setSelecting(false);
  // Works outside selection mode as well.
  state->deleteMonth();
  settled(*state);
  // The count of 3 covers m1, m2 and the current draft.
  EXPECT_EQ(confirmCounts, QList<int>{3});
  EXPECT_EQ(names(*state), QStringList{"a1"});
  EXPECT_EQ(state->month(), QString("2025-03"));
  // month() still reports March, but no month takes effect once March has no drafts, which is why
  // all months show.
  EXPECT_EQ(state->effectiveMonth(), std::nullopt);
  EXPECT_TRUE(QFileInfo::exists(ws));  // the workspace folder itself stays
}

TEST_F(SavedProjectsStateTest, ImportOffersOlderDraftsAndCopiesTheChosenOne) {
  // Drafts made before accounts existed live under Documents/vantrel.
  const QString old = docs + "/vantrel";
  saveProject(old, projectWithMedia("Before accounts", {mediaFile(docs + "/Pictures/p.jpg", 40)}));
  saveProject(old + "/saved_projects/2", projectWithMedia("Older still", {}));
  writeFile(old + "/saved_projects/3/project.json", "{");  // does not load: not offered
  QDir().mkpath(old + "/saved_projects/empty");
  QFile::link(old + "/saved_projects/2", old + "/saved_projects/link");  // links are not followed
  auto state = makeState();

  // Declining still records the offers but imports nothing.
  olderAnswer = std::nullopt;
  state->importOlder();
  ASSERT_TRUE(waitUntil([&] { return !offered.isEmpty(); }));
  QStringList offers;
  for (const OlderDraft& o : offered) offers.push_back(o.name);
  offers.sort();
  EXPECT_EQ(offers, (QStringList{"Before accounts", "Older still"}));
  settled(*state);
  EXPECT_TRUE(state->entries().isEmpty());

  // Choosing the older root draft copies it into import- followed by the clock value, and the
  // original stays in place.
  olderAnswer = old;
  const ScopedClockSource clock(1700000000000001);
  state->importOlder();
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  settled(*state);
  EXPECT_EQ(messages, QStringList{"Project imported into this account."});
  EXPECT_EQ(names(*state), QStringList{"Before accounts"});
  EXPECT_EQ(state->entries().front().path, ws + "/saved_projects/import-1700000000000001");
  EXPECT_TRUE(QFileInfo::exists(old + "/project.json"));

  olderAnswer = old + "/saved_projects/empty";  // gone or emptied since it was offered
  state->importOlder();
  ASSERT_TRUE(waitUntil([&] { return messages.size() == 2; }));
  // The failed import gives a second message.
  EXPECT_EQ(messages.back(), "Could not import this project. Original files are unchanged.");
}

TEST_F(SavedProjectsStateTest, OneOperationAtATimeAndNothingArrivesAfterThePageIsGone) {
  saveProject(ws + "/saved_projects/1", projectWithMedia("One", {}));
  SavedProjectsState::Services asks;
  // Confirmation waits on this promise, which the test settles by hand.
  auto confirm = promises::make<bool>();
  int asked = 0;
  asks.confirmDelete = [&](int) {
    ++asked;
    return confirm->future();
  };
  auto state = std::make_unique<SavedProjectsState>(docs, "YWJj", asks);
  loaded(state->load());
  const DraftEntry draft = state->entries().front();

  // While busy, nothing else starts.
  state->manage("duplicate", draft.path, draft.project);
  ASSERT_TRUE(state->busy());
  state->deleteDrafts({draft.path});
  EXPECT_EQ(asked, 0);
  settled(*state);
  // The original and its copy.
  EXPECT_EQ(state->entries().size(), 2);

  // A confirmation that comes after the page closed deletes nothing.
  state->deleteDrafts({draft.path});
  EXPECT_EQ(asked, 1);
  // The state is destroyed while its confirmation is still pending; the answer is given afterwards
  // and any queued handling is flushed.
  state.reset();
  confirm->addResult(true);
  confirm->finish();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(QFileInfo::exists(draft.path + "/project.json"));
}

}  // namespace
}  // namespace vantrel
