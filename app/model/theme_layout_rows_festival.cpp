/*
 * Builds the greeting-card rows for the festival ids of the theme table. festivalCard assembles
 * one card from a CardForm chosen by festival index and aspect, then adds a media frame, a top
 * gradient band and accent rules; addFestivalRows passes it one FestivalRow at a time for ids 11,
 * 12 and 42-65, then writes ids 90-94 by hand with their own field keys. Callers add the text
 * fields to the returned Row. buildBaseTable runs this after addOpeningRows, and isFestivalRow
 * keeps these ids out of addHouseStyle.
 */
#include "app/model/theme_layout_table.h"

namespace vantrel::themes {

namespace {

// The stored festival rows. The generated designs replace them at run time and keep only their
// aspect, so these stay simple greeting cards: one card form per festival and shape.
struct CardForm {
  Rect ticker;
  // festivalCard also pads this area by 0.015 on every side for the rounded plate behind the
  // headline.
  Rect title;
};

// Column index into kForms, so this order must match the column order of every kForms row.
enum Shape { kSquare, kTall, kWide };

// Forms by festival (Navratri, Dussehra, Diwali, Karwa Chauth, Govardhan Puja, Bhai Dooj) and shape;
// the wide cards come in three forms only.
constexpr CardForm kForms[6][3] = {
    {{{0.05, 0.94, 0.9, 0.035}, {0.61, 0.3, 0.33, 0.4}},
     {{0.04, 0.94, 0.92, 0.035}, {0.08, 0.66, 0.84, 0.15}},
     {{0.03, 0.94, 0.94, 0.035}, {0.61, 0.29, 0.33, 0.42}}},
    {{{0.05, 0.935, 0.9, 0.04}, {0.61, 0.28, 0.33, 0.42}},
     {{0.04, 0.935, 0.92, 0.04}, {0.08, 0.65, 0.84, 0.16}},
     {{0.03, 0.935, 0.94, 0.04}, {0.6, 0.3, 0.35, 0.4}}},
    {{{0.05, 0.93, 0.9, 0.045}, {0.6, 0.3, 0.34, 0.4}},
     {{0.04, 0.93, 0.92, 0.045}, {0.08, 0.64, 0.84, 0.17}},
     {{0.03, 0.93, 0.94, 0.045}, {0.61, 0.31, 0.33, 0.38}}},
    {{{0.05, 0.925, 0.9, 0.035}, {0.6, 0.29, 0.34, 0.42}},
     {{0.04, 0.925, 0.92, 0.035}, {0.08, 0.63, 0.84, 0.16}}, {}},
    {{{0.05, 0.92, 0.9, 0.04}, {0.61, 0.32, 0.33, 0.36}},
     {{0.04, 0.92, 0.92, 0.04}, {0.07, 0.66, 0.86, 0.15}}, {}},
    {{{0.05, 0.915, 0.9, 0.045}, {0.6, 0.32, 0.35, 0.36}},
     {{0.04, 0.915, 0.92, 0.045}, {0.07, 0.65, 0.86, 0.16}}, {}},
};

// Below 1 picks the tall column, above 1 the wide one, exactly 1 the square one. Only festivals
// 0-2 have wide forms, so the index is taken modulo 3: festival 4 with a wide aspect uses
// kForms[1][kWide]. festival must be 0-5, and nothing here checks it.
const CardForm& formOf(int festival, double aspect) {
  if (aspect < 1) return kForms[festival][kTall];
  if (aspect > 1) return kForms[festival % 3][kWide];
  return kForms[festival][kSquare];
}

// slots picks one or two media slots, full adds a bottom band, and transparent goes to title
// unchanged.
ThemeLayout festivalCard(int festival, Color color, Color accent, double aspect, int slots, bool full,
                         bool transparent) {
  const bool tall = aspect < 1;
  const CardForm& form = formOf(festival, aspect);
  // Tall cards centre one frame 0.84 wide; the others put it at 0.06-0.58, leaving the right side
  // for the title form (square festival 0 has its title at x 0.61).
  const Rect frame = tall ? Rect{0.08, 0.22, 0.84, 0.4} : Rect{0.06, 0.24, 0.52, 0.56};
  const Rect second{0.52, 0.24, 0.42, 0.56};
  const Rect& title = form.title;
  Row r(color, aspect);
  r.ticker(form.ticker, color, kWhite).title(title, accent, true, transparent);
  // Two slots use fixed halves, 0.06-0.48 and 0.52-0.94, in place of frame.
  if (slots == 2) {
    r.media({{0.06, 0.24, 0.42, 0.56}, second});
  } else {
    r.media({frame});
  }
  // The accent border comes from frame and lies 0.01 outside each edge: {0.06, 0.24, 0.52, 0.56}
  // gives {0.05, 0.23, 0.54, 0.58}. The title plate pads by 0.015: {0.08, 0.66, 0.84, 0.15}
  // becomes {0.065, 0.645, 0.87, 0.18}.
  r.grad({0.025, 0.025, 0.95, 0.16}, {color, accent})
      .round({title.x - 0.015, title.y - 0.015, title.w + 0.03, title.h + 0.03}, color, 8)
      .box({frame.x - 0.01, frame.y - 0.01, frame.w + 0.02, frame.h + 0.02}, accent)
      .box({0.04, 0.86, 0.92, 0.006}, accent)
      .box({0.3, 0.195, 0.4, 0.006}, accent);
  // This band lies behind the sender field that callers place at {0.1, 0.88, 0.8, 0.04}.
  if (full) r.box({0.08, 0.875, 0.84, 0.05}, color);
  return r;
}

struct FestivalRow {
  int id;
  int festival;
  Color color;
  Color accent;
  const char* heading;
  const char* detail;  // nullptr: the card has no subtitle
};

}  // namespace

// Each assignment replaces whatever Row the table held at that id.
void addFestivalRows(Table& t) {
  const FestivalRow rows[] = {
      {11, 2, 0xFF783868, 0xFFFFCF72, "दीपावली की शुभकामनाएं", "रोशनी और खुशियों का उत्सव"},
      {12, 2, 0xFFBB662D, 0xFFFFE08A, "दीपावली की शुभकामनाएं", "सुख • समृद्धि • प्रकाश"},
      {42, 0, 0xFF681433, 0xFFFFBC46, "शुभ नवरात्रि", "गरबा की रात"},
      {43, 0, 0xFF9C5A1E, 0xFFFFEDCC, "शुभ नवरात्रि", nullptr},
      {44, 1, 0xFF8D2910, 0xFFFFC65A, "शुभ विजयदशमी", "असत्य पर सत्य की जीत"},
      {45, 1, 0xFF8A5A12, 0xFFFFEFCE, "शुभ विजयदशमी", nullptr},
      {46, 2, 0xFF18224B, 0xFFFFCF72, "शुभ दीपावली", "दीयों की जगमग"},
      {47, 2, 0xFFB03A5B, 0xFFFFE5E9, "शुभ दीपावली", nullptr},
      {48, 3, 0xFF321B48, 0xFFF4B6C9, "करवा चौथ", "चाँद सा सजे आपका जीवन"},
      {49, 3, 0xFFA8455E, 0xFFFFE9DF, "करवा चौथ", nullptr},
      {50, 4, 0xFF163E30, 0xFFE8BF61, "गोवर्धन पूजा", "अन्नकूट महोत्सव"},
      {51, 4, 0xFF5E6B1E, 0xFFF2F1D0, "गोवर्धन पूजा", nullptr},
      {52, 5, 0xFF742B21, 0xFFFFAD71, "शुभ भाई दूज", "भाई-बहन का प्यार"},
      {53, 5, 0xFF5B3A8C, 0xFFEFE3FF, "शुभ भाई दूज", "भाई-बहन का त्योहार"},
      {54, 0, 0xFF681433, 0xFFFFBC46, "शुभ नवरात्रि", "माँ दुर्गा का आशीर्वाद"},
      {55, 0, 0xFF681433, 0xFFFFBC46, "शुभ नवरात्रि", "नौ दिन • नौ रूप"},
      {56, 1, 0xFF8D2910, 0xFFFFC65A, "शुभ विजयदशमी", "रावण दहन"},
      {57, 1, 0xFF8D2910, 0xFFFFC65A, "शुभ विजयदशमी", "विजय का पर्व"},
      {58, 2, 0xFF18224B, 0xFFFFCF72, "शुभ दीपावली", "लक्ष्मी पूजन"},
      {59, 2, 0xFF18224B, 0xFFFFCF72, "शुभ दीपावली", "खुशियों की रोशनी"},
      {60, 3, 0xFF321B48, 0xFFF4B6C9, "करवा चौथ", "अटूट प्रेम का व्रत"},
      {61, 3, 0xFF321B48, 0xFFF4B6C9, "करवा चौथ", "सदा सुहागन रहो"},
      {62, 4, 0xFF163E30, 0xFFE8BF61, "गोवर्धन पूजा", "प्रकृति की पूजा"},
      {63, 4, 0xFF163E30, 0xFFE8BF61, "गोवर्धन पूजा", "छप्पन भोग"},
      {64, 5, 0xFF742B21, 0xFFFFAD71, "शुभ भाई दूज", "तिलक और आशीर्वाद"},
      {65, 5, 0xFF742B21, 0xFFFFAD71, "शुभ भाई दूज", "स्नेह का बंधन"},
  };
  // The even ids 54-64 take P, all other ids up to 53 (11, 12, 42-53) take S, and the odd ids
  // 55-65 take L.
  const auto aspectOf = [](int id) {
    if (id == 54 || id == 56 || id == 58 || id == 60 || id == 62 || id == 64) return P;
    if (id <= 53) return S;
    return L;
  };
  for (const FestivalRow& f : rows) {
    // Rows 43, 45, 47, 49 and 51 have no detail, so they get neither the bottom band nor the
    // festivalDetail field.
    const bool full = f.detail != nullptr;
    // The square Diwali cards of the first set carry their headline in white.
    const Color ink = f.id == 11 || f.id == 12 ? kWhite : f.accent;
    // ink takes the place of accent inside festivalCard, so for ids 11 and 12 the gradient end and
    // the accent rules are white as well.
    Row r(festivalCard(f.festival, f.color, ink, aspectOf(f.id), 1, full, true));
    r.field("festivalBanner", "Festival heading", f.heading, {0.06, 0.04, 0.88, 0.09}, kWhite);
    if (full) r.field("festivalDetail", "Festival message", f.detail, {0.06, 0.135, 0.88, 0.045}, f.accent);
    r.field("festivalSender", "Sender name", "आपकी ओर से शुभकामनाएँ", {0.1, 0.88, 0.8, 0.04}, kWhite);
    t[f.id] = r;
  }

  // The Navratri designs added later: invitations and YouTube stages with headline cards.
  t[90] = Row(festivalCard(0, 0xFF80152C, 0xFFFFBC46, P, 1, true, false))
              .field("festivalBanner", "Greeting heading", "शुभ नवरात्रि", {0.06, 0.04, 0.88, 0.09}, kWhite)
              .field("festivalSubheading", "Subheading", "माँ शक्ति की आराधना", {0.06, 0.135, 0.88, 0.045},
                     0xFFFFBC46)
              .field("festivalSender", "Sender name", "आपकी ओर से शुभकामनाएँ", {0.1, 0.88, 0.8, 0.04}, kWhite);
  t[91] = Row(festivalCard(0, 0xFF284438, 0xFFFFBC46, P, 1, true, false))
              .field("festivalBanner", "Event name", "गरबा महोत्सव", {0.06, 0.04, 0.88, 0.09}, kWhite)
              .field("eventDetails", "Event details", "स्थान • दिनांक • समय", {0.06, 0.135, 0.88, 0.045},
                     0xFFFFBC46)
              .field("festivalWish", "Invitation line", "आप सभी सादर आमंत्रित हैं", {0.1, 0.88, 0.8, 0.04}, kWhite);
  t[92] = Row(festivalCard(0, 0xFF702342, 0xFFFFBC46, L, 1, false, false))
              .field("festivalBanner", "Festival heading", "शुभ नवरात्रि", {0.06, 0.04, 0.88, 0.09}, kWhite)
              .field("festivalWish", "Wish line", "माँ दुर्गा आपकी हर मनोकामना पूरी करें",
                     {0.1, 0.88, 0.8, 0.05}, kWhite);
  t[93] = Row(festivalCard(0, 0xFF9C4018, 0xFFFFBC46, L, 1, true, false))
              .field("festivalBanner", "Festival heading", "शुभ नवरात्रि", {0.06, 0.04, 0.88, 0.09}, kWhite)
              .field("festivalDetail", "Stage line", "उत्सव का मंच", {0.06, 0.135, 0.88, 0.045}, 0xFFFFBC46)
              .field("festivalSender", "Sender name", "आपकी ओर से शुभकामनाएँ", {0.1, 0.88, 0.8, 0.05}, kWhite);
  // The only card with two slots, so its media are the fixed halves and not the frame.
  t[94] = Row(festivalCard(0, 0xFF312251, 0xFFFFBC46, L, 2, false, false))
              .field("festivalBanner", "Album heading", "नवरात्रि की यादें", {0.06, 0.04, 0.88, 0.09}, kWhite)
              .field("festivalSender", "Sender line", "आपकी ओर से शुभकामनाएँ", {0.1, 0.88, 0.8, 0.05}, kWhite);
}

}  // namespace vantrel::themes
