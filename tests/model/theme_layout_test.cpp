/*
 * Tests the theme layout table: the 144 base rows, the effective rows that layoutFor returns, and
 * the JSON form of a row. layoutFor clamps out-of-range ids to the first or last row and returns
 * the festival redesign for the 31 ids in kFestival, with the base row for every other id. Small
 * helpers turn range strings like "17-19" into id sets, collect the ids whose base or effective
 * row passes a predicate, find a field by key and tally shared values. Most tests pin exact
 * counts, so editing any row, field or panel changes at least one expected number here.
 */
#include "app/model/theme_layout.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>

// Readable failure messages for lists of keys.
void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

namespace vantrel {
namespace {

// "5, 17-19" -> {5, 17, 18, 19}
std::set<int> ids(const std::string& list) {
  // Parses a comma-separated list of ids and inclusive ranges. For "5, 17-19", the part "5" has no
  // dash, so from = to = 5. The part " 17-19" gives stoi(" 17") = 17, since stoi skips leading
  // spaces, and stoi("19") = 19, which yields {5, 17, 18, 19}. An empty string gives an empty set,
  // a range with to < from adds nothing, and a part that is not a number makes stoi throw.
  std::set<int> out;
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find(',', pos);
    // The last part has no comma after it, so it runs to the end of the string.
    if (end == std::string::npos) end = list.size();
    const std::string part = list.substr(pos, end - pos);
    const size_t dash = part.find('-');
    const int from = std::stoi(part.substr(0, dash));
    // With no dash, substr(0, npos) above took the whole part, so a single id becomes a
    // one-element range.
    const int to = dash == std::string::npos ? from : std::stoi(part.substr(dash + 1));
    for (int i = from; i <= to; ++i) out.insert(i);
    // Skips the comma. After the last part, end equals size, so pos goes past the end and the loop
    // stops.
    pos = end + 1;
  }
  return out;
}

// Reads the raw base row by index, with no clamping and no festival substitution.
// LookupClampsAndSharesRecords uses this to show how layoutFor differs.
const ThemeLayout& base(int id) { return baseThemeLayouts().at(id); }

// Returns a sorted set, so comparisons with ids(...) do not depend on the order in which rows
// pass.
std::set<int> baseRowsWhere(const std::function<bool(const ThemeLayout&)>& test) {
  std::set<int> out;
  for (int id = 0; id < kThemeCount; ++id)
    if (test(base(id))) out.insert(id);
  return out;
}

// Same scan over layoutFor, so festival ids are judged by their redesign rather than by their base
// row.
std::set<int> effectiveRowsWhere(const std::function<bool(const ThemeLayout&)>& test) {
  std::set<int> out;
  for (int id = 0; id < kThemeCount; ++id)
    if (test(layoutFor(id))) out.insert(id);
  return out;
}

// Returns the first field with this key, or nullptr if there is none. The pointer points into the
// row's field vector. Keys are unique within a row (checked in
// EverythingLiesInsideTheFrameAndHasArea), so the first match is the only one.
const LayoutField* fieldOf(const ThemeLayout& l, const QString& key) {
  for (const LayoutField& f : l.fields)
    if (f.key == key) return &f;
  return nullptr;
}

// 2 + 24 + 5 = 31 ids, the same as the size of festivalRedesigns checked in
// LookupClampsAndSharesRecords.
const std::set<int> kFestival = ids("11-12,42-65,90-94");

// Landscape is not listed. It is whatever remains: 144 − 38 portrait − 16 square = 90.
TEST(ThemeLayoutTable, AspectsAndMediaSlotsOfEveryId) {
  const auto portrait = ids("5-6,17-18,26-28,32-37,54,56,58,60,62,64,68-70,80-82,84-86,88,90-91,97-98,121-125");
  const auto square = ids("7,11-12,42-53,87");
  const auto none = ids("15-16,19-21,25,33-34,37,70-71,109-110,142-143");
  const auto two = ids("1-2,6,14,29-32,38,67,74,78-79,83,94,97-99,115-116");
  // These size checks catch a typo in the range strings before they are used as expectations.
  EXPECT_EQ(portrait.size(), 38u);
  EXPECT_EQ(square.size(), 16u);
  // Runs the same checks on base and effective rows, so the festival redesigns must keep each
  // theme's aspect and media-slot count.
  for (auto rows : {&baseRowsWhere, &effectiveRowsWhere}) {
    EXPECT_EQ((*rows)([](const ThemeLayout& l) { return l.aspect == kAspectPortrait; }), portrait);
    EXPECT_EQ((*rows)([](const ThemeLayout& l) { return l.aspect == kAspectSquare; }), square);
    EXPECT_EQ((*rows)([](const ThemeLayout& l) { return l.aspect == kAspectLandscape; }).size(), 90u);
    EXPECT_EQ((*rows)([](const ThemeLayout& l) { return l.media.empty(); }), none);
    EXPECT_EQ((*rows)([](const ThemeLayout& l) { return l.media.size() == 2; }), two);
    // No row, base or effective, has more than two media slots.
    EXPECT_EQ((*rows)([](const ThemeLayout& l) { return l.media.size() > 2; }), std::set<int>{});
  }
  // Exact equality on doubles: every row compares against these same constants, so changing their
  // spelling shows up here first.
  EXPECT_EQ(kAspectLandscape, 1.7777777777777777);
  EXPECT_EQ(kAspectPortrait, 0.5625);
}

// Each key prefix maps to the exact ids whose base rows carry a field starting with it. Matching
// is by prefix, so "sponsor" also catches sponsorRight. Case matters, so "report" does not catch
// groundReportLabel.
TEST(ThemeLayoutTable, KeyFamiliesBelongToTheirThemes) {
  const std::vector<std::pair<std::string, std::string>> families = {
      {"sponsor", "0,3,4,8-10,40,41,75,76,95,100,121,126,127,129-139"},
      {"festival", "11,12,42-65,90-94"},
      {"result", "13,38"},
      {"breaking", "15,95,96"},
      {"mainBanner", "19-21,24,39,73,75,76,78"},
      {"status", "20"},
      {"detail", "21-24"},
      {"state", "25,38"},
      {"story", "26-28,33,39,78,79"},
      {"credit", "26-28,36"},
      {"dualBanner", "29-36"},
      {"frameLabel", "32"},
      {"reel", "34,81,82,121-125"},
      {"election", "37"},
      {"advertiser", "40,41,75,76"},
      {"sports", "66-71"},
      {"cricket", "70,71"},
      {"speakerWebsite", "72"},
      {"live", "74,130"},
      {"coverageLabel", "74"},
      {"profile", "77"},
      {"fact", "77"},
      {"programme", "78,79"},
      {"sidebar", "79"},
      {"footageCredit", "83"},
      {"photoCaption", "84,85"},
      {"social", "87-89"},
      {"eventDetails", "91"},
      {"report", "96,116"},
      {"newsMasthead", "97-99"},
      {"bulletinNumber", "99"},
      {"weather", "101-103,108"},
      {"market", "104-107,112"},
      {"topFive", "109,110"},
      {"groundReport", "111"},
      {"split", "113,114"},
      {"interview", "115"},
      {"ent", "117-119"},
      {"national", "120"},
      {"adLabel", "121"},
      {"desk", "126-129,136-139"},
      {"silver", "131"},
      {"category", "132-135"},
      {"lead", "140,141"},
      {"flash", "142,143"},
  };
  // Collects every key that some prefix matched. The loop at the end then requires that every key
  // in the table is covered, so a new key with an unlisted prefix fails.
  QSet<QString> covered;
  for (const auto& [word, list] : families) {
    const QString prefix = QString::fromStdString(word);
    // Base rows only. The festival keys are checked against the table before redesigns replace
    // them.
    const auto carriers = baseRowsWhere([&](const ThemeLayout& l) {
      return std::any_of(l.fields.begin(), l.fields.end(), [&](const LayoutField& f) { return f.key.startsWith(prefix); });
    });
    EXPECT_EQ(carriers, ids(list)) << word;
    for (const ThemeLayout& l : baseThemeLayouts())
      for (const LayoutField& f : l.fields)
        if (f.key.startsWith(prefix)) covered.insert(f.key);
  }
  // Runs after all families are collected, because one key may be matched by a prefix listed
  // later.
  for (const ThemeLayout& l : baseThemeLayouts())
    for (const LayoutField& f : l.fields) EXPECT_TRUE(covered.contains(f.key)) << f.key.toStdString();
}

// Pins the full key vocabulary and the order in which each key first appears while walking the
// base rows by id.
TEST(ThemeLayoutTable, AllFieldKeysInOrderOfFirstUse) {
  const QStringList expected = QStringLiteral(
      "sponsor, sponsorRight, festivalBanner, festivalDetail, festivalSender, result1, result2, result3, "
      "breakingLabel, mainBanner, status, detail, state1Name, state1Total, state1Party0, state1Seats0, state1Party1, "
      "state1Seats1, state1Party2, state1Seats2, state1Party3, state1Seats3, state2Name, state2Total, state2Party0, "
      "state2Seats0, state2Party1, state2Seats1, state2Party2, state2Seats2, state2Party3, state2Seats3, storyLabel, "
      "credit, dualBanner, frameLabel1, frameLabel2, reelDetail, electionState, electionTitle, electionSubtitle, "
      "electionTime, electionTotal, electionParty0, electionSeats0, electionParty1, electionSeats1, electionParty2, "
      "electionSeats2, electionParty3, electionSeats3, resultBanner, advertiserTag, sportsBanner, sportsTeamA, "
      "sportsScoreA, sportsTeamB, sportsScoreB, sportsStatus, cricketOversA, cricketOversB, cricketTarget, "
      "cricketEquation, speakerWebsite, liveTag, coverageLabel, advertiserContact, profileTitle, factLeftTop, "
      "factLeftBottom, factRightTop, factRightBottom, profileFooter, storyDetail, programmeTitle, programmeBadge, "
      "sidebarTop, sidebarBottom, storySource, reelSummary, reelTopic, footageCredit, photoCaption, socialTag, "
      "socialAuthor, socialHandle, socialAction, festivalSubheading, eventDetails, festivalWish, breakingHeading, "
      "reportLabel, reportDetail, newsMasthead, bulletinNumber, weatherMasthead, weatherNews, weatherTagline, "
      "weatherBadge, weatherLocation, weatherSummary, weatherMaxLabel, weatherMax, weatherMinLabel, weatherMin, "
      "weatherRainLabel, weatherRain, weatherSource, weatherBreaking, weatherDate, weatherAlert, marketHeading, "
      "marketBadge, marketSummary, marketCompany, marketPrice, marketChange, marketReasons, marketReason0, "
      "marketReason1, marketReason2, marketReason3, marketSENSEXLabel, marketSENSEXValue, marketSENSEXChange, "
      "marketNIFTY50Label, marketNIFTY50Value, marketNIFTY50Change, marketIndex0Name, marketIndex0Value, "
      "marketIndex0Change, marketIndex1Name, marketIndex1Value, marketIndex1Change, marketIndex2Name, "
      "marketIndex2Value, marketIndex2Change, marketIndex3Name, marketIndex3Value, marketIndex3Change, marketTagline, "
      "marketQuote, marketExpert, marketAttribution, marketPoints, marketPoint0, marketPoint1, marketPoint2, "
      "marketPoint3, marketNote, weatherCardLabel0, weatherCardValue0, weatherCardLabel1, weatherCardValue1, "
      "weatherCardLabel2, weatherCardValue2, topFiveHeading, topFiveCount, topFiveNews, topFiveSide, topFiveNumber0, "
      "topFiveStory0, topFiveNumber1, topFiveStory1, topFiveNumber2, topFiveStory2, topFiveNumber3, topFiveStory3, "
      "topFiveNumber4, topFiveStory4, groundReportLabel, groundReportLocation, marketNews, marketSection, marketLive, "
      "marketLocation, marketTime, splitBreaking, splitNews, splitLocation, splitSummary, splitUpdate, splitTime, "
      "interviewLabel, interviewGuest, interviewChannel, interviewUpdate, reportProgramme, reportLocation, "
      "reportUpdate, entHeading, entSummary, entLabel, nationalHeading, nationalSubheading, nationalTagline, "
      "nationalLive, nationalBadge, nationalSummary, nationalLocation, nationalTicker, reelLabel, reelLocation, "
      "adLabel, reelLive, reelHeading, reelBadge, deskHeading, deskTagline, deskSummary, deskBadge, deskTime, "
      "liveBreaking, liveNews, liveTagline, liveBadge, liveLocation, liveLabel, liveSummary, liveTime, liveTop, "
      "liveTopics, silverBrand, silverEdition, silverTagline, silverPromise, silverLive, silverBreaking, silverNews, "
      "silverLocation, silverTopics, silverTop, categoryHeading, categoryNews, categoryLive, categoryTicker, "
      "deskTitle, deskNews, deskLive, deskTickerLabel, leadHeading, leadNews, leadLive, leadSummary, leadTicker, "
      "flashHeading, flashNews, flashLive, flashTicker").split(QStringLiteral(", "));
  // Guards the split. A missing ", " would merge two keys and shift every later comparison.
  ASSERT_EQ(expected.size(), 249);
  QStringList firstUse;
  for (const ThemeLayout& l : baseThemeLayouts())
    for (const LayoutField& f : l.fields)
      if (!firstUse.contains(f.key)) firstUse.append(f.key);
  EXPECT_EQ(firstUse, expected);

  // A set over the effective rows, so order is ignored here and only the vocabulary is counted.
  QSet<QString> effective;
  for (int id = 0; id < kThemeCount; ++id)
    for (const LayoutField& f : layoutFor(id).fields) effective.insert(f.key);
  // 246 against the 249 base keys. The three keys checked next appear in no effective row once the
  // festival redesigns replace their base rows.
  EXPECT_EQ(effective.size(), 246);
  for (const char* gone : {"festivalSubheading", "eventDetails", "festivalWish"})
    EXPECT_FALSE(effective.contains(QString::fromUtf8(gone))) << gone;
}

// Rows 1–3 are built by editing copies of row 0 and row 1, so only the members that differ are
// written out.
TEST(ThemeLayoutTable, RowsGivenInFullAreExact) {
  const Json row0 = Json::parse(R"({
    "color": 4291768379, "backgroundAsset": null, "ticker": [0.0, 0.93, 1.0, 0.07],
    "tickerColor": 4294967295, "tickerTextColor": 4278190080, "titleTextColor": 4294967295,
    "aspect": 1.7777777777777777, "media": [[0.245, 0.17, 0.51, 0.53]], "title": [0.03, 0.72, 0.94, 0.16],
    "panels": [{"rect": [0.03, 0.17, 0.2, 0.53], "color": 4291768379},
               {"rect": [0.77, 0.17, 0.2, 0.53], "color": 4291768379}],
    "fields": [{"key": "sponsor", "label": "Left advertisement · portrait", "default": "LEFT AD",
                "rect": [0.03, 0.17, 0.2, 0.53], "color": 4294967295},
               {"key": "sponsorRight", "label": "Right advertisement · portrait", "default": "RIGHT AD",
                "rect": [0.77, 0.17, 0.2, 0.53], "color": 4294967295}],
    "transparentTitle": false, "center": false})");
  // Row 0's panels have only rect and color, so toJson must leave out radius, gradient and
  // foreground when they are unset or false.
  EXPECT_EQ(layoutFor(0).toJson(), row0);

  // Row 1 keeps row 0's ticker, title and flags, but has two media slots and no panels or fields.
  Json row1 = row0;
  row1["color"] = 0xFF285BC0u;
  row1["media"] = Json::parse("[[0.03, 0.19, 0.45, 0.51], [0.52, 0.19, 0.45, 0.51]]");
  row1["panels"] = Json::array();
  row1["fields"] = Json::array();
  EXPECT_EQ(layoutFor(1).toJson(), row1);
  Json row2 = row1;
  row2["color"] = 0xFF087E86u;
  row2["media"] = Json::parse("[[0.03, 0.17, 0.94, 0.53], [0.67, 0.4, 0.28, 0.3]]");
  EXPECT_EQ(layoutFor(2).toJson(), row2);
  Json row3 = row0;
  row3["color"] = 0xFFD34532u;
  // Iterates by reference, so every panel of the copy takes the new colour.
  for (auto& p : row3["panels"]) p["color"] = 0xFFD34532u;
  EXPECT_EQ(layoutFor(3).toJson(), row3);

  // A row with no media slots: the title fills most of the frame, and transparentTitle and center
  // are both set.
  const Json row15 = Json::parse(R"({
    "color": 4290314268, "backgroundAsset": null, "ticker": [0.0, 0.93, 1.0, 0.07],
    "tickerColor": 4294967295, "tickerTextColor": 4278190080, "titleTextColor": 4294967295,
    "aspect": 1.7777777777777777, "media": [], "title": [0.09, 0.26, 0.82, 0.53],
    "panels": [{"rect": [0.065, 0.21, 0.87, 0.012], "color": 4294956091},
               {"rect": [0.065, 0.85, 0.87, 0.012], "color": 4294956091},
               {"rect": [0.065, 0.21, 0.007, 0.65], "color": 4294956091},
               {"rect": [0.928, 0.21, 0.007, 0.65], "color": 4294956091},
               {"rect": [0.065, 0.045, 0.77, 0.15], "color": 4294958898}],
    "fields": [{"key": "breakingLabel", "label": "Breaking banner", "default": "BREAKING NEWS",
                "rect": [0.08, 0.045, 0.74, 0.15], "color": 4279571733}],
    "transparentTitle": true, "center": true})");
  EXPECT_EQ(layoutFor(15).toJson(), row15);

  // Shows the optional panel members that toJson writes only when present: radius, a two-stop
  // gradient and foreground.
  const Json row111 = Json::parse(R"({
    "color": 4294441210, "backgroundAsset": null, "ticker": [0.0, 0.965, 1.0, 0.035],
    "tickerColor": 4289265680, "tickerTextColor": 4294967295, "titleTextColor": 4278785062,
    "aspect": 1.7777777777777777, "media": [[0.0, 0.0, 1.0, 1.0]], "title": [0.025, 0.855, 0.95, 0.105],
    "panels": [{"rect": [0.035, 0.6, 0.4, 0.135], "color": 4291690515, "radius": 3.0,
                "gradient": [4294052896, 4289003531], "foreground": true},
               {"rect": [0.035, 0.735, 0.4, 0.105], "color": 4294572796, "foreground": true}],
    "fields": [{"key": "groundReportLabel", "label": "Report label", "default": "ग्राउंड रिपोर्ट",
                "rect": [0.055, 0.61, 0.36, 0.11], "color": 4294967295},
               {"key": "groundReportLocation", "label": "City / state", "default": "आपका शहर, आपका राज्य",
                "rect": [0.055, 0.748, 0.36, 0.075], "color": 4279244839}],
    "transparentTitle": false, "center": false})");
  EXPECT_EQ(layoutFor(111).toJson(), row111);

  // One of the three rows with a backgroundAsset, and one whose ticker does not span the full
  // width.
  const Json row142 = Json::parse(R"({
    "color": 4292214806, "backgroundAsset": "assets/backgrounds/news-red.webp",
    "ticker": [0.24, 0.82, 0.735, 0.11], "tickerColor": 4294309882, "tickerTextColor": 4279247928,
    "titleTextColor": 4294967295, "aspect": 1.7777777777777777, "media": [], "title": [0.115, 0.28, 0.77, 0.405],
    "panels": [{"rect": [0.085, 0.045, 0.445, 0.14], "color": 4292214806, "gradient": [4281925639, 4292214806]},
               {"rect": [0.53, 0.045, 0.245, 0.14], "color": 4294956074},
               {"rect": [0.79, 0.06, 0.09, 0.07], "color": 4292542487},
               {"rect": [0.07, 0.245, 0.86, 0.495], "color": 3424911365},
               {"rect": [0.1, 0.746, 0.8, 0.006], "color": 4294950184},
               {"rect": [0.025, 0.82, 0.215, 0.11], "color": 4292214806},
               {"rect": [0.04, 0.045, 0.012, 0.14], "color": 4294950184}],
    "fields": [{"key": "flashHeading", "label": "Programme heading", "default": "BREAKING",
                "rect": [0.105, 0.056, 0.405, 0.115], "color": 4294967295},
               {"key": "flashNews", "label": "News label", "default": "NEWS",
                "rect": [0.55, 0.056, 0.205, 0.115], "color": 4279244832},
               {"key": "flashLive", "label": "Live badge", "default": "● LIVE",
                "rect": [0.8, 0.068, 0.07, 0.05], "color": 4294967295},
               {"key": "flashTicker", "label": "Ticker label", "default": "ताज़ा खबरें",
                "rect": [0.04, 0.847, 0.185, 0.055], "color": 4294967295}],
    "transparentTitle": true, "center": true})");
  EXPECT_EQ(layoutFor(142).toJson(), row142);
}

// Rebuilds row 37's 63 panels with arithmetic, so the table must hold exactly these computed
// values.
TEST(ThemeLayoutTable, ElectionReelRowIsExact) {
  const ThemeLayout& l = layoutFor(37);
  EXPECT_EQ(l.color, 0xFFF5F5F2u);
  EXPECT_EQ(l.aspect, kAspectPortrait);
  EXPECT_EQ(l.ticker, (Rect{0.03, 0.947, 0.94, 0.033}));
  EXPECT_EQ(l.tickerColor, 0xFFBD0814u);
  EXPECT_EQ(l.tickerTextColor, 0xFFFFFFFFu);
  EXPECT_EQ(l.titleTextColor, 0xFF262626u);
  EXPECT_EQ(l.title, (Rect{0.06, 0.865, 0.88, 0.047}));
  EXPECT_TRUE(l.center);
  EXPECT_TRUE(l.transparentTitle);
  EXPECT_TRUE(l.media.empty());
  EXPECT_FALSE(l.backgroundAsset);

  std::vector<LayoutPanel> panels;
  // Every panel here is flat and behind the content: no gradient and foreground false, with the
  // radius optional.
  auto add = [&](Rect r, uint32_t c, std::optional<double> radius = std::nullopt) {
    panels.push_back({r, c, radius, {}, false});
  };
  add({0, 0, 1, 1}, 0xFFF5F5F2);
  add({0, 0, 0.015, 1}, 0xFFCF0814);
  add({0.985, 0, 0.015, 1}, 0xFFCF0814);
  // Vertical rules at x = 0.05·k, from 0.05 to 0.95.
  for (int k = 1; k <= 19; ++k) add({0.05 * k, 0, 0.001, 1}, 0xFFE9E9E6);
  // Horizontal rules at y = k/32, giving 31 lines between the top and bottom edges.
  for (int k = 1; k <= 31; ++k) add({0, k / 32.0, 1, 0.0006}, 0xFFE9E9E6);
  add({0.17, 0.105, 0.66, 0.045}, 0xFFBC0712, 4);
  add({0.32, 0.335, 0.36, 0.032}, 0xFFFFDD27, 3);
  const Rect cards[] = {{0.065, 0.39, 0.415, 0.222}, {0.52, 0.39, 0.415, 0.222}, {0.065, 0.63, 0.415, 0.222},
                        {0.52, 0.63, 0.415, 0.222}};
  const uint32_t fills[] = {0xFFF09B0A, 0xFFB90042, 0xFFDF0712, 0xFF242424};
  // Each card gets an inset plate. For the first card, the plate starts at 0.065 + 0.025 = 0.09
  // and 0.39 + 0.015 = 0.405.
  for (int k = 0; k < 4; ++k) {
    add(cards[k], fills[k], 7);
    add({cards[k].x + 0.025, cards[k].y + 0.015, 0.365, 0.044}, 0xFFFCFCF8, 3);
  }
  // 1 background + 2 side bars + 19 vertical + 31 horizontal + 2 bars + 4 × 2 card panels = 63.
  ASSERT_EQ(panels.size(), 63u);
  EXPECT_EQ(l.panels, panels);

  // Listed in row order. The comparison is by vector, so reordering the fields also fails.
  const std::vector<LayoutField> fields = {
      {"electionState", "State name", "STATE NAME", {0.19, 0.108, 0.62, 0.037}, 0xFFFFFFFF},
      {"electionTitle", "Election heading", "ELECTION", {0.055, 0.155, 0.89, 0.087}, 0xFFC20812},
      {"electionSubtitle", "Results heading", "RESULTS", {0.14, 0.24, 0.72, 0.067}, 0xFF141414},
      {"electionTime", "Update time", "TRENDS @ 11:00 AM", {0.08, 0.305, 0.84, 0.032}, 0xFF16359C},
      {"electionTotal", "Total seats", "TOTAL · 234", {0.33, 0.336, 0.34, 0.029}, 0xFF161616},
      {"electionParty0", "Party 1 name", "PARTY A", {0.1, 0.408, 0.345, 0.036}, 0xFF151515},
      {"electionSeats0", "Party 1 seats", "00", {0.09, 0.456, 0.365, 0.14}, 0xFFFFFFFF},
      {"electionParty1", "Party 2 name", "PARTY B", {0.555, 0.408, 0.345, 0.036}, 0xFF151515},
      {"electionSeats1", "Party 2 seats", "00", {0.545, 0.456, 0.365, 0.14}, 0xFFFFFFFF},
      {"electionParty2", "Party 3 name", "PARTY C", {0.1, 0.648, 0.345, 0.036}, 0xFF151515},
      {"electionSeats2", "Party 3 seats", "00", {0.09, 0.696, 0.365, 0.14}, 0xFFFFFFFF},
      {"electionParty3", "Party 4 name", "OTHERS", {0.555, 0.648, 0.345, 0.036}, 0xFF151515},
      {"electionSeats3", "Party 4 seats", "00", {0.545, 0.696, 0.365, 0.14}, 0xFFFFFFFF},
  };
  EXPECT_EQ(l.fields, fields);
}

// center stays at 81 in both views, but transparentTitle rises from 99 to 104. The redesigns set
// it on a net five more rows, 90 among them (see FestivalDesigns).
TEST(ThemeLayoutTable, CountsAndSpecialRows) {
  const auto& rows = baseThemeLayouts();
  ASSERT_EQ(rows.size(), 144u);
  EXPECT_EQ(baseRowsWhere([](const ThemeLayout& l) { return l.center; }).size(), 81u);
  EXPECT_EQ(baseRowsWhere([](const ThemeLayout& l) { return l.transparentTitle; }).size(), 99u);
  EXPECT_EQ(effectiveRowsWhere([](const ThemeLayout& l) { return l.center; }).size(), 81u);
  EXPECT_EQ(effectiveRowsWhere([](const ThemeLayout& l) { return l.transparentTitle; }).size(), 104u);
  // Rows without panels and rows without fields overlap but differ, for example 82 against 16 and
  // 80.
  EXPECT_EQ(baseRowsWhere([](const ThemeLayout& l) { return l.panels.empty(); }), ids("1,2,5-7,14,17,18,82"));
  EXPECT_EQ(baseRowsWhere([](const ThemeLayout& l) { return l.fields.empty(); }), ids("1,2,5-7,14,16-18,80,86"));
  EXPECT_EQ(baseRowsWhere([](const ThemeLayout& l) { return l.backgroundAsset.has_value(); }), ids("19,142,143"));
  EXPECT_EQ(*base(19).backgroundAsset, "assets/backgrounds/special-world-news.webp");
  EXPECT_EQ(*base(142).backgroundAsset, "assets/backgrounds/news-red.webp");
  EXPECT_EQ(*base(143).backgroundAsset, "assets/backgrounds/news-blue.webp");
  EXPECT_EQ(baseRowsWhere([](const ThemeLayout& l) {
              return std::any_of(l.panels.begin(), l.panels.end(), [](const LayoutPanel& p) { return p.foreground; });
            }),
            ids("111,112,115,116,120,124,130,131"));

  // Totals and maxima over base rows. The effective field total further down is 576, 7 more than
  // the base 569.
  size_t fields = 0, panels = 0, maxFields = 0, maxPanels = 0;
  for (const ThemeLayout& l : rows) {
    fields += l.fields.size();
    panels += l.panels.size();
    maxFields = std::max(maxFields, l.fields.size());
    maxPanels = std::max(maxPanels, l.panels.size());
  }
  EXPECT_EQ(fields, 569u);
  EXPECT_EQ(panels, 947u);
  EXPECT_EQ(maxFields, 21u);
  EXPECT_EQ(base(38).fields.size(), 21u);
  EXPECT_EQ(maxPanels, 63u);
  EXPECT_EQ(base(37).panels.size(), 63u);
  size_t effectiveFields = 0;
  for (int id = 0; id < kThemeCount; ++id) effectiveFields += layoutFor(id).fields.size();
  EXPECT_EQ(effectiveFields, 576u);
}

// Counts panel forms over base rows: rounded, gradient stop counts, foreground and translucent.
TEST(ThemeLayoutTable, PanelFormsAsCounted) {
  size_t panels = 0, rounded = 0, translucent = 0, foreground = 0;
  std::set<double> radii;
  std::map<size_t, int> gradientsByStops;
  std::set<int> fullest;
  for (int id = 0; id < kThemeCount; ++id) {
    const ThemeLayout& l = base(id);
    panels += l.panels.size();
    // Collects every row with at least 63 panels. Expecting only 37 makes 63 the single maximum.
    if (l.panels.size() >= 63) fullest.insert(id);
    for (const LayoutPanel& p : l.panels) {
      if (p.radius) {
        ++rounded;
        radii.insert(*p.radius);
      }
      if (!p.gradient.empty()) ++gradientsByStops[p.gradient.size()];
      foreground += p.foreground;
      // The top byte of the colour is taken as alpha. Any panel that is not opaque must have alpha
      // from 0x99 to 0xF0.
      const uint32_t alpha = p.color >> 24;
      if (alpha != 0xFF) {
        ++translucent;
        EXPECT_TRUE(alpha >= 0x99 && alpha <= 0xF0) << id << " alpha " << alpha;
      }
    }
  }
  EXPECT_EQ(panels, 947u);
  EXPECT_EQ(fullest, std::set<int>{37});
  EXPECT_EQ(base(37).panels.size(), 63u);
  EXPECT_EQ(rounded, 300u);
  EXPECT_EQ(radii, (std::set<double>{2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 15, 30, 80}));
  EXPECT_EQ(gradientsByStops, (std::map<size_t, int>{{2, 135}, {3, 74}, {4, 1}}));
  // 12 foreground panels across the 8 rows listed in CountsAndSpecialRows, so some rows have more
  // than one.
  EXPECT_EQ(foreground, 12u);
  EXPECT_EQ(translucent, 18u);

  size_t effective = 0;
  for (int id = 0; id < kThemeCount; ++id) effective += layoutFor(id).panels.size();
  // 977 − 947 = 30 more panels once the festival redesigns replace their base rows.
  EXPECT_EQ(effective, 977u);
}

// How many rows share each value, most shared first.
template <class T>
std::vector<std::pair<int, T>> tally(const std::function<T(const ThemeLayout&)>& of) {
  // A std::map keeps the distinct values in ascending order, so T needs operator<.
  std::map<T, int> counts;
  for (const ThemeLayout& l : baseThemeLayouts()) ++counts[of(l)];
  std::vector<std::pair<int, T>> out;
  for (const auto& [value, n] : counts) out.emplace_back(n, value);
  // A stable sort by count, descending, keeps values with equal counts in ascending value order,
  // which makes the ranks after the top ones repeatable.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  return out;
}

using Box = std::array<double, 4>;
// Turns a Rect into a std::array, which already has the ordering that tally's map key needs.
Box boxOf(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

TEST(ThemeLayoutTable, TickersTitlesAndTextsAsCounted) {
  const auto tickers = tally<Box>([](const ThemeLayout& l) { return boxOf(l.ticker); });
  // 61 distinct ticker boxes across the 144 base rows.
  EXPECT_EQ(tickers.size(), 61u);
  // Guards the indexing below.
  ASSERT_GE(tickers.size(), 3u);
  EXPECT_EQ(tickers[0], std::make_pair(24, (Box{0.06, 0.95, 0.88, 0.035})));
  EXPECT_EQ(tickers[1], std::make_pair(16, (Box{0, 0.93, 1, 0.07})));
  // The third box has fewer than 16 rows, so the second place is not a tie.
  EXPECT_LT(tickers[2].first, 16);

  EXPECT_EQ(tally<Box>([](const ThemeLayout& l) { return boxOf(l.title); }).size(), 101u);
  EXPECT_EQ(baseRowsWhere([](const ThemeLayout& l) { return l.titleTextColor == 0xFFFFFFFF; }).size(), 88u);

  std::map<QString, QSet<QString>> labels, defaults;
  for (const ThemeLayout& l : baseThemeLayouts())
    for (const LayoutField& f : l.fields) {
      labels[f.key].insert(f.label);
      defaults[f.key].insert(f.defaultText);
    }
  // Counts the keys whose label, or default text, differs between rows that share the key.
  const auto varied = [](const std::map<QString, QSet<QString>>& byKey) {
    return std::count_if(byKey.begin(), byKey.end(), [](const auto& entry) { return entry.second.size() > 1; });
  };
  EXPECT_EQ(varied(labels), 48);
  EXPECT_EQ(varied(defaults), 47);
}

// Allows 1e-9 past each edge, so rounding in the right and bottom edge sums of a full-frame rect
// does not fail the check.
void expectInside(const Rect& r, int id, const char* what) {
  constexpr double e = 1e-9;
  EXPECT_TRUE(r.x >= -e && r.y >= -e && r.right() <= 1 + e && r.bottom() <= 1 + e)
      << "theme " << id << ' ' << what << " [" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "]";
}

// Checks base and effective rows alike. Panels only need to lie inside the frame, while the title,
// media slots and fields must also have positive area.
TEST(ThemeLayoutTable, EverythingLiesInsideTheFrameAndHasArea) {
  for (int id = 0; id < kThemeCount; ++id) {
    for (const ThemeLayout* l : {&base(id), &layoutFor(id)}) {
      expectInside(l->ticker, id, "ticker");
      expectInside(l->title, id, "title");
      EXPECT_GT(l->title.w * l->title.h, 0) << id;
      for (const Rect& m : l->media) {
        expectInside(m, id, "media");
        EXPECT_TRUE(m.w > 0 && m.h > 0) << id;
      }
      for (const LayoutPanel& p : l->panels) expectInside(p.rect, id, "panel");
      for (const LayoutField& f : l->fields) {
        expectInside(f.rect, id, f.key.toUtf8().constData());
        EXPECT_TRUE(f.rect.w > 0 && f.rect.h > 0) << id << ' ' << f.key.toStdString();
        EXPECT_FALSE(f.label.isEmpty()) << id << ' ' << f.key.toStdString();
      }
      // Keys must be unique within a row. fieldOf returns the first match, so a repeated key would
      // hide the later field.
      QSet<QString> keys;
      for (const LayoutField& f : l->fields) {
        EXPECT_FALSE(keys.contains(f.key)) << "theme " << id << " repeats " << f.key.toStdString();
        keys.insert(f.key);
      }
    }
  }
}

// Share of the smaller rectangle covered by the other; texts drawn there paint over each other.
double overlapShare(const Rect& a, const Rect& b) {
  // Width of the intersection. It is zero or negative when the rectangles only touch or lie apart.
  const double w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
  const double h = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
  if (w <= 0 || h <= 0) return 0;
  // Divides by the smaller area. For a = {0, 0, 0.4, 0.1} and b = {0.3, 0, 0.4, 0.2}, the
  // intersection is 0.1 × 0.1 = 0.01 and the smaller area is 0.04, so the share is 0.25, above the
  // 0.15 limit.
  return w * h / std::min(a.w * a.h, b.w * b.h);
}

// Up to 15% of the smaller field may be covered before two fields count as painting over each
// other.
constexpr double kOverlapLimit = 0.15;

// No design paints one text over another, the rows given in full included.
TEST(ThemeLayoutTable, TextFieldsDoNotPaintOverEachOther) {
  // Effective rows, so the festival redesigns are held to the same rule.
  for (int id = 0; id < kThemeCount; ++id) {
    const ThemeLayout& l = layoutFor(id);
    std::string offenders;
    // Each unordered pair is checked once. Every offending pair of a theme goes into one message,
    // with its share truncated to a whole percent.
    for (size_t i = 0; i < l.fields.size(); ++i)
      for (size_t j = i + 1; j < l.fields.size(); ++j) {
        const double share = overlapShare(l.fields[i].rect, l.fields[j].rect);
        if (share > kOverlapLimit)
          offenders += "\n  " + l.fields[i].key.toStdString() + " / " + l.fields[j].key.toStdString() + " " +
                       std::to_string(int(share * 100)) + "%";
      }
    EXPECT_TRUE(offenders.empty()) << "theme " << id << ":" << offenders;
  }
}

// Pins the labels and default texts of selected keys across every theme that carries them.
TEST(ThemeLayoutTable, LabelsAndDefaultsTheDesignStates) {
  struct Expect {
    const char* themes;
    const char* key;
    const char* label;
    const char* text;
  };
  const Expect cases[] = {
      {"66-71", "sportsBanner", "Sports heading", "MATCH CENTRE"},
      {"66-71", "sportsTeamA", "Team A", "TEAM A"},
      {"66-71", "sportsScoreA", "Team A score", "186/4"},
      {"66-71", "sportsTeamB", "Team B", "TEAM B"},
      {"66-71", "sportsScoreB", "Team B score", "142/6"},
      {"66-71", "sportsStatus", "Match status", "FULL TIME"},
      {"70,71", "cricketOversA", "Team A overs", "20.0 OVERS"},
      {"70,71", "cricketOversB", "Team B overs", "16.0 OVERS"},
      {"70,71", "cricketTarget", "Target", "TARGET 187"},
      {"70,71", "cricketEquation", "Chase equation", "45 RUNS NEEDED • 24 BALLS"},
      {"26-28,36", "credit", "Image / video credit (optional)", ""},
      {"83", "footageCredit", "Optional footage credit", ""},
      {"101-103", "weatherMax", "Maximum temperature", "32°C"},
      {"101-103", "weatherMin", "Minimum temperature", "24°C"},
      {"101-103", "weatherRain", "Rain probability", "70%"},
      {"105", "marketSENSEXValue", "Index value", "75,234"},
      {"105", "marketNIFTY50Value", "Index value", "22,890"},
      {"109,110", "topFiveStory0", "Headline 1", "पहली बड़ी खबर का शीर्षक यहाँ लिखें"},
      {"130", "liveTime", "Time / date (edit before export)", "ताज़ा अपडेट"},
      {"25,38", "state1Name", "State 1 name", "STATE 1"},
      {"25,38", "state1Party0", "State 1 · party 1", "PARTY A"},
      {"25,38", "state1Seats0", "State 1 · seats 1", "0"},
      {"25,38", "state1Total", nullptr, "0 / 000 SEATS"},
  };
  // A null label skips only the label check. The default text is always compared.
  for (const Expect& c : cases) {
    for (int id : ids(c.themes)) {
      const LayoutField* f = fieldOf(base(id), QString::fromUtf8(c.key));
      // ASSERT stops the test at the first theme that lacks the key, before the pointer is
      // dereferenced.
      ASSERT_NE(f, nullptr) << id << ' ' << c.key;
      if (c.label) {
        EXPECT_EQ(f->label, QString::fromUtf8(c.label)) << id << ' ' << c.key;
      }
      EXPECT_EQ(f->defaultText, QString::fromUtf8(c.text)) << id << ' ' << c.key;
    }
  }

  const QStringList banners{"BREAKING NEWS", "NEWS SPOTLIGHT", "QUICK NEWS", "TOP HEADLINES", "BIG NEWS"};
  // These ids are exactly the mainBanner carriers in KeyFamiliesBelongToTheirThemes, so fieldOf
  // does not return null here.
  for (int id : ids("19-21,24,39,73,75,76,78"))
    EXPECT_TRUE(banners.contains(fieldOf(base(id), "mainBanner")->defaultText)) << id;

  // Adds the comparison results as 0 or 1 to count matching sponsor fields over base rows.
  int adImageLabels = 0, yourAd = 0;
  for (const ThemeLayout& l : baseThemeLayouts()) {
    if (const LayoutField* f = fieldOf(l, "sponsor")) {
      adImageLabels += f->label == "Advertisement image";
      yourAd += f->defaultText == "YOUR AD";
    }
  }
  EXPECT_EQ(adImageLabels, 11);
  EXPECT_EQ(yourAd, 12);

  // Advertisement slots, as the gallery counts them: two images in 0, 3, 4 and 100, one elsewhere.
  for (int id = 0; id < kThemeCount; ++id) {
    // Slots are counted on effective rows. The sponsor family is not among the festival ids, so
    // they match the base carriers.
    const ThemeLayout& l = layoutFor(id);
    const int slots = (fieldOf(l, "sponsor") ? 1 : 0) + (fieldOf(l, "sponsorRight") ? 1 : 0);
    EXPECT_EQ(slots, ids("0,3,4,100").count(id) ? 2 : ids("8-10,40,41,75,76,95,121,126,127,129-139").count(id) ? 1 : 0)
        << id;
  }

  // Placeholder web addresses stay neutral.
  EXPECT_TRUE(fieldOf(base(72), "speakerWebsite")->defaultText.endsWith("www.example.com"));
  // Same check for both advertiser rows that carry a contact field.
  for (int id : {75, 76}) EXPECT_TRUE(fieldOf(base(id), "advertiserContact")->defaultText.endsWith("www.example.com"));

  // Hindi input labels in 115-120, English everywhere else.
  const QRegularExpression devanagari(QStringLiteral("[\\x{0900}-\\x{097F}]"));
  // Compared as booleans both ways: a Devanagari label outside 115–120 fails, and so does an
  // English label inside that range.
  for (int id = 0; id < kThemeCount; ++id)
    for (const LayoutField& f : base(id).fields)
      EXPECT_EQ(f.label.contains(devanagari), id >= 115 && id <= 120) << id << ' ' << f.key.toStdString();
}

// layoutFor clamps −5 to 0 and 500 to 143, and returns references to the stored records. The
// address checks prove that no copy is made.
TEST(ThemeLayout, LookupClampsAndSharesRecords) {
  EXPECT_EQ(&layoutFor(-5), &base(0));
  EXPECT_EQ(&layoutFor(500), &base(143));
  EXPECT_EQ(&layoutFor(7), &base(7));
  EXPECT_EQ(&layoutFor(42), &festivalRedesigns().at(42));
  EXPECT_EQ(festivalRedesigns().size(), 31u);
  std::set<int> festivalIds;
  // Redesigns are keyed by theme id, and their key set must equal kFestival.
  for (const auto& [id, design] : festivalRedesigns()) festivalIds.insert(id);
  EXPECT_EQ(festivalIds, kFestival);
}

// Row 94 is a festival design, so its first panel carries radius and gradient. toJson must write
// the keys in the fixed order below.
TEST(ThemeLayout, JsonKeysInFileOrder) {
  std::vector<std::string> keys;
  const Json json = layoutFor(94).toJson();
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"color", "backgroundAsset", "ticker", "tickerColor", "tickerTextColor",
                                            "titleTextColor", "aspect", "media", "title", "panels", "fields",
                                            "transparentTitle", "center"}));
  const Json panel = json["panels"][0];
  std::vector<std::string> panelKeys;
  for (auto it = panel.begin(); it != panel.end(); ++it) panelKeys.push_back(it.key());
  // foreground is missing because it is false for this panel, as for row 0's panels.
  EXPECT_EQ(panelKeys, (std::vector<std::string>{"rect", "color", "radius", "gradient"}));
  const Json field = json["fields"][0];
  std::vector<std::string> fieldKeys;
  for (auto it = field.begin(); it != field.end(); ++it) fieldKeys.push_back(it.key());
  EXPECT_EQ(fieldKeys, (std::vector<std::string>{"key", "label", "default", "rect", "color"}));
}

// Festival designs: the worked values.
TEST(FestivalDesigns, TemplatesColoursAndPanels) {
  const ThemeLayout& navratri = layoutFor(42);  // record 0, j = 0, square
  EXPECT_EQ(navratri.media, (std::vector<Rect>{{0.055, 0.245, 0.4, 0.57}}));
  EXPECT_EQ(navratri.title, (Rect{0.51, 0.3, 0.43, 0.37}));
  ASSERT_EQ(navratri.panels.size(), 8u);  // band, plate, frame, five dots
  // The plate is compared with a tolerance because its rectangle comes from arithmetic rather than
  // literals.
  const Rect plate = navratri.panels[1].rect;
  EXPECT_NEAR(plate.x, 0.495, 1e-12);
  EXPECT_NEAR(plate.y, 0.285, 1e-12);
  EXPECT_NEAR(plate.w, 0.46, 1e-12);
  EXPECT_NEAR(plate.h, 0.4, 1e-12);
  // Both gradient stops have the same colour, so the band draws as flat.
  EXPECT_EQ(navratri.panels[0].gradient, (std::vector<uint32_t>{0xFF651532, 0xFF651532}));
  EXPECT_EQ(navratri.panels[0].radius, 12);
  EXPECT_EQ(navratri.panels[3].color, 0xFFFFBC46u);  // dot k = 0: accent
  EXPECT_EQ(navratri.panels[4].color, 0xFFFFEFC9u);  // dot k = 1: light
  EXPECT_EQ(navratri.color, 0xFF651532u);
  EXPECT_EQ(navratri.titleTextColor, 0xFFFFEFC9u);
  EXPECT_EQ(navratri.ticker, (Rect{0.04, 0.945, 0.92, 0.035}));
  EXPECT_EQ(navratri.tickerColor, 0xFF651532u);
  EXPECT_EQ(navratri.tickerTextColor, 0xFFFFEFC9u);
  EXPECT_FALSE(navratri.backgroundAsset);
  EXPECT_TRUE(navratri.center);
  EXPECT_TRUE(navratri.transparentTitle);
  ASSERT_EQ(navratri.fields.size(), 3u);
  EXPECT_EQ(navratri.fields[0].key, "festivalBanner");
  EXPECT_EQ(navratri.fields[0].label, "Festival heading");
  EXPECT_EQ(navratri.fields[0].defaultText, "शुभ नवरात्रि");
  EXPECT_EQ(navratri.fields[1].defaultText, "भक्ति • शक्ति • उत्सव");
  EXPECT_EQ(navratri.fields[2].key, "festivalSender");
  EXPECT_EQ(navratri.fields[2].label, "Your name / organisation");
  EXPECT_EQ(navratri.fields[2].defaultText, "आपकी ओर से सप्रेम शुभकामनाएँ");

  // 43 swaps 42's colours: the band takes 42's title colour, and the titles and first two fields
  // take 42's band colour.
  const ThemeLayout& swapped = layoutFor(43);  // j = 1
  EXPECT_EQ(swapped.panels[0].color, 0xFFFFEFC9u);
  EXPECT_EQ(swapped.panels[0].gradient, (std::vector<uint32_t>{0xFFFFEFC9, 0xFFFFFFFF}));
  EXPECT_EQ(swapped.fields[0].color, 0xFF651532u);
  EXPECT_EQ(swapped.fields[1].color, 0xFF651532u);
  EXPECT_EQ(swapped.fields[2].color, 0xFFFFEFC9u);
  EXPECT_EQ(swapped.titleTextColor, 0xFF651532u);
  EXPECT_EQ(swapped.media, (std::vector<Rect>{{0.49, 0.235, 0.45, 0.57}}));  // template 1

  const ThemeLayout& karwa = layoutFor(48);  // record 3
  EXPECT_EQ(karwa.fields[0].rect, (Rect{0.065, 0.045, 0.73, 0.085}));
  // The last panel of 48 is a 0.09 × 0.09 square with radius 80. On portrait theme 60, the same
  // panel is 0.05 tall.
  EXPECT_EQ(karwa.panels.back().radius, 80);
  EXPECT_EQ(karwa.panels.back().rect, (Rect{0.84, 0.056, 0.09, 0.09}));
  EXPECT_EQ(karwa.panels[0].radius, 32);
  EXPECT_EQ(layoutFor(60).panels.back().rect, (Rect{0.84, 0.056, 0.09, 0.05}));  // portrait moon

  const ThemeLayout& twin = layoutFor(94);
  EXPECT_EQ(twin.media, (std::vector<Rect>{{0.05, 0.25, 0.43, 0.36}, {0.52, 0.25, 0.43, 0.36}}));
  EXPECT_EQ(twin.title, (Rect{0.12, 0.67, 0.76, 0.15}));
  EXPECT_EQ(twin.panels.size(), 9u);  // band, plate, two frames, five dots

  // Diwali on square themes 11 and 12: landscape templates 2 and 3, seven lamps.
  EXPECT_EQ(layoutFor(11).media, (std::vector<Rect>{{0.08, 0.24, 0.84, 0.4}}));
  EXPECT_EQ(layoutFor(12).media, (std::vector<Rect>{{0.06, 0.39, 0.53, 0.42}}));
  EXPECT_EQ(layoutFor(11).panels.size(), 10u);
  EXPECT_EQ(layoutFor(11).fields[0].defaultText, "शुभ दीपावली");

  // Portrait themes use the portrait templates: 54 is record 0, j = 2.
  EXPECT_EQ(layoutFor(54).media, (std::vector<Rect>{{0.07, 0.24, 0.86, 0.42}}));
  // A radius of 0 is set explicitly here, unlike rows whose panels leave radius unset.
  EXPECT_EQ(layoutFor(45).panels[0].radius, 0);  // Dussehra band
  EXPECT_EQ(layoutFor(52).panels[1].radius, 18);  // Bhai Dooj plate

  // The base row of 90 has transparentTitle off, and its redesign turns it on. This is one of the
  // five added in CountsAndSpecialRows.
  EXPECT_FALSE(base(90).transparentTitle);
  EXPECT_TRUE(layoutFor(90).transparentTitle);

  // The difference between effective and base totals is 977 − 947 = 30. Adding back the base
  // panels of the festival ids gives the redesigns' own panels: 30 + 179 = 209.
  size_t panels = 0;
  for (int id = 0; id < kThemeCount; ++id) panels += layoutFor(id).panels.size();
  // Lambdas called immediately keep the two base sums local to this expression.
  EXPECT_EQ(panels - [] {
    size_t n = 0;
    for (int id = 0; id < kThemeCount; ++id) n += base(id).panels.size();
    return n;
  }() + [] {
    size_t n = 0;
    for (int id : kFestival) n += base(id).panels.size();
    return n;
  }(), 209u);  // generated panels of the 31 designs
}

}  // namespace
}  // namespace vantrel
