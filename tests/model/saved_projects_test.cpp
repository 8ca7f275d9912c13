#include "app/model/saved_projects.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "tests/model/drafts_fixture.h"

namespace vantrel {
namespace {

using namespace test;
namespace sp = savedprojects;

QDateTime local(int year, int month, int day, int hour = 12) {
  return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

DraftEntry entryAt(const QString& path, const QDateTime& modified, bool current = false) {
  return DraftEntry{current, modified, path, Project(), {}, {}};
}

TEST(SavedProjectRules, MonthKeysLabelsAndTheFilter) {
  const struct {
    QDateTime time;
    const char* key;
    const char* label;
  } months[] = {
      {local(2025, 3, 1, 0), "2025-03", "March 2025"},
      {local(2025, 12, 31, 23), "2025-12", "December 2025"},
  };
  for (const auto& m : months) {
    EXPECT_EQ(sp::monthKey(m.time), m.key);
    EXPECT_EQ(sp::monthLabel(m.key), m.label) << m.key;
  }
  // A time given in another zone counts in local time.
  const QDateTime utc(QDate(2025, 3, 31), QTime(23, 30), Qt::UTC);
  EXPECT_EQ(sp::monthKey(utc), sp::monthKey(utc.toLocalTime()));

  // Distinct months, newest first, across years (a text sort would put 2024-11 after 2025-02).
  const QList<DraftEntry> entries{entryAt("a", local(2025, 2, 1)), entryAt("b", local(2024, 11, 3)),
                                  entryAt("c", local(2025, 2, 20)), entryAt("d", local(2025, 10, 1))};
  EXPECT_EQ(sp::monthKeys(entries), (QStringList{"2025-10", "2025-02", "2024-11"}));

  const struct {
    std::optional<QString> chosen;
    std::optional<QString> effective;
    QStringList visible;
  } filters[] = {
      {std::nullopt, std::nullopt, {"a", "b", "c", "d"}},
      {QString("2025-02"), QString("2025-02"), {"a", "c"}},
      {QString("2023-01"), std::nullopt, {"a", "b", "c", "d"}},  // a month no draft has any more: all months
  };
  for (const auto& f : filters) {
    EXPECT_EQ(sp::effectiveMonth(f.chosen, entries), f.effective);
    QStringList paths;
    for (const DraftEntry& e : sp::visibleEntries(entries, f.chosen)) paths.push_back(e.path);
    EXPECT_EQ(paths, f.visible);
  }
}

TEST(SavedProjectRules, Sentences) {
  EXPECT_EQ(sp::deleteQuestion(1), "Delete 1 draft?");
  EXPECT_EQ(sp::deleteQuestion(2), "Delete 2 drafts?");
  const struct {
    DraftDeletionResult result;
    const char* text;
  } deleted[] = {
      {{1, 314573, false}, "1 draft deleted · 0.3 MB freed"},
      {{3, 0, false}, "3 drafts deleted · 0.0 MB freed"},
      {{2, 5 * 1048576 + 10000, true},
       "2 drafts deleted · 5.0 MB freed. Some media was kept because its references could not be checked."},
  };
  for (const auto& d : deleted) EXPECT_EQ(sp::deletedMessage(d.result), d.text);

  // The length is the sum of the parts' lengths, rounded half away from zero: a part of clips
  // lasts their sum, a two-frame part its longer frame, a voice longer than the media its voice.
  const auto clip = [](double seconds) {
    Clip c;
    c.path = "/a.jpg";
    c.seconds = seconds;
    return c;
  };
  const Scene clips(Scene::Args{.theme = 0, .clips = {clip(4), clip(4)}});                   // 8 s
  const Scene frames(Scene::Args{.theme = 1, .leftFrame = clip(3), .rightFrame = clip(6.5)});  // 6.5 s
  Scene voice(Scene::Args{.theme = 0, .clips = {clip(1)}});
  voice.content.set(QStringLiteral("voiceSeconds"), QStringLiteral("2.5"));  // 2.5 s
  const struct {
    std::vector<Scene> parts;
    const char* text;
  } lengths[] = {
      {{clips, frames, voice}, "3 scenes · 17 sec"},
      {{voice}, "1 scene · 3 sec"},
      {{clips, voice}, "2 scenes · 11 sec"},
      {{frames, frames}, "2 scenes · 13 sec"},
      {{Scene(Scene::Args{.theme = 0, .clips = {clip(20.49)}})}, "1 scene · 20 sec"},
  };
  for (const auto& l : lengths) {
    SCOPED_TRACE(l.text);
    EXPECT_EQ(sp::details(Project(Project::Args{.scenes = l.parts})), QString::fromUtf8(l.text));
  }
}

}  // namespace
}  // namespace vantrel
