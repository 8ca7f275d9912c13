/*
 * Tests how featured theme ids are parsed from a server answer, and how a RemoteFeatured holder
 * refreshes, caches and announces them. The parse table fixes the accepted shape. The app_id must
 * match, and themes must be an array of objects whose theme_id is a whole non-negative number or a
 * digit-only string. Repeats are dropped, and anything else throws Failure for the whole answer.
 * The fixture deletes the cache and pending files, then hands out fresh holders whose changed
 * signal appends a snapshot of ids() to heard, so the refresh tests can check when an answer or
 * the cache was taken.
 */
#include "app/account/remote_featured.h"
#include "app/core/failure.h"
#include "app/core/paths.h"
#include "tests/account/account_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace vantrel::test {
namespace {

// app defaults to "vantrel", so only the cases that pass another value, or build the Json by hand,
// exercise the app check.
Json answer(Json themes, Json app = "vantrel") { return {{"app_id", std::move(app)}, {"themes", std::move(themes)}}; }

TEST(FeaturedIds, AreAcceptedOnlyAsWholeNumbersOfThisApplication) {
  struct Case {
    const char* name;
    Json answer;
    std::optional<QList<int>> ids;  // none: refused
  };
  // Refusal is all or nothing: one bad entry among good ones fails the whole answer. 12.0 is
  // refused though it equals 12, so a number must be stored as an integer and not merely lack a
  // fraction. 0 and 900 pass because no range check is made.
  const Case cases[] = {
      {"a number and a string", answer({{{"theme_id", 7}}, {{"theme_id", "12"}}}), QList<int>{7, 12}},
      {"repeats keep the first place", answer({{{"theme_id", 5}}, {{"theme_id", 9}}, {{"theme_id", "5"}}}),
       QList<int>{5, 9}},
      {"beyond the catalogue stays", answer({{{"theme_id", 0}}, {{"theme_id", 900}}}), QList<int>{0, 900}},
      {"other keys are ignored", answer({{{"theme_id", 3}, {"title", "x"}}}), QList<int>{3}},
      {"empty themes", answer(Json::array()), QList<int>{}},
      {"a string with a fraction", answer({{{"theme_id", "7.0"}}}), std::nullopt},
      {"a number with a fraction", answer({{{"theme_id", 12.0}}}), std::nullopt},
      {"12.5", answer({{{"theme_id", 12.5}}}), std::nullopt},
      {"below zero", answer({{{"theme_id", -1}}}), std::nullopt},
      {"no theme_id", answer({{{"id", 4}}}), std::nullopt},
      {"null theme_id", answer({{{"theme_id", nullptr}}}), std::nullopt},
      {"a word", answer({{{"theme_id", "seven"}}}), std::nullopt},
      {"spaces round the number", answer({{{"theme_id", " 7"}}}), std::nullopt},
      {"true", answer({{{"theme_id", true}}}), std::nullopt},
      {"not an object, with good ones", answer({{{"theme_id", 1}}, 2}), std::nullopt},
      {"another application", answer({{{"theme_id", 1}}}, "vantrel-pro"), std::nullopt},
      {"no application", Json{{"themes", Json::array()}}, std::nullopt},
      {"themes an object", answer(Json::object()), std::nullopt},
      {"an array answer", Json::array({1, 2}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ids) {
      EXPECT_EQ(RemoteFeatured::parse(c.answer), *c.ids);
    } else {
      // An empty list and a refusal stay apart: "empty themes" returns {}, while refused answers
      // throw instead of returning empty.
      EXPECT_THROW(RemoteFeatured::parse(c.answer), Failure);
    }
  }
}

class RemoteFeaturedTest : public ::testing::Test {
 protected:
  RemoteFeaturedTest() {
    server.useEnvironment();
    // Both files go, so that neither a cache nor an unfinished write from an earlier test can feed
    // the holder under test.
    QFile::remove(cache);
    QFile::remove(pending);
  }

  // A process start: a new holder that knows nothing yet.
  std::unique_ptr<RemoteFeatured> started() {
    auto featured = std::make_unique<RemoteFeatured>();
    // The connection is made before the first refresh, so a cache load is heard too; each entry is
    // ids() at signal time, with nullopt meaning still unknown.
    QObject::connect(featured.get(), &FeaturedFeed::changed, [this, f = featured.get()] { heard.push_back(f->ids()); });
    return featured;
  }
  void awaitCache() {
    // The cache counts as written only once the pending file is gone as well.
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(cache) && !QFile::exists(pending); }));
  }

  StandInServer server;
  const QString cache = paths::documents() + "/vantrel-featured.json";
  const QString pending = paths::documents() + "/vantrel-featured.pending.json";
  std::vector<std::optional<QList<int>>> heard;
};

TEST_F(RemoteFeaturedTest, AGoodAnswerIsTakenAndCachedAsReceived) {
  auto featured = started();
  await(featured->refresh());
  EXPECT_EQ(featured->ids(), QList<int>({3, 17}));
  awaitCache();
  // The cache holds the server's answer exactly as dumped, not a rebuild of the parsed ids.
  EXPECT_EQ(readFile(cache), server.read([](const ServerState& s) { return QByteArray::fromStdString(s.featured.dump()); }));
  EXPECT_EQ(heard.size(), 1u);
  await(featured->refresh());
  EXPECT_EQ(heard.size(), 2u) << "listeners hear every replacement, also of an equal list";
}

TEST_F(RemoteFeaturedTest, AnOfflineStartUsesTheCacheAndABadAnswerChangesNothing) {
  // The cached "8" is a string, so the expected {44, 8} shows that the cache goes through the same
  // parsing as an answer.
  writeFile(cache, R"({"app_id":"vantrel","themes":[{"theme_id":44},{"theme_id":"8"}]})");
  struct Case {
    const char* name;
    ScriptedReply reply;
  };
  const Case cases[] = {
      {"offline", ScriptedReply::closed()},
      {"status 500", ScriptedReply::json(500, answer({{{"theme_id", 1}}}))},
      {"a bad entry", ScriptedReply::json(200, answer({{{"theme_id", 1}}, {{"theme_id", "x"}}}))},
      {"another application", ScriptedReply::json(200, answer({{{"theme_id", 1}}}, "other"))},
      {"not UTF-8", ScriptedReply::raw(200, "{\"app_id\":\"vantrel\xff\",\"themes\":[]}", "application/json")},
      {"nested too deeply", ScriptedReply::raw(200, QByteArray(100000, '[') + QByteArray(100000, ']'), "application/json")},
      {"over 1 MiB", ScriptedReply::raw(200, "{\"app_id\":\"vantrel\",\"themes\":[],\"pad\":\"" +
                                                 QByteArray(1024 * 1024, ' ') + "\"}", "application/json")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    server.script("featured.php", c.reply, 10);
    auto featured = started();
    await(featured->refresh());
    server.clearScripts();
    EXPECT_EQ(featured->ids(), QList<int>({44, 8})) << "from the cache";
    // The single emission is the cache load; the refused or missing answer adds none.
    EXPECT_EQ(heard.size(), 1u) << "only the cache was taken";
    EXPECT_EQ(readFile(cache), R"({"app_id":"vantrel","themes":[{"theme_id":44},{"theme_id":"8"}]})") << "kept";
  }
}

TEST_F(RemoteFeaturedTest, ADamagedCacheIsIgnored) {
  const QByteArray damaged[] = {
      "", "{\"app_id\":\"vantrel\",\"themes\":[{\"theme_id\":4", "{\"app_id\":\"other\",\"themes\":[]}", "\xff\xfe",
      "[]"};
  // Each damaged file (empty, truncated, wrong app, invalid UTF-8, a bare array) must leave ids()
  // nullopt and emit nothing, since no answer arrives either.
  for (const QByteArray& bytes : damaged) {
    SCOPED_TRACE(bytes.toStdString());
    writeFile(cache, bytes);
    server.script("featured.php", ScriptedReply::closed(), 10);
    auto featured = started();
    await(featured->refresh());
    server.clearScripts();
    EXPECT_FALSE(featured->ids()) << "still unknown: the gallery keeps its built-in list";
    EXPECT_TRUE(heard.empty());
    heard.clear();
  }
  // No script now, so the server's default answer arrives and must overwrite the "[]" that the
  // loop left behind.
  auto featured = started();
  await(featured->refresh());
  EXPECT_EQ(featured->ids(), QList<int>({3, 17}));
  const QByteArray good = server.read([](const ServerState& s) { return QByteArray::fromStdString(s.featured.dump()); });
  EXPECT_TRUE(test::waitUntil([&] { return readFile(cache) == good; }))
      << "the next good answer replaces the damaged file";
}

TEST_F(RemoteFeaturedTest, AKnownListIsNeverReplacedFromTheCache) {
  auto featured = started();
  await(featured->refresh());
  awaitCache();
  // Rewriting the cache once a list is known checks that a failed refresh does not reload it.
  writeFile(cache, R"({"app_id":"vantrel","themes":[{"theme_id":99}]})");
  server.script("featured.php", ScriptedReply::closed(), 10);
  await(featured->refresh());
  EXPECT_EQ(featured->ids(), QList<int>({3, 17}));
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(RemoteFeaturedTest, ASecondRefreshWhileOneRunsReturnsAtOnce) {
  server.script("featured.php", [] {
    ScriptedReply slow = ScriptedReply::json(200, answer({{{"theme_id", 5}}}));
    // held keeps the reply back until releaseHeld, so the first refresh stays running.
    slow.held = true;
    return slow;
  }());
  auto featured = started();
  QFuture<void> first = featured->refresh();
  EXPECT_TRUE(featured->loading());
  QFuture<void> second = featured->refresh();
  EXPECT_TRUE(second.isFinished());
  EXPECT_FALSE(first.isFinished());
  // Waiting for the request proves that the first refresh really is in flight, not merely unsent,
  // when it is seen unfinished.
  ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 1; }));
  EXPECT_FALSE(first.isFinished());
  server.releaseHeld();
  await(first);
  EXPECT_EQ(featured->ids(), QList<int>({5}));
  EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace vantrel::test
