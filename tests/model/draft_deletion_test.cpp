#include "app/model/draft_deletion.h"

#include <gtest/gtest.h>

#include "app/core/failure.h"
#include "tests/model/drafts_fixture.h"

namespace vantrel {
namespace {

using namespace test;

// A workspace with a current draft and two drafts that share a photo (as a duplicate does).
class DraftDeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws = homeDir() + "/Documents/vantrel/accounts/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    d1 = ws + "/saved_projects/d1";
    d2 = ws + "/saved_projects/copy-2";
    own = mediaFile(ws + "/media/own.jpg", 1000);
    shared = mediaFile(d1 + "/media/0.jpg", 2000);
    voice = mediaFile(d1 + "/audio/voice.wav", 300);
    outside = mediaFile(homeDir() + "/Pictures/outside.jpg", 50);
    saveProject(ws, projectWithMedia("Current", {own}));
    saveProject(d1, projectWithMedia("One", {shared, voice, outside}));
    saveProject(d1, projectWithMedia("One", {shared, voice, outside}));  // gives d1 a backup too
    saveProject(d2, projectWithMedia("One copy", {shared}));
  }
  DraftDeletionResult remove(const QStringList& drafts) { return test::awaited(DraftDeletion(ws).deleteDrafts(drafts)); }

  QString ws, d1, d2, own, shared, voice, outside;
};

TEST_F(DraftDeletionTest, SharedMediaSurvivesUntilItsLastDraftGoes) {
  const qint64 d1Files = projectFilesSize(d1);
  DraftDeletionResult r = remove({d1});
  EXPECT_EQ(r.drafts, 1);
  EXPECT_FALSE(r.incomplete);
  EXPECT_EQ(r.bytes, d1Files + 300);  // its project files and its own voice
  EXPECT_FALSE(exists(d1 + "/project.json"));
  EXPECT_FALSE(exists(d1 + "/project.backup.json"));
  EXPECT_FALSE(exists(voice));
  EXPECT_TRUE(exists(shared));   // still used by the copy
  EXPECT_TRUE(exists(outside));  // not the workspace's
  EXPECT_TRUE(exists(d1));       // still holds its media folder

  const qint64 d2Files = projectFilesSize(d2);
  r = remove({d2 + "/"});
  EXPECT_EQ(r.drafts, 1);
  EXPECT_EQ(r.bytes, d2Files + 2000);
  EXPECT_FALSE(exists(shared));
  EXPECT_FALSE(exists(d2));  // emptied, so removed
  EXPECT_TRUE(exists(own));
  EXPECT_TRUE(exists(outside));
}

TEST_F(DraftDeletionTest, DeletingBothDraftsTogetherRemovesTheirMediaAndTheCurrentDraftKeepsItsFolder) {
  DraftDeletionResult r = remove({d1, d2, ws + "/saved_projects/../saved_projects/d1"});
  EXPECT_EQ(r.drafts, 2);
  EXPECT_FALSE(exists(shared));
  EXPECT_FALSE(exists(voice));
  EXPECT_TRUE(exists(outside));

  r = remove({ws});
  EXPECT_EQ(r.drafts, 1);
  EXPECT_FALSE(exists(own));
  EXPECT_FALSE(exists(ws + "/project.json"));
  EXPECT_TRUE(QFileInfo(ws).isDir());
  EXPECT_EQ(remove({}).drafts, 0);
}

TEST_F(DraftDeletionTest, UncheckableReferencesKeepEveryMediaFile) {
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"damaged placements", [&] { writeFile(ws + "/preferences/placements.json", "{\"logo\":"); }},
      {"link in the workspace", [&] { QFile::link(homeDir() + "/Pictures", ws + "/channel_presets"); }},
      {"file nested too deeply",
       [&] {
         writeFile(ws + "/sidecar.json", "{\"a\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + ", \"b\": 1, \"c\": 2}");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    QDir(ws).removeRecursively();
    SetUp();
    c.make();
    const qint64 projectFiles = projectFilesSize(d1) + projectFilesSize(d2);
    const DraftDeletionResult r = remove({d1, d2});
    EXPECT_EQ(r.drafts, 2);
    EXPECT_TRUE(r.incomplete);
    EXPECT_EQ(r.bytes, projectFiles);
    EXPECT_FALSE(exists(d1 + "/project.json"));
    EXPECT_TRUE(exists(shared));
    EXPECT_TRUE(exists(voice));
  }
}

TEST_F(DraftDeletionTest, InvalidFoldersFailBeforeAnythingIsDeleted) {
  const QString elsewhere = homeDir() + "/elsewhere";
  QDir().mkpath(elsewhere + "/d");
  QFile::link(d1, ws + "/saved_projects/link-to-d1");
  // A second workspace whose "saved_projects" is itself a link.
  const QString linkedWs = homeDir() + "/Documents/vantrel/accounts/linked";
  QDir().mkpath(linkedWs);
  saveProject(elsewhere + "/d", projectWithMedia("Elsewhere", {}));
  QFile::link(elsewhere, linkedWs + "/saved_projects");

  const struct {
    QString workspace;
    QString draft;
    const char* sentence;
  } cases[] = {
      {ws, ws + "/saved_projects/link-to-d1", "Draft folder is unavailable"},
      {ws, ws + "/saved_projects/missing", "Draft folder is unavailable"},
      {ws, ws + "/saved_projects/d1/project.json", "Draft folder is unavailable"},
      {ws, elsewhere + "/d", "Invalid draft folder"},
      {ws, d1 + "/media", "Invalid draft folder"},
      {ws, ws + "/saved_projects", "Invalid draft folder"},
      {linkedWs, linkedWs + "/saved_projects/d", "Linked draft folders cannot be deleted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draft.toStdString());
    try {
      // The good draft listed first is not deleted either: every path is checked first.
      test::awaited(DraftDeletion(c.workspace).deleteDrafts({c.workspace == ws ? d2 : c.workspace, c.draft}));
      ADD_FAILURE() << "deletion succeeded";
    } catch (const Failure& e) {
      EXPECT_EQ(e.sentence(), c.sentence);
    }
  }
  EXPECT_TRUE(exists(d2 + "/project.json"));
  EXPECT_TRUE(exists(d1 + "/project.json"));
  EXPECT_TRUE(exists(elsewhere + "/d/project.json"));
}

// A damaged draft opened from its backup and saved keeps the damaged file beside it; such kept
// copies are no references: they never make a deletion incomplete, and go with their own draft.
TEST_F(DraftDeletionTest, KeptCopiesOfDamagedFilesNeverBlockCleanUpAndGoWithTheirDraft) {
  // Damage, open, save: d1 now holds "project.damaged.json".
  writeFile(d1 + "/project.json", "{\"version\": 1, \"scenes\": [");
  ProjectStore store(d1);
  const ProjectStore::Opened opened = test::awaited(store.open());
  ASSERT_TRUE(opened.primaryDamaged);
  ASSERT_TRUE(opened.project);
  store.save(*opened.project).waitForFinished();
  ASSERT_TRUE(exists(d1 + "/project.damaged.json"));
  // Copies kept elsewhere in the workspace: the current draft's, and an earlier favourites backup.
  const char* const keptAtTop[] = {"project.damaged.json",
                                   "project.damaged-1712345678901234.json",
                                   "project.unreadable-1712345678901234.json",
                                   "project.backup.unreadable-1712345678901234.json",
                                   "project.pending.unreadable-1712345678901234.json",
                                   "favorites.backup.json"};
  for (const char* name : keptAtTop) writeFile(ws + '/' + name, "{\"scenes\": [");

  const qint64 d1Files = projectFilesSize(d1) + QFileInfo(d1 + "/project.damaged.json").size();
  DraftDeletionResult r = remove({d1});
  EXPECT_FALSE(r.incomplete);
  EXPECT_EQ(r.drafts, 1);
  EXPECT_EQ(r.bytes, d1Files + 300);
  EXPECT_FALSE(exists(d1 + "/project.damaged.json"));
  EXPECT_FALSE(exists(voice));
  EXPECT_TRUE(exists(shared));  // the copy still uses it

  // A later deletion in the same account is complete too.
  r = remove({d2});
  EXPECT_FALSE(r.incomplete);
  EXPECT_FALSE(exists(shared));
  EXPECT_FALSE(exists(d2));
  for (const char* name : keptAtTop) EXPECT_TRUE(exists(ws + '/' + name)) << name;

  // The current draft takes its own kept copies with it; the workspace's favourites backup stays.
  r = remove({ws});
  EXPECT_FALSE(r.incomplete);
  EXPECT_FALSE(exists(own));
  for (const char* name : keptAtTop) {
    EXPECT_EQ(exists(ws + '/' + name), QString(name) == "favorites.backup.json") << name;
  }
}

// Only the kept copies' own names are passed over: any other file that does not read still keeps
// every media file.
TEST_F(DraftDeletionTest, FilesNamedLikeKeptCopiesButNotThemStillCount) {
  for (const char* name : {"project.damaged-x.json", "project.unreadable.json", "xproject.damaged.json",
                           "favorites.backup.json.json", "saved_projects/d1/project.backup.damaged.json"}) {
    SCOPED_TRACE(name);
    const QString path = ws + '/' + name;
    writeFile(path, "{");
    const DraftDeletionResult r = remove({d2});
    EXPECT_TRUE(r.incomplete);
    EXPECT_TRUE(exists(shared));
    QFile::remove(path);
    saveProject(d2, projectWithMedia("One copy", {shared}));
  }
}

}  // namespace
}  // namespace vantrel
