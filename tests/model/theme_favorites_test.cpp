#include "app/model/theme_favorites.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <sys/resource.h>

#include "app/core/account_identity.h"
#include "app/core/failure.h"
#include "app/core/paths.h"
#include "app/model/account_workspace.h"
#include "app/model/profile_store.h"
#include "app/model/saved_projects.h"
#include "tests/model/drafts_fixture.h"

namespace vantrel {
namespace {

using namespace test;

struct FixedIdentity : AccountIdentity {
  std::optional<AccountUser> user() const override { return signedIn; }
  std::optional<AccountUser> signedIn;
};

// Every case works in an account of its own, so the process-wide favourites never mix.
class ThemeFavoritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    key = QString("fav-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ws = accountWorkspace(paths::documents(), key);
  }
  QList<int> load() { return test::awaited(ThemeFavorites::loadFor(key)); }
  void toggle(int theme) { ThemeFavorites::toggleFor(theme, key).waitForFinished(); }
  QByteArray file() { return readFile(ws + "/favorites.json"); }
  void projectWithFavorites(const QList<int>& ids) {
    Project p = projectWithMedia("Current", {});
    p.favorites = ids;
    saveProject(ws, p);
  }

  QString key;
  QString ws;
};

TEST_F(ThemeFavoritesTest, FirstToggleWritesTheFileAndRaisesTheCounter) {
  EXPECT_TRUE(load().isEmpty());
  int heard = -1;
  QObject listener;
  QObject::connect(&ThemeFavorites::changes(), &ChangeCounter::changed, &listener, [&](int v) { heard = v; });
  const int before = ThemeFavorites::changes().value();
  toggle(5);
  EXPECT_EQ(Json::parse(file().toStdString()), Json::parse("[5]"));
  EXPECT_EQ(ThemeFavorites::changes().value(), before + 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(heard, before + 1);
  EXPECT_FALSE(QFile::exists(ws + "/favorites.json.tmp"));
}

TEST_F(ThemeFavoritesTest, WithoutAFileTheCurrentProjectsFavouritesCount) {
  projectWithFavorites({7, 9});
  EXPECT_EQ(load(), QList<int>({7, 9}));
  toggle(9);
  EXPECT_EQ(Json::parse(file().toStdString()), Json::parse("[7]"));
  // From now on only the file counts.
  projectWithFavorites({1, 2});
  EXPECT_EQ(load(), QList<int>({7}));
  writeFile(ws + "/favorites.json", "[]");
  EXPECT_TRUE(load().isEmpty());
  writeFile(ws + "/favorites.json", "[3, 3, 4]");
  EXPECT_EQ(load(), QList<int>({3, 4}));
}

// Hundreds of thousands of ids, as a damaged or hostile file may hold: repeats are dropped in
// one pass (dropping them by searching the list took half a minute).
TEST_F(ThemeFavoritesTest, ManyIdsWithRepeatsLoadOnceEachInFirstOrder) {
  const int count = 400000;
  Json ids = Json::array();
  QList<int> expected;
  for (int i = 0; i < count; ++i) {
    ids.push_back(count - i);
    expected.push_back(count - i);
  }
  for (int i = 0; i < count; i += 3) ids.push_back(i + 1);
  const QByteArray favorites = QByteArray::fromStdString(ids.dump());
  QByteArray project = projectWithMedia("Current", {}).toJsonText();
  project.replace(QByteArray("\"favorites\":[]"), QByteArray("\"favorites\":").append(favorites));
  ASSERT_TRUE(project.contains(favorites));

  const struct {
    const char* what;
    QString file;
    QByteArray text;
  } cases[] = {{"favourites file", ws + "/favorites.json", favorites}, {"current project", ws + "/project.json", project}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(ws).removeRecursively();
    writeFile(c.file, c.text);
    EXPECT_EQ(load(), expected);
  }
}

// The file is read as a stream of ids: its cost is its bytes and the distinct ids, never a
// document value per element. A file past the bound is refused without being read, however large.
TEST_F(ThemeFavoritesTest, AFileUpToTheBoundLoadsWithoutSwellingAndALargerOneIsRefusedUnread) {
  const auto peakKilobytes = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss);
  };
  const auto idsOfSize = [](qint64 size) -> QByteArray {
    const qint64 sevens = (size - 3) / 2;
    return '[' + QByteArray("7,").repeated(sevens) + QByteArray((size - 3) % 2, ' ') + "9]";
  };
  const struct {
    const char* what;
    qint64 size;
    bool loads;
  } cases[] = {{"at the bound", kMaxFavoritesFileBytes, true},
               {"one byte past it", kMaxFavoritesFileBytes + 1, false},
               {"twenty megabytes", 20 * 1024 * 1024, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray text = idsOfSize(c.size);
    ASSERT_EQ(text.size(), c.size);
    writeFile(ws + "/favorites.json", text);
    const int changes = ThemeFavorites::changes().value();
    const qint64 before = peakKilobytes();
    if (c.loads) {
      EXPECT_EQ(load(), QList<int>({7, 9}));
    } else {
      try {
        load();
        ADD_FAILURE() << "loaded";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.sentence(), kUnreadableFavorites);
      }
      EXPECT_ANY_THROW(toggle(7));
    }
    // Measured before the test reads the file back itself.
    EXPECT_LT(peakKilobytes() - before, 20 * 1024);
    if (!c.loads) {
      EXPECT_EQ(file(), text);
      EXPECT_EQ(ThemeFavorites::changes().value(), changes);
    }
  }
}

TEST_F(ThemeFavoritesTest, QuickTogglesNeverLoseEachOtherAndEachTellsItsOutcome) {
  const int before = ThemeFavorites::changes().value();
  const struct {
    int theme;
    bool nowFavourite;
  } presses[] = {{3, true}, {4, true}, {3, false}, {8, true}, {9, true}, {4, false}};
  QList<QFuture<bool>> toggles;
  for (const auto& press : presses) toggles.push_back(ThemeFavorites::toggleFor(press.theme, key));
  for (int i = 0; i < toggles.size(); ++i) {
    SCOPED_TRACE(presses[i].theme);
    EXPECT_EQ(awaited(toggles[i]), presses[i].nowFavourite);
  }
  EXPECT_EQ(load(), QList<int>({8, 9}));
  EXPECT_EQ(ThemeFavorites::changes().value(), before + 6);
}

// A damaged file is never replaced: reads and toggles fail with the store's sentence and leave
// its bytes, the user's ids among them, as they are.
TEST_F(ThemeFavoritesTest, ADamagedFileFailsLoadsAndTogglesAndStaysAsItIs) {
  for (const QByteArray& text : {QByteArray("[1, "), QByteArray("{\"a\": 1}"), QByteArray("[1, \"2\"]"), QByteArray("[1.5]"),
                                QByteArray("[18446744073709551615]"), QByteArray("\xff\xfe[]")}) {
    SCOPED_TRACE(text.toStdString());
    QDir(ws).removeRecursively();
    writeFile(ws + "/favorites.json", text);
    projectWithFavorites({2, 3});  // the project's list no longer counts once a file exists
    const int before = ThemeFavorites::changes().value();
    EXPECT_ANY_THROW(load());
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        awaited(ThemeFavorites::toggleFor(6, key));
        ADD_FAILURE() << "toggled";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.sentence(), kUnreadableFavorites);
      }
    }
    EXPECT_EQ(file(), text);
    EXPECT_FALSE(QFile::exists(ws + "/favorites.backup.json"));
    EXPECT_FALSE(QFile::exists(ws + "/favorites.json.tmp"));
    EXPECT_EQ(ThemeFavorites::changes().value(), before);
    EXPECT_ANY_THROW(load());
  }
  // An unrecoverable current project fails the fallback and toggles too: its list is not dropped.
  QDir(ws).removeRecursively();
  writeFile(ws + "/project.json", "{");
  EXPECT_THROW(load(), ProjectFormatError);
  EXPECT_ANY_THROW(toggle(1));
  EXPECT_FALSE(QFile::exists(ws + "/favorites.json"));
}

// Every heart of a page asks for the set: they share one read per account and change count, so a
// large file is read once, not once per heart; a toggle or another account reads again.
TEST_F(ThemeFavoritesTest, TheSharedSetIsReadOncePerAccountAndChange) {
  FixedIdentity identity;
  identity.signedIn = AccountUser{{"mobile", key.toStdString()}};
  ThemeFavorites::setAccount(&identity);
  ws = accountWorkspace(paths::documents(), ProfileStore::accountKey(identity.signedIn));
  writeFile(ws + "/favorites.json", "[4, 5]");

  QList<QFuture<QList<int>>> hearts;
  for (int i = 0; i < 28; ++i) hearts << ThemeFavorites::shared();
  for (auto& heart : hearts) EXPECT_EQ(awaited(heart), QList<int>({4, 5}));
  // Written behind the store's back: the same count gives the set already read.
  writeFile(ws + "/favorites.json", "[5]");
  EXPECT_EQ(awaited(ThemeFavorites::shared()), QList<int>({4, 5}));

  ThemeFavorites::toggle(6).waitForFinished();
  EXPECT_EQ(awaited(ThemeFavorites::shared()), QList<int>({5, 6}));
  identity.signedIn.reset();
  ThemeFavorites::setAccount(nullptr);
  writeFile(accountWorkspace(paths::documents(), "guest") + "/favorites.json", "[1]");
  EXPECT_EQ(awaited(ThemeFavorites::shared()), QList<int>({1}));
  // A damaged file fails every heart alike.
  writeFile(accountWorkspace(paths::documents(), "guest") + "/favorites.json", "[1,");
  ThemeFavorites::changes().increase();
  const QFuture<QList<int>> first = ThemeFavorites::shared(), second = ThemeFavorites::shared();
  EXPECT_ANY_THROW(awaited(first));
  EXPECT_ANY_THROW(awaited(second));
}

// The guest and a signed-in account keep separate workspaces: neither sees the other's files.
TEST(AccountWorkspaces, GuestAndAnAccountNeverSeeEachOthersFiles) {
  const QString account = ProfileStore::accountKey(AccountUser{{"mobile", " 98765 43210 "}});
  ASSERT_NE(account, "guest");
  const QString guestWs = accountWorkspace(paths::documents(), "guest");
  const QString accountWs = accountWorkspace(paths::documents(), account);
  EXPECT_EQ(accountWs, paths::documents() + "/vantrel/accounts/" + account);

  ThemeFavorites::toggleFor(11, "guest").waitForFinished();
  ThemeFavorites::toggleFor(22, account).waitForFinished();
  saveProject(guestWs, projectWithMedia("Guest draft", {}));
  saveProject(accountWs + "/saved_projects/1", projectWithMedia("Account draft", {}));

  EXPECT_EQ(test::awaited(ThemeFavorites::loadFor("guest")), QList<int>({11}));
  EXPECT_EQ(test::awaited(ThemeFavorites::loadFor(account)), QList<int>({22}));
  // Nobody is signed in: the plain load is the guest's.
  EXPECT_EQ(test::awaited(ThemeFavorites::load()), QList<int>({11}));
  {
    // The plain load follows the account service handed in, at the moment of each call.
    FixedIdentity identity;
    ThemeFavorites::setAccount(&identity);
    identity.signedIn = AccountUser{{"mobile", "98765 43210"}};
    EXPECT_EQ(test::awaited(ThemeFavorites::load()), QList<int>({22}));
    identity.signedIn.reset();
    EXPECT_EQ(test::awaited(ThemeFavorites::load()), QList<int>({11}));
    identity.signedIn = AccountUser{{"mobile", "98765 43210"}};
  }
  // The service gone: the guest again, never a dangling read.
  EXPECT_EQ(test::awaited(ThemeFavorites::load()), QList<int>({11}));

  const QList<DraftEntry> guestDrafts = test::awaited(listDrafts(guestWs));
  const QList<DraftEntry> accountDrafts = test::awaited(listDrafts(accountWs));
  ASSERT_EQ(guestDrafts.size(), 1);
  ASSERT_EQ(accountDrafts.size(), 1);
  EXPECT_EQ(guestDrafts[0].project.name, "Guest draft");
  EXPECT_EQ(accountDrafts[0].project.name, "Account draft");
  EXPECT_FALSE(belongsToWorkspace(accountDrafts[0].path, guestWs));
  EXPECT_FALSE(belongsToWorkspace(guestDrafts[0].path, accountWs));
}

}  // namespace
}  // namespace vantrel
