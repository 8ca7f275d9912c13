/*
 * Builds theme table rows 101 to 143: the weather, market, top-five, split, interview,
 * entertainment, reel, advertisement, category and flash designs. It does this by chaining Row
 * builder calls and assigning each result into the table in addDeskRows. Helpers in the unnamed
 * namespace build whole families from a few inputs: colours, a flag that swaps the media and text
 * sides, and a Texts pair of input labels and sample words read by index. Some rows take a
 * helper's result, wrap it in Row again, and then move fields or add shapes. Rectangles are read
 * as x, y, width and height fractions of the frame, as the arithmetic below assumes. Field keys
 * are content-map keys, so renaming one stops it matching text already stored under the old key.
 */
#include "app/model/theme_layout_table.h"

#include <array>
#include <string>

namespace vantrel::themes {

namespace {

// ARGB colours shared by several desks below. kLive fills the live badge rounds, and kUp marks
// rising values and the market rules.
constexpr Color kGold = 0xFFFFC83D;
constexpr Color kLive = 0xFFE3262F;
constexpr Color kUp = 0xFF16A34A;

// Appends k in decimal to the stem: numbered("marketReason", 3) gives "marketReason3". Callers
// pass a zero-based k while their input labels count from 1.
std::string numbered(const char* stem, int k) { return stem + std::to_string(k); }

// Weather bulletins 101-103: masthead, a live card with place and summary, three readings.
ThemeLayout weatherDesk(Color color, Color accent, bool mediaLeft) {
  // With media on the left, the video spans x 0.03 to 0.58 and the dark card 0.6 to 0.97.
  // Otherwise the card takes 0.03 to 0.40 and the video 0.42 to 0.97, leaving a 0.02 gap either
  // way.
  const double mx = mediaLeft ? 0.03 : 0.42;
  const double cx = mediaLeft ? 0.6 : 0.03;
  // The chain and the field calls after it all extend this one Row, which is returned as the
  // ThemeLayout at the end.
  Row r(color, L);
  // Order matters where shapes overlap: the badge round and the reading boxes come after the card
  // round they sit on, and panels paint in listed order.
  r.ticker({0.03, 0.94, 0.94, 0.04}, kWhite, color)
      .plate({0.03, 0.75, 0.94, 0.17}, {kWhite, 0xFFE3EDFA}, color, true)
      .media({{mx, 0.17, 0.55, 0.55}})
      .grad({0.03, 0.025, 0.56, 0.12}, {0xFF032A63, color}, 4)
      .round({cx, 0.17, 0.37, 0.55}, 0xFF032A63, 8)
      .round({cx + 0.02, 0.185, 0.15, 0.055}, accent, 4)
      .with([&](Row& row) {
        // Reading boxes start at cx + 0.02 and step 0.115 with width 0.105, leaving 0.01 between
        // them. For cx = 0.6 the third box spans 0.85 to 0.955, inside the card that ends at 0.97.
        for (int k = 0; k < 3; ++k) {
          row.box({cx + 0.02 + 0.115 * k, 0.45, 0.105, 0.21}, 0xFF0B3F8A);
          // A thin accent strip, 0.008 high, along the top edge of each reading box.
          row.box({cx + 0.02 + 0.115 * k, 0.45, 0.105, 0.008}, accent);
        }
      })
      .field("weatherMasthead", "Masthead", "WEATHER", {0.045, 0.03, 0.3, 0.11}, kWhite)
      .field("weatherNews", "Masthead second word", "NEWS", {0.35, 0.03, 0.23, 0.11}, accent)
      .field("weatherTagline", "Tagline", "आज का मौसम", {0.6, 0.045, 0.37, 0.08}, kWhite)
      .field("weatherBadge", "Badge", "UPDATE", {cx + 0.025, 0.19, 0.14, 0.045}, kInk)
      .field("weatherLocation", "City", "आपका शहर", {cx + 0.02, 0.25, 0.33, 0.07}, kWhite)
      .field("weatherSummary", "Summary", "आंशिक बादल, हल्की बारिश", {cx + 0.02, 0.33, 0.33, 0.1}, 0xFFCFE0F5);
  // These four arrays are read together by the same index k, so their entries must stay in
  // matching order.
  const std::array<const char*, 3> labels{"MAX", "MIN", "RAIN"};
  const std::array<const char*, 3> keys{"weatherMax", "weatherMin", "weatherRain"};
  const std::array<const char*, 3> inputs{"Maximum temperature", "Minimum temperature", "Rain probability"};
  const std::array<const char*, 3> values{"32°C", "24°C", "70%"};
  for (int k = 0; k < 3; ++k) {
    // Text sits 0.005 inside each reading box (cx + 0.025 against cx + 0.02) and is 0.095 wide,
    // 0.01 narrower than the box.
    const double x = cx + 0.025 + 0.115 * k;
    // For k = 0 this gives the key weatherMaxLabel and the input label "Maximum temperature ·
    // label". The std::string temporaries live only until the end of this statement, so each c_str
    // pointer is valid only during the call.
    r.field((std::string(keys[k]) + "Label").c_str(), (std::string(inputs[k]) + " · label").c_str(), labels[k],
            {x, 0.46, 0.095, 0.06}, 0xFFCFE0F5);
    // The value field sits below its label, from y 0.525 to 0.645, inside a box that spans 0.45 to
    // 0.66.
    r.field(keys[k], inputs[k], values[k], {x, 0.525, 0.095, 0.12}, kWhite);
  }
  // The source line sits from 0.675 to 0.71, below the reading boxes that end at 0.66 and above
  // the bottom of the card at 0.72.
  r.field("weatherSource", "Source", "स्रोत: मौसम विभाग", {cx + 0.02, 0.675, 0.33, 0.035}, 0xFF9FB8D8);
  return r;
}

// Market desks 104-107 share a heading band, a badge and the chart slot.
Row marketDesk(Rect media, const char* heading, const char* badge, const char* badgeLabel = "Badge") {
  // Returns a Row rather than a ThemeLayout so that each caller in addDeskRows can keep chaining
  // its own panels and fields onto this shared frame. The heading band spans 0.03 to 0.48, the
  // badge round spans 0.5 to 0.66, and a green rule runs under the band.
  Row r(0xFF06469F, L);
  // badgeLabel defaults to "Badge". Of rows 104 to 107, only row 105 passes its own input label.
  r.ticker({0.03, 0.945, 0.94, 0.04}, kWhite, 0xFF06469F)
      .title({0.03, 0.77, 0.94, 0.15}, kWhite, false, false)
      .media({media})
      .grad({0.03, 0.025, 0.45, 0.11}, {0xFF032A63, 0xFF06469F}, 4)
      .round({0.5, 0.035, 0.16, 0.09}, kUp, 4)
      .box({0.03, 0.14, 0.45, 0.005}, kUp)
      .field("marketHeading", "Heading", heading, {0.045, 0.03, 0.42, 0.1}, kWhite)
      .field("marketBadge", badgeLabel, badge, {0.505, 0.04, 0.15, 0.08}, kWhite);
  return r;
}

// Top-five boards 109 and 110: a big count block and five numbered headlines.
ThemeLayout topFive(Color color, Color accent, bool listRight, Rect ticker) {
  // With the list on the right, the count block spans 0.03 to 0.23 and the list 0.26 to 0.97.
  // Otherwise the list takes 0.03 to 0.74 and the block 0.77 to 0.97.
  const double bx = listRight ? 0.03 : 0.77;
  const double lx = listRight ? 0.26 : 0.03;
  Row r(color, L);
  // The ticker rectangle is a parameter because rows 109 and 110 use bottom bars of different
  // height, 0.045 and 0.05.
  r.ticker(ticker, kWhite, color)
      .title({bx + 0.005, 0.62, 0.19, 0.31}, kWhite, true, true)
      .grad({bx, 0.04, 0.2, 0.9}, {0xFF021A3D, color}, 8)
      .round({bx + 0.02, 0.06, 0.16, 0.22}, accent, 6);
  // The block's fields stack downward: the count from 0.07 to 0.27 inside the accent round (0.06
  // to 0.28), then the heading at 0.29, the second word at 0.39 and the side note from 0.5 to
  // 0.61. The headline card follows from 0.62 to 0.93.
  r.field("topFiveHeading", "Heading", "TOP", {bx + 0.01, 0.29, 0.18, 0.1}, kWhite)
      .field("topFiveCount", "Count", "05", {bx + 0.025, 0.07, 0.15, 0.2}, kWhite)
      .field("topFiveNews", "Heading second word", "NEWS", {bx + 0.01, 0.39, 0.18, 0.1}, accent)
      .field("topFiveSide", "Side note", "आज की पाँच बड़ी खबरें", {bx + 0.01, 0.5, 0.18, 0.11}, 0xFFDCE8FF);
  // Sample headline k goes to list row k, so this array needs exactly as many entries as the loop
  // below runs.
  const std::array<const char*, 5> stories{"पहली बड़ी खबर का शीर्षक यहाँ लिखें", "दूसरी बड़ी खबर का शीर्षक यहाँ लिखें",
                                           "तीसरी बड़ी खबर का शीर्षक यहाँ लिखें", "चौथी बड़ी खबर का शीर्षक यहाँ लिखें",
                                           "पाँचवीं बड़ी खबर का शीर्षक यहाँ लिखें"};
  for (int k = 0; k < 5; ++k) {
    // Rows step 0.18 with height 0.16, so k = 0 spans 0.04 to 0.20 and k = 4 spans 0.76 to 0.92,
    // with a 0.02 gap between rows.
    const double y = 0.04 + 0.18 * k;
    // Each row is a near-opaque white round (alpha F0) with an accent number tab over its left
    // 0.08. A thin accent rule sits at y + 0.145, under the headline text.
    r.round({lx, y, 0.71, 0.16}, 0xF0FFFFFF, 6);
    r.round({lx, y, 0.08, 0.16}, accent, 6);
    r.box({lx + 0.095, y + 0.145, 0.6, 0.003}, accent);
    const std::string n = std::to_string(k + 1);
    // The key is zero-based while the label and sample count from 1: k = 0 yields topFiveNumber0,
    // "Number 1" and "01". Prefixing "0" gives two digits only because n stays within 1 to 5.
    r.field(numbered("topFiveNumber", k).c_str(), ("Number " + n).c_str(), ("0" + n).c_str(),
            {lx + 0.005, y + 0.02, 0.07, 0.12}, kWhite);
    r.field(numbered("topFiveStory", k).c_str(), ("Headline " + n).c_str(), stories[k],
            {lx + 0.095, y + 0.015, 0.6, 0.13}, 0xFF0A1E3C);
  }
  return r;
}

// Labels and sample words of a desk's text boxes, in the order the desk lists its fields.
using Words = std::initializer_list<const char*>;

// Copies both lists into vectors. The desks read them by fixed index with operator[], so each
// caller must pass at least as many labels and samples as its desk reads.
struct Texts {
  std::vector<const char*> labels;
  std::vector<const char*> samples;
  Texts(Words l, Words s) : labels(l), samples(s) {}
};

// Split bulletins 113 and 114: a red text half beside the video.
ThemeLayout splitDesk(bool textLeft, const Texts& words) {
  // splitDesk reads labels and samples 0 to 5, so both lists need six entries in field order:
  // breaking word, second word, location, summary, update line, time.
  const auto& l = words.labels;
  const auto& s = words.samples;
  // textLeft puts the text half at 0 to 0.48 and the video at 0.5 to 0.97. Otherwise the half
  // spans 0.52 to 1.0 and the video 0.03 to 0.5. The value x indents all text 0.03 into the half.
  const double tx = textLeft ? 0.0 : 0.52;
  const double x = tx + 0.03;
  const double mx = textLeft ? 0.5 : 0.03;
  // The gradient stops swap with the side, so the stop 0xFF6E0008 lies at the outer frame edge in
  // both layouts, given that stops run left to right.
  return Row(0xFFBD0010, L)
      .ticker(kTickerBar, kWhite, 0xFFBD0010)
      .title({x, 0.35, 0.42, 0.3}, kWhite, false, true)
      .media({{mx, 0.05, 0.47, 0.83}})
      .grad({tx, 0, 0.48, 0.93}, textLeft ? std::initializer_list<Color>{0xFF6E0008, 0xFFBD0010}
                                          : std::initializer_list<Color>{0xFFBD0010, 0xFF6E0008})
      .round({x, 0.05, 0.24, 0.13}, kGold, 4)
      .box({x, 0.335, 0.42, 0.006}, kGold)
      .box({x, 0.652, 0.2, 0.004}, kGold)
      .round({x + 0.26, 0.8, 0.16, 0.07}, 0xFF6E0008, 4)
      .field("splitBreaking", l[0], s[0], {x + 0.01, 0.055, 0.22, 0.12}, 0xFF3A0004)
      .field("splitNews", l[1], s[1], {x + 0.25, 0.055, 0.17, 0.12}, kWhite)
      .field("splitLocation", l[2], s[2], {x, 0.8, 0.25, 0.07}, 0xFFFFE3E3)
      .field("splitSummary", l[3], s[3], {x, 0.66, 0.42, 0.12}, 0xFFFFE3E3)
      .field("splitUpdate", l[4], s[4], {x, 0.19, 0.42, 0.08}, kGold)
      .field("splitTime", l[5], s[5], {x + 0.265, 0.805, 0.15, 0.06}, kWhite);
}

// Entertainment desks 117-119 with Hindi input labels.
ThemeLayout entDesk(Color color, Color accent, Color deep, bool mediaLeft, const Texts& words) {
  // entDesk reads three labels and three samples, in this order: heading, summary, then the small
  // label in the bottom white round.
  const auto& l = words.labels;
  const auto& s = words.samples;
  // mediaLeft puts the video at 0.03 to 0.58 and the text column at 0.6 to 0.97. Otherwise the
  // column is 0.03 to 0.40 and the video 0.42 to 0.97. The gradient starts at tx - 0.01 and is
  // 0.39 wide, so it overhangs the 0.37 column by 0.01 on each side.
  const double mx = mediaLeft ? 0.03 : 0.42;
  const double tx = mediaLeft ? 0.6 : 0.03;
  // The heading and label text use deep because they are drawn on the accent round and the white
  // round. The ticker takes accent and deep as well.
  return Row(color, L)
      .ticker({0.03, 0.95, 0.94, 0.035}, accent, deep)
      .title({tx, 0.3, 0.37, 0.36}, kWhite, false, true)
      .media({{mx, 0.06, 0.55, 0.84}})
      .grad({tx - 0.01, 0.06, 0.39, 0.84}, {deep, color}, 10)
      .round({tx, 0.08, 0.37, 0.14}, accent, 6)
      .box({tx, 0.235, 0.12, 0.006}, accent)
      .round({tx, 0.81, 0.18, 0.07}, 0xFFFFFFFF, 12)
      .field("entHeading", l[0], s[0], {tx + 0.01, 0.085, 0.35, 0.13}, deep)
      .field("entSummary", l[1], s[1], {tx, 0.67, 0.37, 0.13}, 0xFFF2E6FF)
      .field("entLabel", l[2], s[2], {tx + 0.01, 0.815, 0.16, 0.06}, deep);
}

// Portrait reels 121-125 share the same frame: full-width video, a tag and the headline card.
Row reel(Color color, Rect media, Rect title, Rect ticker) {
  // Only the ticker, headline card and media slot are set here. Rows 121 to 125 each add their own
  // gradient, rounds and fields on the returned Row.
  Row r(color, P);
  r.ticker(ticker, kWhite, color).title(title, kWhite, false, false).media({media});
  return r;
}

// Advertisement desks 126-129: masthead row, video, optional advertisement column, summary and time.
ThemeLayout adDesk(Color color, Color accent, bool withAd, const Texts& words) {
  // adDesk reads five labels and five samples: heading, tagline, summary, badge and time.
  const auto& l = words.labels;
  const auto& s = words.samples;
  // With withAd set, a media width of 0.7 (0.03 to 0.73) leaves room for the advertisement column
  // at 0.75 to 0.97. Without it, the media widens to 0.94 and reaches 0.97.
  const double mw = withAd ? 0.7 : 0.94;
  Row r(color, L);
  // The top gradient has three stops with the same value at both ends. The kLive round at 0.84
  // holds deskBadge, and the accent round at the bottom right holds deskTime in kInk.
  r.ticker({0, 0.925, 1, 0.075}, kWhite, color)
      .title({0.03, 0.63, 0.94, 0.2}, kWhite, false, false)
      .media({{0.03, 0.17, mw, 0.44}})
      .grad({0, 0.02, 1, 0.13}, {0xFF0A0A0A, color, 0xFF0A0A0A})
      .round({0.84, 0.035, 0.13, 0.1}, kLive, 4)
      .box({0, 0.15, 1, 0.004}, accent)
      .round({0.75, 0.845, 0.22, 0.075}, accent, 4)
      .field("deskHeading", l[0], s[0], {0.03, 0.03, 0.45, 0.11}, kWhite)
      .field("deskTagline", l[1], s[1], {0.5, 0.045, 0.3, 0.08}, accent)
      .field("deskSummary", l[2], s[2], {0.03, 0.84, 0.7, 0.085}, 0xFFE8EEF5)
      .field("deskBadge", l[3], s[3], {0.845, 0.045, 0.12, 0.08}, kWhite)
      .field("deskTime", l[4], s[4], {0.755, 0.85, 0.21, 0.065}, kInk);
  // The sponsor column and its field are added only when withAd is set. Row 128 passes false, so
  // it has no sponsor key.
  if (withAd) {
    r.round({0.75, 0.17, 0.22, 0.44}, 0xFF0A0A0A, 6)
        .field("sponsor", "Advertisement image", "YOUR AD", {0.76, 0.18, 0.2, 0.42}, kWhite);
  }
  return r;
}

// The 1:2 advertisement column of the live desks, 130-139.
constexpr Rect kTallAdRight{0.775, 0.17, 0.2, 0.71};
constexpr Rect kTallAdLeft{0.025, 0.17, 0.2, 0.71};

// categoryDesk reads four labels but only three samples. The live badge keeps the fixed sample "●
// LIVE", so s[2] goes to the ticker label.
ThemeLayout categoryDesk(Color color, Color deep, const Texts& words) {
  const auto& l = words.labels;
  const auto& s = words.samples;
  // The ticker starts at 0.15. A deep box fills 0 to 0.15 on the same band and holds the
  // categoryTicker field. The media spans 0.025 to 0.755, left of the advertisement column.
  return Row(color, L)
      .ticker({0.15, 0.93, 0.85, 0.07}, kWhite, deep)
      .title({0.025, 0.66, 0.73, 0.25}, kWhite, false, false)
      .media({{0.025, 0.17, 0.73, 0.47}})
      .grad({0, 0.015, 1, 0.14}, {deep, color})
      .round({0.52, 0.04, 0.1, 0.09}, kLive, 4)
      .box({0, 0.93, 0.15, 0.07}, deep)
      .round(kTallAdRight, deep, 6)
      .box({0.025, 0.158, 0.73, 0.006}, kGold)
      .field("categoryHeading", l[0], s[0], {0.025, 0.02, 0.3, 0.13}, kWhite)
      .field("categoryNews", l[1], s[1], {0.33, 0.02, 0.17, 0.13}, kGold)
      .field("categoryLive", l[2], "● LIVE", {0.525, 0.045, 0.09, 0.08}, kWhite)
      .field("categoryTicker", l[3], s[2], {0.005, 0.935, 0.14, 0.06}, kWhite)
      .field("sponsor", "Advertisement · 1:2 · 600 × 1200 px", "YOUR\nADVERTISEMENT\nHERE", kTallAdRight, kWhite);
}

// Mirror of categoryDesk: the advertisement column moves to kTallAdLeft, and the media starts at
// 0.245, which is 0.02 past that column's right edge at 0.225. It takes the same four labels and
// three samples.
ThemeLayout headlineDesk(Color color, Color deep, const Texts& words) {
  const auto& l = words.labels;
  const auto& s = words.samples;
  // Here the ticker-label box uses color and the top gradient runs from color to deep, the reverse
  // of categoryDesk.
  return Row(color, L)
      .ticker({0.16, 0.93, 0.84, 0.07}, kWhite, deep)
      .title({0.245, 0.63, 0.73, 0.28}, kWhite, false, false)
      .media({{0.245, 0.17, 0.73, 0.44}})
      .grad({0, 0.015, 1, 0.14}, {color, deep})
      .round({0.855, 0.04, 0.12, 0.09}, kLive, 4)
      .box({0, 0.93, 0.16, 0.07}, color)
      .round(kTallAdLeft, deep, 6)
      .box({0.245, 0.158, 0.73, 0.006}, kGold)
      .field("deskTitle", l[0], s[0], {0.245, 0.02, 0.33, 0.13}, kWhite)
      .field("deskNews", l[1], s[1], {0.58, 0.02, 0.2, 0.13}, kGold)
      .field("deskLive", l[2], "● LIVE", {0.86, 0.045, 0.11, 0.08}, kWhite)
      .field("deskTickerLabel", l[3], s[2], {0.005, 0.935, 0.15, 0.06}, kWhite)
      .field("sponsor", "Side advertisement · 1:2 · 600 × 1200 px", "YOUR\nADVERTISEMENT\nHERE", kTallAdLeft,
             kWhite);
}

// leadDesk reads five labels and four samples. The live badge has a fixed sample, so s[2] is the
// summary and s[3] the ticker label.
ThemeLayout leadDesk(Color color, Color deep, const Texts& words) {
  const auto& l = words.labels;
  const auto& s = words.samples;
  // The headline card and summary sit inside the deep round on the right (0.59 to 0.975). The
  // ticker band starts at 0.23, after a color box from 0.025 to 0.23 that holds the ticker label.
  return Row(color, L)
      .ticker({0.23, 0.8, 0.745, 0.09}, kWhite, deep)
      .title({0.6, 0.19, 0.375, 0.36}, kWhite, false, true)
      .media({{0.025, 0.19, 0.55, 0.58}})
      .grad({0.025, 0.03, 0.43, 0.13}, {deep, color}, 4)
      .round({0.85, 0.04, 0.125, 0.1}, kLive, 4)
      .round({0.59, 0.19, 0.385, 0.58}, deep, 8)
      .box({0.6, 0.56, 0.365, 0.005}, kGold)
      .box({0.025, 0.8, 0.205, 0.09}, color)
      .box({0.025, 0.175, 0.55, 0.006}, kGold)
      .field("leadHeading", l[0], s[0], {0.035, 0.035, 0.25, 0.12}, kWhite)
      .field("leadNews", l[1], s[1], {0.28, 0.035, 0.17, 0.12}, kGold)
      .field("leadLive", l[2], "● LIVE", {0.855, 0.05, 0.115, 0.08}, kWhite)
      .field("leadSummary", l[3], s[2], {0.6, 0.58, 0.365, 0.18}, 0xFFE8EEF5)
      .field("leadTicker", l[4], s[3], {0.03, 0.81, 0.195, 0.07}, kWhite);
}

// Full-headline cards 142 and 143 on their own backdrop.
ThemeLayout flashDesk(Color color, Color deep, Color badge, Color glow, const char* asset, const Texts& words) {
  // flashDesk reads four labels and three samples, with a fixed live sample. asset is a bundled
  // backdrop path handed to the builder.
  const auto& l = words.labels;
  const auto& s = words.samples;
  // badge fills the small box behind the live field. glow is the large box around the headline
  // card, 0.07 to 0.93 wide. A single narrow gold bar at x 0.04 edges the heading band.
  return Row(color, L)
      .asset(asset)
      .ticker({0.24, 0.82, 0.735, 0.11}, 0xFFF5F7FA, 0xFF102438)
      .title({0.115, 0.28, 0.77, 0.405}, kWhite, true, true)
      .grad({0.085, 0.045, 0.445, 0.14}, {deep, color})
      .fill(color)
      .box({0.53, 0.045, 0.245, 0.14}, 0xFFFFD42A)
      .box({0.79, 0.06, 0.09, 0.07}, badge)
      .box({0.07, 0.245, 0.86, 0.495}, glow)
      .box({0.1, 0.746, 0.8, 0.006}, 0xFFFFBD28)
      .box({0.025, 0.82, 0.215, 0.11}, color)
      .box({0.04, 0.045, 0.012, 0.14}, 0xFFFFBD28)
      .field("flashHeading", l[0], s[0], {0.105, 0.056, 0.405, 0.115}, kWhite)
      .field("flashNews", l[1], s[1], {0.55, 0.056, 0.205, 0.115}, 0xFF101820)
      .field("flashLive", l[2], "● LIVE", {0.8, 0.068, 0.07, 0.05}, kWhite)
      .field("flashTicker", l[3], s[2], {0.04, 0.847, 0.185, 0.055}, kWhite);
}

}  // namespace

// Fills table rows 101 to 143 in place, converting each builder result to ThemeLayout on
// assignment. Rows outside that range are not touched here.
void addDeskRows(Table& t) {
  // Row 101 puts the media on the left with a gold accent. Rows 102 and 103 use the card-left
  // variant.
  t[101] = weatherDesk(0xFF06469F, kGold, true);
  // The alert band takes the tagline's place at the top: the tagline moves beside the badge, and the
  // summary gives up a line to the warning above the readings.
  t[102] = Row(weatherDesk(0xFF06469F, 0xFFFFD600, false))
               .moveField("weatherTagline", {0.21, 0.185, 0.17, 0.055})
               .moveField("weatherSummary", {0.05, 0.32, 0.33, 0.075})
               .round({0.6, 0.04, 0.37, 0.09}, 0xFFFFD600, 4)
               .field("weatherBreaking", "Alert heading", "YELLOW ALERT", {0.61, 0.045, 0.2, 0.08}, kInk)
               .field("weatherDate", "Date", "आज", {0.82, 0.045, 0.14, 0.08}, kInk)
               .field("weatherAlert", "Alert text", "भारी बारिश की चेतावनी", {0.05, 0.398, 0.33, 0.045}, 0xFFFFD600);
  // Row 103 keeps the plain card-left layout, without the alert band, tagline move or extra fields
  // of row 102.
  t[103] = weatherDesk(0xFF0A5C8A, 0xFF7FD1FF, false);

  // Row 104 has a chart slot at top left, a company card below it and a light reasons card on the
  // right, from 0.16 to 0.75.
  t[104] = marketDesk({0.03, 0.16, 0.45, 0.42}, "STOCK OF THE DAY", "+4.2%")
               .round({0.03, 0.6, 0.45, 0.15}, 0xFF032A63, 6)
               .round({0.5, 0.16, 0.47, 0.59}, 0xFFF2F6FC, 6)
               .field("marketSummary", "Summary", "शेयर में ज़ोरदार तेज़ी", {0.52, 0.66, 0.43, 0.08}, 0xFF06469F)
               .field("marketCompany", "Company", "COMPANY LTD", {0.045, 0.61, 0.25, 0.13}, kWhite)
               .field("marketPrice", "Price", "₹1,245", {0.3, 0.61, 0.17, 0.065}, kWhite)
               .field("marketChange", "Change", "▲ 52.40", {0.3, 0.675, 0.17, 0.065}, 0xFF4ADE80)
               .field("marketReasons", "Reasons heading", "तेज़ी की वजह", {0.52, 0.17, 0.43, 0.08}, 0xFF032A63)
               .with([](Row& r) {
                 const std::array<const char*, 4> reasons{"मज़बूत तिमाही नतीजे", "नया बड़ा ऑर्डर", "विदेशी निवेश",
                                                          "बाज़ार में खरीदारी"};
                 for (int k = 0; k < 4; ++k) {
                   // Reason rows step 0.1 from 0.26, so the fourth spans 0.56 to 0.65, just above
                   // the summary at 0.66.
                   const double y = 0.26 + 0.1 * k;
                   // A small kUp bar at y + 0.02 marks each reason, to the left of its text at
                   // 0.54.
                   r.box({0.52, y + 0.02, 0.008, 0.05}, kUp);
                   // Keys run from marketReason0 to marketReason3, while the input labels read
                   // Reason 1 to Reason 4.
                   r.field(numbered("marketReason", k).c_str(), ("Reason " + std::to_string(k + 1)).c_str(),
                           reasons[k], {0.54, y, 0.41, 0.09}, 0xFF1F2937);
                 }
               });
  // Row 105 has a wider chart slot (0.03 to 0.53) and two index cards on the right.
  t[105] = marketDesk({0.03, 0.16, 0.5, 0.59}, "MARKET RALLY", "BULL RUN", "Trend badge")
               .with([](Row& r) {
                 const std::array<const char*, 2> names{"SENSEX", "NIFTY50"};
                 const std::array<const char*, 2> values{"75,234", "22,890"};
                 const std::array<const char*, 2> changes{"▲ 812.5 (1.09%)", "▲ 246.3 (1.08%)"};
                 for (int k = 0; k < 2; ++k) {
                   // The cards sit at y 0.16 and 0.41, each 0.23 high, so the second ends at 0.64
                   // with a 0.02 gap between them.
                   const double y = 0.16 + 0.25 * k;
                   // The index name becomes part of the key: k = 0 gives marketSENSEXLabel,
                   // marketSENSEXValue and marketSENSEXChange, so editing names also changes the
                   // keys.
                   const std::string key = std::string("market") + names[k];
                   r.round({0.55, y, 0.42, 0.23}, 0xFF032A63, 6);
                   r.box({0.55, y, 0.01, 0.23}, kUp);
                   r.field((key + "Label").c_str(), "Index name", names[k], {0.57, y + 0.01, 0.38, 0.06}, 0xFFCFE0F5);
                   r.field((key + "Value").c_str(), "Index value", values[k], {0.57, y + 0.07, 0.38, 0.09}, kWhite);
                   r.field((key + "Change").c_str(), "Index change", changes[k], {0.57, y + 0.16, 0.38, 0.06},
                           0xFF4ADE80);
                 }
               });
  // Row 106 is a four-row index table on the light card beside the chart slot.
  t[106] = marketDesk({0.03, 0.16, 0.45, 0.59}, "MARKET UPDATE", "CLOSING")
               .round({0.5, 0.16, 0.47, 0.59}, 0xFFF2F6FC, 6)
               .with([](Row& r) {
                 const std::array<const char*, 4> names{"SENSEX", "NIFTY 50", "BANK NIFTY", "NIFTY IT"};
                 const std::array<const char*, 4> values{"75,234", "22,890", "48,120", "36,410"};
                 const std::array<const char*, 4> changes{"▲ 1.09%", "▲ 1.08%", "▼ 0.32%", "▲ 2.10%"};
                 const std::array<bool, 4> rising{true, true, false, true};
                 for (int k = 0; k < 4; ++k) {
                   // Rows step 0.14 from 0.18, so the fourth spans 0.60 to 0.70 inside the card
                   // (0.16 to 0.75). The name, value and change columns start at 0.52, 0.7 and
                   // 0.84.
                   const double y = 0.18 + 0.14 * k;
                   const std::string key = numbered("marketIndex", k);
                   const std::string n = std::to_string(k + 1);
                   // A divider sits 0.01 above rows 1 to 3 only, so none is drawn above the first
                   // row.
                   if (k > 0) r.box({0.52, y - 0.01, 0.43, 0.003}, 0xFFC9D6E8);
                   r.field((key + "Name").c_str(), ("Index " + n + " name").c_str(), names[k],
                           {0.52, y, 0.18, 0.1}, 0xFF032A63);
                   r.field((key + "Value").c_str(), ("Index " + n + " value").c_str(), values[k],
                           {0.7, y, 0.14, 0.1}, 0xFF1F2937);
                   // The change colour comes from rising[k], kUp for a rise, so rising must agree
                   // with the arrows in changes.
                   r.field((key + "Change").c_str(), ("Index " + n + " change").c_str(), changes[k],
                           {0.84, y, 0.12, 0.1}, rising[k] ? kUp : 0xFFDC2626);
                 }
               });
  // Row 107 has a small chart slot, an expert card below it, a quote panel with a gold edge, and a
  // bulleted list of points.
  t[107] = marketDesk({0.03, 0.16, 0.3, 0.45}, "EXPERT VIEW", "ANALYSIS")
               .round({0.03, 0.62, 0.3, 0.13}, 0xFF032A63, 6)
               .round({0.35, 0.16, 0.62, 0.19}, 0xFFF2F6FC, 6)
               .box({0.35, 0.16, 0.01, 0.19}, kGold)
               .field("marketTagline", "Tagline", "बाज़ार विशेषज्ञ की राय", {0.68, 0.04, 0.29, 0.08}, kWhite)
               .field("marketQuote", "Quote", "“लंबी अवधि के निवेशकों के लिए अच्छा मौका”",
                      {0.37, 0.17, 0.59, 0.17}, 0xFF032A63)
               .field("marketExpert", "Expert name", "विशेषज्ञ का नाम", {0.04, 0.63, 0.28, 0.06}, kWhite)
               .field("marketAttribution", "Expert title", "मार्केट एनालिस्ट", {0.04, 0.69, 0.28, 0.05}, 0xFFCFE0F5)
               .field("marketPoints", "Points heading", "मुख्य बातें", {0.35, 0.36, 0.3, 0.07}, kGold)
               .with([](Row& r) {
                 const std::array<const char*, 4> points{"बैंकिंग शेयरों में मज़बूती", "आईटी सेक्टर पर नज़र",
                                                         "मुनाफ़ा वसूली संभव", "गिरावट में खरीदारी"};
                 for (int k = 0; k < 4; ++k) {
                   // Points step 0.07 from 0.435, so the last spans 0.645 to 0.71, leaving room
                   // for the note at 0.72.
                   const double y = 0.435 + 0.07 * k;
                   // The bullet is a small gold round 0.02 below the top of each point, left of
                   // its text at 0.38.
                   r.round({0.36, y + 0.02, 0.012, 0.025}, kGold, 2);
                   r.field(numbered("marketPoint", k).c_str(), ("Point " + std::to_string(k + 1)).c_str(), points[k],
                           {0.38, y, 0.59, 0.065}, kWhite);
                 }
               })
               .field("marketNote", "Note", "निवेश से पहले सलाह लें", {0.35, 0.72, 0.62, 0.045}, 0xFF9FB8D8);

  // Row 108 has a masthead gradient on the left, media on the right and three reading cards along
  // the bottom.
  t[108] = Row(0xFF052957, L)
               .ticker({0, 0.96, 1, 0.04}, kWhite, 0xFF052957)
               .title({0.03, 0.52, 0.5, 0.2}, kWhite, false, false)
               .media({{0.55, 0.05, 0.42, 0.68}})
               .grad({0.03, 0.05, 0.5, 0.44}, {0xFF052957, 0xFF0B5FAF}, 8)
               .with([](Row& r) {
                 const std::array<const char*, 3> labels{"तापमान", "नमी", "हवा"};
                 const std::array<const char*, 3> values{"31°C", "68%", "12 km/h"};
                 // Reuses the weatherMasthead and weatherNews keys of rows 101 to 103, with other
                 // input labels and samples.
                 r.field("weatherMasthead", "Weather heading", "WEATHER", {0.05, 0.07, 0.46, 0.2}, kWhite);
                 r.field("weatherNews", "Weather second word", "UPDATE", {0.05, 0.27, 0.46, 0.16}, kGold);
                 for (int k = 0; k < 3; ++k) {
                   // Cards step 0.32 with width 0.3: 0.03 to 0.33, 0.35 to 0.65 and 0.67 to 0.97,
                   // each 0.02 apart.
                   const double x = 0.03 + 0.32 * k;
                   const std::string n = std::to_string(k + 1);
                   r.round({x, 0.75, 0.3, 0.19}, 0xFF0B3F8A, 8);
                   // Keys run from weatherCardLabel0 to weatherCardLabel2 and weatherCardValue0 to
                   // weatherCardValue2, with labels counted from 1.
                   r.field(numbered("weatherCardLabel", k).c_str(), ("Card " + n + " label").c_str(), labels[k],
                           {x + 0.01, 0.755, 0.28, 0.06}, 0xFFCFE0F5);
                   r.field(numbered("weatherCardValue", k).c_str(), ("Card " + n + " value").c_str(), values[k],
                           {x + 0.01, 0.815, 0.28, 0.12}, kWhite);
                 }
               });

  // Row 109 has its count block on the left and its list on the right. Row 110 swaps the sides.
  t[109] = topFive(0xFF06469F, 0xFFFFB800, true, {0, 0.955, 1, 0.045});
  t[110] = topFive(0xFFCE101B, 0xFF1A1A1A, false, {0, 0.95, 1, 0.05});

  // The media slot covers the whole frame, so the headline card, the label gradient and the
  // location box all lie over the video. front() follows each of the two shapes placed there.
  t[111] = Row(0xFFF7F8FA, L)
               .ticker({0, 0.965, 1, 0.035}, 0xFFA90010, kWhite)
               .title({0.025, 0.855, 0.95, 0.105}, 0xFF091426, false, false)
               .media({{0, 0, 1, 1}})
               .grad({0.035, 0.6, 0.4, 0.135}, {0xFFF20C20, 0xFFA5000B}, 3)
               .fill(0xFFCE0013)
               .front()
               .box({0.035, 0.735, 0.4, 0.105}, 0xFFF9FAFC)
               .front()
               .field("groundReportLabel", "Report label", "ग्राउंड रिपोर्ट", {0.055, 0.61, 0.36, 0.11}, kWhite)
               .field("groundReportLocation", "City / state", "आपका शहर, आपका राज्य", {0.055, 0.748, 0.36, 0.075},
                      0xFF101827);

  // The media spans the full width below a 0.12 top band. The BREAKING gradient and the white
  // round beside it sit over the video, and marketNews uses the row colour on that white round.
  t[112] = Row(0xFFBF0010, L)
               .ticker(kTickerBar, kWhite, 0xFFBF0010)
               .title({0.03, 0.6, 0.94, 0.3}, kWhite, false, false)
               .media({{0, 0.12, 1, 0.81}})
               .grad({0.03, 0.44, 0.3, 0.14}, {0xFF8A000B, 0xFFE0001A}, 4)
               .front()
               .round({0.33, 0.44, 0.3, 0.14}, kWhite, 4)
               .front()
               .grad({0, 0, 1, 0.12}, {0xFF1A0003, 0xFF5A0008})
               .round({0.85, 0.02, 0.12, 0.08}, kLive, 4)
               .field("marketHeading", "Breaking word", "BREAKING", {0.04, 0.445, 0.28, 0.13}, kWhite)
               .field("marketNews", "Second heading", "MARKET NEWS", {0.34, 0.445, 0.28, 0.13}, 0xFFBF0010)
               .field("marketSection", "Section", "शेयर बाज़ार", {0.03, 0.02, 0.25, 0.08}, kGold)
               .field("marketLive", "Live badge", "● LIVE", {0.855, 0.025, 0.11, 0.07}, kWhite)
               .field("marketLocation", "Location", "मुंबई", {0.3, 0.02, 0.24, 0.08}, kWhite)
               .field("marketTime", "Time", "10:30 AM", {0.56, 0.02, 0.23, 0.08}, kWhite);

  // Six labels and six samples, in the field order splitDesk reads.
  t[113] = splitDesk(true, {{"Breaking word", "Second word", "Location", "Summary", "Update line", "Time"},
                            {"BREAKING", "NEWS", "आपका शहर", "खबर का सार यहाँ लिखें", "लगातार अपडेट", "10:30 AM"}});
  // The same desk mirrored, with the text half on the right and the video on the left. Every input
  // label is marked "right panel".
  t[114] = splitDesk(false, {{"Breaking word · right panel", "Second word · right panel", "Location · right panel",
                              "Summary · right panel", "Update line · right panel", "Time · right panel"},
                             {"BREAKING", "STORY", "आपका शहर", "पूरी खबर का सार यहाँ लिखें", "हर पल की खबर", "LIVE"}});

  // Two equal media slots, 0.03 to 0.485 and 0.515 to 0.97. The guest caption box covers the
  // bottom 0.1 of the right slot in the row colour at alpha E6. The red round at the left of the
  // bottom row holds interviewUpdate.
  t[115] = Row(0xFF101F36, L)
               .ticker(kTickerInset, kWhite, 0xFF101F36)
               .title({0.2, 0.73, 0.77, 0.17}, kWhite, false, false)
               .media({{0.03, 0.14, 0.455, 0.56}, {0.515, 0.14, 0.455, 0.56}})
               .grad({0.03, 0.025, 0.4, 0.095}, {0xFFB8860B, kGold}, 4)
               .box({0.515, 0.6, 0.455, 0.1}, 0xE6101F36)
               .front()
               .round({0.03, 0.73, 0.16, 0.17}, kLive, 6)
               .field("interviewLabel", "कार्यक्रम का नाम", "खास बातचीत", {0.04, 0.03, 0.38, 0.085}, 0xFF101F36)
               .field("interviewGuest", "अतिथि का नाम", "अतिथि का नाम और पद", {0.525, 0.61, 0.435, 0.08}, kWhite)
               .field("interviewChannel", "चैनल का नाम", "आपका चैनल", {0.7, 0.03, 0.27, 0.085}, kGold)
               .field("interviewUpdate", "अपडेट", "लाइव", {0.04, 0.76, 0.14, 0.11}, kWhite);
  // Two media slots of different size: 0.6 wide on the left and 0.32 wide on the right. The round
  // below the small slot holds reportUpdate. The ticker band is 0.13 high.
  t[116] = Row(0xFF241329, L)
               .ticker({0, 0.87, 1, 0.13}, 0xFF3A1E40, kGold)
               .title({0.03, 0.72, 0.94, 0.14}, kWhite, false, false)
               .media({{0.03, 0.15, 0.6, 0.56}, {0.65, 0.15, 0.32, 0.3}})
               .grad({0.03, 0.025, 0.45, 0.11}, {0xFFB3122E, 0xFFE0A030}, 4)
               .grad({0.03, 0.62, 0.3, 0.08}, {0xFFE0A030, 0xFFFFD97A})
               .front()
               .box({0.03, 0.15, 0.006, 0.56}, kGold)
               .front()
               .round({0.65, 0.47, 0.32, 0.22}, 0xFF3A1E40, 6)
               .field("reportProgramme", "कार्यक्रम", "सीधी बात", {0.045, 0.03, 0.42, 0.1}, kWhite)
               .field("reportLocation", "स्थान", "आपका शहर", {0.04, 0.625, 0.28, 0.07}, 0xFF241329)
               .field("reportUpdate", "अपडेट", "हर बात, सीधे सवाल", {0.66, 0.49, 0.3, 0.18}, kGold);

  // Rows 117 to 119 alternate the media side (left, right, left) and pass three labels and three
  // samples each.
  t[117] = entDesk(0xFF251039, 0xFFE0A3FF, 0xFF14081F, true,
                   {{"मुख्य शीर्षक", "खबर का सार", "लेबल"}, {"मनोरंजन", "सितारों की दुनिया की ताज़ा खबरें", "EXCLUSIVE"}});
  t[118] = entDesk(0xFF102337, 0xFF7FD1FF, 0xFF08121D, false,
                   {{"फ़िल्म शीर्षक", "फ़िल्म की खबर", "टैग"}, {"बॉलीवुड", "फ़िल्मी दुनिया की बड़ी खबरें", "PREMIERE"}});
  t[119] = entDesk(0xFF351522, 0xFFF5B7B1, 0xFF1C0A11, true,
                   {{"गपशप शीर्षक", "गपशप का सार", "बैज"}, {"गपशप", "सितारों की अनकही बातें", "TRENDING"}});

  // The ticker starts at 0.18 after an accent box that holds nationalTicker. The dark round on the
  // right (0.65 to 0.97) holds the tagline, summary and location.
  t[120] = Row(0xFF0B2950, L)
               .ticker({0.18, 0.93, 0.82, 0.07}, kWhite, 0xFF0B2950)
               .title({0.03, 0.69, 0.94, 0.23}, kWhite, false, false)
               .media({{0.03, 0.17, 0.6, 0.5}})
               .grad({0, 0.015, 1, 0.14}, {0xFF06182F, 0xFF0B2950, 0xFF13417A})
               .round({0.04, 0.185, 0.15, 0.07}, 0xFFFF9933, 4)
               .front()
               .round({0.84, 0.035, 0.13, 0.09}, kLive, 4)
               .round({0.65, 0.17, 0.32, 0.5}, 0xFF06182F, 8)
               .box({0, 0.93, 0.18, 0.07}, 0xFFFF9933)
               .box({0, 0.155, 1, 0.004}, 0xFFFF9933)
               .field("nationalHeading", "मुख्य शीर्षक", "राष्ट्रीय समाचार", {0.03, 0.025, 0.4, 0.12}, kWhite)
               .field("nationalSubheading", "उप-शीर्षक", "देश की आवाज़", {0.44, 0.04, 0.3, 0.09}, 0xFFFF9933)
               .field("nationalTagline", "टैगलाइन", "हर खबर, सबसे पहले", {0.66, 0.18, 0.3, 0.14}, kWhite)
               .field("nationalLive", "लाइव बैज", "● LIVE", {0.845, 0.04, 0.12, 0.08}, kWhite)
               .field("nationalBadge", "बैज", "विशेष", {0.045, 0.19, 0.14, 0.06}, kWhite)
               .field("nationalSummary", "खबर का सार", "देश की बड़ी खबरें विस्तार से", {0.66, 0.33, 0.3, 0.24},
                      0xFFCFE0F5)
               .field("nationalLocation", "स्थान", "नई दिल्ली", {0.66, 0.58, 0.3, 0.08}, 0xFFFF9933)
               .field("nationalTicker", "टिकर लेबल", "मुख्य समाचार", {0.005, 0.935, 0.17, 0.06}, 0xFF06182F);

  // The video fills the top 0.58. The white round from 0.82 to 0.94 is the advertisement strip,
  // with the sponsor field inset inside it and the adLabel tag just above at 0.79.
  t[121] = reel(0xFFD51B35, {0, 0, 1, 0.58}, {0.05, 0.6, 0.9, 0.18}, {0, 0.945, 1, 0.055})
               .grad({0, 0.58, 1, 0.37}, {0xFF7A0A1A, 0xFFD51B35})
               .round({0.05, 0.04, 0.5, 0.05}, 0xFFD51B35, 6)
               .round({0.05, 0.82, 0.9, 0.12}, kWhite, 6)
               .field("sponsor", "Advertisement strip · 5:1 · 1000 × 200 px", "YOUR AD", {0.06, 0.825, 0.88, 0.11},
                      0xFFD51B35)
               .field("reelLabel", "Label", "NEWS REEL", {0.06, 0.043, 0.48, 0.044}, kWhite)
               .field("reelLocation", "Location", "आपका शहर", {0.06, 0.095, 0.6, 0.03}, kWhite)
               .field("adLabel", "Advertisement tag", "ADVERTISEMENT", {0.05, 0.79, 0.4, 0.025}, 0xFFFFD6DB);
  // The video is inset 0.04 from each side. The kLive round under it holds reelLive, and
  // reelLocation follows to its right from 0.3.
  t[122] = reel(0xFF0D2035, {0.04, 0.14, 0.92, 0.46}, {0.04, 0.66, 0.92, 0.2}, {0.04, 0.9, 0.92, 0.03})
               .grad({0, 0, 1, 0.12}, {0xFF06101B, 0xFF0D2035})
               .round({0.04, 0.615, 0.25, 0.035}, kLive, 4)
               .field("reelLabel", "Label", "MIDNIGHT NEWS", {0.05, 0.035, 0.9, 0.05}, kWhite)
               .field("reelLocation", "Location", "आपका शहर", {0.3, 0.617, 0.66, 0.031}, 0xFFB8C7D9)
               .field("reelLive", "Live badge", "● LIVE", {0.045, 0.618, 0.24, 0.03}, kWhite);
  // The video runs under a 0.1 top band. The live round overlaps the video's upper right.
  t[123] = reel(0xFFD51B35, {0, 0.1, 1, 0.5}, {0.05, 0.66, 0.9, 0.2}, {0, 0.91, 1, 0.04})
               .grad({0, 0, 1, 0.1}, {0xFF8A0A1D, 0xFFD51B35})
               .round({0.7, 0.12, 0.26, 0.04}, kLive, 6)
               .field("reelLabel", "Label", "STUDIO LIVE", {0.05, 0.025, 0.9, 0.055}, kWhite)
               .field("reelLive", "Live badge", "● LIVE", {0.71, 0.123, 0.24, 0.034}, kWhite);
  // Reuses the reelLabel, reelLocation and reelLive keys for guest name, guest title and tag, so
  // their text is stored under those keys whatever the input label says.
  t[124] = reel(0xFF0D2035, {0, 0, 1, 0.66}, {0.05, 0.7, 0.9, 0.18}, {0.04, 0.91, 0.92, 0.03})
               .grad({0.05, 0.57, 0.9, 0.07}, {0xFF0D2035, 0xFF1F4F8A}, 6)
               .front()
               .round({0.05, 0.05, 0.3, 0.035}, kGold, 4)
               .field("reelLabel", "Guest name", "अतिथि का नाम", {0.08, 0.575, 0.84, 0.038}, kWhite)
               .field("reelLocation", "Guest title", "पद / परिचय", {0.08, 0.612, 0.84, 0.024}, 0xFFB8C7D9)
               .field("reelLive", "Tag", "INTERVIEW", {0.06, 0.053, 0.28, 0.03}, 0xFF0D2035);
  // A full-frame gradient ({0, 0, 1, 1}) lies first, under the heading round, the badge round and
  // every other shape of the reel.
  t[125] = reel(0xFFD51B35, {0.04, 0.17, 0.92, 0.44}, {0.04, 0.67, 0.92, 0.2}, {0, 0.94, 1, 0.04})
               .grad({0, 0, 1, 1}, {0xFF4A0612, 0xFF7A0A1A})
               .round({0.04, 0.05, 0.92, 0.1}, 0xFFD51B35, 8)
               .round({0.04, 0.625, 0.3, 0.035}, kGold, 4)
               .field("reelHeading", "Heading", "SHORT REPORT", {0.06, 0.06, 0.88, 0.08}, kWhite)
               .field("reelBadge", "Badge", "EXCLUSIVE", {0.05, 0.628, 0.28, 0.029}, 0xFF4A0612);

  // The list's backing array lives as long as adLabels, and each Texts copies the pointers into
  // its own vector.
  const Words adLabels{"Heading", "Tagline", "Summary", "Badge", "Time"};
  t[126] = adDesk(0xFF970819, kGold, true,
                  {adLabels, {"BREAKING NEWS", "हर खबर पर नज़र", "खबर का सार यहाँ लिखें", "LIVE", "10:30 AM"}});
  t[127] = adDesk(0xFF052657, 0xFFFF9933, true,
                  {adLabels, {"NATIONAL NEWS", "देश की हर खबर", "देश की खबर का सार यहाँ लिखें", "LIVE", "10:30 AM"}});
  // Row 128 has no advertisement column and uses its own five labels, so its media spans 0.03 to
  // 0.97.
  t[128] = adDesk(0xFF033C2D, 0xFF4ADE80, false,
                  {{"Market heading", "Market tagline", "Market summary", "Market badge", "Market time"},
                   {"MARKET NEWS", "बाज़ार पर नज़र", "बाज़ार का सार यहाँ लिखें", "LIVE", "10:30 AM"}});
  t[129] = adDesk(0xFF0874BD, 0xFF7FD1FF, true,
                  {adLabels, {"WEATHER NEWS", "मौसम पर नज़र", "मौसम का सार यहाँ लिखें", "LIVE", "10:30 AM"}});

  // This live desk places its advertisement column at 0.78, not at kTallAdRight's 0.775. A dark
  // box from 0 to 0.12 holds the ticker label.
  t[130] = Row(0xFFB50012, L)
               .ticker({0.12, 0.91, 0.88, 0.09}, kWhite, 0xFFB50012)
               .title({0.02, 0.62, 0.74, 0.17}, kWhite, false, false)
               .media({{0.02, 0.17, 0.74, 0.44}})
               .grad({0, 0, 1, 0.15}, {0xFF5E0009, 0xFFB50012, 0xFF5E0009})
               .round({0.26, 0.015, 0.17, 0.12}, 0xFFFFD42A, 4)
               .round({0.8, 0.015, 0.18, 0.12}, kLive, 4)
               .round({0.03, 0.52, 0.2, 0.08}, 0xFFB50012, 3)
               .front()
               .box({0.23, 0.52, 0.22, 0.08}, kWhite)
               .front()
               .box({0, 0.91, 0.12, 0.09}, 0xFF5E0009)
               .round({0.78, 0.17, 0.2, 0.71}, 0xFF5E0009, 6)
               .field("liveBreaking", "Breaking word", "BREAKING", {0.02, 0.015, 0.24, 0.12}, kWhite)
               .field("liveNews", "Second word", "NEWS", {0.265, 0.015, 0.16, 0.12}, 0xFF5E0009)
               .field("liveTagline", "Tagline", "बड़ी खबर", {0.45, 0.035, 0.33, 0.08}, kWhite)
               .field("liveBadge", "Live badge", "● LIVE", {0.805, 0.015, 0.17, 0.12}, kWhite)
               .field("liveLocation", "Location", "आपका शहर", {0.24, 0.525, 0.2, 0.07}, 0xFFB50012)
               .field("liveLabel", "Label", "EXCLUSIVE", {0.035, 0.525, 0.19, 0.07}, kWhite)
               .field("liveSummary", "Summary", "खबर का सार यहाँ लिखें", {0.02, 0.795, 0.52, 0.065}, 0xFFFFE3E3)
               .field("liveTime", "Time / date (edit before export)", "ताज़ा अपडेट", {0.55, 0.795, 0.21, 0.065},
                      kGold)
               .field("liveTop", "Ticker label", "TOP", {0.005, 0.915, 0.11, 0.08}, kWhite)
               .field("liveTopics", "Topics", "राजनीति • खेल • मनोरंजन • व्यापार", {0.02, 0.862, 0.74, 0.042},
                      0xFFFFD6DB)
               .field("sponsor", "Advertisement banner · 1:2 · 600 × 1200 px", "YOUR\nADVERTISEMENT\nHERE",
                      {0.78, 0.17, 0.2, 0.71}, kWhite);
  // A three-stop top gradient with matching ends, a gold label gradient over the bottom of the
  // media, and the advertisement column at kTallAdRight's position.
  t[131] = Row(0xFF08233E, L)
               .ticker({0.12, 0.93, 0.88, 0.07}, 0xFFE6EAEF, 0xFF08233E)
               .title({0.025, 0.625, 0.73, 0.2}, kWhite, false, false)
               .media({{0.025, 0.17, 0.73, 0.44}})
               .grad({0, 0, 1, 0.15}, {0xFF9AA5B1, 0xFFF2F4F6, 0xFF9AA5B1})
               .round({0.84, 0.03, 0.13, 0.09}, kLive, 4)
               .grad({0.035, 0.5, 0.4, 0.1}, {0xFFB8860B, kGold, 0xFFB8860B}, 4)
               .front()
               .box({0, 0.93, 0.12, 0.07}, kLive)
               .box({0, 0.15, 1, 0.004}, kLive)
               .round({0.775, 0.17, 0.2, 0.71}, 0xFF051729, 6)
               .field("silverBrand", "Brand name", "NEWS", {0.025, 0.02, 0.2, 0.11}, 0xFF08233E)
               .field("silverEdition", "Edition", "INDIA", {0.225, 0.02, 0.22, 0.11}, 0xFFB3122E)
               .field("silverTagline", "Tagline", "सबसे पहले", {0.46, 0.035, 0.2, 0.08}, 0xFF08233E)
               .field("silverPromise", "Promise line", "हर खबर पर नज़र", {0.34, 0.83, 0.415, 0.07}, 0xFFB8C7D9)
               .field("silverLive", "Live badge", "● LIVE", {0.845, 0.035, 0.12, 0.08}, kWhite)
               .field("silverBreaking", "Breaking word", "BREAKING", {0.045, 0.505, 0.22, 0.09}, 0xFF08233E)
               .field("silverNews", "Second word", "NEWS", {0.265, 0.505, 0.16, 0.09}, 0xFF5A0A0A)
               .field("silverLocation", "Location", "आपका शहर", {0.025, 0.83, 0.3, 0.07}, kGold)
               .field("silverTopics", "Topics", "देश • दुनिया • खेल", {0.775, 0.885, 0.2, 0.04}, 0xFFB8C7D9)
               .field("silverTop", "Ticker label", "TOP", {0.005, 0.935, 0.11, 0.06}, kWhite)
               .field("sponsor", "Advertisement banner · 1:2 · 600 × 1200 px", "ADVERTISEMENT", {0.775, 0.17, 0.2, 0.71},
                      kWhite);

  // Both label sets have four entries, and each row passes three samples, as categoryDesk reads.
  const Words categoryLabels{"Category heading", "Second word", "Live badge", "Ticker label"};
  const Words sectionLabels{"Section heading", "Section second word", "Section live badge", "Section ticker label"};
  t[132] = categoryDesk(0xFFB50015, 0xFF5E000B, {categoryLabels, {"POLITICS", "NEWS", "मुख्य समाचार"}});
  t[133] = categoryDesk(0xFFB5009E, 0xFF5A004E, {categoryLabels, {"ENTERTAINMENT", "BUZZ", "मनोरंजन समाचार"}});
  t[134] = categoryDesk(0xFF0059DF, 0xFF002C70, {sectionLabels, {"TECHNOLOGY", "NEWS", "टेक समाचार"}});
  t[135] = categoryDesk(0xFF008F8B, 0xFF004845, {sectionLabels, {"HEALTH", "NEWS", "स्वास्थ्य समाचार"}});

  // Both label sets have four entries, and each row passes three samples, as headlineDesk reads.
  const Words deskLabels{"Desk heading", "Second word", "Live badge", "Ticker label"};
  const Words beatLabels{"Beat heading", "Beat second word", "Beat live badge", "Beat ticker label"};
  t[136] = headlineDesk(0xFFCF001B, 0xFF5E000B, {deskLabels, {"CRIME", "NEWS", "ताज़ा खबरें"}});
  t[137] = headlineDesk(0xFF075ECB, 0xFF032F66, {deskLabels, {"EDUCATION", "NEWS", "शिक्षा अपडेट"}});
  t[138] = headlineDesk(0xFFCF1624, 0xFF5E0A10, {beatLabels, {"ECONOMY", "WATCH", "बाज़ार अपडेट"}});
  t[139] = headlineDesk(0xFF0955D8, 0xFF042A6C, {beatLabels, {"INTERNATIONAL", "NEWS", "दुनिया की खबरें"}});

  // Five labels and four samples, as leadDesk reads. The live badge sample is fixed inside
  // leadDesk.
  t[140] = leadDesk(0xFFE00017, 0xFF5E000B,
                    {{"Heading", "Second word", "Live badge", "Summary", "Ticker label"},
                     {"BREAKING", "NEWS", "खबर का पूरा सार यहाँ लिखें", "ताज़ा खबरें"}});
  t[141] = leadDesk(0xFF075FE0, 0xFF032F70,
                    {{"Sports heading", "Sports second word", "Sports live badge", "Match summary", "Sports ticker label"},
                     {"SPORTS", "UPDATE", "मैच का पूरा हाल यहाँ लिखें", "खेल अपडेट"}});

  // Row 142 uses the red backdrop asset, with a badge colour different from its main colour.
  t[142] = flashDesk(0xFFD60016, 0xFF390007, 0xFFDB0017, 0xCC240005, "assets/backgrounds/news-red.webp",
                     {{"Programme heading", "News label", "Live badge", "Ticker label"},
                      {"BREAKING", "NEWS", "ताज़ा खबरें"}});
  // Wraps flashDesk's result in Row again to add a second gold bar at x 0.948, the mirror of the
  // left bar: 1 - 0.04 - 0.012 = 0.948.
  t[143] = Row(flashDesk(0xFF075DE1, 0xFF021A45, 0xFFDB0017, 0xCC021A45, "assets/backgrounds/news-blue.webp",
                         {{"Heading", "Second word", "Badge", "Ticker tag"}, {"LATEST", "TODAY", "लेटेस्ट अपडेट"}}))
                .box({0.948, 0.045, 0.012, 0.14}, 0xFFFFBD28);
}

}  // namespace vantrel::themes
