#pragma once

#include "app/core/json_values.h"
#include "app/core/rect.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vantrel {

inline constexpr int kThemeCount = 144;
inline constexpr double kAspectLandscape = 16.0 / 9.0;
inline constexpr double kAspectPortrait = 9.0 / 16.0;
inline constexpr double kAspectSquare = 1.0;

// A decorative shape of a theme.
struct LayoutPanel {
  Rect rect;
  uint32_t color = 0;                 // ARGB fill
  std::optional<double> radius;       // corner radius in units of a 360-wide frame; none = square
  std::vector<uint32_t> gradient;     // 2 to 4 ARGB stops, left to right, painted instead of the fill; empty = none
  bool foreground = false;            // painted above the media slots

  Json toJson() const;
  friend bool operator==(const LayoutPanel&, const LayoutPanel&) = default;
};

// A text element of a theme; `key` names it in the part's content map, in text settings and
// in "layout." + key for a moved rectangle.
struct LayoutField {
  QString key;
  QString label;        // the editor's input label
  QString defaultText;  // sample text shown while the content map has no value for the key
  Rect rect;
  uint32_t color = 0xFFFFFFFF;  // ARGB text colour

  Json toJson() const;
  friend bool operator==(const LayoutField&, const LayoutField&) = default;
};

// The design of a theme. Records handed out by layoutFor are shared and never change;
// effective layouts of a part are new records built from them.
struct ThemeLayout {
  uint32_t color = 0xFF000000;  // headline card fill and the colour behind each media slot
  std::optional<QString> backgroundAsset;  // never painted; the backdrop comes from the part
  Rect ticker;
  uint32_t tickerColor = 0xFFFFFFFF;
  uint32_t tickerTextColor = 0xFF000000;
  uint32_t titleTextColor = 0xFFFFFFFF;
  double aspect = kAspectLandscape;  // frame width / height
  std::vector<Rect> media;           // 0, 1 or 2 slots; two = left frame, right frame
  Rect title;                        // the headline card
  std::vector<LayoutPanel> panels;   // painted in order
  std::vector<LayoutField> fields;
  bool center = false;               // headline text centred
  bool transparentTitle = false;     // headline card without fill

  // What the theme id itself decides, the same for every part of the theme; never written to a file.
  bool headlineGrows = false;        // the card grows upward from the title area to fit its text
  double headlineInset = 6;          // room around the headline text inside its card, in frame units
  bool photoStory = false;           // changes design only to another photo story
  std::optional<int> festivalBackdrop;  // a festival design: its own backdrop index
  int defaultBackground = 0;         // backdrop index of a new part
  std::optional<QString> sampleAdvertisement;  // bundled asset shown while no advertisement is chosen

  // Keys in the order the project file writes them.
  Json toJson() const;
  friend bool operator==(const ThemeLayout&, const ThemeLayout&) = default;
};

// The layout of a theme id: its festival design where it has one, else the base row of the id
// clamped to 0..143. Never fails; the same shared record for the whole process.
const ThemeLayout& layoutFor(int theme);

// The generated festival designs by theme id, built on first use.
const std::map<int, ThemeLayout>& festivalRedesigns();

// The base table as stored, row i for theme id i (festival rows not yet replaced).
const std::vector<ThemeLayout>& baseThemeLayouts();

}  // namespace vantrel
