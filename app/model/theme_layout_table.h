#pragma once

#include "app/model/theme_layout.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

// Builders shared by the files that design the base rows.
namespace vantrel::themes {

using Color = uint32_t;
using Table = std::vector<ThemeLayout>;

inline constexpr double L = kAspectLandscape;
inline constexpr double P = kAspectPortrait;
inline constexpr double S = kAspectSquare;

inline constexpr Color kWhite = 0xFFFFFFFF;
inline constexpr Color kBlack = 0xFF000000;
inline constexpr Color kInk = 0xFF101820;

// The two tickers most rows share: a full-width bar and a slim inset strip.
inline constexpr Rect kTickerBar{0, 0.93, 1, 0.07};
inline constexpr Rect kTickerInset{0.06, 0.95, 0.88, 0.035};

// Fluent assembly of one row.
class Row {
 public:
  Row(Color color, double aspect) {
    l_.color = color;
    l_.aspect = aspect;
    l_.ticker = kTickerInset;
  }
  explicit Row(const ThemeLayout& from) : l_(from) {}
  Row& ticker(Rect r, Color fill, Color text) {
    l_.ticker = r;
    l_.tickerColor = fill;
    l_.tickerTextColor = text;
    return *this;
  }
  // The headline card: its rectangle, text colour, centring and whether it goes without fill.
  Row& title(Rect r, Color text, bool center, bool transparent) {
    l_.title = r;
    l_.titleTextColor = text;
    l_.center = center;
    l_.transparentTitle = transparent;
    return *this;
  }
  // A headline that sits on its own plate instead of the card: the title goes without fill and the
  // plate is painted after every other panel.
  Row& plate(Rect r, std::initializer_list<Color> stops, Color ink, bool center) {
    title(r, ink, center, true);
    LayoutPanel p;
    p.rect = r;
    p.color = *stops.begin();
    if (stops.size() > 1) p.gradient = stops;
    plate_ = p;
    return *this;
  }
  Row& media(std::initializer_list<Rect> slots) {
    l_.media = slots;
    return *this;
  }
  Row& asset(const char* path) {
    l_.backgroundAsset = QString::fromUtf8(path);
    return *this;
  }
  Row& box(Rect r, Color c) {
    LayoutPanel p;
    p.rect = r;
    p.color = c;
    l_.panels.push_back(p);
    return *this;
  }
  Row& round(Rect r, Color c, double radius) {
    box(r, c);
    l_.panels.back().radius = radius;
    return *this;
  }
  // A left-to-right gradient; the first stop doubles as the plain fill.
  Row& grad(Rect r, std::initializer_list<Color> stops, double radius = -1) {
    box(r, *stops.begin());
    l_.panels.back().gradient = stops;
    if (radius >= 0) l_.panels.back().radius = radius;
    return *this;
  }
  // Sets the plain fill of the panel added last (kept beside its gradient).
  Row& fill(Color c) {
    l_.panels.back().color = c;
    return *this;
  }
  // Marks the panel added last as painted above the media.
  Row& front() {
    l_.panels.back().foreground = true;
    return *this;
  }
  Row& field(const char* key, const char* label, const char* text, Rect r, Color c) {
    l_.fields.push_back({QString::fromUtf8(key), QString::fromUtf8(label), QString::fromUtf8(text), r, c});
    return *this;
  }
  // Re-places a field the row took over from the design it was built from.
  Row& moveField(const char* key, Rect r) {
    const QString k = QString::fromUtf8(key);
    const auto it = std::find_if(l_.fields.begin(), l_.fields.end(), [&](const LayoutField& f) { return f.key == k; });
    Q_ASSERT(it != l_.fields.end());
    if (it != l_.fields.end()) it->rect = r;
    return *this;
  }
  template <class F>
  Row& with(F&& f) {
    f(*this);
    return *this;
  }
  operator ThemeLayout() const {
    ThemeLayout out = l_;
    if (plate_) out.panels.push_back(*plate_);
    return out;
  }

 private:
  ThemeLayout l_;
  std::optional<LayoutPanel> plate_;
};

// Row families, each filling its own ids of the table.
void addOpeningRows(Table& t);      // 0-41: the first studio, advertisement, election and reel designs
void addFestivalRows(Table& t);     // 11, 12, 42-65, 90-94: replaced at run time, only their aspect is read
void addFeatureRows(Table& t);      // 66-100: sports, speakers, L-bands, profiles, photo and social stories
void addDeskRows(Table& t);         // 101-143: weather, market, top five, split, interview and desk designs

// The 144 base rows, row i for theme id i.
Table buildBaseTable();

}  // namespace vantrel::themes
