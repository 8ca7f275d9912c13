/*
 * Fills ids 0-10 and 13-41 of the theme table with studio layouts, each written as one Row chain:
 * colour and aspect, a ticker, a title or plate, the media slots, then boxes, rounded boxes and
 * gradients, and the editable text fields given by key, label, default text, rectangle and colour.
 * Repeated families come from helpers (adColumns, twoFrames, storyReel, dualDesk and the local
 * lBand), while stateBoard and the with() lambdas add runs of panels and fields in the middle of a
 * chain. kPartyColors and kPartyNames serve the result boards of rows 13, 25 and 38.
 */
#include "app/model/theme_layout_table.h"

#include <array>
#include <string>

namespace vantrel::themes {

namespace {

// A video between two portrait advertisement columns (rows 0 and 3).
ThemeLayout adColumns(Color color) {
  // The video spans x 0.245-0.755, leaving 0.015 gaps to the columns at 0.03-0.23 and 0.77-0.97,
  // and each sponsor field lies exactly on its column box.
  return Row(color, L)
      .ticker(kTickerBar, kWhite, kBlack)
      .title({0.03, 0.72, 0.94, 0.16}, kWhite, false, false)
      .media({{0.245, 0.17, 0.51, 0.53}})
      .box({0.03, 0.17, 0.2, 0.53}, color)
      .box({0.77, 0.17, 0.2, 0.53}, color)
      .field("sponsor", "Left advertisement · portrait", "LEFT AD", {0.03, 0.17, 0.2, 0.53}, kWhite)
      .field("sponsorRight", "Right advertisement · portrait", "RIGHT AD", {0.77, 0.17, 0.2, 0.53}, kWhite);
}

// Rows 1 and 2: two frames and nothing else.
ThemeLayout twoFrames(Color color, Rect first, Rect second) {
  return Row(color, L)
      .ticker(kTickerBar, kWhite, kBlack)
      .title({0.03, 0.72, 0.94, 0.16}, kWhite, false, false)
      .media({first, second});
}

// One index k selects both the colour and the name, so the two arrays must keep the same order and
// length.
constexpr std::array<Color, 4> kPartyColors{0xFFF09B0A, 0xFF138A3E, 0xFF1B4FB8, 0xFF5C5C5C};
constexpr std::array<const char*, 4> kPartyNames{"PARTY A", "PARTY B", "PARTY C", "OTHERS"};

// One state's result board: a header with name and total, then four party rows with seat counts.
void stateBoard(Row& r, int state, double x, double y, double w, Color head, Color ink) {
  // Every key of the board starts with "state" and its number, so two boards in one row need
  // different numbers: state 1 gives state1Name, state1Total, state1Party0-3 and state1Seats0-3.
  const std::string s = "state" + std::to_string(state);
  const std::string n = std::to_string(state);
  auto key = [&](const char* suffix) { return s + suffix; };
  r.grad({x, y, w, 0.1}, {head, 0xFF1A1A2E}, 6);
  // The strings behind these c_str() pointers last only until the end of each statement.
  r.field(key("Name").c_str(), ("State " + n + " name").c_str(), ("STATE " + n).c_str(),
          {x + 0.02, y + 0.015, w * 0.52, 0.07}, kWhite);
  r.field(key("Total").c_str(), ("State " + n + " · total seats").c_str(), "0 / 000 SEATS",
          {x + w * 0.56, y + 0.02, w * 0.42, 0.06}, 0xFFFFD43B);
  // Rows step by 0.145 and are 0.13 high, leaving 0.015 gaps, so a board needs 0.685 below y: with
  // y 0.2 the last row spans 0.755-0.885.
  for (int k = 0; k < 4; ++k) {
    const double ry = y + 0.12 + k * 0.145;
    r.round({x, ry, w, 0.13}, 0xFFF7F7F4, 5);
    r.box({x, ry, 0.012, 0.13}, kPartyColors[k]);
    // The divider at 0.655 of the width separates the name (0.6 of the width) from the seat count
    // starting at 0.68.
    r.box({x + w * 0.655, ry + 0.025, 0.002, 0.08}, 0xFFD8D8D2);
    const std::string p = std::to_string(k);
    // Keys count parties from 0 and labels from 1: state2Party0 carries the label "State 2 · party
    // 1".
    const std::string one = std::to_string(k + 1);
    r.field((s + "Party" + p).c_str(), ("State " + n + " · party " + one).c_str(), kPartyNames[k],
            {x + 0.025, ry + 0.015, w * 0.6, 0.1}, ink);
    r.field((s + "Seats" + p).c_str(), ("State " + n + " · seats " + one).c_str(), "0",
            {x + w * 0.68, ry + 0.01, w * 0.3, 0.11}, kPartyColors[k]);
  }
}

// Portrait explainer reels 26-28: a story tag, the video with its credit line, a deep headline.
ThemeLayout storyReel(Color color, Color accent, const char* tag, double mediaTop, double mediaHeight) {
  // Everything under the video hangs off below: for row 26 (0.16 + 0.44 = 0.6) the credit starts
  // at 0.608, the rule at 0.635, the plate spans 0.65-0.82 and the short rule lies at 0.83.
  const double below = mediaTop + mediaHeight;
  // The tag pill starts 0.055 above the video and ends 0.015 above it, with storyLabel inset in
  // it. The white box leaves a 0.006 margin above and below the video and 0.01 at the sides.
  return Row(color, P)
      .ticker({0, 0.935, 1, 0.05}, accent, kWhite)
      .plate({0.05, below + 0.05, 0.9, 0.17}, {kWhite, 0xFFEEF2F8}, color, true)
      .media({{0.04, mediaTop, 0.92, mediaHeight}})
      .grad({0, 0, 1, 0.09}, {color, accent}, -1)
      .round({0.05, mediaTop - 0.055, 0.42, 0.04}, accent, 6)
      .box({0.03, mediaTop - 0.006, 0.94, mediaHeight + 0.012}, 0xFFFFFFFF)
      .box({0.05, below + 0.035, 0.9, 0.004}, accent)
      .box({0.05, below + 0.23, 0.2, 0.006}, accent)
      .field("storyLabel", "Story label", tag, {0.06, mediaTop - 0.052, 0.4, 0.034}, kWhite)
      .field("credit", "Image / video credit (optional)", "", {0.05, below + 0.008, 0.9, 0.024}, 0xFFD8DEE9);
}

// Landscape two-frame bulletins 29-31 under one banner.
ThemeLayout dualDesk(Color color, Color accent, const char* banner, Rect a, Rect b, Rect title) {
  // Each frame gets an accent border 0.005 wider at the sides and 0.008 at top and bottom: row
  // 30's a = {0.03, 0.16, 0.6, 0.56} gives {0.025, 0.152, 0.61, 0.576}.
  return Row(color, L)
      .ticker(kTickerInset, kWhite, kInk)
      .plate(title, {kWhite}, color, true)
      .media({a, b})
      .grad({0.03, 0.03, 0.5, 0.1}, {accent, color}, 4)
      .box({a.x - 0.005, a.y - 0.008, a.w + 0.01, a.h + 0.016}, accent)
      .box({b.x - 0.005, b.y - 0.008, b.w + 0.01, b.h + 0.016}, accent)
      .box({0.03, 0.935, 0.94, 0.004}, accent)
      .box({0.03, 0.135, 0.5, 0.005}, accent)
      .field("dualBanner", "Top banner", banner, {0.045, 0.035, 0.47, 0.09}, kWhite);
}

}  // namespace

// Among ids 0-41 only 11 and 12 stay unset here, and addFestivalRows writes them next.
void addOpeningRows(Table& t) {
  // Rows 0-3, 5-7, 14, 15, 17, 18 and 37 are in keepsItsPanels, so buildBaseTable gives them no
  // house style; every other row here gets addHouseStyle.
  t[0] = adColumns(0xFFCF303B);
  t[1] = twoFrames(0xFF285BC0, {0.03, 0.19, 0.45, 0.51}, {0.52, 0.19, 0.45, 0.51});
  // The second frame lies inside the first: their right edges are 0.95 and 0.97 and both end at y
  // 0.7, so it forms an inset in the lower right corner.
  t[2] = twoFrames(0xFF087E86, {0.03, 0.17, 0.94, 0.53}, {0.67, 0.4, 0.28, 0.3});
  t[3] = adColumns(0xFFD34532);

  // The right column at 0.69-0.97 holds two advertisement slots, 0.075-0.36 and 0.38-0.665, each
  // with its field on the same rectangle.
  t[4] = Row(0xFF152C48, L)
             .ticker({0, 0.92, 1, 0.08}, kWhite, kBlack)
             .plate({0.03, 0.71, 0.94, 0.17}, {0xFF152C48, 0xFF21406A}, kWhite, true)
             .media({{0.03, 0.06, 0.64, 0.62}})
             .round({0.69, 0.06, 0.28, 0.62}, 0xFF0E1F33, 6)
             .round({0.7, 0.075, 0.26, 0.285}, 0xFF21406A, 4)
             .round({0.7, 0.38, 0.26, 0.285}, 0xFF21406A, 4)
             .grad({0.03, 0.685, 0.94, 0.012}, {0xFFFFC83D, 0xFFFF6A00})
             .field("sponsor", "Top advertisement · landscape", "TOP AD", {0.7, 0.075, 0.26, 0.285}, kWhite)
             .field("sponsorRight", "Bottom advertisement · landscape", "BOTTOM AD", {0.7, 0.38, 0.26, 0.285},
                    kWhite);

  t[5] = Row(0xFF427854, P)
             .ticker({0, 0.94, 1, 0.045}, kWhite, kBlack)
             .title({0.05, 0.68, 0.9, 0.15}, kWhite, false, false)
             .media({{0.05, 0.17, 0.9, 0.48}});
  t[6] = Row(0xFF744BB1, P)
             .ticker({0, 0.94, 1, 0.045}, kWhite, kBlack)
             .title({0.05, 0.75, 0.9, 0.14}, kWhite, false, false)
             .media({{0.05, 0.1, 0.9, 0.3}, {0.05, 0.42, 0.9, 0.3}});
  t[7] = Row(0xFF305745, S)
             .ticker({0, 0.92, 1, 0.06}, kWhite, kBlack)
             .title({0.06, 0.69, 0.88, 0.19}, kWhite, false, false)
             .media({{0.06, 0.06, 0.88, 0.6}});

  t[8] = Row(0xFF976434, L)
             .ticker({0, 0.92, 1, 0.08}, kWhite, kBlack)
             .plate({0.03, 0.71, 0.94, 0.17}, {0xFFF6E7D2, 0xFFE9CFA8}, 0xFF4A2E12, false)
             .media({{0.03, 0.08, 0.64, 0.6}})
             .grad({0.69, 0.08, 0.28, 0.6}, {0xFF6E4520, 0xFFC08A4E}, 8)
             .box({0.69, 0.685, 0.28, 0.008}, 0xFFFFD58A)
             .field("sponsor", "Advertisement image", "YOUR AD", {0.705, 0.1, 0.25, 0.56}, kWhite);
  // The left box at 0-0.24 holds the advertisement, the title starts at x 0.26, and a gold divider
  // at x 0.24 marks the bottom band.
  t[9] = Row(0xFFB52F29, L)
             .ticker(kTickerBar, kWhite, kBlack)
             .title({0.26, 0.72, 0.71, 0.19}, kWhite, false, true)
             .media({{0.26, 0.03, 0.71, 0.66}})
             .box({0, 0, 0.24, 0.93}, 0xFFB52F29)
             .grad({0, 0.7, 1, 0.23}, {0xFF8E1E19, 0xFFB52F29})
             .box({0.24, 0.7, 0.004, 0.23}, 0xFFFFC94A)
             .field("sponsor", "Advertisement image", "YOUR AD", {0.02, 0.04, 0.2, 0.63}, kWhite);
  // The advertisement sits in a white card at x 0.02-0.30 with its field inset 0.01, and the title
  // begins at 0.32.
  t[10] = Row(0xFF354CA0, L)
              .ticker(kTickerBar, kWhite, kBlack)
              .title({0.32, 0.68, 0.66, 0.23}, kWhite, false, true)
              .media({{0.03, 0.04, 0.94, 0.61}})
              .grad({0, 0.665, 1, 0.265}, {0xFF1F2F6E, 0xFF354CA0, 0xFF4E68C8})
              .round({0.02, 0.68, 0.28, 0.235}, kWhite, 6)
              .field("sponsor", "Advertisement image", "YOUR AD", {0.03, 0.69, 0.26, 0.215}, 0xFF354CA0);

  t[13] = Row(0xFF345594, L)
              .ticker(kTickerInset, kWhite, 0xFF1D3563)
              .plate({0.03, 0.71, 0.94, 0.19}, {0xFF1D3563, 0xFF345594}, kWhite, true)
              .media({{0.03, 0.05, 0.6, 0.63}})
              .round({0.65, 0.05, 0.32, 0.63}, 0xFF1D3563, 6)
              .grad({0.65, 0.05, 0.32, 0.1}, {0xFF345594, 0xFF5B7FC4}, 6)
              .with([](Row& r) {
                const std::array<const char*, 3> defaults{"PARTY A · 000", "PARTY B · 000", "PARTY C · 000"};
                for (int k = 0; k < 3; ++k) {
                  // Cards step by 0.165 (y = 0.18, 0.345, 0.51), so the last one ends at 0.65,
                  // inside the panel's bottom at 0.68.
                  const double y = 0.18 + 0.165 * k;
                  const std::string key = "result" + std::to_string(k + 1);
                  const std::string label = "Result line " + std::to_string(k + 1);
                  r.round({0.665, y, 0.29, 0.14}, kWhite, 4);
                  r.box({0.665, y, 0.014, 0.14}, kPartyColors[k]);
                  r.field(key.c_str(), label.c_str(), defaults[k], {0.69, y + 0.02, 0.255, 0.1}, 0xFF1D3563);
                }
              });

  t[14] = Row(0xFF963544, L)
              .ticker(kTickerBar, kWhite, kBlack)
              .title({0.03, 0.71, 0.94, 0.17}, kWhite, false, false)
              .media({{0.03, 0.12, 0.46, 0.56}, {0.51, 0.12, 0.46, 0.56}});

  // There is no media here. Four gold bars outline the title, and the right bar starts at 0.928 so
  // that it ends at 0.935, level with the ends of the top and bottom bars.
  t[15] = Row(0xFFB9001C, L)
              .ticker(kTickerBar, kWhite, kBlack)
              .title({0.09, 0.26, 0.82, 0.53}, kWhite, true, true)
              .box({0.065, 0.21, 0.87, 0.012}, 0xFFFFD43B)
              .box({0.065, 0.85, 0.87, 0.012}, 0xFFFFD43B)
              .box({0.065, 0.21, 0.007, 0.65}, 0xFFFFD43B)
              .box({0.928, 0.21, 0.007, 0.65}, 0xFFFFD43B)
              .box({0.065, 0.045, 0.77, 0.15}, 0xFFFFDF32)
              .field("breakingLabel", "Breaking banner", "BREAKING NEWS", {0.08, 0.045, 0.74, 0.15}, 0xFF151515);
  // Text only: gradient strips run along the card's top and bottom edges, with their stops in
  // opposite order.
  t[16] = Row(0xFF112545, L)
              .ticker(kTickerBar, kWhite, kBlack)
              .title({0.1, 0.24, 0.8, 0.48}, kWhite, true, true)
              .round({0.07, 0.18, 0.86, 0.6}, 0xE6112545, 10)
              .grad({0.07, 0.18, 0.86, 0.015}, {0xFF2E7BFF, 0xFF5FD0FF})
              .grad({0.07, 0.765, 0.86, 0.015}, {0xFF5FD0FF, 0xFF2E7BFF})
              .round({0.44, 0.09, 0.12, 0.05}, 0xFFE3262F, 6);
  t[17] = Row(0xFFC71930, P)
              .ticker({0, 0.93, 1, 0.05}, kWhite, kBlack)
              .title({0.04, 0.67, 0.92, 0.17}, kWhite, false, false)
              .media({{0.04, 0.12, 0.92, 0.52}});
  t[18] = Row(0xFF14263F, P)
              .ticker({0.04, 0.935, 0.92, 0.04}, 0xFFFFC83D, kInk)
              .title({0.05, 0.68, 0.9, 0.16}, kWhite, false, false)
              .media({{0, 0.08, 1, 0.56}});

  t[19] = Row(0xFF101260, L)
              .asset("assets/backgrounds/special-world-news.webp")
              .ticker(kTickerInset, kWhite, 0xFF101260)
              .title({0.1, 0.3, 0.8, 0.42}, kWhite, true, true)
              .grad({0.2, 0.1, 0.6, 0.13}, {0xFFB3001B, 0xFFE3202F, 0xFFB3001B}, 6)
              .round({0.08, 0.27, 0.84, 0.48}, 0xCC0A0C3A, 10)
              .box({0.08, 0.77, 0.84, 0.008}, 0xFFFFC83D)
              .field("mainBanner", "Top banner", "BREAKING NEWS", {0.22, 0.11, 0.56, 0.11}, kWhite);
  t[20] = Row(0xFFBC1829, L)
              .ticker(kTickerInset, kWhite, 0xFFBC1829)
              .title({0.08, 0.27, 0.84, 0.4}, kWhite, true, true)
              .grad({0, 0.06, 0.7, 0.14}, {0xFF7A0A14, 0xFFBC1829}, -1)
              .round({0.06, 0.24, 0.88, 0.46}, 0xD9140608, 8)
              .round({0.3, 0.74, 0.4, 0.09}, 0xFFFFD43B, 15)
              .field("mainBanner", "Top banner", "BREAKING NEWS", {0.06, 0.07, 0.6, 0.12}, kWhite)
              .field("status", "Status line", "LIVE UPDATES", {0.32, 0.75, 0.36, 0.07}, 0xFF1A1A1A);
  // The rule at 0.585 separates the title, which ends at 0.56, from the detail starting at 0.62.
  t[21] = Row(0xFFBC1829, L)
              .ticker(kTickerInset, 0xFFBC1829, kWhite)
              .title({0.08, 0.22, 0.84, 0.34}, 0xFF1A1A1A, true, true)
              .round({0.04, 0.04, 0.92, 0.86}, 0xFFF7F5F0, 8)
              .round({0.04, 0.04, 0.92, 0.13}, 0xFFBC1829, 8)
              .box({0.08, 0.585, 0.84, 0.005}, 0xFFBC1829)
              .field("mainBanner", "Top banner", "BREAKING NEWS", {0.08, 0.055, 0.84, 0.1}, kWhite)
              .field("detail", "Story detail", "यहाँ खबर का पूरा विवरण लिखें", {0.08, 0.62, 0.84, 0.24},
                     0xFF333333);
  // Plate and detail share the gradient column at 0.6-0.98, split by the light rule at y 0.5.
  t[22] = Row(0xFF0B3B8C, L)
              .ticker(kTickerInset, kWhite, 0xFF0B3B8C)
              .plate({0.61, 0.08, 0.36, 0.4}, {0xFF0B3B8C, 0xFF1F6FD1}, kWhite, false)
              .media({{0.03, 0.06, 0.55, 0.8}})
              .grad({0.6, 0.06, 0.38, 0.8}, {0xFF072455, 0xFF0B3B8C}, 8)
              .box({0.62, 0.5, 0.34, 0.006}, 0xFF5FD0FF)
              .field("detail", "Story detail", "यहाँ खबर का विवरण लिखें", {0.62, 0.53, 0.34, 0.3}, 0xFFDCE8FF);
  // The bottom band holds the plate at 0.03-0.69, a thin divider at 0.705 and the detail at
  // 0.72-0.97.
  t[23] = Row(0xFF3C4652, L)
              .ticker(kTickerInset, 0xFF3C4652, kWhite)
              .plate({0.03, 0.69, 0.66, 0.2}, {0xFF3C4652, 0xFF5A6470}, kWhite, true)
              .media({{0.03, 0.05, 0.94, 0.6}})
              .grad({0.03, 0.66, 0.94, 0.26}, {0xFFC9CFD6, 0xFFF2F4F6, 0xFFC9CFD6}, 6)
              .box({0.705, 0.69, 0.003, 0.2}, 0xFF3C4652)
              .field("detail", "Story detail", "विस्तृत रिपोर्ट", {0.72, 0.69, 0.25, 0.2}, 0xFF1E252D);
  t[24] = Row(0xFFBC1829, L)
              .ticker(kTickerInset, kWhite, 0xFF14213D)
              .plate({0.03, 0.17, 0.36, 0.36}, {0xFFBC1829, 0xFF8A0F1D}, kWhite, false)
              .media({{0.41, 0.17, 0.56, 0.7}})
              .grad({0.03, 0.04, 0.5, 0.1}, {0xFF14213D, 0xFF2B4478}, 4)
              .round({0.03, 0.55, 0.36, 0.32}, 0xFF14213D, 6)
              .field("mainBanner", "Top banner", "BREAKING NEWS", {0.045, 0.045, 0.47, 0.09}, kWhite)
              .field("detail", "Story detail", "यहाँ खबर का विवरण लिखें", {0.045, 0.57, 0.33, 0.28}, 0xFFE6ECF5);

  // There is no media; the dark area spanning 0.19-0.91 holds the two boards.
  t[25] = Row(0xFFB40B20, L)
              .ticker(kTickerInset, kWhite, 0xFFB40B20)
              .plate({0.03, 0.02, 0.94, 0.16}, {kWhite, 0xFFF0F0F0}, 0xFFB40B20, true)
              .round({0.02, 0.19, 0.96, 0.72}, 0xF01A1A2E, 8)
              .with([](Row& r) {
                // Width 0.455 puts board 1 at 0.035-0.49 and board 2 at 0.51-0.965; starting at y
                // 0.2, each ends at 0.885, inside the dark area.
                stateBoard(r, 1, 0.035, 0.2, 0.455, 0xFFB40B20, 0xFF151515);
                stateBoard(r, 2, 0.51, 0.2, 0.455, 0xFF1B4FB8, 0xFF151515);
              });

  // mediaTop and mediaHeight set every vertical position: rows 27 and 28 both end their video at
  // 0.62, so both plates span 0.67-0.84.
  t[26] = storyReel(0xFF102247, 0xFF1F7AE0, "TECH STORY", 0.16, 0.44);
  t[27] = storyReel(0xFF0B3D3A, 0xFF13A89E, "EXPLAINER", 0.2, 0.42);
  t[28] = storyReel(0xFF2A1036, 0xFFE0457B, "SPOTLIGHT", 0.14, 0.48);

  t[29] = dualDesk(0xFFB31530, 0xFFE02A45, "DOUBLE BULLETIN", {0.03, 0.16, 0.46, 0.5}, {0.51, 0.16, 0.46, 0.5},
                   {0.03, 0.7, 0.94, 0.2});
  // A lead frame at 0.03-0.63, with the small frame and the plate stacked in the right column at
  // 0.65-0.97.
  t[30] = dualDesk(0xFF0E3A7A, 0xFF2F7BE6, "LEAD & LIVE", {0.03, 0.16, 0.6, 0.56}, {0.65, 0.16, 0.32, 0.3},
                   {0.65, 0.5, 0.32, 0.4});
  t[31] = dualDesk(0xFF3C4652, 0xFF9AA5B1, "TWO VIEWS", {0.03, 0.16, 0.46, 0.46}, {0.51, 0.16, 0.46, 0.46},
                   {0.03, 0.66, 0.94, 0.24});

  // Frames span 0.1-0.41 and 0.43-0.74, and each frameLabel field sits 0.01 inside the gold pill
  // at its top-left corner.
  t[32] = Row(0xFF6B1023, P)
              .ticker({0.04, 0.945, 0.92, 0.035}, kWhite, 0xFF6B1023)
              .plate({0.05, 0.755, 0.9, 0.17}, {0xFF6B1023, 0xFF3D0812}, kWhite, true)
              .media({{0.05, 0.1, 0.9, 0.31}, {0.05, 0.43, 0.9, 0.31}})
              .grad({0, 0, 1, 0.085}, {0xFF3D0812, 0xFF6B1023, 0xFF3D0812})
              .round({0.07, 0.115, 0.3, 0.03}, 0xFFFFC83D, 4)
              .round({0.07, 0.445, 0.3, 0.03}, 0xFFFFC83D, 4)
              .field("dualBanner", "Top banner", "STACKED REPORT", {0.06, 0.02, 0.88, 0.05}, kWhite)
              .field("frameLabel1", "Top frame label", "FIRST VIEW", {0.08, 0.117, 0.28, 0.026}, 0xFF3D0812)
              .field("frameLabel2", "Bottom frame label", "SECOND VIEW", {0.08, 0.447, 0.28, 0.026}, 0xFF3D0812);
  t[33] = Row(0xFFBE1830, P)
              .ticker({0, 0.945, 1, 0.04}, kWhite, 0xFFBE1830)
              .title({0.07, 0.3, 0.86, 0.36}, kWhite, true, true)
              .grad({0.04, 0.12, 0.92, 0.07}, {0xFF7C0D1D, 0xFFBE1830}, 6)
              .round({0.04, 0.26, 0.92, 0.44}, 0xE6200509, 10)
              .round({0.3, 0.74, 0.4, 0.035}, 0xFFFFC83D, 8)
              .field("dualBanner", "Top banner", "BIG STORY", {0.06, 0.13, 0.88, 0.05}, kWhite)
              .field("storyLabel", "Story label", "आज की बड़ी खबर", {0.31, 0.743, 0.38, 0.029}, 0xFF1A1A1A);
  // The rule at 0.57 separates the title, which ends at 0.54, from reelDetail starting at 0.6.
  t[34] = Row(0xFFBE1830, P)
              .ticker({0, 0.935, 1, 0.045}, 0xFFBE1830, kWhite)
              .title({0.07, 0.24, 0.86, 0.3}, 0xFF1A1A1A, true, true)
              .round({0.04, 0.1, 0.92, 0.8}, 0xFFFAFAF7, 10)
              .round({0.04, 0.1, 0.92, 0.1}, 0xFFBE1830, 10)
              .box({0.1, 0.57, 0.8, 0.004}, 0xFFBE1830)
              .field("dualBanner", "Top banner", "NEWS BULLETIN", {0.08, 0.12, 0.84, 0.06}, kWhite)
              .field("reelDetail", "Story detail", "यहाँ खबर का पूरा विवरण लिखें", {0.08, 0.6, 0.84, 0.26},
                     0xFF333333);
  // The rule at 0.655 lies between the video's bottom at 0.64 and the plate's top at 0.68.
  t[35] = Row(0xFF0E3A7A, P)
              .ticker({0, 0.95, 1, 0.035}, kWhite, 0xFF0E3A7A)
              .plate({0.05, 0.68, 0.9, 0.2}, {kWhite, 0xFFE8F0FF}, 0xFF0E3A7A, true)
              .media({{0.05, 0.16, 0.9, 0.48}})
              .grad({0.05, 0.08, 0.9, 0.06}, {0xFF0E3A7A, 0xFF2F7BE6}, 6)
              .box({0.05, 0.655, 0.9, 0.006}, 0xFF5FD0FF)
              .field("dualBanner", "Top banner", "STUDIO REPORT", {0.07, 0.085, 0.86, 0.05}, kWhite);
  // The credit fills the 0.635-0.659 strip between the video's bottom at 0.63 and the title card
  // at 0.685.
  t[36] = Row(0xFF3C4652, P)
              .ticker({0.04, 0.95, 0.92, 0.035}, 0xFF3C4652, kWhite)
              .title({0.05, 0.7, 0.9, 0.19}, 0xFF1E252D, true, true)
              .media({{0.05, 0.15, 0.9, 0.48}})
              .grad({0.05, 0.07, 0.9, 0.06}, {0xFFC9CFD6, 0xFFF2F4F6, 0xFFC9CFD6}, 6)
              .round({0.04, 0.685, 0.92, 0.22}, 0xFFF2F4F6, 8)
              .field("dualBanner", "Top banner", "PUBLIC AFFAIRS", {0.07, 0.075, 0.86, 0.05}, 0xFF1E252D)
              .field("credit", "Image / video credit (optional)", "", {0.05, 0.635, 0.9, 0.024}, 0xFFE6E9ED);

  t[37] = Row(0xFFF5F5F2, P)
              .ticker({0.03, 0.947, 0.94, 0.033}, 0xFFBD0814, kWhite)
              .title({0.06, 0.865, 0.88, 0.047}, 0xFF262626, true, true)
              .box({0, 0, 1, 1}, 0xFFF5F5F2)
              .box({0, 0, 0.015, 1}, 0xFFCF0814)
              .box({0.985, 0, 0.015, 1}, 0xFFCF0814)
              .with([](Row& r) {
                // The grid has 19 vertical lines at x = 0.05k (0.05-0.95) and 31 horizontal lines
                // at y = k/32.
                for (int k = 1; k <= 19; ++k) r.box({0.05 * k, 0, 0.001, 1}, 0xFFE9E9E6);
                for (int k = 1; k <= 31; ++k) r.box({0, k / 32.0, 1, 0.0006}, 0xFFE9E9E6);
                // The red pill holds electionState and the yellow pill holds electionTotal, each
                // field inset slightly within its pill.
                r.round({0.17, 0.105, 0.66, 0.045}, 0xFFBC0712, 4);
                r.round({0.32, 0.335, 0.36, 0.032}, 0xFFFFDD27, 3);
                // A 2 × 2 grid with columns 0.065-0.48 and 0.52-0.935 and rows 0.39-0.612 and
                // 0.63-0.852. The electionParty and electionSeats fields below are placed by hand
                // to match these rectangles.
                const std::array<Rect, 4> cards{{{0.065, 0.39, 0.415, 0.222},
                                                 {0.52, 0.39, 0.415, 0.222},
                                                 {0.065, 0.63, 0.415, 0.222},
                                                 {0.52, 0.63, 0.415, 0.222}}};
                const std::array<Color, 4> fills{0xFFF09B0A, 0xFFB90042, 0xFFDF0712, 0xFF242424};
                for (int k = 0; k < 4; ++k) {
                  r.round(cards[k], fills[k], 7);
                  // Each name strip lies 0.025 in and 0.015 down from its card's corner: card 0's
                  // strip {0.09, 0.405, 0.365, 0.044} encloses electionParty0 at {0.1, 0.408,
                  // 0.345, 0.036}.
                  r.round({cards[k].x + 0.025, cards[k].y + 0.015, 0.365, 0.044}, 0xFFFCFCF8, 3);
                }
              })
              .field("electionState", "State name", "STATE NAME", {0.19, 0.108, 0.62, 0.037}, kWhite)
              .field("electionTitle", "Election heading", "ELECTION", {0.055, 0.155, 0.89, 0.087}, 0xFFC20812)
              .field("electionSubtitle", "Results heading", "RESULTS", {0.14, 0.24, 0.72, 0.067}, 0xFF141414)
              .field("electionTime", "Update time", "TRENDS @ 11:00 AM", {0.08, 0.305, 0.84, 0.032}, 0xFF16359C)
              .field("electionTotal", "Total seats", "TOTAL · 234", {0.33, 0.336, 0.34, 0.029}, 0xFF161616)
              .field("electionParty0", "Party 1 name", "PARTY A", {0.1, 0.408, 0.345, 0.036}, 0xFF151515)
              .field("electionSeats0", "Party 1 seats", "00", {0.09, 0.456, 0.365, 0.14}, kWhite)
              .field("electionParty1", "Party 2 name", "PARTY B", {0.555, 0.408, 0.345, 0.036}, 0xFF151515)
              .field("electionSeats1", "Party 2 seats", "00", {0.545, 0.456, 0.365, 0.14}, kWhite)
              .field("electionParty2", "Party 3 name", "PARTY C", {0.1, 0.648, 0.345, 0.036}, 0xFF151515)
              .field("electionSeats2", "Party 3 seats", "00", {0.09, 0.696, 0.365, 0.14}, kWhite)
              .field("electionParty3", "Party 4 name", "OTHERS", {0.555, 0.648, 0.345, 0.036}, 0xFF151515)
              .field("electionSeats3", "Party 4 seats", "00", {0.545, 0.696, 0.365, 0.14}, kWhite);

  t[38] = Row(0xFFBB0614, L)
              .ticker(kTickerBar, 0xFFBB0614, kWhite)
              .plate({0.34, 0.02, 0.64, 0.135}, {0xFFBB0614, 0xFF7A0410}, kWhite, false)
              .media({{0.02, 0.17, 0.3, 0.34}, {0.02, 0.53, 0.3, 0.34}})
              .round({0.02, 0.02, 0.3, 0.135}, 0xFFFFD43B, 4)
              .with([](Row& r) {
                r.field("resultBanner", "Result banner", "ELECTION RESULTS", {0.03, 0.03, 0.28, 0.115}, 0xFF1A1A1A);
                // Width 0.31 puts the boards at 0.34-0.65 and 0.67-0.98; starting at y 0.17, each
                // ends at 0.855.
                stateBoard(r, 1, 0.34, 0.17, 0.31, 0xFFBB0614, 0xFF151515);
                stateBoard(r, 2, 0.67, 0.17, 0.31, 0xFF1B4FB8, 0xFF151515);
              });
  // The gold box lies 0.005 outside the video on every side. The side cards are equal, but only
  // the left one carries a field.
  t[39] = Row(0xFFAC1227, L)
              .ticker(kTickerInset, kWhite, 0xFFAC1227)
              .plate({0.05, 0.69, 0.9, 0.2}, {0xFFAC1227, 0xFF5E0A15, 0xFFAC1227}, kWhite, true)
              .media({{0.2, 0.17, 0.6, 0.5}})
              .grad({0, 0.03, 1, 0.12}, {0xFF5E0A15, 0xFFAC1227, 0xFF5E0A15})
              .box({0.195, 0.165, 0.61, 0.51}, 0xFFFFC83D)
              .round({0.03, 0.3, 0.15, 0.25}, 0xFF5E0A15, 6)
              .round({0.82, 0.3, 0.15, 0.25}, 0xFF5E0A15, 6)
              .field("mainBanner", "Top banner", "BREAKING NEWS", {0.2, 0.04, 0.6, 0.1}, kWhite)
              .field("storyLabel", "Story label", "खास खबर", {0.035, 0.33, 0.14, 0.19}, 0xFFFFC83D);

  // L-band advertisement desks: the video framed by a bottom band and a right-hand advertisement column.
  auto lBand = [](Color color, Color band, Color accent) {
    // The video spans 0.03-0.73 above a band starting at 0.69. The right column spans 0.75-0.97,
    // with its tag strip at 0.04-0.12 and the advertisement at 0.13-0.89.
    return Row(color, L)
        .ticker({0, 0.935, 1, 0.065}, accent, kInk)
        .title({0.03, 0.72, 0.7, 0.18}, kWhite, false, true)
        .media({{0.03, 0.04, 0.7, 0.64}})
        .grad({0, 0.69, 1, 0.24}, {band, color})
        .round({0.75, 0.04, 0.22, 0.86}, band, 6)
        .box({0.75, 0.04, 0.22, 0.08}, accent)
        .box({0.03, 0.69, 0.7, 0.005}, accent)
        .field("sponsor", "Advertisement image", "YOUR AD", {0.76, 0.13, 0.2, 0.76}, kWhite)
        .field("advertiserTag", "Advertisement tag", "ADVERTISEMENT", {0.755, 0.045, 0.21, 0.07}, kInk);
  };
  // Rows 40 and 41 differ only in their three colours.
  t[40] = lBand(0xFF123252, 0xFF0A1E33, 0xFF4FC3F7);
  t[41] = lBand(0xFF34251B, 0xFF1E150F, 0xFFE8B04B);
}

}  // namespace vantrel::themes
