/*
 * Tests the JSON store's writes and reads. `writeJsonFile` puts the new text in the pending file,
 * copies the current primary to the backup when the check allows it, and then moves the pending
 * file into the primary's place. `readJsonWithFallback` tries the primary, then the backup, and
 * reports which one it used and whether anything was damaged. A check either copies, skips the
 * copy, or throws. A throw leaves the primary as it was and the new text in the pending file.
 * Further tests cover the nesting limit on parsing, `writeThroughRename`, and the typed field
 * readers.
 */
#include "app/core/json_file.h"

#include "app/core/failure.h"
#include "app/core/file_write.h"
#include "app/core/json_values.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace vantrel {
namespace {

class JsonFileTest : public ::testing::Test {
 protected:
  // The folder is removed with the fixture, and the store subfolder inside it is not created here,
  // so each test starts with no files at all.
  QTemporaryDir temp{test::homeDir() + "/json-XXXXXX"};
  JsonFiles files{temp.path() + "/store", "project.json", "project.pending.json", "project.backup.json"};

  // Compact dumps, so a file's bytes can be compared directly with what was written.
  static QByteArray doc(int n) { return Json{{"version", 1}, {"n", n}}.dump().c_str(); }
  static Json parsed(const QByteArray& bytes) { return Json::parse(bytes.toStdString()); }
  QByteArray read(const QString& path) const { return test::readFile(path); }
  bool exists(const QString& path) const { return QFile::exists(path); }

  // Like the project store: only a format error skips the backup copy; anything else fails.
  static BackupStep projectCheck(const JsonFileContent& primary) {
    // Worked cases: `{"version": 1}` gives Copy; `{"version": 2}` or an object without a version
    // (read as 0) gives Skip; `[]` throws "Not a project."; a truncated file falls into the
    // default branch and gives Skip.
    switch (primary.state) {
      case JsonFileContent::State::Unreadable:
        throw Failure(primary.error);
      case JsonFileContent::State::Parsed:
        if (!primary.value.is_object()) throw Failure("Not a project.");
        return primary.value.value("version", 0) == 1 ? BackupStep::Copy : BackupStep::Skip;
      default:
        return BackupStep::Skip;
    }
  }
};

TEST_F(JsonFileTest, SavesReplaceThePrimaryAndKeepThePreviousAsBackup) {
  // The first write has no earlier primary to copy, so no backup appears.
  writeJsonFile(files, doc(1));
  EXPECT_EQ(read(files.primaryPath()), doc(1));
  EXPECT_FALSE(exists(files.backupPath()));
  writeJsonFile(files, doc(2));
  writeJsonFile(files, doc(3));
  EXPECT_EQ(read(files.primaryPath()), doc(3));
  // Only one generation is kept: after doc(2) and doc(3) the backup holds doc(2).
  EXPECT_EQ(read(files.backupPath()), doc(2));
  EXPECT_FALSE(exists(files.pendingPath()));

  const JsonReadResult r = readJsonWithFallback(files);
  EXPECT_EQ(r.source, JsonReadResult::Source::Primary);
  EXPECT_FALSE(r.damaged);
  EXPECT_EQ(r.value, parsed(doc(3)));
}

TEST_F(JsonFileTest, InterruptedWriteStillReadsTheLastGoodContent) {
  writeJsonFile(files, doc(1));
  writeJsonFile(files, doc(2));
  // A crash after the pending file was written, with the primary half-written by something else.
  test::writeFile(files.pendingPath(), doc(3));
  // The first seven bytes of doc(2) are not valid JSON, so the primary counts as damaged.
  test::writeFile(files.primaryPath(), doc(2).left(7));

  // The reader skips the damaged primary and reads the backup, doc(1). It never uses the pending
  // doc(3).
  JsonReadResult r = readJsonWithFallback(files);
  EXPECT_EQ(r.source, JsonReadResult::Source::Backup);
  EXPECT_TRUE(r.damaged);
  EXPECT_EQ(r.value, parsed(doc(1)));

  // The next save must not copy the damaged primary over the good backup.
  writeJsonFile(files, doc(4));
  // The default check skips copying a primary that does not parse, so doc(1) survives as the
  // backup.
  EXPECT_EQ(read(files.backupPath()), doc(1));
  r = readJsonWithFallback(files);
  EXPECT_EQ(r.source, JsonReadResult::Source::Primary);
  EXPECT_EQ(r.value, parsed(doc(4)));
}

TEST_F(JsonFileTest, ValidatorRejectsWellFormedJsonOfTheWrongShape) {
  writeJsonFile(files, doc(1));
  writeJsonFile(files, "[1, 2]");
  auto isDoc = [](const Json& j) { return j.at("version").get<int>() == 1; };  // throws on an array

  // The validator throws on the array, so the primary counts as damaged and the backup doc(1) is
  // read.
  JsonReadResult r = readJsonWithFallback(files, isDoc);
  EXPECT_EQ(r.source, JsonReadResult::Source::Backup);
  EXPECT_TRUE(r.damaged);

  // copyWhenValid keeps the good backup; without a validator the array would have replaced it.
  writeJsonFile(files, doc(2), copyWhenValid(isDoc));
  EXPECT_EQ(read(files.backupPath()), doc(1));
  // The current primary doc(2) passes `isDoc`, so this time it is copied to the backup, even
  // though the text being written is the array.
  writeJsonFile(files, "[3]", copyWhenValid(isDoc));
  EXPECT_EQ(read(files.backupPath()), doc(2));
}

TEST_F(JsonFileTest, ReadsReportMissingAndDamagedFiles) {
  JsonReadResult r = readJsonWithFallback(files);
  EXPECT_EQ(r.source, JsonReadResult::Source::None);
  EXPECT_FALSE(r.damaged);

  // Only a pending file: still nothing, the reader never looks at it.
  QDir().mkpath(files.folder);
  test::writeFile(files.pendingPath(), doc(1));
  r = readJsonWithFallback(files);
  EXPECT_EQ(r.source, JsonReadResult::Source::None);
  EXPECT_FALSE(r.damaged);

  test::writeFile(files.primaryPath(), "{\"a\": \"\xff\"}");  // malformed UTF-8 inside a string
  QDir().mkpath(files.backupPath());                           // a folder where the backup should be
  // Both files exist but neither can be used. The result is None with `damaged` set, which a
  // caller can tell apart from files that are simply missing.
  r = readJsonWithFallback(files);
  EXPECT_EQ(r.source, JsonReadResult::Source::None);
  EXPECT_TRUE(r.damaged);
  EXPECT_EQ(readJsonFile(files.primaryPath()).state, JsonFileContent::State::Malformed);
  const JsonFileContent folder = readJsonFile(files.backupPath());
  EXPECT_EQ(folder.state, JsonFileContent::State::Unreadable);
  // The error names the path, so a message built from it says which file failed.
  EXPECT_TRUE(folder.error.contains(files.backupPath())) << folder.error.toStdString();
}

// Depth counts arrays and objects together: an object around kMaxJsonDepth−1 arrays is exactly at
// the limit. Brackets inside a string, even after an escaped quote, do not count. Depth is the
// deepest point reached, not a running total, so two nests in a row each at the limit pass.
TEST(JsonDepth, NestingBeyondTheLimitIsRefusedAndBracketsInStringsDoNotCount) {
  const auto nested = [](int depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
  };
  const struct {
    std::string text;
    bool within;
  } cases[] = {
      {nested(kMaxJsonDepth), true},
      {nested(kMaxJsonDepth + 1), false},
      {"{\"a\":" + nested(kMaxJsonDepth - 1) + "}", true},
      {"{\"a\":" + nested(kMaxJsonDepth) + "}", false},
      {nested(kMaxJsonDepth, "\"[[[{{{\\\"[[[\""), true},
      {std::string(1000, ']') + nested(kMaxJsonDepth), true},
      {nested(kMaxJsonDepth) + nested(kMaxJsonDepth), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(jsonDepthWithin(c.text), c.within);
    // The texts led by stray `]` and the two nests in a row are not valid JSON. Only the depth
    // check applies to them, so they are parsed only when the library accepts them.
    if (c.within && Json::accept(c.text)) {
      EXPECT_NO_THROW(parseJson(c.text));
    } else if (!c.within) {
      // A text that is well-formed but too deep is refused with the library's parse error, the
      // same as malformed text.
      EXPECT_THROW(parseJson(c.text), Json::parse_error);
    }
  }
}

TEST_F(JsonFileTest, AFileNestedTooDeeplyReadsAsMalformed) {
  QDir().mkpath(files.folder);
  const int depth = 100000;
  // 100000 levels is far past the limit, so the read refuses the text instead of descending into
  // it. It reports Malformed naming the file, and the reader falls back to doc(7).
  test::writeFile(files.primaryPath(), "{\"a\": " + QByteArray(depth, '[') + QByteArray(depth, ']') + ", \"b\": 1, \"c\": 2}");
  test::writeFile(files.backupPath(), doc(7));
  const JsonFileContent primary = readJsonFile(files.primaryPath());
  EXPECT_EQ(primary.state, JsonFileContent::State::Malformed);
  EXPECT_TRUE(primary.error.contains(files.primaryPath())) << primary.error.toStdString();
  const JsonReadResult r = readJsonWithFallback(files);
  EXPECT_EQ(r.source, JsonReadResult::Source::Backup);
  EXPECT_TRUE(r.damaged);
}

TEST_F(JsonFileTest, PrimaryCheckDecidesBetweenCopySkipAndFailure) {
  struct Case {
    const char* name;
    QByteArray primary;
    bool writeFails;
    bool backupCopied;
  };
  const Case cases[] = {
      {"valid", doc(7), false, true},
      {"truncated text skips the copy", doc(7).left(5), false, false},
      {"wrong version skips the copy", R"({"version": 2})", false, false},
      {"JSON of the wrong shape fails the write", "[]", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same pair of files: the case's primary and doc(1) as the backup.
    QDir(files.folder).removeRecursively();
    QDir().mkpath(files.folder);
    test::writeFile(files.primaryPath(), c.primary);
    test::writeFile(files.backupPath(), doc(1));
    bool failed = false;
    try {
      writeJsonFile(files, doc(9), projectCheck);
    } catch (const Failure& f) {
      failed = true;
      EXPECT_EQ(f.sentence(), "Not a project.");
    }
    EXPECT_EQ(failed, c.writeFails);
    // On a throw the primary is untouched and the new text stays in the pending file; on success
    // the pending file has become the primary.
    EXPECT_EQ(read(files.backupPath()), c.backupCopied ? c.primary : doc(1));
    EXPECT_EQ(read(files.primaryPath()), c.writeFails ? c.primary : doc(9));
    EXPECT_EQ(exists(files.pendingPath()), c.writeFails);  // a failed write leaves its content there
  }
}

TEST_F(JsonFileTest, UnwritableBackupFailsTheWriteOnlyWhenTheCheckInsists) {
  writeJsonFile(files, doc(1));
  // A folder in the backup's place makes the copy fail. `copyWhenValid()` still lets the write
  // through. `projectCheck` answers Copy for doc(2), and the failed copy then fails the whole
  // write.
  QDir().mkpath(files.backupPath());
  writeJsonFile(files, doc(2), copyWhenValid());
  EXPECT_EQ(read(files.primaryPath()), doc(2));
  EXPECT_THROW(writeJsonFile(files, doc(3), projectCheck), Failure);
  EXPECT_EQ(read(files.primaryPath()), doc(2));
  EXPECT_EQ(read(files.pendingPath()), doc(3));
}

TEST_F(JsonFileTest, WriteFailsCleanlyWhenThePendingPathIsAFolder) {
  writeJsonFile(files, doc(1));
  writeJsonFile(files, doc(2));
  // A folder in the pending path's place stops the first step, so the failure names that path and
  // neither the primary nor the backup changes.
  QDir().mkpath(files.pendingPath());
  try {
    writeJsonFile(files, doc(3));
    FAIL() << "the write went through";
  } catch (const Failure& f) {
    EXPECT_TRUE(f.sentence().startsWith("Could not write")) << f.what();
    EXPECT_TRUE(f.sentence().contains(files.pendingPath())) << f.what();
  }
  EXPECT_EQ(read(files.primaryPath()), doc(2));
  EXPECT_EQ(read(files.backupPath()), doc(1));
}

TEST_F(JsonFileTest, StoreWithoutBackupGoesThroughItsTemporaryFile) {
  // An empty backup name means no backup. After two writes only the primary is left, so the `.tmp`
  // file was moved into its place each time.
  const JsonFiles favourites{temp.path() + "/deep/folder", "favorites.json", "favorites.json.tmp", ""};
  writeJsonFile(favourites, "[1]");
  writeJsonFile(favourites, "[1,2]");
  EXPECT_EQ(QDir(favourites.folder).entryList(QDir::Files), QStringList{"favorites.json"});
  const JsonReadResult r = readJsonWithFallback(favourites);
  EXPECT_EQ(r.source, JsonReadResult::Source::Primary);
  EXPECT_EQ(r.value, Json::parse("[1,2]"));
}

// Two pages refreshing one cache, or two saves of one store, write the same file at once: no write
// fails for the other, none is torn, and the file holds the text of the write that finished last.
TEST_F(JsonFileTest, ManyWritersOfOneFileAtOnceAllSucceedAndLeaveOneWholeText) {
  const JsonFiles cache{temp.path() + "/documents", "vantrel-public-settings.json",
                        "vantrel-public-settings.pending.json", ""};
  // Texts of different lengths, so that two writes mixed in one file would not parse.
  auto text = [](int writer, int round) {
    // The pad length is (writer·37 + round) mod 211: writer 1 in round 0 gets 37 characters and
    // writer 2 gets 74, so two texts mixed together would not parse.
    return QByteArray::fromStdString(
        Json{{"version", 1}, {"writer", writer}, {"round", round}, {"pad", std::string((writer * 37 + round) % 211, 'x')}}.dump());
  };
  constexpr int kWriters = 8;
  constexpr int kRounds = 25;
  for (const JsonFiles& target : {files, cache}) {
    SCOPED_TRACE(target.primary.toStdString());
    // The latch holds every thread until all eight have arrived, so their writes overlap as much
    // as possible.
    std::latch start(kWriters);
    // Atomic because all the writer threads increment it at once.
    std::atomic<int> failures = 0;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
      writers.emplace_back([&, w] {
        start.arrive_and_wait();
        for (int round = 0; round < kRounds; ++round) {
          try {
            writeJsonFile(target, text(w, round));
          } catch (const Failure&) {
            ++failures;
          }
        }
      });
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(failures, 0);

    // Each writer's rounds follow one another, so whichever finished last wrote its last round.
    const JsonFileContent primary = readJsonFile(target.primaryPath());
    ASSERT_EQ(primary.state, JsonFileContent::State::Parsed) << primary.error.toStdString();
    const int writer = primary.value.at("writer").get<int>();
    // The whole file must be exactly the last-round text of the writer named inside it, which
    // rules out a mix of two writes.
    EXPECT_EQ(primary.bytes, text(writer, kRounds - 1));
    if (!target.backup.isEmpty()) {
      const JsonFileContent backup = readJsonFile(target.backupPath());
      ASSERT_EQ(backup.state, JsonFileContent::State::Parsed) << backup.error.toStdString();
      // The backup must also be one whole text: the text of the writer and round it names.
      EXPECT_EQ(backup.bytes, text(backup.value.at("writer").get<int>(), backup.value.at("round").get<int>()));
    }
    std::set<QString> left;
    // Any leftover pending file would show up here as an extra name.
    for (const QString& name : QDir(target.folder).entryList(QDir::Files)) left.insert(name);
    std::set<QString> expected{target.primary};
    if (!target.backup.isEmpty()) expected.insert(target.backup);
    EXPECT_EQ(left, expected) << "no pending file is left behind";
  }
}

TEST_F(JsonFileTest, AFailedWriteThroughRenameLeavesTheTargetAndNoPendingFile) {
  const QString target = temp.path() + "/video.mp4";
  const QString pending = target + ".partial";
  test::writeFile(target, "old");
  // The callback writes part of the pending file and then throws. The target keeps "old", and the
  // pending file is removed.
  EXPECT_THROW(writeThroughRename(target, pending,
                                  [](const QString& p) {
                                    test::writeFile(p, "half");
                                    throw Failure("Could not copy.");
                                  }),
               Failure);
  EXPECT_EQ(read(target), "old");
  EXPECT_FALSE(exists(pending));
  // The pending file is forced to disk before it takes the name: one that cannot be (a named pipe
  // left in its place) never does.
  EXPECT_THROW(writeThroughRename(target, pending,
                                  [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }),
               Failure);
  ASSERT_TRUE(QFileInfo(target).isFile()) << "a pipe took the name";
  EXPECT_EQ(read(target), "old");
  EXPECT_FALSE(exists(pending));
  // When the callback succeeds, the pending file takes the target's name and nothing is left under
  // the pending name.
  writeThroughRename(target, pending, [](const QString& p) { test::writeFile(p, "new"); });
  EXPECT_EQ(read(target), "new");
  EXPECT_FALSE(exists(pending));
}

// Values from files and programs: another type, null, a missing key or a non-object reads as none.
TEST(JsonValues, TypedReadsNeverThrowAndNeverConvert) {
  const Json object = Json::parse(R"({"i": 7, "u": 18446744073709551615, "n": -9223372036854775808, "f": 3.5,
                                       "one": 1.0, "s": "text", "b": true, "null": null})");
  EXPECT_EQ(jsonInteger(object, "i"), 7);
  // The largest unsigned 64-bit value is read as the largest int64, and int64's minimum is read
  // exactly.
  EXPECT_EQ(jsonInteger(object, "u"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(jsonInteger(object, "n"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(jsonInteger(object, "f"), std::nullopt);
  // Floating-point values give none even when they are whole, like 1.0, so integers are never
  // converted.
  EXPECT_EQ(jsonInteger(object, "one"), std::nullopt);
  EXPECT_EQ(jsonNumber(object, "i"), 7.0);
  EXPECT_EQ(jsonNumber(object, "f"), 3.5);
  EXPECT_EQ(jsonNumber(object, "s"), std::nullopt);
  // Infinity is refused, so a number read this way is always finite.
  EXPECT_EQ(jsonNumber(Json(std::numeric_limits<double>::infinity())), std::nullopt);
  EXPECT_EQ(jsonString(object, "s"), QString("text"));
  EXPECT_EQ(jsonString(object, "i"), std::nullopt);
  EXPECT_EQ(jsonBool(object, "b"), true);
  EXPECT_EQ(jsonBool(object, "i"), std::nullopt);
  // An explicit null, a missing key and a non-object all read as nullptr.
  EXPECT_EQ(jsonField(object, "null"), nullptr);
  EXPECT_EQ(jsonField(object, "missing"), nullptr);
  EXPECT_EQ(jsonField(Json::array({1}), "i"), nullptr);
  // The probe's unordered documents read the same way.
  EXPECT_EQ(jsonNumber(nlohmann::json::parse(R"({"width": 1280})"), "width"), 1280.0);
}

}  // namespace
}  // namespace vantrel
