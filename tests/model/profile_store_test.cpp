/*
 * Tests the per-account profile store: where guest and account profile folders live, what a load
 * returns from defaults, stored files and the backup, how saves turn the last good file into the
 * backup and reach the disk in call order, and how account identities become folder keys. Each
 * test builds its store under a Documents folder named after the running test, so cases never
 * share files. Loads and saves return futures, and the wait helper blocks on each one so the
 * checks see finished results and any rethrown failure.
 */
#include "app/model/profile_store.h"

#include "app/model/account_workspace.h"
#include "app/model/project_store.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace vantrel {
namespace {

// Blocks until the future finishes and, for non-void futures, returns its result; a failure stored
// in the future surfaces here, which the EXPECT_THROW checks on waited saves and loads depend on.
template <class T>
T wait(QFuture<T> future) {
  future.waitForFinished();
  if constexpr (!std::is_void_v<T>) return future.result();
}

class ProfileStoreTest : public ::testing::Test {
 protected:
  // The folder path ends with the current test's name, so every test gets a Documents folder of
  // its own under the test home directory.
  ProfileStoreTest() : documents(test::homeDir() + "/Documents/" + QString::fromStdString(testName())) {}

  static std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

  // An account with an id, a name and a mobile number; the tests expect the name and the mobile to
  // seed the defaults of this account's profile.
  const AccountUser user{{"id", 4}, {"name", "Asha Rao"}, {"mobile", "+919876543210"}};
  const QString documents;
};

TEST_F(ProfileStoreTest, GuestAndAccountsHaveTheirOwnFoldersAndDefaults) {
  // No account: the guest profile lives directly in vantrel/profile and loads as an empty map when
  // nothing was saved.
  const ProfileStore guest = ProfileStore::forAccount(documents, std::nullopt);
  EXPECT_EQ(guest.folder(), documents + "/vantrel/profile");
  EXPECT_TRUE(wait(guest.load()).empty());

  // An account folder is named by accountKey of the user, and its defaults copy the user's name
  // into fullName and the mobile into mobile, in that key order.
  const ProfileStore account = ProfileStore::forAccount(documents, user);
  EXPECT_EQ(account.folder(), documents + "/vantrel/account_profiles/" + ProfileStore::accountKey(user));
  const Profile defaults = wait(account.load());
  EXPECT_EQ(defaults.keys(), (QStringList{"fullName", "mobile"}));
  EXPECT_EQ(defaults.value("fullName"), "Asha Rao");
  EXPECT_EQ(defaults.value("mobile"), "+919876543210");

  // A user with neither name nor mobile still gets both default keys, as empty strings; the e-mail
  // alone is enough to build a key.
  const ProfileStore nameless = ProfileStore::forAccount(documents, AccountUser{{"email", "a@b.in"}});
  EXPECT_EQ(wait(nameless.load()), (Profile{{"fullName", ""}, {"mobile", ""}}));
  // An empty mobile next to an e-mail is rejected when the store is built, with ProfileFormatError
  // rather than a fallback to the e-mail.
  EXPECT_THROW(ProfileStore::forAccount(documents, AccountUser{{"mobile", ""}, {"email", "a@b.in"}}),
               ProfileFormatError);
}

TEST_F(ProfileStoreTest, LoadsStoredValuesOverDefaultsOrFallsBackToTheBackup) {
  const ProfileStore store = ProfileStore::forAccount(documents, user);
  // Each case gives the primary and backup file contents, absent when nullopt, and either the
  // profile load must return or none when load must fail.
  struct Case {
    const char* name;
    std::optional<QByteArray> primary;
    std::optional<QByteArray> backup;
    std::optional<Profile> expected;  // none: "Could not restore profile"
  };
  // Stored keys override defaults even when empty, defaults they lack are kept, and unknown keys
  // follow the default ones; a non-string value makes a file unreadable, as do a JSON array and
  // text that is not JSON.
  const Case cases[] = {
      {"stored values win, even empty, new keys follow",
       R"({"channelName":"City News","fullName":"","extra":"kept"})", std::nullopt,
       Profile{{"fullName", ""}, {"mobile", "+919876543210"}, {"channelName", "City News"}, {"extra", "kept"}}},
      {"corrupt primary, good backup", "{\"fullName\":", R"({"cityName":"Pune"})",
       Profile{{"fullName", "Asha Rao"}, {"mobile", "+919876543210"}, {"cityName", "Pune"}}},
      {"a number makes the file unreadable", R"({"fullName":"A","showCity":1})", std::nullopt, std::nullopt},
      {"neither readable", "[]", "nope", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is wiped before each case so files written by an earlier case cannot be read as
    // this case's primary or backup.
    QDir(store.folder()).removeRecursively();
    if (c.primary) test::writeFile(store.folder() + "/profile.json", *c.primary);
    if (c.backup) test::writeFile(store.folder() + "/profile.backup.json", *c.backup);
    // A successful load in a case that expects failure fails through ASSERT_TRUE; a thrown failure
    // in a case that expects a profile fails through EXPECT_FALSE.
    try {
      const Profile loaded = wait(store.load());
      ASSERT_TRUE(c.expected);
      EXPECT_EQ(loaded, *c.expected);
    } catch (const ProfileFormatError& failure) {
      EXPECT_FALSE(c.expected);
      EXPECT_EQ(failure.sentence(), "Could not restore profile");
    }
  }
}

TEST_F(ProfileStoreTest, SavesKeepTheLastGoodFileAsBackupAndReachTheDiskInOrder) {
  const ProfileStore store = ProfileStore::forAccount(documents, std::nullopt);
  // changes() is static, so the test compares against its value read before the saves rather than
  // a fixed count.
  const int before = ProfileStore::changes().value();
  const QFuture<void> first = store.save({{"fullName", "One"}});
  const QFuture<void> second = store.save({{"fullName", "Two"}, {"logo", "/p/logo.png"}});
  // The load is issued before either save is awaited yet must see both, so the store must run
  // loads and saves in the order they were called.
  const Profile afterBoth = wait(store.load());  // issued right after the saves, sees them
  wait(first);
  wait(second);
  EXPECT_EQ(afterBoth, (Profile{{"fullName", "Two"}, {"logo", "/p/logo.png"}}));
  EXPECT_EQ(ProfileStore::changes().value(), before + 2);
  // After two saves the newer content is in profile.json and the first save in
  // profile.backup.json; keys keep insertion order and are written without spaces.
  EXPECT_EQ(test::readFile(store.folder() + "/profile.json"), R"({"fullName":"Two","logo":"/p/logo.png"})");
  EXPECT_EQ(test::readFile(store.folder() + "/profile.backup.json"), R"({"fullName":"One"})");

  // A damaged primary is replaced without becoming the backup.
  test::writeFile(store.folder() + "/profile.json", "{\"fullName\":");
  // Because profile.json was damaged, this save must not move it into the backup, so the backup
  // still holds the first save.
  wait(store.save({{"fullName", "Three"}}));
  EXPECT_EQ(test::readFile(store.folder() + "/profile.backup.json"), R"({"fullName":"One"})");
  EXPECT_EQ(wait(store.load()), (Profile{{"fullName", "Three"}}));
}

TEST_F(ProfileStoreTest, AFailedSaveChangesNothingAndTheNextStillRuns) {
  const QString blocked = documents + "/blocked";
  // A plain file sits where the store's parent folder should be, so creating the profile folder
  // fails and the save can only throw.
  test::writeFile(blocked, "a file where the folder should be");
  const ProfileStore store(blocked + "/profile", {});
  const int before = ProfileStore::changes().value();
  EXPECT_THROW(wait(store.save({{"fullName", "A"}})), Failure);
  // The counter only counts saves that reach the disk, so the failed one leaves it unchanged.
  EXPECT_EQ(ProfileStore::changes().value(), before);
  // Once the blocking file is gone the next save must run and succeed: a failed save does not stop
  // later ones.
  QFile::remove(blocked);
  wait(store.save({{"fullName", "B"}}));
  EXPECT_EQ(wait(store.load()).value("fullName"), "B");
}

// A key names folders: one that would not fit a file name takes a digest, and a key that fits is
// the plain encoding, so the two forms never meet.
TEST_F(ProfileStoreTest, KeysOfLongIdentitiesStillNameFolders) {
  // Two 233-digit numbers that differ only in their last digit; both are too long for a plain key,
  // and the later check expects different digests for them.
  const QString longNumber = QString(233, u'7');
  const QString otherLongNumber = QString(232, u'7') + u'8';
  // A digest key is sha256, a dot and 64 lowercase hex digits, 71 characters in all.
  const QRegularExpression digest("^sha256\\.[0-9a-f]{64}$");
  const struct {
    AccountUser user;
    QString key;  // empty: a digest
  } cases[] = {
      {AccountUser{{"mobile", "abc"}}, "YWJj"},
      {AccountUser{{"mobile", "a"}}, "YQ"},  // "YQ==" without its padding
      {AccountUser{{"mobile", " ABC "}}, "YWJj"},
      {AccountUser{{"email", "a@b.in"}}, "YUBiLmlu"},  // no mobile: the e-mail
      {AccountUser{{"mobile", QString(191, u'a').toStdString()}}, QString("YWFh").repeated(63) + "YWE"},  // 255 characters
      {AccountUser{{"mobile", QString(192, u'a').toStdString()}}, {}},
      {AccountUser{{"mobile", longNumber.toStdString()}}, {}},
  };
  // The 191-character case encodes to 63 groups of four plus three characters, 255 in all, the
  // longest that fits; 192 characters would need 256, so that case must take a digest. The spaced
  // upper-case case must give the same key as the first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user.dump());
    const QString key = ProfileStore::accountKey(c.user);
    // Every key, plain or digest, must fit a 255-character file name.
    EXPECT_LE(key.size(), 255);
    if (!c.key.isEmpty())
      EXPECT_EQ(key, c.key);
    else
      EXPECT_TRUE(digest.match(key).hasMatch()) << key.toStdString();
  }
  EXPECT_NE(ProfileStore::accountKey(AccountUser{{"mobile", longNumber.toStdString()}}),
            ProfileStore::accountKey(AccountUser{{"mobile", otherLongNumber.toStdString()}}));

  // That user's profile and draft are saved and read back.
  const AccountUser user{{"name", "Asha Rao"}, {"mobile", longNumber.toStdString()}};
  const ProfileStore profile = ProfileStore::forAccount(documents, user);
  wait(profile.save({{"fullName", "Asha"}}));
  EXPECT_EQ(wait(profile.load()).value("fullName"), "Asha");
  // The same key names the account workspace that ProjectStore saves drafts into, so a digest key
  // must work for project files as well.
  ProjectStore drafts(accountWorkspace(documents, ProfileStore::accountKey(user)));
  wait(drafts.save(Project()));
  EXPECT_TRUE(wait(drafts.load()).has_value());
}

}  // namespace
}  // namespace vantrel
