/*
 * Cross-checks Scene::defaultTextSettings against an independent table. defaultTextSize restates,
 * rule by rule, the expected point size for a theme number and element key. The test compares the
 * two for every theme from −3 to three past the last, over every field key any layout uses plus
 * chosen keys that probe the prefix, suffix and substring rules. The order of rules in
 * defaultTextSize is part of the expectation, since the first rule that matches returns.
 */
#include "app/model/project.h"
#include "tests/model/model_test_util.h"

#include <gtest/gtest.h>

#include <QSet>

namespace vantrel {
namespace {

// Inclusive at both ends: in(t, 101, 103) holds for 101, 102 and 103.
bool in(int theme, int first, int last) { return theme >= first && theme <= last; }

// A theme counts as a festival theme when its design carries a festival backdrop, so the table
// branches on that instead of listing ids.
bool isFestivalTheme(int theme) { return layoutFor(theme).festivalBackdrop.has_value(); }

// An exact, case-sensitive comparison with each candidate; a longer key such as "headlines" does
// not match "headline".
bool isOneOf(const QString& key, std::initializer_list<const char*> keys) {
  for (const char* candidate : keys) {
    if (key == QLatin1String(candidate)) return true;
  }
  return false;
}

// Size of an element by theme group and key; the first rule that matches wins.
double defaultTextSize(int t, const QString& k, bool shorts) {
  const auto is = [&](std::initializer_list<const char*> keys) { return isOneOf(k, keys); };
  const auto starts = [&](const char* prefix) { return k.startsWith(QLatin1String(prefix)); };

  // Theme-specific groups come first, so theme 73's ticker, for example, gets 20 here and never
  // reaches the general ticker rules below.
  if (t == 73) return is({"headline"}) ? 30 : is({"mainBanner"}) ? 28 : is({"ticker"}) ? 20 : 16;
  if (in(t, 101, 103)) {
    if (is({"headline"})) return 30;
    if (is({"weatherMax", "weatherMin", "weatherRain", "weatherMasthead", "weatherNews"})) return 26;
    return is({"weatherSource"}) ? 8 : 15;
  }
  if (in(t, 104, 107)) return is({"headline"}) ? 30 : is({"marketHeading"}) ? 24 : 16;
  if (t == 108) {
    if (is({"weatherMasthead"})) return 40;
    if (is({"weatherNews"})) return 32;
    if (starts("weatherCardValue")) return 28;
    return is({"ticker"}) ? 9 : 18;
  }
  if (in(t, 109, 110)) {
    if (is({"topFiveCount"})) return 40;
    if (starts("topFiveNumber")) return 26;
    if (is({"topFiveHeading", "topFiveNews"})) return 30;
    return is({"ticker"}) ? 8 : 16;
  }
  if (t == 111) return is({"groundReportLabel"}) ? 28 : is({"ticker"}) ? 9 : 20;
  if (t == 112) {
    if (is({"headline"})) return 34;
    if (is({"marketHeading", "marketNews"})) return 30;
    return is({"ticker"}) ? 14 : 16;
  }
  if (in(t, 113, 114)) {
    if (is({"headline"})) return 36;
    if (is({"splitBreaking", "splitNews"})) return 30;
    return is({"splitLocation"}) ? 9 : 16;
  }
  if (t == 115) return is({"headline"}) ? 21 : is({"interviewLabel"}) ? 18 : is({"interviewGuest"}) ? 14 : 12;
  if (t == 116) {
    if (is({"headline"})) return 25;
    if (is({"ticker"})) return 26;
    if (is({"reportProgramme"})) return 23;
    return is({"reportUpdate"}) ? 18 : 12;
  }
  if (in(t, 117, 119)) return is({"headline"}) ? 30 : is({"entHeading"}) ? 27 : is({"entSummary"}) ? 15 : 13;
  if (t == 120) {
    if (is({"headline"})) return 32;
    if (is({"nationalHeading"})) return 26;
    if (is({"nationalTagline"})) return 21;
    return is({"ticker"}) ? 14 : 18;
  }
  if (t == 121) {
    if (is({"headline"})) return 32;
    if (is({"reelLabel"})) return 23;
    if (is({"ticker"})) return 22;
    return is({"adLabel"}) ? 10 : 16;
  }
  if (t == 122 || t == 124) return is({"headline"}) ? 25 : is({"ticker"}) ? 11 : 13;
  if (t == 123) return is({"headline"}) ? 32 : is({"reelLabel"}) ? 27 : is({"ticker"}) ? 18 : 17;
  if (t == 125) return is({"headline"}) ? 34 : is({"reelHeading"}) ? 30 : is({"ticker"}) ? 13 : 16;
  if (in(t, 126, 129)) {
    // Within 126–129 only theme 128 has the larger headline: 40 against 29.
    if (is({"headline"})) return t == 128 ? 40 : 29;
    if (is({"deskHeading"})) return 28;
    if (is({"deskSummary"})) return 17;
    return is({"ticker"}) ? 14 : 13;
  }
  if (t == 130) {
    if (is({"headline"})) return 36;
    if (is({"liveBreaking", "liveNews"})) return 34;
    if (is({"liveBadge"})) return 30;
    if (is({"liveLabel"})) return 25;
    if (is({"liveSummary"})) return 19;
    if (is({"ticker"})) return 18;
    return is({"sponsor"}) ? 23 : 13;
  }
  if (t == 131) {
    if (is({"headline"})) return 32;
    if (is({"silverBreaking", "silverNews"})) return 33;
    if (is({"silverBrand", "silverEdition"})) return 30;
    if (is({"silverLive"})) return 20;
    if (is({"ticker"})) return 14;
    return is({"silverTopics"}) ? 15 : 17;
  }
  if (in(t, 132, 135)) {
    if (is({"categoryHeading", "categoryNews"})) return 30;
    return is({"headline"}) ? 22 : is({"ticker"}) ? 14 : 12;
  }
  if (in(t, 136, 139)) return is({"headline"}) ? 35 : is({"deskTitle", "deskNews"}) ? 30 : is({"ticker"}) ? 14 : 13;
  if (in(t, 140, 141)) {
    if (is({"headline"})) return 36;
    if (is({"leadHeading", "leadNews"})) return 30;
    if (is({"leadSummary"})) return 20;
    return is({"ticker"}) ? 14 : 13;
  }
  if (in(t, 142, 143)) {
    if (is({"headline"})) return 48;
    if (is({"flashHeading", "flashNews"})) return 34;
    return is({"ticker"}) ? 14 : 15;
  }

  // Every other theme, step by step.
  if (is({"ticker"}) && (t == 10 || t == 77 || in(t, 84, 86))) return 14;
  if (isFestivalTheme(t)) return is({"festivalBanner"}) ? 32 : is({"headline"}) ? 25 : is({"ticker"}) ? 11 : 10;
  if (in(t, 66, 69)) {
    if (starts("sportsScore")) return 30;
    if (is({"sportsBanner"})) return 22;
    if (is({"headline"})) return 23;
    if (is({"sportsStatus"})) return 11;
    return starts("sportsTeam") ? 15 : 11;
  }
  if (in(t, 70, 71)) {
    if (starts("sportsScore")) return 42;
    if (is({"sportsBanner"})) return 21;
    if (starts("sportsTeam")) return 19;
    if (is({"headline"})) return 17;
    return starts("cricket") ? 14 : 11;
  }
  if (in(t, 40, 41) && is({"advertiserTag"})) return 15;
  // This block has no fallback return: any other key of themes 33–34 continues to the general
  // rules below, and the same holds for themes 29–31.
  if (in(t, 33, 34)) {
    if (is({"headline"})) return 38;
    if (is({"dualBanner"})) return 24;
    if (is({"reelDetail"})) return 18;
  }
  if (t == 37) {
    if (starts("electionSeats")) return 64;
    if (is({"electionTitle"})) return 48;
    if (is({"electionSubtitle"})) return 38;
    if (starts("electionParty")) return 22;
    if (is({"electionState"})) return 20;
    if (is({"electionTime"})) return 18;
    if (is({"electionTotal"})) return 13;
    return is({"headline"}) ? 16 : 11;
  }
  if (t == 38) {
    // Theme 38 matches "Seats" anywhere in the key, so "xSeatsY" gets 30; any key ending in
    // "Total", such as "xTotal", gets 18.
    if (k.contains(QLatin1String("Seats"))) return 30;
    if (is({"headline"})) return 26;
    if (is({"resultBanner"})) return 19;
    return k.endsWith(QLatin1String("Total")) ? 18 : 11;
  }
  if (t == 39) return is({"headline"}) ? 26 : is({"mainBanner"}) ? 25 : is({"storyLabel"}) ? 18 : 11;
  if (in(t, 29, 31)) {
    if (is({"ticker"})) return 14;
    if (is({"headline"})) return 28;
  }
  if (is({"reelDetail"})) return 14;
  if (is({"dualBanner"})) return 16;
  if (starts("frameLabel")) return 11;
  if (is({"storyLabel"})) return 13;
  if (is({"credit"})) return 9;
  // A key starting with "state" gets 18 if it also contains "Seats" ("stateSeats") and 12
  // otherwise ("state").
  if (starts("state")) return k.contains(QLatin1String("Seats")) ? 18 : 12;
  if (is({"sponsor"})) return 10;
  if (is({"mainBanner"})) return 24;
  if (is({"newsBadge"})) return 18;
  if (is({"cityName", "reporterName"})) return 12;
  if (is({"bannerTop", "bannerBottom"})) return 28;
  if (is({"bulletinLabel"})) return 16;
  if (is({"headline"}) && t == 19) return 16;
  if (is({"breakingLabel"})) return 22;
  if (is({"ticker"})) return 11;
  if (is({"fullName"})) return 9;
  if (is({"contact"})) return 10;
  // From here on only the exact key "headline" remains; every other unmatched key, including ""
  // and "tickerX", gets 14.
  if (!is({"headline"})) return 14;
  // Headline sizes by theme: 14 for themes 0–14, 22 for a shorts theme from 15 up, and otherwise
  // 28 for theme 15 and 26 for the rest.
  if (in(t, 0, 14)) return 14;
  if (shorts && t >= 15) return 22;
  return t == 15 ? 28 : 26;
}

// Keys are gathered into a set, so a key that many themes use is compared once per theme. Only the
// theme number changes per round: the scene always starts from fixedScene(0), and isShorts is read
// after the theme is set.
TEST(TextSizeTable, EveryThemeAndElementAsBefore) {
  QSet<QString> keys{"headline", "ticker", "newsBadge", "cityName", "reporterName", "bannerTop", "bannerBottom",
                     "bulletinLabel", "fullName", "contact", "channelName", "logo", "stateSeats", "xSeatsY", "xTotal",
                     "Total", "state", "sportsScore", "cricket", "frameLabel", "weatherCardValue", "topFiveNumber",
                     "electionSeats", "electionParty", "", "headlines", "tickerX"};
  for (int id = 0; id < kThemeCount; ++id)
    for (const LayoutField& f : layoutFor(id).fields) keys.insert(f.key);
  for (const ThemeLayout& l : baseThemeLayouts())
    for (const LayoutField& f : l.fields) keys.insert(f.key);
  int compared = 0;
  for (int theme = -3; theme < kThemeCount + 3; ++theme) {
    Scene scene = test::fixedScene(0);
    scene.theme = theme;
    for (const QString& key : keys) {
      EXPECT_EQ(scene.defaultTextSettings(key).size, defaultTextSize(theme, key, scene.isShorts()))
          << theme << ' ' << key.toStdString();
      ++compared;
    }
  }
  // A floor on the number of comparisons catches the key set or the theme loop silently shrinking.
  EXPECT_GT(compared, 144 * 250);
}

}  // namespace
}  // namespace vantrel
