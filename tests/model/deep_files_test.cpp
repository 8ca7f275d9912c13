// Files nested far deeper than any the program writes, as a damaged disk or a hostile copy may
// leave them. Before the depth limit each of these readers overflowed its thread's stack.
#include <gtest/gtest.h>

#include <functional>

#include "app/model/legacy_project_import.h"
#include "app/model/placement_preferences.h"
#include "app/model/project_store.h"
#include "app/model/saved_projects.h"
#include "app/model/theme_favorites.h"
#include "tests/model/drafts_fixture.h"

namespace vantrel {
namespace {

using namespace test;

// A value nested `depth` levels inside an object that keeps growing after it: the growth is what
// makes the parser of ordered objects copy the value.
QByteArray deepObject(const char* key, int depth) {
  return "{\"" + QByteArray(key) + "\": " + QByteArray(depth, '[') + QByteArray(depth, ']') +
         ", \"b\": 1, \"c\": 2, \"d\": 3, \"e\": 4}";
}

// The failure's sentence, or "ok".
std::string outcome(const std::function<void()>& run) {
  try {
    run();
    return "ok";
  } catch (const Failure& f) {
    return f.what();
  }
}

TEST(DeepFiles, EachReaderTakesATooDeepFileAsItsDamagedCase) {
  const QString ws = homeDir() + "/Documents/vantrel/accounts/deep";
  const int depth = 100000;
  PlacementPreferences prefs(ws + "/preferences");
  const struct {
    const char* what;
    QString file;
    QByteArray text;
    std::function<std::string()> read;
    std::string expected;
  } cases[] = {
      {"project store", ws + "/project.json", deepObject("scenes", depth),
       [&] { return outcome([&] { awaited(ProjectStore(ws).load()); }); }, kUnrecoverableProject},
      {"draft listing", ws + "/project.json", deepObject("version", depth),
       [&] {
         const QList<DraftEntry> drafts = awaited(listDrafts(ws));
         return drafts.size() == 1 ? drafts[0].failure.toStdString() : std::string("not listed");
       },
       kUnrecoverableProject},
      {"older draft import", ws + "/project.json", deepObject("name", depth),
       [&] { return outcome([&] { awaited(importLegacyProject(ws, homeDir() + "/import-target")); }); },
       kUnrecoverableProject},
      {"favourites", ws + "/favorites.json", QByteArray(depth, '[') + QByteArray(depth, ']'),
       [&] { return outcome([&] { awaited(ThemeFavorites::loadFor("deep")); }); }, "Favourite themes could not be read"},
      {"placements", ws + "/preferences/placements.json", deepObject("logo", depth),
       [&] {
         awaited(prefs.load(nullptr));
         return prefs.logo == defaultLogoPlacement() ? "defaults kept" : "changed";
       },
       "defaults kept"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(ws).removeRecursively();
    writeFile(c.file, c.text);
    EXPECT_EQ(c.read(), c.expected);
  }
}

}  // namespace
}  // namespace vantrel
