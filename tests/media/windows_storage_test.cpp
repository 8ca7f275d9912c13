/*
 * Tests WindowsStorage over a per-test pair of folders: a documents root and a separate support
 * folder, filled with files of chosen size and age. Each call in a test gets its own
 * WindowsStorage from the fixture, with the export-running flag set as that call asks. The tests
 * look up items in the inventory JSON by path and check their kind, status and eligibility, then
 * check the totals from usage() and the bytes freed by remove(). Together they fix the rules:
 * files are classified by the folder they sit in, any saved JSON that cannot be read protects
 * every file, and remove() judges each requested file again before deleting it.
 */
#include "app/media/windows_storage.h"

#include "tests/model/drafts_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace vantrel {
namespace {

using json = vantrel::Json;
namespace fs = std::filesystem;

// Status strings that inventory() reports; tests compare them by their exact text.
const QString kUnused = "Unused app copy";
const QString kRecent = "Protected: recently created";
const QString kUsed = "Used by a saved project or recovery copy";

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Names the folder after the running test so no two tests share files, even when one of them
    // leaves files behind.
    base = test::homeDir() + "/storage-" + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    root = base + "/Documents/vantrel";
    support = base + "/support";
    QDir().mkpath(root);
    QDir().mkpath(support);
  }

  // The flag says whether an export is running; when it is set, every file is protected.
  WindowsStorage storage(bool exportRunning = false) const { return WindowsStorage(root, support, exportRunning); }

  // Finds an item by exact path string with a linear scan and returns null when the path is not
  // listed.
  static json item(const json& inventory, const QString& path) {
    for (const json& i : inventory["items"])
      if (i["path"] == path.toStdString()) return i;
    return nullptr;
  }
  // A missing item gives "<not listed>", so a failed comparison shows that the file was absent
  // rather than that it had the wrong status.
  static QString status(const json& inventory, const QString& path) {
    const json i = item(inventory, path);
    return i.is_null() ? QString("<not listed>") : QString::fromStdString(i["status"].get<std::string>());
  }

  QString base, root, support;
};

TEST_F(StorageTest, ClassifiesFilesByWhereTheyLie) {
  // The second argument is the byte count that the usage totals below add up.
  const QString media = test::writeFileAged(root + "/accounts/guest/media/1.png", 10);
  const QString audio = test::writeFileAged(root + "/audio/2.mp3", 20);
  const QString recording = test::writeFileAged(support + "/recordings/recording-3.wav", 30);
  const QString voice = test::writeFileAged(support + "/voice-4.WAV", 40);
  const QString exported = test::writeFileAged(support + "/exports/Vantrel-1.mp4", 50);
  const QString working = test::writeFileAged(support + "/exports/.working-abc/scene-0.mp4", 60);
  const QString thumb = test::writeFileAged(root + "/thumbnail-cache/a.bin", 70);
  // A JSON sidecar next to an export is read for references but is never listed as an item.
  const QString sidecar = support + "/exports/Vantrel-1.mp4.json";
  test::writeFile(sidecar, "[1,2]");
  const QString stray = test::writeFileAged(root + "/accounts/guest/photo.png", 7);
  const QString notes = test::writeFileAged(root + "/accounts/guest/media/notes.txt", 3);

  // referencesChecked is true here because the only JSON file, "[1,2]", parses.
  const json inv = storage().inventory();
  ASSERT_TRUE(inv["referencesChecked"].get<bool>());
  const auto kind = [&](const QString& p) {
    const json i = item(inv, p);
    return i.is_null() ? std::string("-") : i["kind"].get<std::string>();
  };
  EXPECT_EQ(kind(media), "media");
  EXPECT_EQ(kind(audio), "media");
  EXPECT_EQ(kind(recording), "media");
  EXPECT_EQ(kind(voice), "media");
  EXPECT_EQ(kind(exported), "export");
  EXPECT_EQ(kind(working), "cache");
  EXPECT_EQ(kind(thumb), "cache");
  // Only files in the known media, export and cache places are listed; the sidecar, a loose
  // picture and a text file inside the media folder are not.
  EXPECT_EQ(kind(sidecar), "-");
  EXPECT_EQ(kind(stray), "-");
  EXPECT_EQ(kind(notes), "-");
  // Largest first.
  std::int64_t last = INT64_MAX;
  // Sizes must never rise from one item to the next.
  for (const json& i : inv["items"]) {
    EXPECT_LE(i["bytes"].get<std::int64_t>(), last);
    last = i["bytes"].get<std::int64_t>();
  }

  // The argument is returned unchanged as "free", which keeps the test independent of the real
  // disk.
  const json use = storage().usage(1234);
  EXPECT_EQ(use["exports"], 50);
  // Cache totals 130, which is 60 for the working scene plus 70 for the thumbnail.
  EXPECT_EQ(use["cache"], 130);
  // Projects takes the four media files plus every unlisted file: 5 bytes of "[1,2]", 7 for the
  // loose picture and 3 for the notes.
  EXPECT_EQ(use["projects"], 10 + 20 + 30 + 40 + 5 + 7 + 3);
  // Cleanable counts only cache, so the unused media (100) and the export (50) get their own
  // totals.
  EXPECT_EQ(use["cleanable"], 130);
  EXPECT_EQ(use["unused"], 100);
  EXPECT_EQ(use["removableExports"], 50);
  EXPECT_EQ(use["free"], 1234);
}

TEST_F(StorageTest, EligibilityFollowsAgeAndReferences) {
  // The files differ only in the third argument, 59 against 61, which puts one on each side of the
  // recent-file cutoff.
  const QString young = test::writeFileAged(root + "/audio/young.mp3", 1, 59);
  const QString old = test::writeFileAged(root + "/audio/old.mp3", 1, 61);
  const QString linuxRef = test::writeFileAged(root + "/accounts/guest/media/a.png", 1);
  const QString windowsForm = test::writeFileAged(root + "/accounts/guest/media/b.png", 1);
  const QString urlRef = test::writeFileAged(root + "/accounts/guest/media/c.png", 1);
  const QString relativeRef = test::writeFileAged(root + "/accounts/guest/media/d.png", 1);
  // Written in capitals and with backslashes, as another copy of the program may have.
  QString shouted = windowsForm.toUpper();
  // The whole path is upper-cased, then the base prefix is put back in its real case, so only the
  // part under base is in capitals.
  shouted.replace(QDir(base).absolutePath().toUpper(), QDir(base).absolutePath());
  // The first character stays as it was, and every later '/' becomes a backslash.
  shouted = shouted.left(1) + shouted.mid(1).replace('/', '\\');
  json project = {{"scenes", json::array({json{{"clips", json::array({json{{"path", linuxRef.toStdString()}},
                                                                         json{{"path", shouted.toStdString()}}})},
                                               {"content",
                                                json{{"a", QString("file://" + urlRef).toStdString()},
                                                     {"b", "accounts/guest/media/d.png"}}}}})}};
  test::writeFile(root + "/accounts/guest/project.json", QByteArray::fromStdString(project.dump()));

  const json inv = storage().inventory();
  EXPECT_EQ(status(inv, young), kRecent);
  EXPECT_EQ(status(inv, old), kUnused);
  EXPECT_TRUE(item(inv, old)["eligible"].get<bool>());
  EXPECT_FALSE(item(inv, young)["eligible"].get<bool>());
  EXPECT_EQ(status(inv, linuxRef), kUsed);
  EXPECT_EQ(status(inv, windowsForm), kUsed);
  EXPECT_EQ(status(inv, urlRef), kUnused);
  EXPECT_EQ(status(inv, relativeRef), kUnused);

  // Removal judges eligibility anew and deletes only what was asked for and eligible.
  const auto removed = storage().remove({linuxRef, old, young, root + "/nothing.png"}, false);
  // Only old.mp3 goes, so 1 byte is freed; the missing path adds nothing and causes no failure.
  EXPECT_EQ(removed.freed, 1);
  EXPECT_TRUE(QFile::exists(linuxRef));
  EXPECT_TRUE(QFile::exists(young));
  EXPECT_FALSE(QFile::exists(old));
  EXPECT_TRUE(QFile::exists(urlRef));
}

TEST_F(StorageTest, ABrokenJsonFileOrARunningExportProtectsEverything) {
  const QString old = test::writeFileAged(root + "/audio/old.mp3", 10);
  const QString cache = test::writeFileAged(support + "/exports/.working-x/audio-0.wav", 20);

  // The cache under the working folder would be eligible if no export were running.
  const json running = storage(true).inventory();
  EXPECT_EQ(status(running, old), "Protected: export is running");
  // With true, remove() cleans temporary files and needs no list, yet it still frees nothing while
  // an export runs.
  EXPECT_EQ(storage(true).remove({}, true).freed, 0);

  test::writeFileAged(root + "/accounts/guest/project.json", 0);
  // The bytes 0xFF 0xFE are not valid UTF-8, so the file does not parse.
  test::writeFile(root + "/accounts/guest/project.json", "{\"name\": \"\xff\xfe\"}");  // not UTF-8
  const json broken = storage().inventory();
  // One unreadable project is enough to report the references as unchecked.
  EXPECT_FALSE(broken["referencesChecked"].get<bool>());
  EXPECT_EQ(status(broken, old), "Protected: saved references could not be checked");
  // Every removable total drops to zero while references are unchecked.
  const json use = storage().usage(0);
  EXPECT_EQ(use["cleanable"], 0);
  EXPECT_EQ(use["unused"], 0);
  EXPECT_EQ(use["removableExports"], 0);
  // Neither the named media nor the cache is deleted, so a stored reference that cannot be read
  // can never cost a file.
  EXPECT_EQ(storage().remove({old}, false).freed, 0);
  EXPECT_TRUE(QFile::exists(old));
  EXPECT_TRUE(QFile::exists(cache));
}

// A damaged sidecar nested far deeper than a thread's stack could follow: its references cannot be
// checked, so nothing may be deleted.
TEST_F(StorageTest, ADeeplyNestedFileProtectsEverything) {
  const QString old = test::writeFileAged(root + "/audio/old.mp3", 10);
  // Runs once with nested arrays and once with nested objects, so both kinds of nesting are
  // covered.
  for (const QByteArray& open : {QByteArray("["), QByteArray("{\"a\":")}) {
    SCOPED_TRACE(open.toStdString());
    const int depth = 100000;
    QByteArray text = "{\"a\": ";
    for (int i = 0; i < depth; ++i) text += open;
    // The path of old.mp3 sits at the bottom of the nesting, so a reader that silently stopped
    // early would miss the only reference to it.
    text += "\"" + old.toUtf8() + '"' + QByteArray(depth, open == "[" ? ']' : '}') + ", \"b\": 1, \"c\": 2}";
    test::writeFile(root + "/accounts/guest/sidecar.json", text);

    // Each round overwrites the same sidecar, so only one deep file exists at a time.
    const json inv = storage().inventory();
    EXPECT_FALSE(inv["referencesChecked"].get<bool>());
    EXPECT_EQ(status(inv, old), "Protected: saved references could not be checked");
    EXPECT_EQ(storage().remove({old}, false).freed, 0);
  }
}

// A damaged primary passed over for its backup is kept as "project.damaged.json", and an unreadable
// draft set aside as "project.unreadable-<time>.json": each may be the only file naming a clip, so
// a kept copy that does not read protects every file, as any other JSON file does.
TEST_F(StorageTest, KeptCopiesThatDoNotReadProtectEveryFile) {
  const QString draft = root + "/accounts/guest/saved_projects/1712345678901234";
  const QString older = test::writeFileAged(draft + "/media/older.mp4", 10);
  const QString newer = test::writeFileAged(draft + "/media/newer.mp4", 20);
  const QString setAside = test::writeFileAged(root + "/accounts/guest/media/set-aside.mp4", 30);
  const QString unnamed = test::writeFileAged(root + "/accounts/guest/media/unnamed.mp4", 40);
  // Writing the folder twice leaves a primary and a backup that both name only the older clip.
  ProjectStore::writeFolder(draft, test::projectWithMedia("Older", {older}).toJsonText());
  ProjectStore::writeFolder(draft, test::projectWithMedia("Older", {older}).toJsonText());  // the backup too
  // The newer primary, cut short on the disk, is the only file that names the newer clip.
  const QByteArray newerText = test::projectWithMedia("Newer", {older, newer}).toJsonText();
  // Dropping the last 3 bytes breaks the JSON, and the assert below makes sure the newer path
  // survives the cut.
  const QByteArray cut = newerText.left(newerText.size() - 3);
  ASSERT_TRUE(cut.contains(newer.toUtf8()));
  test::writeFile(draft + "/project.json", cut);
  ProjectStore store(draft);
  // Opening falls back to the backup and reports that the primary is damaged.
  const ProjectStore::Opened opened = test::awaited(store.open());
  ASSERT_TRUE(opened.primaryDamaged);
  // Saving after that fallback is what sets the damaged primary aside as project.damaged.json,
  // which the next assert requires.
  store.save(*opened.project).waitForFinished();
  ASSERT_TRUE(QFileInfo::exists(draft + "/project.damaged.json"));
  // The digits in the name are treated only as text in this test.
  const QString unreadable = root + "/accounts/guest/project.unreadable-1712345678901299.json";
  test::writeFile(unreadable, "{\"clips\": [{\"path\": \"" + setAside.toUtf8() + "\"");

  // Checks all three clips together: each is protected, the unused total is zero, remove frees
  // nothing and every file survives.
  const auto protectsAll = [&](const char* why) {
    SCOPED_TRACE(why);
    const json inv = storage().inventory();
    EXPECT_FALSE(inv["referencesChecked"].get<bool>());
    for (const QString& clip : {newer, setAside, unnamed})
      EXPECT_EQ(status(inv, clip), "Protected: saved references could not be checked") << clip.toStdString();
    EXPECT_EQ(storage().usage(0)["unused"], 0);
    EXPECT_EQ(storage().remove({newer, setAside, unnamed}, false).freed, 0);
    for (const QString& clip : {newer, setAside, unnamed}) EXPECT_TRUE(QFile::exists(clip)) << clip.toStdString();
  };
  // The steps run in order; each one removes one kept copy or swaps it for the other.
  protectsAll("both kept copies");
  QFile::remove(unreadable);
  protectsAll("the damaged primary alone");
  QFile::remove(draft + "/project.damaged.json");
  test::writeFile(unreadable, "{\"clips\": [{\"path\": \"" + setAside.toUtf8() + "\"");
  protectsAll("the set-aside draft alone");

  // A kept copy that reads protects what it names and restricts nothing else.
  test::writeFile(unreadable, QByteArray::fromStdString(json{{"clips", json::array({json{{"path", setAside.toStdString()}}})}}.dump()));
  const json inv = storage().inventory();
  EXPECT_TRUE(inv["referencesChecked"].get<bool>());
  EXPECT_EQ(status(inv, setAside), kUsed);
  // The older clip is named by the primary and backup, which still read.
  EXPECT_EQ(status(inv, older), kUsed);
  // A file named by nothing is removable again once every file reads.
  EXPECT_EQ(status(inv, unnamed), kUnused);
}

// Names that differ only in case are two files here: deleting one never deletes the other.
TEST_F(StorageTest, DeletingOneFileNeverDeletesAnotherOfTheSameNameInOtherCase) {
  // Two names that differ only in the case of one letter, with sizes 30 and 40 so the freed count
  // shows which file went.
  const QString upper = test::writeFileAged(support + "/exports/Vantrel-A.mp4", 30);
  const QString lower = test::writeFileAged(support + "/exports/Vantrel-a.mp4", 40);
  const json inv = storage().inventory();
  EXPECT_EQ(status(inv, upper), kUnused);
  EXPECT_EQ(status(inv, lower), kUnused);
  // The test folder's file system keeps case, so the key stays unchanged.
  EXPECT_EQ(storage().key(upper), upper) << "the file system keeps case, so the key does";
  // With true the key is lower-cased and backslashes become slashes; with false only the slashes
  // change.
  EXPECT_EQ(WindowsStorage::key("/Users\\Me\\A.mp4", true), "/users/me/a.mp4");
  EXPECT_EQ(WindowsStorage::key("/Users\\Me\\A.mp4", false), "/Users/Me/A.mp4");

  const auto removed = storage().remove({upper}, false);
  EXPECT_EQ(removed.freed, 30);
  EXPECT_FALSE(QFile::exists(upper));
  EXPECT_TRUE(QFile::exists(lower));
  // A capitalised spelling matches neither file, so nothing is freed and the lower-case file
  // remains.
  EXPECT_EQ(storage().remove({support + "/exports/VANTREL-A.MP4"}, false).freed, 0);
  EXPECT_TRUE(QFile::exists(lower));
}

// A new user has no support folder until the first export or recording; the free space is that of
// the disk it will be made on.
TEST_F(StorageTest, FreeSpaceIsAskedOfTheNearestFolderThatExists) {
  // The support folder exists here, so it is the folder asked for free space.
  EXPECT_EQ(storage().freeSpaceFolder(), support);
  // The support path lies under share/Corvail/Vantrel, which does not exist, so the lookup climbs
  // to base.
  const WindowsStorage fresh(root, base + "/share/Corvail/Vantrel", false);
  EXPECT_EQ(fresh.freeSpaceFolder(), base);
  EXPECT_FALSE(QFileInfo::exists(base + "/share")) << "looking creates nothing";
}

TEST_F(StorageTest, TemporaryCleanRemovesEligibleCacheOnly) {
  // Default age, so this cache file is eligible.
  const QString cache = test::writeFileAged(support + "/exports/.working-x/scene-0.mp4", 20);
  // Age 5 makes this cache file recent, so it is protected.
  const QString youngCache = test::writeFileAged(support + "/exports/.working-y/scene-0.mp4", 20, 5);
  const QString media = test::writeFileAged(root + "/audio/old.mp3", 10);
  // Only the 20 bytes of the eligible cache are freed; the media named in the list stays, because
  // cleaning with true takes cache alone.
  const auto removed = storage().remove({media}, true);
  EXPECT_EQ(removed.freed, 20);
  EXPECT_FALSE(QFile::exists(cache));
  EXPECT_TRUE(QFile::exists(youngCache));
  EXPECT_TRUE(QFile::exists(media));
}

TEST_F(StorageTest, FilesReachedThroughLinksAreNeverListedCountedOrDeleted) {
  const QString outside = test::writeFileAged(base + "/outside/secret.mp3", 100);
  QDir().mkpath(root + "/audio");
  // One link to a file and one to a folder, both pointing outside the root.
  fs::create_symlink(outside.toStdString(), QString(root + "/audio/link.mp3").toStdString());
  fs::create_directory_symlink(QString(base + "/outside").toStdString(), QString(root + "/audio/linked-dir").toStdString());
  const QString real = test::writeFileAged(root + "/audio/real.mp3", 1);

  // Only the regular file is returned; neither link is followed.
  const QStringList listed = WindowsStorage::files(root);
  EXPECT_EQ(listed, QStringList{real});
  // Usage counts 1 byte, the real file, and none of the 100 bytes behind the links.
  EXPECT_EQ(storage().usage(0)["projects"], 1);
  // Both paths reach the outside file, one through each link; it must survive either way.
  storage().remove({root + "/audio/link.mp3", root + "/audio/linked-dir/secret.mp3"}, false);
  EXPECT_TRUE(QFile::exists(outside));

  // A root that is itself a link lists nothing.
  fs::create_directory_symlink(root.toStdString(), QString(base + "/rootlink").toStdString());
  EXPECT_TRUE(WindowsStorage::files(base + "/rootlink").isEmpty());
  // A root that does not exist also gives an empty list.
  EXPECT_TRUE(WindowsStorage::files(base + "/missing").isEmpty());
}

}  // namespace
}  // namespace vantrel
