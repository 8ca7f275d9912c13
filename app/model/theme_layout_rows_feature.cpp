/*
 * Fills table entries 66 to 89 and 95 to 100 with Row layouts for scoreboards, news desks,
 * advertisement bands, portrait reels, photo stories, social cards and breaking bulletins. Each
 * Row starts from a background colour and a second constructor argument. Chained calls that return
 * the row then add a ticker, usually a plate or title, media slots, grad, round and box shapes,
 * and named text fields. Rects are written as x, y, w, h, with values between 0 and 1. Rows that
 * use the void helpers scoreFields, cricketFields or socialFields are built as a named local and
 * assigned into the table after the helpers run; the other rows are assigned from a single chained
 * expression.
 */
#include "app/model/theme_layout_table.h"

namespace vantrel::themes {

namespace {

// Gold is used for score figures, rules and badges across many rows, so changing it recolours all
// of them at once.
constexpr Color kGold = 0xFFFFC83D;
// Fill of the live badge rounds in rows 66, 74, 78 and 95.
constexpr Color kLive = 0xFFE3262F;

// The six match keys in the order every scoreboard lists them.
struct Score {
  // Callers fill these rects positionally in brace lists, so the order here decides which rect
  // each field gets. Swapping two members moves text between slots in every scoreboard.
  Rect banner, teamA, scoreA, teamB, scoreB, status;
};

// Adds the six match fields under fixed keys, so every scoreboard row exposes the same keys
// whatever its geometry. The banner and both team names use text, both scores use scoreColor, and
// the status uses statusColor. It returns nothing, so callers must hold a named Row rather than
// chain through it.
void scoreFields(Row& r, const Score& s, Color text, Color scoreColor, Color statusColor) {
  r.field("sportsBanner", "Sports heading", "MATCH CENTRE", s.banner, text)
      .field("sportsTeamA", "Team A", "TEAM A", s.teamA, text)
      .field("sportsScoreA", "Team A score", "186/4", s.scoreA, scoreColor)
      .field("sportsTeamB", "Team B", "TEAM B", s.teamB, text)
      .field("sportsScoreB", "Team B score", "142/6", s.scoreB, scoreColor)
      .field("sportsStatus", "Match status", "FULL TIME", s.status, statusColor);
}

// Adds four extra cricket fields after the scoreboard fields, used only by rows 70 and 71. The
// target takes accent; in both callers that is the row background colour, and the target rect sits
// on a gold round so the dark text reads against gold.
void cricketFields(Row& r, Rect oversA, Rect oversB, Rect target, Rect equation, Color text, Color accent) {
  r.field("cricketOversA", "Team A overs", "20.0 OVERS", oversA, text)
      .field("cricketOversB", "Team B overs", "16.0 OVERS", oversB, text)
      .field("cricketTarget", "Target", "TARGET 187", target, accent)
      .field("cricketEquation", "Chase equation", "45 RUNS NEEDED • 24 BALLS", equation, text);
}

// A frame drawn as a slightly larger box behind a media slot.
Row& frame(Row& r, Rect slot, Color c, double by = 0.008) {
  // Grows the slot by `by` on each side horizontally and by 1.6·by vertically. For slot {0.03,
  // 0.1, 0.455, 0.58} with the default 0.008 this gives {0.022, 0.0872, 0.471, 0.6056}. The
  // returned reference lets the call sit inside a chain.
  return r.box({slot.x - by, slot.y - by * 1.6, slot.w + 2 * by, slot.h + 3.2 * by}, c);
}

// Social cards 87-89: tag, author, handle (when it has a box) and a call to action around a quote headline.
struct Social {
  // The handle is added only when its width is positive. Row 87 gives it a real box, while rows 88
  // and 89 pass {} in that position.
  Rect tag, author, handle, action;
};

// What a card says: the tag with its input label, the author's label, the call to action with its label.
struct SocialWords {
  // Callers fill these pointers positionally, so a list such as {"Tag", "#VOICES", ...} sets
  // tagLabel first, then tag, authorLabel, actionLabel and action.
  const char* tagLabel;
  const char* tag;
  const char* authorLabel;
  const char* actionLabel;
  const char* action;
};

// Adds the tag, author, optional handle and action in that order. The author's sample text is the
// same for every card; only its label varies. The with step lets the conditional handle run
// without breaking the chain, and its lambda reads s by reference during the call.
void socialFields(Row& r, const Social& s, const SocialWords& w, Color text, Color actionText) {
  r.field("socialTag", w.tagLabel, w.tag, s.tag, text)
      .field("socialAuthor", w.authorLabel, "आपका नाम", s.author, text)
      .with([&](Row& row) {
        // A non-positive width skips the field entirely, so a card without a handle has no
        // socialHandle key at all rather than an empty one.
        if (s.handle.w > 0) row.field("socialHandle", "Social handle", "@yourhandle", s.handle, text);
      })
      .field("socialAction", w.actionLabel, w.action, s.action, actionText);
}

}  // namespace

// Writes indices 66 to 89 and 95 to 100 exactly once each and never touches 90 to 94. Entries that
// already hold rows at these indices are replaced.
void addFeatureRows(Table& t) {
  // Sports: 66-69 scoreboards, 70 and 71 cricket scorecards without media.
  {
    // Built as a named row because scoreFields returns void and cannot be chained.
    Row r(0xFF071E2D, L);
    // The plate and media take the left part of the frame; team names and scores sit in the
    // right-hand round at x 0.67. A thin green box at y 0.445 divides the two teams.
    r.ticker(kTickerInset, kWhite, 0xFF071E2D)
        .plate({0.03, 0.76, 0.94, 0.15}, {0xFF0B2A3F, 0xFF0B7A3E}, kWhite, true)
        .media({{0.03, 0.17, 0.62, 0.56}})
        .grad({0.03, 0.03, 0.45, 0.12}, {0xFF0B7A3E, 0xFF16B25A}, 4)
        .round({0.5, 0.04, 0.2, 0.1}, kLive, 80)
        .round({0.67, 0.17, 0.3, 0.56}, 0xFF0B2A3F, 8)
        .box({0.69, 0.445, 0.26, 0.004}, 0xFF16B25A);
    // Team A's name sits at y 0.19 with its score below at 0.28; team B repeats this at 0.46 and
    // 0.55, below the divider at 0.445. The status rect lies inside the live-coloured round at the
    // top.
    scoreFields(r,
                {{0.045, 0.035, 0.42, 0.11},
                 {0.69, 0.19, 0.26, 0.08},
                 {0.69, 0.28, 0.26, 0.15},
                 {0.69, 0.46, 0.26, 0.08},
                 {0.69, 0.55, 0.26, 0.15},
                 {0.51, 0.055, 0.18, 0.07}},
                kWhite, kGold, kWhite);
    // Assigned only after scoreFields has added its fields, so the table gets the finished row.
    t[66] = r;
  }
  {
    // Two side-by-side media slots above a gradient strip that holds the score bar, with two gold
    // rounds for the score figures.
    Row r(0xFF191429, L);
    r.ticker(kTickerInset, kWhite, 0xFF191429)
        .plate({0.03, 0.79, 0.94, 0.145}, {kWhite, 0xFFECE8F5}, 0xFF191429, true)
        .media({{0.03, 0.15, 0.455, 0.46}, {0.515, 0.15, 0.455, 0.46}})
        .grad({0.28, 0.02, 0.44, 0.11}, {0xFF5B2A86, 0xFFB0306A}, 6)
        .grad({0.03, 0.63, 0.94, 0.14}, {0xFF2A1F4A, 0xFF191429, 0xFF2A1F4A}, 6)
        .round({0.25, 0.64, 0.12, 0.12}, kGold, 4)
        .round({0.63, 0.64, 0.12, 0.12}, kGold, 4);
    // Each score rect sits inside its gold round: for example 0.255 to 0.365 inside 0.25 to 0.37.
    // The score colour is the row background, so the figures show dark on gold.
    scoreFields(r,
                {{0.29, 0.025, 0.42, 0.1},
                 {0.04, 0.65, 0.2, 0.1},
                 {0.255, 0.64, 0.11, 0.12},
                 {0.76, 0.65, 0.2, 0.1},
                 {0.635, 0.64, 0.11, 0.12},
                 {0.38, 0.665, 0.24, 0.07}},
                kWhite, 0xFF191429, 0xFFB8B0D8);
    t[67] = r;
  }
  {
    // A portrait row with its own ticker rect instead of kTickerInset.
    Row r(0xFF07352C, P);
    r.ticker({0, 0.94, 1, 0.05}, kWhite, 0xFF07352C)
        .plate({0.04, 0.755, 0.92, 0.16}, {kWhite}, 0xFF07352C, true)
        .media({{0.04, 0.13, 0.92, 0.42}})
        .grad({0.04, 0.055, 0.92, 0.06}, {0xFF0B7A3E, 0xFF16B25A}, 6)
        .round({0.04, 0.565, 0.92, 0.175}, 0xFF0B241E, 8)
        .box({0.07, 0.638, 0.86, 0.002}, 0xFF16B25A);
    // The two team lines are stacked, at y 0.58 and 0.645, on either side of the green divider box
    // at y 0.638. Names take the left half and scores the right from x 0.6.
    scoreFields(r,
                {{0.06, 0.06, 0.88, 0.05},
                 {0.07, 0.58, 0.5, 0.045},
                 {0.6, 0.575, 0.33, 0.055},
                 {0.07, 0.645, 0.5, 0.045},
                 {0.6, 0.64, 0.33, 0.055},
                 {0.07, 0.702, 0.86, 0.03}},
                kWhite, kGold, 0xFF9FE3BF);
    t[68] = r;
  }
  {
    // Uses title instead of plate; three rounds hold the two team panels and the headline area.
    Row r(0xFF241224, P);
    r.ticker({0.03, 0.94, 0.94, 0.045}, kGold, 0xFF241224)
        .title({0.05, 0.77, 0.9, 0.15}, kWhite, true, true)
        .media({{0, 0.06, 1, 0.46}})
        .grad({0.08, 0.535, 0.84, 0.055}, {0xFFB8860B, kGold, 0xFFB8860B}, 8)
        .round({0.05, 0.605, 0.42, 0.12}, 0xFF3A1D3A, 8)
        .round({0.53, 0.605, 0.42, 0.12}, 0xFF3A1D3A, 8)
        .round({0.04, 0.76, 0.92, 0.17}, 0xFF3A1D3A, 10);
    // The banner sits on the gold gradient strip at y 0.535; team A and team B panels sit side by
    // side at x 0.05 and 0.53.
    scoreFields(r,
                {{0.1, 0.54, 0.8, 0.045},
                 {0.06, 0.61, 0.4, 0.035},
                 {0.06, 0.648, 0.4, 0.07},
                 {0.54, 0.61, 0.4, 0.035},
                 {0.54, 0.648, 0.4, 0.07},
                 {0.3, 0.73, 0.4, 0.025}},
                kWhite, kGold, 0xFFE8C8E8);
    t[69] = r;
  }
  {
    // No media call, so this scorecard carries text fields only. Each team gets a round panel, at
    // y 0.18 and 0.41, and a gold round at 0.635 holds the chase details.
    Row r(0xFF081E30, P);
    r.ticker({0, 0.95, 1, 0.04}, kWhite, 0xFF081E30)
        .title({0.06, 0.79, 0.88, 0.12}, kWhite, true, true)
        .round({0.04, 0.04, 0.92, 0.88}, 0xFF0C2A42, 12)
        .grad({0.04, 0.04, 0.92, 0.11}, {0xFF0B7A3E, 0xFF16B25A}, 12)
        .round({0.07, 0.18, 0.86, 0.2}, 0xFF123A5A, 8)
        .round({0.07, 0.41, 0.86, 0.2}, 0xFF123A5A, 8)
        .round({0.07, 0.635, 0.86, 0.095}, kGold, 8)
        .box({0.1, 0.775, 0.8, 0.003}, 0xFF16B25A);
    scoreFields(r,
                {{0.08, 0.065, 0.84, 0.06},
                 {0.1, 0.19, 0.8, 0.045},
                 {0.1, 0.24, 0.8, 0.09},
                 {0.1, 0.42, 0.8, 0.045},
                 {0.1, 0.47, 0.8, 0.09},
                 {0.25, 0.74, 0.5, 0.03}},
                kWhite, kGold, 0xFF9FE3BF);
    // Each overs line sits just below its score: team A's score ends at 0.24 + 0.09 = 0.33, and
    // its overs start at 0.335. The target and equation share the gold round.
    cricketFields(r, {0.1, 0.335, 0.8, 0.035}, {0.1, 0.565, 0.8, 0.035}, {0.1, 0.64, 0.8, 0.04},
                  {0.1, 0.685, 0.8, 0.035}, 0xFFB8D4EA, 0xFF081E30);
    t[70] = r;
  }
  {
    // Landscape version of row 70: two team panels side by side, with a gold round under team A
    // and a dark round under team B.
    Row r(0xFF081E30, L);
    r.ticker(kTickerInset, kWhite, 0xFF081E30)
        .title({0.03, 0.8, 0.94, 0.12}, kWhite, true, true)
        .grad({0.25, 0.03, 0.5, 0.11}, {0xFF0B7A3E, 0xFF16B25A}, 6)
        .round({0.03, 0.17, 0.455, 0.46}, 0xFF123A5A, 9)
        .round({0.515, 0.17, 0.455, 0.46}, 0xFF123A5A, 9)
        .round({0.03, 0.645, 0.455, 0.09}, kGold, 6)
        .round({0.515, 0.645, 0.455, 0.09}, 0xFF0C2A42, 6);
    scoreFields(r,
                {{0.26, 0.035, 0.48, 0.1},
                 {0.05, 0.18, 0.415, 0.1},
                 {0.05, 0.29, 0.415, 0.22},
                 {0.535, 0.18, 0.415, 0.1},
                 {0.535, 0.29, 0.415, 0.22},
                 {0.35, 0.745, 0.3, 0.05}},
                kWhite, kGold, 0xFF9FE3BF);
    // The overs rects sit inside the team panels, below the scores that end at 0.51. The target
    // fills the gold round and the equation fills the dark one.
    cricketFields(r, {0.05, 0.52, 0.415, 0.09}, {0.535, 0.52, 0.415, 0.09}, {0.045, 0.65, 0.425, 0.08},
                  {0.53, 0.65, 0.425, 0.08}, 0xFFB8D4EA, 0xFF081E30);
    t[71] = r;
  }

  // 72-79: speaker, quick news, live split, L-band advertisements, profile and presenter desks.
  t[72] = Row(0xFF981D1D, L)
              .ticker(kTickerInset, 0xFFF3E9DC, 0xFF981D1D)
              .title({0.57, 0.1, 0.39, 0.46}, kWhite, false, true)
              .media({{0.04, 0.07, 0.48, 0.8}})
              .box({0.025, 0.045, 0.51, 0.85}, 0xFFF3E9DC)
              .box({0.56, 0.045, 0.415, 0.85}, 0xFF981D1D)
              .box({0.58, 0.075, 0.08, 0.012}, kGold)
              .box({0.58, 0.6, 0.37, 0.004}, kGold)
              .field("speakerWebsite", "Website line", "Read the full interview at www.example.com",
                     {0.58, 0.63, 0.37, 0.2}, 0xFFF3E9DC);
  // Media on the left with a plate column on the right. The banner text uses the row background
  // colour so it reads on the yellow gradient.
  t[73] = Row(0xFF063568, L)
              .ticker({0, 0.9, 1, 0.1}, kWhite, 0xFF063568)
              .plate({0.65, 0.17, 0.32, 0.68}, {0xFF063568, 0xFF0A4F9A}, kWhite, false)
              .media({{0.03, 0.17, 0.6, 0.68}})
              .grad({0.03, 0.025, 0.46, 0.13}, {0xFFF7B500, 0xFFFFD84D}, 4)
              .box({0.03, 0.86, 0.94, 0.006}, 0xFFF7B500)
              .field("mainBanner", "Quick news banner", "QUICK NEWS", {0.045, 0.03, 0.43, 0.12}, 0xFF063568);
  // The liveTag rect is inset 0.005 on every side inside the live round at {0.045, 0.16, 0.11,
  // 0.065}, keeping the text within the badge.
  t[74] = Row(0xFF101A30, L)
              .ticker(kTickerInset, kWhite, 0xFF101A30)
              .plate({0.03, 0.73, 0.94, 0.17}, {kWhite}, 0xFF101A30, true)
              .media({{0.03, 0.14, 0.455, 0.56}, {0.515, 0.14, 0.455, 0.56}})
              .grad({0.03, 0.025, 0.5, 0.095}, {0xFF1F6FEB, 0xFF00C2FF}, 4)
              .box({0.03, 0.125, 0.5, 0.004}, 0xFF00C2FF)
              .round({0.045, 0.16, 0.11, 0.065}, kLive, 4)
              .field("liveTag", "Live tag", "● LIVE", {0.05, 0.165, 0.1, 0.055}, kWhite)
              .field("coverageLabel", "Coverage label", "LIVE COVERAGE", {0.045, 0.03, 0.47, 0.085}, kWhite);
  // Shared by rows 75 and 76; it differs only in colours, banner text and which side holds the
  // advertisement column.
  auto adBand = [](Color color, Color band, Color ink, Color accent, bool adOnLeft, const char* banner) {
    // The advertisement column is 0.24 wide and the main column 0.68. With the ad on the left:
    // 0.03 + 0.24 = 0.27, a 0.02 gap, then main from 0.29 to 0.97.
    const double adX = adOnLeft ? 0.03 : 0.73;
    // With the ad on the right, main runs 0.03 to 0.71, and the ad column runs 0.73 to 0.97 with
    // the same 0.02 gap.
    const double mainX = adOnLeft ? 0.29 : 0.03;
    // The advertisement fields sit at adX + 0.01 with width 0.22, inset inside the 0.24-wide
    // rounds. The contact text uses the band colour against the accent round. The top banner rect
    // stays centred whichever side the ad is on.
    return Row(color, L)
        .ticker({0, 0.92, 1, 0.08}, band, accent)
        .title({mainX, 0.72, 0.68, 0.18}, ink, false, true)
        .media({{mainX, 0.13, 0.68, 0.57}})
        .grad({0, 0.02, 1, 0.09}, {band, accent, band})
        .grad({0, 0.71, 1, 0.2}, {band, color, band})
        .round({adX, 0.13, 0.24, 0.57}, band, 6)
        .round({adX, 0.72, 0.24, 0.18}, accent, 6)
        .box({mainX, 0.705, 0.68, 0.005}, accent)
        .field("mainBanner", "Top banner", banner, {0.3, 0.025, 0.4, 0.08}, ink)
        .field("sponsor", "Advertisement image", "YOUR AD", {adX + 0.01, 0.2, 0.22, 0.49}, ink)
        .field("advertiserTag", "Advertisement tag", "SPONSORED", {adX + 0.01, 0.14, 0.22, 0.055}, accent)
        .field("advertiserContact", "Advertiser contact", "Visit us at www.example.com",
               {adX + 0.01, 0.73, 0.22, 0.16}, band);
  };
  // Light variant: the background and band colours are equal, and the ad sits on the right.
  t[75] = adBand(0xFFF3EBD7, 0xFFF3EBD7, 0xFF3B2A12, 0xFFB0802A, false, "TOP HEADLINES");
  // Dark variant with the advertisement column on the left.
  t[76] = adBand(0xFF101B2D, 0xFF101B2D, kWhite, 0xFFD4A93C, true, "NEWS SPOTLIGHT");
  // The white box frames the photo slot by 0.005 on each side. Each fact field is inset 0.015
  // inside one of four dark rounds, and the footer name sits in the dark box just under the photo.
  t[77] = Row(0xFFDA0817, L)
              .ticker(kTickerInset, kWhite, 0xFFDA0817)
              .plate({0.03, 0.78, 0.94, 0.14}, {0xFFDA0817, 0xFF8A0510}, kWhite, true)
              .media({{0.35, 0.15, 0.3, 0.55}})
              .grad({0.2, 0.025, 0.6, 0.1}, {0xFF8A0510, 0xFFDA0817, 0xFF8A0510}, 6)
              .box({0.345, 0.14, 0.31, 0.575}, kWhite)
              .round({0.03, 0.17, 0.3, 0.25}, 0xFF2A0A0E, 6)
              .round({0.03, 0.45, 0.3, 0.25}, 0xFF2A0A0E, 6)
              .round({0.67, 0.17, 0.3, 0.25}, 0xFF2A0A0E, 6)
              .round({0.67, 0.45, 0.3, 0.25}, 0xFF2A0A0E, 6)
              .box({0.35, 0.715, 0.3, 0.055}, 0xFF2A0A0E)
              .field("profileTitle", "Profile heading", "PROFILE", {0.22, 0.03, 0.56, 0.09}, kWhite)
              .field("factLeftTop", "Fact · left top", "जन्म: 1970, आपका शहर", {0.045, 0.19, 0.27, 0.21}, kWhite)
              .field("factLeftBottom", "Fact · left bottom", "शिक्षा: स्नातक", {0.045, 0.47, 0.27, 0.21}, kWhite)
              .field("factRightTop", "Fact · right top", "पद: जनप्रतिनिधि", {0.685, 0.19, 0.27, 0.21}, kWhite)
              .field("factRightBottom", "Fact · right bottom", "अनुभव: 25 वर्ष", {0.685, 0.47, 0.27, 0.21}, kWhite)
              .field("profileFooter", "Name under the photo", "नाम यहाँ लिखें", {0.355, 0.72, 0.29, 0.045}, kGold);
  // A second media slot sits top right. The programme title and story detail stack inside the dark
  // round beneath it, and the LIVE badge field sits in the live round at the top left.
  t[78] = Row(0xFF102B48, L)
              .ticker(kTickerInset, kWhite, 0xFF102B48)
              .plate({0.03, 0.74, 0.94, 0.16}, {0xFF102B48, 0xFF1B4470}, kWhite, true)
              .media({{0.03, 0.14, 0.62, 0.57}, {0.67, 0.14, 0.3, 0.33}})
              .grad({0.03, 0.025, 0.5, 0.095}, {0xFFC8102E, 0xFFE8424F}, 4)
              .box({0.03, 0.125, 0.5, 0.004}, kGold)
              .round({0.67, 0.49, 0.3, 0.22}, 0xFF0A1C30, 6)
              .round({0.045, 0.16, 0.1, 0.06}, kLive, 4)
              .field("mainBanner", "Top banner", "BIG NEWS", {0.045, 0.03, 0.47, 0.085}, kWhite)
              .field("storyDetail", "Story detail", "रिपोर्टर के साथ सीधी बातचीत", {0.68, 0.575, 0.28, 0.125},
                     0xFFCFE0F5)
              .field("programmeTitle", "Programme name", "PRIME TIME", {0.68, 0.5, 0.28, 0.07}, kGold)
              .field("programmeBadge", "Programme badge", "LIVE", {0.05, 0.165, 0.09, 0.05}, kWhite);
  // The dark sidebar box holds a second media slot between the sidebar heading, which ends at y
  // 0.195, and the sidebar text, which starts at 0.44. The source line sits in the dark strip
  // under the main slot.
  t[79] = Row(0xFFBFC4CA, L)
              .ticker(kTickerInset, 0xFF2E3640, kWhite)
              .plate({0.03, 0.765, 0.94, 0.15}, {kWhite, 0xFFE4E7EB}, 0xFF1E252D, false)
              .media({{0.25, 0.12, 0.72, 0.58}, {0.03, 0.205, 0.2, 0.22}})
              .grad({0, 0.02, 1, 0.08}, {0xFF2E3640, 0xFF5A6470})
              .box({0.02, 0.115, 0.22, 0.6}, 0xFF2E3640)
              .box({0.25, 0.705, 0.72, 0.045}, 0xFF2E3640)
              .field("programmeTitle", "Programme name", "SPECIAL REPORT", {0.03, 0.025, 0.5, 0.07}, kWhite)
              .field("sidebarTop", "Sidebar heading", "ALSO IN NEWS", {0.03, 0.125, 0.2, 0.07}, kGold)
              .field("sidebarBottom", "Sidebar text", "दूसरी बड़ी खबर यहाँ", {0.03, 0.44, 0.2, 0.26}, kWhite)
              .field("storySource", "Source", "स्रोत: आपका चैनल", {0.26, 0.71, 0.7, 0.035}, 0xFFDDE2E8);

  // 80-86: portrait reels and photo stories.
  t[80] = Row(0xFF65091D, P)
              .ticker({0, 0.925, 1, 0.05}, kWhite, 0xFF65091D)
              .plate({0.06, 0.69, 0.88, 0.19}, {0xFF65091D, 0xFF9A0F2C}, kWhite, true)
              .media({{0.06, 0.16, 0.88, 0.5}})
              .grad({0, 0, 1, 0.1}, {0xFF3A0410, 0xFF65091D})
              .box({0.03, 0.14, 0.12, 0.006}, kWhite)
              .box({0.03, 0.14, 0.012, 0.06}, kWhite)
              .box({0.85, 0.664, 0.12, 0.006}, kWhite)
              .box({0.958, 0.61, 0.012, 0.06}, kWhite);
  // The white round surrounds the media slot by 0.03 horizontally and 0.015 vertically. The topic
  // and summary fields sit inside their own rounds above and below it.
  t[81] = Row(0xFFA00725, P)
              .ticker({0.04, 0.935, 0.92, 0.045}, kWhite, 0xFFA00725)
              .plate({0.06, 0.71, 0.88, 0.17}, {kWhite}, 0xFFA00725, true)
              .media({{0.08, 0.14, 0.84, 0.4}})
              .round({0.06, 0.065, 0.88, 0.055}, 0xFFA00725, 8)
              .round({0.05, 0.125, 0.9, 0.43}, kWhite, 10)
              .round({0.06, 0.565, 0.88, 0.125}, 0xFF2A0209, 8)
              .field("reelSummary", "Summary", "इस खबर को आसान भाषा में समझिए", {0.08, 0.575, 0.84, 0.105},
                     kWhite)
              .field("reelTopic", "Topic", "EXPLAINED", {0.08, 0.07, 0.84, 0.045}, kWhite);
  // No plate; the title carries the headline, with only a topic line at the top and a summary just
  // above the title.
  t[82] = Row(0xFF123B46, P)
              .ticker({0, 0.94, 1, 0.045}, 0xFF1FB5A8, kWhite)
              .title({0.05, 0.72, 0.9, 0.17}, kWhite, false, false)
              .media({{0, 0.1, 1, 0.5}})
              .field("reelTopic", "Topic", "THE FULL STORY", {0.05, 0.04, 0.9, 0.045}, kWhite)
              .field("reelSummary", "Summary", "बातचीत की मुख्य बातें", {0.05, 0.62, 0.9, 0.08}, 0xFFBFEDE8);
  // Two media slots, each wrapped by frame using the same rects. If a media rect changes, the
  // matching frame call must change with it or the frame will be offset.
  t[83] = Row(0xFF081E48, L)
              .ticker(kTickerInset, 0xFFD4A93C, 0xFF081E48)
              .plate({0.03, 0.75, 0.94, 0.16}, {0xFF081E48, 0xFF12306E, 0xFF081E48}, kWhite, true)
              .media({{0.03, 0.1, 0.455, 0.58}, {0.515, 0.1, 0.455, 0.58}})
              .with([](Row& r) {
                // With the default inset this produces {0.022, 0.0872, 0.471, 0.6056}.
                frame(r, {0.03, 0.1, 0.455, 0.58}, 0xFFD4A93C);
                // Same growth for the right slot: {0.507, 0.0872, 0.471, 0.6056}.
                frame(r, {0.515, 0.1, 0.455, 0.58}, 0xFFD4A93C);
              })
              .grad({0.3, 0.015, 0.4, 0.06}, {0xFFD4A93C, 0xFFF5DC8A, 0xFFD4A93C}, 6)
              .field("footageCredit", "Optional footage credit", "", {0.03, 0.695, 0.94, 0.045}, 0xFFD8E0F0);
  // The gradient panel spans 0.02 beyond the media on the left and right and 0.015 above it. The
  // caption round sits just below it at y 0.615.
  t[84] = Row(0xFF271237, P)
              .ticker({0.04, 0.94, 0.92, 0.04}, 0xFFE0A3FF, 0xFF271237)
              .plate({0.06, 0.68, 0.88, 0.2}, {0xFF3E1F52, 0xFF271237}, kWhite, true)
              .media({{0.06, 0.1, 0.88, 0.5}})
              .grad({0.04, 0.085, 0.92, 0.53}, {0xFF8E44AD, 0xFFE0A3FF}, 10)
              .round({0.06, 0.615, 0.88, 0.05}, 0xFF3E1F52, 6)
              .field("photoCaption", "Photo caption", "तस्वीरों में देखिए पूरी कहानी", {0.08, 0.62, 0.84, 0.04},
                     kWhite);
  // The white box is a mat that extends 0.075 below the photo, which ends at 0.54. The caption
  // sits in that margin at 0.555.
  t[85] = Row(0xFFF0E7D5, P)
              .ticker({0.04, 0.94, 0.92, 0.04}, 0xFF5A4632, 0xFFF0E7D5)
              .title({0.08, 0.68, 0.84, 0.2}, 0xFF3A2C1E, false, true)
              .media({{0.12, 0.1, 0.76, 0.44}})
              .round({0.06, 0.05, 0.88, 0.86}, 0xFFFBF7EE, 6)
              .box({0.1, 0.085, 0.8, 0.53}, kWhite)
              .box({0.08, 0.665, 0.84, 0.003}, 0xFFB59B7A)
              .field("photoCaption", "Photo caption", "आज की तस्वीर", {0.12, 0.555, 0.76, 0.045}, 0xFF5A4632);
  // The cyan round followed by the inset dark round leaves a cyan ring 0.01 wide horizontally and
  // 0.005 vertically around the media area. The last grad is a thin 0.008-high accent line.
  t[86] = Row(0xFF082E3B, P)
              .ticker({0.04, 0.94, 0.92, 0.04}, 0xFF00E5FF, 0xFF082E3B)
              .plate({0.06, 0.68, 0.88, 0.2}, {0xFF082E3B, 0xFF0E4A5E}, kWhite, true)
              .media({{0.08, 0.12, 0.84, 0.5}})
              .round({0.06, 0.105, 0.88, 0.53}, 0xFF00E5FF, 12)
              .round({0.07, 0.11, 0.86, 0.52}, 0xFF082E3B, 10)
              .grad({0.2, 0.05, 0.6, 0.008}, {0xFF00E5FF, 0xFFFF3CAC, 0xFF00E5FF}, 4);

  // 87-89: social cards in square, portrait and landscape.
  {
    // Square card whose lower panel holds the title, author, handle and a pill-shaped action
    // round.
    Row r(0xFF263B38, S);
    // The small light round at the top left is the backing for the tag field.
    r.ticker({0.04, 0.93, 0.92, 0.05}, 0xFFE8F0E6, 0xFF263B38)
        .title({0.06, 0.55, 0.88, 0.2}, kWhite, true, true)
        .media({{0.06, 0.06, 0.88, 0.45}})
        .round({0.04, 0.52, 0.92, 0.39}, 0xFF1B2B29, 10)
        .round({0.08, 0.08, 0.26, 0.06}, 0xFFE8F0E6, 6)
        .round({0.6, 0.82, 0.32, 0.07}, 0xFF8FBF9F, 30)
        .box({0.08, 0.765, 0.12, 0.004}, 0xFF8FBF9F);
    // A real handle rect means this card, unlike 88 and 89, gets a socialHandle field. The action
    // text takes the dark panel colour to read on the light green pill.
    socialFields(r, {{0.09, 0.085, 0.24, 0.05}, {0.08, 0.77, 0.5, 0.05}, {0.08, 0.83, 0.5, 0.05},
                     {0.61, 0.83, 0.3, 0.05}},
                 {"Tag", "#VOICES", "Author name", "Call to action", "FOLLOW FOR MORE"}, kWhite, 0xFF1B2B29);
    // Assigned after socialFields so the optional handle step has already run.
    t[87] = r;
  }
  {
    // A full-frame four-stop gradient forms the backdrop, with pink rounds for the tag and the
    // action button.
    Row r(0xFF4B246D, P);
    r.ticker({0.05, 0.94, 0.9, 0.04}, 0xFFFFB3D9, 0xFF4B246D)
        .title({0.06, 0.6, 0.88, 0.16}, kWhite, false, true)
        .media({{0.06, 0.12, 0.88, 0.45}})
        .grad({0, 0, 1, 1}, {0xFF2D1145, 0xFF4B246D, 0xFF7A3B8F, 0xFF4B246D})
        .round({0.06, 0.05, 0.3, 0.05}, 0xFFFFB3D9, 10)
        .round({0.06, 0.845, 0.88, 0.065}, 0xFFFFB3D9, 14)
        .box({0.06, 0.77, 0.16, 0.003}, 0xFFFFB3D9);
    // The empty handle rect makes socialFields skip the handle. The action text uses the
    // background colour on the pink button.
    socialFields(r, {{0.07, 0.055, 0.28, 0.04}, {0.06, 0.775, 0.88, 0.06}, {}, {0.08, 0.855, 0.84, 0.045}},
                 {"Story tag", "#MOMENTS", "Storyteller name", "Button text", "SHARE YOUR STORY"}, kWhite, 0xFF4B246D);
    // Stored only after the social fields are in place.
    t[88] = r;
  }
  {
    // Media fills the left half; the right panel holds the tag round, the title, a short rule at y
    // 0.605, the speaker name and a button round.
    Row r(0xFF124C64, L);
    r.ticker(kTickerInset, kWhite, 0xFF124C64)
        .title({0.56, 0.16, 0.41, 0.42}, kWhite, false, true)
        .media({{0.03, 0.06, 0.5, 0.85}})
        .round({0.545, 0.06, 0.43, 0.85}, 0xFF0B3445, 8)
        .round({0.56, 0.07, 0.2, 0.07}, 0xFF3FC1C9, 6)
        .round({0.56, 0.8, 0.3, 0.08}, 0xFF3FC1C9, 8)
        .box({0.56, 0.605, 0.12, 0.006}, 0xFF3FC1C9);
    // No handle rect is given, so no socialHandle field is added. The action text takes the panel
    // colour on the teal button.
    socialFields(r, {{0.565, 0.075, 0.19, 0.06}, {0.56, 0.62, 0.41, 0.14}, {}, {0.57, 0.81, 0.28, 0.06}},
                 {"Campaign tag", "#TOGETHER", "Speaker name", "Button text", "JOIN THE CAMPAIGN"}, kWhite, 0xFF0B3445);
    // Stored only after the social fields are in place.
    t[89] = r;
  }

  // 95-100: breaking bulletins, anchor reels and the live overlay with two advertisements.
  t[95] = Row(0xFFB60929, L)
              .ticker(kTickerBar, kWhite, 0xFFB60929)
              .plate({0.03, 0.74, 0.68, 0.16}, {kWhite, 0xFFF5E6E9}, 0xFFB60929, true)
              .media({{0.03, 0.15, 0.68, 0.56}})
              .grad({0.03, 0.025, 0.5, 0.1}, {0xFF6E0418, 0xFFB60929, 0xFFE8343F}, 4)
              .box({0.03, 0.13, 0.5, 0.005}, 0xFFE8343F)
              .round({0.56, 0.035, 0.12, 0.08}, kLive, 4)
              .round({0.73, 0.15, 0.24, 0.75}, 0xFF3A0710, 6)
              .field("breakingHeading", "Breaking heading", "BREAKING", {0.045, 0.03, 0.47, 0.09}, kWhite)
              .field("sponsor", "Advertisement image", "YOUR AD", {0.74, 0.17, 0.22, 0.71}, kWhite);
  // A gold round heads the right-hand panel. The report label text uses the panel colour, so it
  // shows dark on gold.
  t[96] = Row(0xFF123E69, L)
              .ticker(kTickerInset, kWhite, 0xFF123E69)
              .plate({0.03, 0.76, 0.94, 0.15}, {0xFF123E69, 0xFF0A2540}, kWhite, true)
              .media({{0.03, 0.15, 0.58, 0.58}})
              .grad({0.03, 0.025, 0.5, 0.1}, {0xFF0A2540, 0xFF1F6FB5}, 4)
              .box({0.03, 0.13, 0.5, 0.005}, kGold)
              .round({0.63, 0.15, 0.34, 0.58}, 0xFF0A2540, 6)
              .round({0.645, 0.165, 0.31, 0.08}, kGold, 4)
              .field("breakingHeading", "Breaking heading", "BIG BREAKING", {0.045, 0.03, 0.47, 0.09}, kWhite)
              .field("reportLabel", "Report label", "SPECIAL REPORT", {0.65, 0.17, 0.3, 0.07}, 0xFF0A2540)
              .field("reportDetail", "Report detail", "यहाँ रिपोर्ट का विवरण लिखें", {0.65, 0.27, 0.3, 0.44},
                     0xFFDCE8FF);
  // Two stacked media slots, the first ending at y 0.41 and the second starting at 0.43, separated
  // by the white line at 0.418.
  t[97] = Row(0xFFD30D17, P)
              .ticker({0, 0.945, 1, 0.045}, kWhite, 0xFFD30D17)
              .plate({0.04, 0.75, 0.92, 0.16}, {kWhite}, 0xFFD30D17, true)
              .media({{0.04, 0.11, 0.92, 0.3}, {0.04, 0.43, 0.92, 0.3}})
              .grad({0, 0.02, 1, 0.07}, {0xFF7A0409, 0xFFD30D17, 0xFF7A0409})
              .box({0.04, 0.418, 0.92, 0.004}, kWhite)
              .box({0, 0.092, 1, 0.004}, kWhite)
              .field("newsMasthead", "Channel name", "NEWS 24", {0.05, 0.025, 0.9, 0.06}, kWhite);
  // The gold box from x 0.495 to 0.505 sits in the 0.02 gap between the two media slots, which end
  // at 0.49 and start at 0.51.
  t[98] = Row(0xFF142640, P)
              .ticker({0.04, 0.945, 0.92, 0.04}, kGold, 0xFF142640)
              .plate({0.05, 0.66, 0.9, 0.22}, {0xFF142640, 0xFF2A4A78}, kWhite, true)
              .media({{0.04, 0.14, 0.45, 0.48}, {0.51, 0.14, 0.45, 0.48}})
              .grad({0.04, 0.05, 0.92, 0.07}, {0xFF0A1628, 0xFF2A4A78}, 8)
              .box({0.495, 0.14, 0.01, 0.48}, kGold)
              .box({0.04, 0.125, 0.92, 0.004}, kGold)
              .field("newsMasthead", "Channel name", "NEWS 24", {0.06, 0.055, 0.88, 0.06}, kGold);
  // The bulletin number sits inside the dark round at the top right, with its rect inset 0.005 on
  // each side.
  t[99] = Row(0xFF153553, L)
              .ticker(kTickerBar, 0xFFDDE2E8, 0xFF153553)
              .plate({0.03, 0.72, 0.94, 0.18}, {kWhite, 0xFFE4E7EB}, 0xFF153553, true)
              .media({{0.03, 0.15, 0.455, 0.55}, {0.515, 0.15, 0.455, 0.55}})
              .grad({0, 0.02, 1, 0.1}, {0xFF9AA5B1, 0xFFF2F4F6, 0xFF9AA5B1})
              .round({0.8, 0.03, 0.17, 0.08}, 0xFF153553, 4)
              .box({0, 0.125, 1, 0.004}, 0xFF153553)
              .field("newsMasthead", "Channel name", "EXPRESS NEWS", {0.03, 0.03, 0.5, 0.08}, 0xFF153553)
              .field("bulletinNumber", "Bulletin number", "BULLETIN 01", {0.805, 0.035, 0.16, 0.07}, kWhite);
  // Two square advertisement fields flank the centred media, each inset 0.005 inside a white round
  // and using the row colour for text. The second uses the key sponsorRight so that both can
  // coexist with the sponsor key.
  t[100] = Row(0xFFC9091D, L)
               .ticker(kTickerBar, kWhite, 0xFFC9091D)
               .plate({0.03, 0.7, 0.94, 0.19}, {0xFFC9091D, 0xFF8A0613}, kWhite, true)
               .media({{0.2, 0.04, 0.6, 0.63}})
               .round({0.015, 0.19, 0.17, 0.31}, kWhite, 6)
               .round({0.815, 0.19, 0.17, 0.31}, kWhite, 6)
               .field("sponsor", "Advertisement 1 · square", "AD 1", {0.02, 0.2, 0.16, 0.29}, 0xFFC9091D)
               .field("sponsorRight", "Advertisement 2 · square", "AD 2", {0.82, 0.2, 0.16, 0.29}, 0xFFC9091D);
}

}  // namespace vantrel::themes
