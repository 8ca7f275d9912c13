#include "app/model/project_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <signal.h>

#include <random>

#include "app/core/clock.h"
#include "tests/model/save_child/growing_project.h"
#include "tests/support/test_support.h"

namespace vantrel {
namespace {

using test::growingProject;
using test::saveNumber;

class ProjectStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::homeDir() + "/store-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  static QByteArray read(const QString& path) { return QFileInfo::exists(path) ? test::readFile(path) : QByteArray(); }
  std::optional<Project> load() { return test::awaited(ProjectStore(dir).load()); }

  QString dir;
};

TEST_F(ProjectStoreTest, EmptyFolderLoadsNoneAndSavesReplaceThePrimaryKeepingThePreviousAsBackup) {
  ProjectStore store(dir);
  EXPECT_FALSE(test::awaited(store.load()).has_value());

  Project first = growingProject(1);
  QFuture<void> saved = store.save(first);
  first.name = "changed after the call";  // the save stores the project as it was at the call
  saved.waitForFinished();
  store.save(growingProject(2)).waitForFinished();

  EXPECT_EQ(read(store.primary()), growingProject(2).toJsonText());
  EXPECT_EQ(read(store.backup()), growingProject(1).toJsonText());
  EXPECT_FALSE(QFileInfo::exists(store.pending()));
  EXPECT_EQ(saveNumber(*load()), 2);
}

TEST_F(ProjectStoreTest, QueuedSavesEndInCallOrder) {
  ProjectStore store(dir);
  QList<QFuture<void>> saves;
  for (int n = 1; n <= 6; ++n) saves.push_back(store.save(growingProject(n)));
  for (auto& s : saves) s.waitForFinished();
  EXPECT_EQ(read(store.primary()), growingProject(6).toJsonText());
  EXPECT_EQ(read(store.backup()), growingProject(5).toJsonText());
}

// A primary that does not read as a project is never copied over a good backup, and the save
// still completes, whether the primary is broken text or JSON of the wrong shape.
TEST_F(ProjectStoreTest, DamagedPrimaryFallsBackToTheBackupAndTheNextSaveKeepsTheGoodBackup) {
  const QByteArray good = growingProject(1).toJsonText();
  const struct {
    const char* what;
    QByteArray primary;
  } cases[] = {
      {"truncated", good.left(good.size() / 2)},
      {"wrong version", R"({"version": 9, "scenes": []})"},
      {"wrong shape", R"({"version": 1, "name": 5, "scenes": "none"})"},
      {"not an object", "[1, 2, 3]"},
      {"empty", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = dir + "/" + QString::number(++n);
    ProjectStore store(folder);
    test::writeFile(store.primary(), c.primary);
    test::writeFile(store.backup(), good);

    EXPECT_EQ(saveNumber(*test::awaited(store.load())), 1);
    const ProjectStore::Opened opened = test::awaited(store.open());
    EXPECT_EQ(saveNumber(*opened.project), 1);
    EXPECT_TRUE(opened.primaryDamaged);
    EXPECT_EQ(read(store.primary()), c.primary);  // loading changes nothing
    EXPECT_FALSE(QFileInfo::exists(folder + "/project.damaged.json"));

    ASSERT_NO_THROW(store.save(growingProject(2)).waitForFinished());
    EXPECT_EQ(read(store.primary()), growingProject(2).toJsonText());
    EXPECT_EQ(read(store.backup()), good);
    // The damaged file may hold newer work than the backup: it is kept, byte for byte.
    EXPECT_EQ(read(folder + "/project.damaged.json"), c.primary);
    ASSERT_NO_THROW(store.save(growingProject(3)).waitForFinished());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"project.backup.json", "project.damaged.json", "project.json"}));
    EXPECT_EQ(read(folder + "/project.damaged.json"), c.primary);
  }
}

TEST_F(ProjectStoreTest, AnEarlierDamagedCopyIsNeverReplacedAndASoundPrimaryIsNotKeptAside) {
  ProjectStore store(dir);
  ASSERT_NO_THROW(store.save(growingProject(1)).waitForFinished());
  ASSERT_NO_THROW(store.save(growingProject(2)).waitForFinished());
  EXPECT_FALSE(test::awaited(store.open()).primaryDamaged);
  EXPECT_FALSE(QFileInfo::exists(dir + "/project.damaged.json"));

  test::writeFile(dir + "/project.damaged.json", "first damage");
  test::writeFile(store.primary(), "second damage");
  EXPECT_TRUE(test::awaited(store.open()).primaryDamaged);
  ASSERT_NO_THROW(store.save(growingProject(3)).waitForFinished());
  EXPECT_EQ(read(dir + "/project.damaged.json"), "first damage");
  const QStringList kept = QDir(dir).entryList({"project.damaged-*.json"}, QDir::Files);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(read(dir + "/" + kept.front()), "second damage");
  EXPECT_EQ(saveNumber(*load()), 3);
}

TEST_F(ProjectStoreTest, BothFilesDamagedFailsWithTheSentenceAndTouchesNothing) {
  ProjectStore store(dir);
  test::writeFile(store.primary(), "{\"version\": 1, \"sce");
  test::writeFile(store.backup(), "{}");
  test::writeFile(store.pending(), growingProject(3).toJsonText());  // never read
  try {
    test::awaited(store.load());
    FAIL() << "load succeeded";
  } catch (const ProjectFormatError& e) {
    EXPECT_STREQ(e.what(), "Saved project could not be recovered. Original files have been preserved.");
  }
  EXPECT_EQ(read(store.primary()), "{\"version\": 1, \"sce");
  EXPECT_EQ(read(store.backup()), "{}");
  EXPECT_EQ(read(store.pending()), growingProject(3).toJsonText());

  // Only a backup, damaged: the same failure. Only a pending file: a new, empty workspace.
  QFile::remove(store.primary());
  EXPECT_THROW(test::awaited(store.load()), ProjectFormatError);
  QFile::remove(store.backup());
  EXPECT_FALSE(test::awaited(store.load()).has_value());
}

// The pending file's place is taken by a folder: the save fails for its caller, nothing saved
// is lost, and the same store saves again once the place is free.
TEST_F(ProjectStoreTest, FailedSaveReachesItsCallerAndLaterSavesStillRun) {
  ProjectStore store(dir);
  store.save(growingProject(1)).waitForFinished();
  store.save(growingProject(2)).waitForFinished();
  ASSERT_TRUE(QDir().mkpath(store.pending()));

  QFuture<void> failing = store.save(growingProject(3));
  EXPECT_ANY_THROW(failing.waitForFinished());
  EXPECT_EQ(read(store.primary()), growingProject(2).toJsonText());
  EXPECT_EQ(read(store.backup()), growingProject(1).toJsonText());
  EXPECT_EQ(saveNumber(*load()), 2);

  ASSERT_TRUE(QDir(store.pending()).removeRecursively());
  ASSERT_NO_THROW(store.save(growingProject(4)).waitForFinished());
  EXPECT_EQ(read(store.primary()), growingProject(4).toJsonText());
  EXPECT_EQ(read(store.backup()), growingProject(2).toJsonText());
}

TEST_F(ProjectStoreTest, StartNewArchivesTheCurrentProjectAndKeepsItsFavourites) {
  ProjectStore store(dir);
  // An empty folder: nothing to archive, a new project is saved.
  const Project fresh = test::awaited(store.startNew(12));
  EXPECT_EQ(fresh.scenes.size(), 1u);
  EXPECT_EQ(fresh.scenes[0].theme, 12);
  EXPECT_TRUE(fresh.favorites.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dir + "/saved_projects"));
  EXPECT_EQ(read(store.primary()), fresh.toJsonText());

  Project old = growingProject(5);
  old.favorites = {3, 7};
  store.save(old);  // queued: startNew waits for it
  const ScopedClockSource clock(1700000000123456);
  const Project next = test::awaited(store.startNew(40));
  EXPECT_EQ(next.scenes.size(), 1u);
  EXPECT_EQ(next.scenes[0].theme, 40);
  EXPECT_EQ(next.favorites, QList<int>({3, 7}));
  EXPECT_EQ(next.name, Project().name);
  EXPECT_EQ(read(dir + "/saved_projects/1700000000123456/project.json"), old.toJsonText());
  EXPECT_EQ(read(store.primary()), next.toJsonText());
  EXPECT_EQ(read(store.backup()), old.toJsonText());
}

TEST_F(ProjectStoreTest, StartNewOnAnUnrecoverableFolderFailsAndChangesNothing) {
  ProjectStore store(dir);
  test::writeFile(store.primary(), "broken");
  EXPECT_THROW(test::awaited(store.startNew(3)), ProjectFormatError);
  EXPECT_EQ(read(store.primary()), "broken");
  EXPECT_FALSE(QFileInfo::exists(dir + "/saved_projects"));
}

// A child process saves growing projects without pause and is killed at random moments. After
// every kill the folder must load, and give the last save the child reported or the one it was
// writing when it died: never a damaged project, never an older one.
TEST_F(ProjectStoreTest, SavesKilledAtRandomMomentsLoseNothing) {
  const QString child = QCoreApplication::applicationDirPath() + "/project_save_child";
  ASSERT_TRUE(QFileInfo(child).isExecutable()) << child.toStdString();
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> delayMicros(0, 40000);

  const int hangMs = int(test::kHangLimit.count());
  int loaded = 0;  // save number the folder holds
  int killsAfterSaves = 0;
  for (int kill = 0; kill < 200; ++kill) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(child, {dir, QString::number(loaded + 1)});
    ASSERT_TRUE(process.waitForStarted(hangMs));
    // Let the child reach its loop, then strike at a random point of whatever save is running.
    QByteArray out;
    while (!out.contains('\n') && process.state() == QProcess::Running) {
      process.waitForReadyRead(hangMs);
      out += process.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains('\n')) << "child reported no save";
    QThread::usleep(delayMicros(random));
    ::kill(pid_t(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(hangMs));
    out += process.readAllStandardOutput();

    const QList<QByteArray> lines = out.left(out.lastIndexOf('\n')).split('\n');
    const int reported = lines.last().toInt();
    if (lines.size() > 1) ++killsAfterSaves;

    std::optional<Project> project;
    ASSERT_NO_THROW(project = load()) << "after kill " << kill;
    ASSERT_TRUE(project.has_value());
    const int n = saveNumber(*project);
    ASSERT_TRUE(n == reported || n == reported + 1) << "loaded save " << n << ", last reported " << reported;
    ASSERT_EQ(project->toJsonText(), growingProject(n).toJsonText()) << "save " << n << " came back damaged";
    loaded = n;
  }
  // How many kills landed after further saves, not right after the first one.
  RecordProperty("killsAfterFurtherSaves", killsAfterSaves);
}

}  // namespace
}  // namespace vantrel
