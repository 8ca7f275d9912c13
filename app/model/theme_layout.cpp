/*
 * Builds the layout of every theme: base rows from the theme table get id-specific traits, and
 * each festival theme instead gets a layout generated from one of six festival records and a pair
 * of template rects. layoutFor looks in the festival redesign map first and falls back to the base
 * table with the id clamped into range. Both tables are function statics built once on first use;
 * building the redesigns reads each base row's aspect, so it builds the base table first. The
 * toJson methods write a layout and its panels and fields as JSON, with colours as plain numbers.
 */
#include "app/model/theme_layout.h"

#include "app/model/theme_layout_table.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace vantrel {


namespace {

// Keeps the colours in their given order, each as its 32-bit number.
Json colorList(const std::vector<uint32_t>& colors) {
  Json out = Json::array();
  for (uint32_t c : colors) out.push_back(c);
  return out;
}

// One festival's themes and palette: a theme's position in ids picks its template and whether ink
// and light trade places.
struct Festival {
  std::vector<int> ids;
  uint32_t accent;
  uint32_t ink;
  uint32_t light;
  const char* heading;
  const char* detail;
};

// Navratri, Dussehra, Diwali, Karwa Chauth, Govardhan Puja, Bhai Dooj: the same id groups as the
// festival backdrops.
const std::array<Festival, 6>& festivals() {
  // The record index matters: festivalDesign switches on it for radii and decorations, and the id
  // groups must match festivalBackdropOf's.
  static const std::array<Festival, 6> list{{
      {{42, 43, 54, 55, 90, 91, 92, 93, 94}, 0xFFFFBC46, 0xFF651532, 0xFFFFEFC9, "शुभ नवरात्रि",
       "भक्ति • शक्ति • उत्सव"},
      {{44, 45, 56, 57}, 0xFFFFC65A, 0xFF852611, 0xFFFFE7BE, "शुभ विजयदशमी", "बुराई पर अच्छाई की विजय"},
      {{11, 12, 46, 47, 58, 59}, 0xFFFFCF72, 0xFF271647, 0xFFFFF3D9, "शुभ दीपावली",
       "रोशनी और खुशियों का उत्सव"},
      {{48, 49, 60, 61}, 0xFFF4B6C9, 0xFF5B1744, 0xFFFFEAF2, "करवा चौथ", "प्रेम और विश्वास का पर्व"},
      {{50, 51, 62, 63}, 0xFFE8BF61, 0xFF104A39, 0xFFEFF4D4, "गोवर्धन पूजा", "प्रकृति • आस्था • अन्नकूट"},
      {{52, 53, 64, 65}, 0xFFFFAD71, 0xFF6E294A, 0xFFFFEDDE, "शुभ भाई दूज", "स्नेह का अटूट बंधन"},
  }};
  return list;
}

// The media slot and title area of one template, each as x, y, width, height between 0 and 1.
struct Template {
  Rect media;
  Rect title;
};

// Portrait templates stack the title above or below the media.
constexpr std::array<Template, 9> kPortraitTemplates{{
    {{0.1, 0.25, 0.8, 0.34}, {0.12, 0.65, 0.76, 0.16}},
    {{0.19, 0.39, 0.62, 0.39}, {0.09, 0.23, 0.82, 0.12}},
    {{0.07, 0.24, 0.86, 0.42}, {0.1, 0.71, 0.8, 0.12}},
    {{0.1, 0.48, 0.8, 0.32}, {0.12, 0.24, 0.76, 0.17}},
    {{0.16, 0.27, 0.68, 0.39}, {0.08, 0.72, 0.84, 0.1}},
    {{0.08, 0.38, 0.84, 0.4}, {0.12, 0.22, 0.76, 0.11}},
    {{0.12, 0.24, 0.76, 0.33}, {0.13, 0.63, 0.74, 0.19}},
    {{0.22, 0.23, 0.56, 0.45}, {0.1, 0.73, 0.8, 0.09}},
    {{0.06, 0.27, 0.88, 0.33}, {0.12, 0.66, 0.76, 0.16}},
}};

// Landscape templates mostly set the title beside the media; rows 2 and 8 stack it below.
constexpr std::array<Template, 9> kLandscapeTemplates{{
    {{0.055, 0.245, 0.4, 0.57}, {0.51, 0.3, 0.43, 0.37}},
    {{0.49, 0.235, 0.45, 0.57}, {0.055, 0.31, 0.38, 0.36}},
    {{0.08, 0.24, 0.84, 0.4}, {0.12, 0.68, 0.76, 0.13}},
    {{0.06, 0.39, 0.53, 0.42}, {0.64, 0.31, 0.3, 0.39}},
    {{0.055, 0.24, 0.35, 0.58}, {0.46, 0.32, 0.48, 0.34}},
    {{0.38, 0.27, 0.56, 0.53}, {0.055, 0.3, 0.27, 0.4}},
    {{0.08, 0.24, 0.5, 0.57}, {0.64, 0.38, 0.29, 0.26}},
    {{0.53, 0.24, 0.4, 0.57}, {0.07, 0.26, 0.39, 0.46}},
    {{0.05, 0.25, 0.43, 0.36}, {0.12, 0.67, 0.76, 0.15}},
}};

// Widens the rect by the same amount on each side: {0.1, 0.25, 0.8, 0.34} grown by 0.01 is {0.09,
// 0.24, 0.82, 0.36}.
Rect grown(const Rect& r, double by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

LayoutPanel panel(Rect rect, uint32_t color, std::optional<double> radius = std::nullopt) {
  LayoutPanel p;
  p.rect = rect;
  p.color = color;
  p.radius = radius;
  return p;
}

// record indexes festivals() and position indexes that record's ids, so position must be below
// ids.size(); the template is (record + position) % 9, e.g. record 2, position 3 takes template 5.
ThemeLayout festivalDesign(int record, int position, double aspect) {
  const Festival& f = festivals()[record];
  const bool portrait = aspect < 1;
  const Template& t = (portrait ? kPortraitTemplates : kLandscapeTemplates)[(record + position) % 9];
  const int theme = f.ids[position];

  ThemeLayout d;
  d.aspect = aspect;
  d.media = {t.media};
  d.title = t.title;
  // Theme 94 alone has two media slots side by side instead of the template's one.
  if (theme == 94) {
    d.media = {{0.05, 0.25, 0.43, 0.36}, {0.52, 0.25, 0.43, 0.36}};
    d.title = {0.12, 0.67, 0.76, 0.15};
  }

  // Odd positions swap text and band colours, so neighbouring themes of a festival alternate dark
  // and light bands.
  const bool swap = position % 2 == 1;
  const uint32_t text = swap ? f.ink : f.light;
  const uint32_t band = swap ? f.light : f.ink;

  // The top band's corner radius is 32 for record 3, 0 for record 1 and 12 for the rest.
  LayoutPanel top = panel({0.025, 0.025, 0.95, 0.175}, band, record == 3 ? 32 : record == 1 ? 0 : 12);
  top.gradient = swap ? std::vector<uint32_t>{f.light, 0xFFFFFFFF} : std::vector<uint32_t>{f.ink, f.ink};
  d.panels.push_back(top);
  // The title and media panels are grown rects, so they sit as a frame around the areas they back.
  d.panels.push_back(panel(grown(d.title, 0.015), band, record == 3 ? 40 : record == 5 ? 18 : 5));
  for (const Rect& slot : d.media) {
    d.panels.push_back(panel(grown(slot, 0.01), f.accent, record == 3 ? 28 : record == 5 ? 12 : 2));
  }
  // Each record adds its own decorations after the framing panels.
  switch (record) {
    case 0:
      for (int k = 0; k < 5; ++k) {
        d.panels.push_back(panel({0.08 + 0.18 * k, 0.205, 0.09, 0.009}, k % 2 ? f.light : f.accent, 3));
      }
      break;
    case 1:
      d.panels.push_back(panel({0.025, 0.23, 0.014, 0.59}, f.accent));
      d.panels.push_back(panel({0.961, 0.23, 0.014, 0.59}, f.accent));
      break;
    case 2:
      for (int k = 0; k < 7; ++k) d.panels.push_back(panel({0.08 + 0.13 * k, 0.84, 0.06, 0.008}, f.accent, 8));
      break;
    case 3:
      // The badge is 0.09 high in landscape but 0.05 in portrait, where the canvas is taller.
      d.panels.push_back(panel({0.84, 0.056, 0.09, portrait ? 0.05 : 0.09}, f.accent, 80));
      break;
    case 4:
      d.panels.push_back(panel({0.04, 0.84, 0.92, 0.012}, f.accent));
      d.panels.push_back(panel({0.13, 0.858, 0.74, 0.008}, f.light));
      break;
    case 5:
      d.panels.push_back(panel({0.43, 0.205, 0.14, 0.012}, f.accent, 4));
      d.panels.push_back(panel({0.43, 0.838, 0.14, 0.012}, f.accent, 4));
      break;
  }

  // For record 3 the heading is 0.73 wide, ending at 0.795, so it stops short of the badge that
  // starts at x 0.84.
  d.fields = {
      {"festivalBanner", "Festival heading", QString::fromUtf8(f.heading),
       {0.065, 0.045, record == 3 ? 0.73 : 0.87, 0.085}, text},
      {"festivalDetail", "Festival subtitle", QString::fromUtf8(f.detail), {0.065, 0.14, 0.87, 0.04}, text},
      {"festivalSender", "Your name / organisation", QStringLiteral("आपकी ओर से सप्रेम शुभकामनाएँ"),
       {0.08, 0.875, 0.84, 0.043}, f.light},
  };

  d.color = f.ink;
  d.ticker = {0.04, 0.945, 0.92, 0.035};
  d.tickerColor = f.ink;
  d.tickerTextColor = f.light;
  d.titleTextColor = text;
  d.center = true;
  d.transparentTitle = true;
  return d;
}

// Whether theme is one of the listed ids.
bool among(int theme, std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), theme) != ids.end(); }

// Both bounds are included.
bool within(int theme, int first, int last) { return theme >= first && theme <= last; }

// Backdrops 10 to 15 follow the same six id groups as festivals(), in the same record order.
std::optional<int> festivalBackdropOf(int theme) {
  if (among(theme, {42, 43, 54, 55, 90, 91, 92, 93, 94})) return 10;
  if (among(theme, {44, 45, 56, 57})) return 11;
  if (among(theme, {11, 12, 46, 47, 58, 59})) return 12;
  if (among(theme, {48, 49, 60, 61})) return 13;
  if (among(theme, {50, 51, 62, 63})) return 14;
  if (among(theme, {52, 53, 64, 65})) return 15;
  return std::nullopt;
}

// A festival backdrop wins, then the listed groups; any other id takes its last digit, e.g. theme
// 37 gets background 7.
int defaultBackgroundOf(int theme) {
  if (const auto festival = festivalBackdropOf(theme)) return *festival;
  if (among(theme, {20, 21, 29, 33, 34, 39, 95, 97, 100, 142})) return 0;
  if (among(theme, {22, 26, 30, 35, 40, 96, 98, 143})) return 4;
  if (among(theme, {23, 24, 31, 36, 99})) return 9;
  if (theme == 27) return 5;
  if (theme == 28 || theme == 32) return 3;
  if (theme == 41) return 8;
  return theme % 10;
}

// Themes outside the three lists have no sample advertisement.
std::optional<QString> sampleAdvertisementOf(int theme) {
  if (among(theme, {0, 3, 4, 9, 40, 41, 75, 76, 100, 126, 130, 131}))
    return QStringLiteral("assets/advertisements/vantrel-portrait.png");
  if (among(theme, {8, 95, 127, 129, 132, 133, 134, 135, 136, 137, 138, 139}))
    return QStringLiteral("assets/advertisements/vantrel-square.png");
  if (among(theme, {10, 121})) return QStringLiteral("assets/advertisements/vantrel-ribbon.png");
  return std::nullopt;
}

// Every special case by theme id lives here, as a property of the theme's rows.
ThemeLayout withTraits(ThemeLayout layout, int theme) {
  // The headline inset is 2 for themes 72 to 79 and 115, and 6 for every other theme.
  layout.headlineGrows = within(theme, 0, 8) || within(theme, 13, 19);
  layout.headlineInset = within(theme, 72, 79) || theme == 115 ? 2 : 6;
  layout.photoStory = within(theme, 84, 86);
  layout.festivalBackdrop = festivalBackdropOf(theme);
  layout.defaultBackground = defaultBackgroundOf(theme);
  layout.sampleAdvertisement = sampleAdvertisementOf(theme);
  return layout;
}

}  // namespace

// Radius, gradient and foreground are written only when set, non-empty or true.
Json LayoutPanel::toJson() const {
  Json out;
  out["rect"] = rectToJson(rect);
  out["color"] = color;
  if (radius) out["radius"] = *radius;
  if (!gradient.empty()) out["gradient"] = colorList(gradient);
  if (foreground) out["foreground"] = true;
  return out;
}

Json LayoutField::toJson() const {
  Json out;
  out["key"] = key.toStdString();
  out["label"] = label.toStdString();
  out["default"] = defaultText.toStdString();
  out["rect"] = rectToJson(rect);
  out["color"] = color;
  return out;
}

Json ThemeLayout::toJson() const {
  Json out;
  out["color"] = color;
  // An absent asset is written as JSON null, not left out.
  out["backgroundAsset"] = backgroundAsset ? Json(backgroundAsset->toStdString()) : Json(nullptr);
  out["ticker"] = rectToJson(ticker);
  out["tickerColor"] = tickerColor;
  out["tickerTextColor"] = tickerTextColor;
  out["titleTextColor"] = titleTextColor;
  out["aspect"] = aspect;
  Json slots = Json::array();
  for (const Rect& r : media) slots.push_back(rectToJson(r));
  out["media"] = std::move(slots);
  out["title"] = rectToJson(title);
  Json panelList = Json::array();
  for (const LayoutPanel& p : panels) panelList.push_back(p.toJson());
  out["panels"] = std::move(panelList);
  Json fieldList = Json::array();
  for (const LayoutField& f : fields) fieldList.push_back(f.toJson());
  out["fields"] = std::move(fieldList);
  out["transparentTitle"] = transparentTitle;
  out["center"] = center;
  return out;
}

// Row index is the theme id, so traits are applied with the index as id.
const std::vector<ThemeLayout>& baseThemeLayouts() {
  static const std::vector<ThemeLayout> table = [] {
    std::vector<ThemeLayout> rows = themes::buildBaseTable();
    for (int id = 0; id < static_cast<int>(rows.size()); ++id) rows[id] = withTraits(std::move(rows[id]), id);
    return rows;
  }();
  return table;
}

const std::map<int, ThemeLayout>& festivalRedesigns() {
  static const std::map<int, ThemeLayout> designs = [] {
    std::map<int, ThemeLayout> out;
    const auto& base = baseThemeLayouts();
    for (int i = 0; i < static_cast<int>(festivals().size()); ++i) {
      const auto& ids = festivals()[i].ids;
      for (int j = 0; j < static_cast<int>(ids.size()); ++j) {
        // A redesign keeps its base row's aspect, so the festival theme keeps its format, and gets
        // the same traits as the base rows.
        out.emplace(ids[j], withTraits(festivalDesign(i, j, base[ids[j]].aspect), ids[j]));
      }
    }
    return out;
  }();
  return designs;
}

// A festival redesign is preferred over the base row; any other id is clamped, so -5 reads row 0
// and an id past the end reads row kThemeCount - 1.
const ThemeLayout& layoutFor(int theme) {
  const auto& designs = festivalRedesigns();
  if (auto it = designs.find(theme); it != designs.end()) return it->second;
  return baseThemeLayouts()[std::clamp(theme, 0, kThemeCount - 1)];
}

}  // namespace vantrel
