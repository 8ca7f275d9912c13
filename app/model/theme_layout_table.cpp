#include "app/model/theme_layout_table.h"

#include <algorithm>

namespace vantrel::themes {

namespace {

// Rows whose design is fixed to the last value, and rows drawn without any panel.
bool keepsItsPanels(int id) {
  static const int fixed[] = {0, 1, 2, 3, 5, 6, 7, 14, 15, 17, 18, 37, 82, 111, 142};
  return std::find(std::begin(fixed), std::end(fixed), id) != std::end(fixed);
}

bool isFestivalRow(int id) { return id == 11 || id == 12 || (id >= 42 && id <= 65) || (id >= 90 && id <= 94); }

bool framed(const ThemeLayout& l, const Rect& slot) {
  return std::any_of(l.panels.begin(), l.panels.end(), [&](const LayoutPanel& p) {
    const Rect& r = p.rect;
    return r.x <= slot.x && r.y <= slot.y && r.right() >= slot.right() && r.bottom() >= slot.bottom() &&
           r.w - slot.w < 0.05 && r.h - slot.h < 0.05;
  });
}

// The house style every designed studio row shares: a thin frame behind each video that has none, and
// from the sports desks on a line along the top of the ticker: a glint over a ticker that floats, a
// plain rule in the theme's colour over one that spans the frame.
void addHouseStyle(int id, ThemeLayout& l) {
  const Color frameColor = l.tickerColor != l.color ? l.tickerColor : kWhite;
  const double dy = 0.006 * std::min(1.0, l.aspect);
  for (const Rect& slot : l.media) {
    const Rect f{slot.x - 0.006, slot.y - dy, slot.w + 0.012, slot.h + 2 * dy};
    if (framed(l, slot) || f.x < 0 || f.y < 0 || f.right() > 1 || f.bottom() > 1) continue;
    LayoutPanel p;
    p.rect = f;
    p.color = frameColor;
    l.panels.insert(l.panels.begin(), p);
  }
  const Rect& t = l.ticker;
  if (id >= 66 && t.y >= 0.006 && t.w > 0) {
    LayoutPanel glint;
    glint.rect = {t.x, t.y - 0.006, t.w, 0.006};
    glint.color = l.color;
    if (t.x > 0) glint.gradient = {l.color, l.tickerColor, l.color};
    l.panels.push_back(glint);
  }
}

}  // namespace

Table buildBaseTable() {
  Table t(kThemeCount);
  addOpeningRows(t);
  addFestivalRows(t);
  addFeatureRows(t);
  addDeskRows(t);
  for (int id = 0; id < kThemeCount; ++id)
    if (!keepsItsPanels(id) && !isFestivalRow(id)) addHouseStyle(id, t[id]);
  return t;
}

}  // namespace vantrel::themes
