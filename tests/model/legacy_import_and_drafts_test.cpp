/*
 * Tests importing a legacy project folder into an account workspace, and listing, renaming and
 * duplicating drafts. The import test fixes the clock so the destination folder name is
 * predictable, then checks how each clip path is rewritten. The list tests stamp modification
 * times on the project files so the listing order is fixed. Each fixture derives its workspace
 * from the running test's name, so tests never share folders.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include <sys/stat.h>

#include "app/core/clock.h"
#include "app/model/legacy_project_import.h"
#include "app/model/saved_projects.h"
#include "tests/model/drafts_fixture.h"

namespace vantrel {
namespace {

using namespace test;

// Flattens every scene's clip paths in order, so repeated references and the second scene's copies
// stay visible to the comparison.
QStringList clipPaths(const Project& project) {
  QStringList paths;
  for (const Scene& scene : project.scenes)
    for (const Clip& clip : scene.clips) paths.push_back(clip.path);
  return paths;
}

TEST(LegacyImport, CopiesEveryReferencedRegularFileOnceWithNumberedNames) {
  const QString old = homeDir() + "/Documents/vantrel";
  const QString pics = homeDir() + "/Pictures";
  const QString a = mediaFile(pics + "/a/photo.jpg", 10);
  const QString b = mediaFile(pics + "/b/photo.jpg", 20);
  const QString bare = mediaFile(pics + "/clip", 30);
  const QString fifo = pics + "/pipe.mp4";
  ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
  const QString missing = pics + "/gone.png";
  // The clips mix two files with the same name in different folders, a repeat of the first, a file
  // without an extension, a missing path, a FIFO and a directory. Only the three distinct regular
  // files should be copied.
  Project project = projectWithMedia("Old bulletin", {a, b, a, bare, missing, fifo, pics});
  project.scenes.push_back(project.scenes[0]);  // the same files again in a second part
  saveProject(old, project);
  const QByteArray sourceBytes = readFile(old + "/project.json");

  const QString workspace = homeDir() + "/Documents/vantrel/accounts/guest";
  const ScopedClockSource clock(1700000000000777);
  const QString dest = test::awaited(importLegacyProject(old, workspace));
  EXPECT_EQ(dest, workspace + "/saved_projects/import-1700000000000777");

  const std::optional<Project> imported = ProjectStore::loadFolder(dest);
  ASSERT_TRUE(imported.has_value());
  EXPECT_EQ(imported->name, "Old bulletin");
  const QString m = dest + "/media/";
  // The two photo.jpg files become 0.jpg and 1.jpg although they share a name, and the repeated
  // one reuses 0.jpg. The extensionless file keeps its name as the suffix, 2.clip. The missing
  // file, the FIFO and the folder keep their original paths.
  const QStringList once{m + "0.jpg", m + "1.jpg", m + "0.jpg", m + "2.clip", missing, fifo, pics};
  EXPECT_EQ(clipPaths(*imported), once + once);
  EXPECT_EQ(readFile(m + "1.jpg"), QByteArray(20, 'm'));
  // Exactly three files in the media folder shows that the repeat and the whole second scene
  // copied nothing again.
  EXPECT_EQ(QDir(m).entryList(QDir::Files).size(), 3);
  EXPECT_EQ(readFile(old + "/project.json"), sourceBytes);  // the source is only read
}

TEST(LegacyImport, AFolderWithoutAProjectIsUnavailable) {
  const QString empty = homeDir() + "/Documents/nothing-here";
  QDir().mkpath(empty);
  try {
    test::awaited(importLegacyProject(empty, homeDir() + "/Documents/vantrel/accounts/guest"));
    FAIL() << "import succeeded";
  } catch (const ProjectFormatError& e) {
    EXPECT_STREQ(e.what(), "Project unavailable");
  }
}

// Each test gets a workspace named after itself. setModified stamps a draft's project.json so the
// listing order does not depend on write timing.
class DraftListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws = homeDir() + "/Documents/vantrel/accounts/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  static void setModified(const QString& folder, const QDateTime& time) {
    QFile f(folder + "/project.json");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
  }
  QString ws;
};

TEST_F(DraftListTest, ListsTheCurrentDraftFirstThenNewestFirst) {
  const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1700000000);
  saveProject(ws, projectWithMedia("Current", {}));
  saveProject(ws + "/saved_projects/older", projectWithMedia("Older", {}));
  saveProject(ws + "/saved_projects/newer", projectWithMedia("Newer", {}));
  saveProject(ws + "/saved_projects/.oldest", projectWithMedia("Oldest", {}));  // a hidden name is a draft too
  // A folder without a project file is not a draft, which is why only four entries are expected
  // below.
  QDir().mkpath(ws + "/saved_projects/empty-folder");
  setModified(ws, t0);
  setModified(ws + "/saved_projects/older", t0.addDays(1));
  setModified(ws + "/saved_projects/newer", t0.addDays(2));
  setModified(ws + "/saved_projects/.oldest", t0.addDays(-1));

  QList<DraftEntry> drafts = test::awaited(listDrafts(ws));
  ASSERT_EQ(drafts.size(), 4);
  EXPECT_TRUE(drafts[0].current);
  EXPECT_EQ(drafts[0].project.name, "Current");
  EXPECT_EQ(drafts[1].project.name, "Newer");
  EXPECT_EQ(drafts[2].project.name, "Older");
  EXPECT_EQ(drafts[2].modified, t0.addDays(1));
  EXPECT_EQ(drafts[3].project.name, "Oldest");
  EXPECT_FALSE(drafts[1].current);

  // Renaming stores the new name; duplicating adds "copy" in a "copy-" folder sharing the media.
  renameDraft(drafts[2].path, drafts[2].project, "News").waitForFinished();
  // Fixing the clock makes the copy's folder name predictable: copy- followed by the clock value.
  const ScopedClockSource clock(1700000000000042);
  const QString copy = test::awaited(duplicateDraft(ws, drafts[1].project));
  EXPECT_EQ(copy, ws + "/saved_projects/copy-1700000000000042");
  drafts = test::awaited(listDrafts(ws));
  ASSERT_EQ(drafts.size(), 5);
  EXPECT_EQ(drafts[1].project.name, "Newer copy");
  EXPECT_EQ(ProjectStore::loadFolder(ws + "/saved_projects/older")->name, "News");

  // One draft whose files exist but none reads is listed with its failure; the others stay.
  writeFile(ws + "/saved_projects/broken/project.json", "{");
  // The unreadable draft makes a sixth entry carrying a failure text; it is neither dropped nor
  // allowed to fail the whole listing.
  drafts = test::awaited(listDrafts(ws));
  ASSERT_EQ(drafts.size(), 6);
  QStringList failures;
  for (const DraftEntry& draft : drafts)
    if (!draft.failure.isEmpty()) failures << draft.path + ": " + draft.failure;
  EXPECT_EQ(failures, QStringList{ws + "/saved_projects/broken: " + kUnrecoverableProject});
}

TEST_F(DraftListTest, AnEmptyWorkspaceListsNothing) { EXPECT_TRUE(test::awaited(listDrafts(ws)).isEmpty()); }

}  // namespace
}  // namespace vantrel
