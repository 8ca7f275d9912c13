// The one JSON type: objects read in time that grows with their size, keys in the order written,
// and the same bytes out as the list-backed ordered type the files were written with before.
#include "app/core/json_values.h"
#include "tests/support/many_keys.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <time.h>

namespace vantrel {
namespace {

// The JSON type the files and answers were written with before: the same insertion order, over a
// list searched key by key.
using ListOrderedJson = nlohmann::ordered_json;

// CPU time of this thread: the work of a parse, whatever else the machine is doing.
double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <class J>
double parseMs(const std::string& text, std::size_t expectedSize) {
  const double start = threadMs();
  const J value = J::parse(text);
  const double ms = threadMs() - start;
  EXPECT_EQ(value.size(), expectedSize);
  return ms;
}

// Against a parse of the same text into the library's plain JSON type, whose sorted map finds a
// key in log n. The bound is generous; read key by key (n² / 2 comparisons), or by a hash that
// the keys all share, these objects take hundreds of times as long.
TEST(JsonType, AnObjectOfManyKeysReadsInTimeOfItsSize) {
  struct Case {
    const char* name;
    test::KeyKind kind;
    std::size_t keys;
  };
  const Case cases[] = {
      {"distinct keys", test::KeyKind::Distinct, 100000},
      {"keys of one standard hash", test::KeyKind::SameStandardHash, 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> keys = test::manyKeys(c.keys, c.kind);
    ASSERT_EQ(keys.size(), c.keys) << "the standard library hashes strings in another way";
    const std::string text = test::objectText({}, keys);
    const double plain = parseMs<nlohmann::json>(text, c.keys);
    const double ours = parseMs<Json>(text, c.keys);
    EXPECT_LT(ours, 20 * plain) << ours << " ms against " << plain << " ms";
  }
}

// Every key lands where it was first written, with its last value, before and after any edit,
// exactly as before; dumped compact and indented, the bytes are the same.
TEST(JsonType, WritesTheSameBytesAsTheTypeBefore) {
  struct Edit {
    std::function<void(Json&)> ours;
    std::function<void(ListOrderedJson&)> before;
  };
  const auto both = [](auto edit) -> Edit { return {edit, edit}; };
  const Edit edits[] = {
      both([](auto&) {}),
      both([](auto& j) { j["added"] = {{"z", 1}, {"a", 2}}; }),
      both([](auto& j) {
        j.erase("b");
        j["b"] = "again";
      }),
      both([](auto& j) { j.update(std::remove_reference_t<decltype(j)>::parse(R"({"c":[3],"new":null,"a":"x"})")); }),
      both([](auto& j) {
        for (auto it = j.begin(); it != j.end(); ++it)
          if (it->is_number()) *it = it->template get<double>() * 2;
      }),
  };
  const char* const texts[] = {
      R"({"b":1,"a":{"z":1,"y":[1,2.5,-0.0,1e300,18446744073709551615]},"c":"\u00e9\ud83d\ude00\n\"","b":7})",
      R"({"version":1,"canvasAspect":1.7777777777777777,"content":{"title":"नमस्ते","ticker":""},"scenes":[{},{"a":true}]})",
      R"({"a":1,"b":2,"a":3,"c":{"x":1,"x":{"y":2}},"d":[]})",
  };
  for (const char* text : texts) {
    for (std::size_t i = 0; i < std::size(edits); ++i) {
      SCOPED_TRACE(std::string(text) + ", edit " + std::to_string(i));
      Json ours = Json::parse(text);
      ListOrderedJson before = ListOrderedJson::parse(text);
      edits[i].ours(ours);
      edits[i].before(before);
      EXPECT_EQ(ours.dump(), before.dump());
      EXPECT_EQ(ours.dump(2), before.dump(2));
      EXPECT_EQ(ours, Json::parse(ours.dump())) << "equal to itself read again";
    }
  }

  // The program's own files, as it wrote them: read and written again byte for byte.
  QDirIterator files(QStringLiteral(VANTREL_SOURCE_DIR "/tests/fuzz/seeds"), {"*.json"}, QDir::Files,
                     QDirIterator::Subdirectories);
  int projects = 0;
  while (files.hasNext()) {
    const QString path = files.next();
    SCOPED_TRACE(path.toStdString());
    const std::string text = test::readFile(path).toStdString();
    const Json ours = Json::parse(text);
    EXPECT_EQ(ours.dump(), ListOrderedJson::parse(text).dump());
    if (path.contains("/project/")) {
      EXPECT_EQ(ours.dump(), text);
      ++projects;
    }
  }
  EXPECT_GE(projects, 2);
}

// Objects compare in key order, as before: the same members written in another order differ.
TEST(JsonType, ObjectsCompareInKeyOrder) {
  const Json ab = Json::parse(R"({"a":1,"b":2})");
  const Json ba = Json::parse(R"({"b":2,"a":1})");
  EXPECT_NE(ab, ba);
  EXPECT_EQ(ab < ba, ListOrderedJson::parse(ab.dump()) < ListOrderedJson::parse(ba.dump()));
  EXPECT_EQ(ab, Json({{"a", 1}, {"b", 2}}));
}

}  // namespace
}  // namespace vantrel
