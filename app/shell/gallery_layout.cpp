/*
 * Computes gallery card sizes and selects themes for the gallery pages from the theme catalogue
 * and the featured list, with s as the text scale. The size helpers turn a screen width into card
 * widths and heights, each card being its picture plus a text strip that grows with s. The
 * selection helpers walk galleryThemes in catalogue order and filter it by category, format,
 * layout, search text or festival. That order is kept everywhere except the Featured category,
 * which follows the featured list instead.
 */
#include "app/shell/gallery_layout.h"

#include "app/model/theme_layout.h"

#include <algorithm>
#include <cmath>

namespace vantrel::gallery {

// At s = 1 the strip is 92 pixels; at s = 1.5 it is 128.
double cardStrip(double s) { return 72 * s + 20; }

double cardHeight(double width, double aspect, double s) { return width / aspect + cardStrip(s); }

// For example, 400 gives 360, 300 gives 260, and 150 is raised to 160.
double rowBase(double screenWidth) { return std::clamp(screenWidth - 40, 160.0, 360.0); }

double layoutAspect(int theme) { return layoutFor(theme).aspect; }

CardRow evenRow(const QList<int>& themes, double referenceAspect, double screenWidth, double s) {
  CardRow row;
  // Every picture gets the same height h, and each width follows its own aspect. On a 400-wide
  // screen b is 360; with a reference aspect of 16/9, h = 202.5, so a theme of aspect 1 is 202.5
  // wide.
  const double h = rowBase(screenWidth) / referenceAspect;
  for (int id : themes) row.cards.push_back({id, h * layoutAspect(id), h + cardStrip(s)});
  row.height = h + cardStrip(s);
  return row;
}

CardRow mixedRow(const QList<int>& themes, double screenWidth, double s) {
  CardRow row;
  for (int id : themes) {
    // The row's height is its tallest card; shorter cards leave space below. A 164-wide reel of
    // aspect 9/16 is 164 / 0.5625 ≈ 291.6 plus the strip.
    const double width = themeFormat(id) == QLatin1String("Reel") ? 164 : rowBase(screenWidth);
    const double height = cardHeight(width, layoutAspect(id), s);
    row.cards.push_back({id, width, height});
    row.height = std::max(row.height, height);
  }
  return row;
}

std::vector<GridRow> allThemesGrid(double screenWidth, double s) {
  const bool wide = screenWidth >= 600;
  const int reelCapacity = wide ? 4 : 2;
  const int otherCapacity = wide ? 2 : 1;
  std::vector<GridRow> rows;
  // Flushes one bucket into a row. The 32 accounts for the side margins and the 12s for the gaps
  // between cards: at 400 wide with capacity 2, each card is (400 − 32 − 12) / 2 = 178. A partial
  // row keeps the full row's card width.
  auto emit = [&](QList<int>& pending, int capacity) {
    GridRow row;
    row.themes = pending;
    row.capacity = capacity;
    row.cardWidth = (screenWidth - 32 - 12.0 * (capacity - 1)) / capacity;
    for (int id : pending) row.height = std::max(row.height, cardHeight(row.cardWidth, layoutAspect(id), s));
    rows.push_back(row);
    pending.clear();
  };
  QList<int> reels, others;
  // Reels and other formats fill separate buckets in catalogue order. A row is emitted as soon as
  // its bucket is full, so the two kinds of rows interleave as they fill.
  for (const GalleryTheme& theme : galleryThemes()) {
    const bool reel = themeFormat(theme.id) == QLatin1String("Reel");
    QList<int>& pending = reel ? reels : others;
    const int capacity = reel ? reelCapacity : otherCapacity;
    pending.push_back(theme.id);
    if (pending.size() == capacity) emit(pending, capacity);
  }
  // Leftover partial rows come last, the other formats before the reels.
  if (!others.isEmpty()) emit(others, otherCapacity);
  if (!reels.isEmpty()) emit(reels, reelCapacity);
  return rows;
}

int categoryColumns(const QString& format, double width) {
  // Allows one column per 180 pixels for reels, up to 6, and one per 330 otherwise, up to 4, never
  // fewer than 1: a width of 700 gives 3 and 2.
  if (format == QLatin1String("Reel")) return std::clamp(int(std::floor(width / 180)), 1, 6);
  return std::clamp(int(std::floor(width / 330)), 1, 4);
}

double categoryCellWidth(double width, int columns) {
  // The floor of 1 keeps very narrow widths from producing zero or negative cells.
  return std::max(1.0, (width - 32 - 12.0 * (columns - 1)) / columns);
}

double categoryRowHeight(const QList<int>& themes, double cellWidth, double s) {
  // An empty row still gets a fixed height of 244.
  if (themes.isEmpty()) return 244;
  double height = 0;
  for (int id : themes) height = std::max(height, cardHeight(cellWidth, layoutAspect(id), s));
  return height;
}

int festivalColumns(double width) { return std::clamp(int(std::floor(width / 180)), 1, 4); }

QList<GalleryTheme> filterThemes(const Filters& filters, const QList<int>& featured) {
  QList<GalleryTheme> passed;
  // The search is lower-cased and matched against the title plus the category, so an empty search
  // lets every theme through. A filter value of "All" turns off the size and layout filters.
  const QString search = filters.search.toLower();
  for (const GalleryTheme& theme : galleryThemes()) {
    if (!themeInCategory(theme, filters.category, featured)) continue;
    if (filters.size != QLatin1String("All") && themeFormat(theme.id) != filters.size) continue;
    if (filters.layout != QLatin1String("All") && themeLayoutFilter(theme) != filters.layout) continue;
    if (!(theme.title + QLatin1Char(' ') + theme.category).toLower().contains(search)) continue;
    passed.push_back(theme);
  }
  return passed;
}

std::vector<Section> homeSections(const QList<int>& featured) {
  QList<int> reels;
  for (const GalleryTheme& theme : galleryThemes()) {
    // Keeps only the first six Reels & Shorts themes in catalogue order. Browse Categories and
    // Festivals get no themes.
    if (reels.size() < 6 && themeInCategory(theme, QStringLiteral("Reels & Shorts"), featured)) reels.push_back(theme.id);
  }
  return {{QStringLiteral("Special / Latest"), featured},
          {QStringLiteral("Browse Categories"), {}},
          {QStringLiteral("Reels & Shorts"), reels},
          {QStringLiteral("Festivals"), {}}};
}

std::vector<Section> themesPageSections(const QList<GalleryTheme>& filtered, const QString& categoryFilter,
                                        const QList<int>& featured) {
  std::vector<Section> sections;
  for (const QString& category : homeCategories()) {
    if (categoryFilter != QLatin1String("All") && categoryFilter != category) continue;
    Section section{category, {}};
    for (const GalleryTheme& theme : filtered) {
      // A category gets at most 144 themes, and categories that match nothing are dropped.
      if (section.themes.size() < 144 && themeInCategory(theme, category, featured)) section.themes.push_back(theme.id);
    }
    if (!section.themes.isEmpty()) sections.push_back(section);
  }
  return sections;
}

CategoryView categoryView(const QString& category, const std::optional<QString>& festival,
                          const std::optional<QString>& chosenFormat, const QList<int>& featured) {
  QList<int> matching;
  for (const GalleryTheme& theme : galleryThemes()) {
    if (!themeInCategory(theme, category, featured)) continue;
    if (festival && festivalGroup(theme) != *festival) continue;
    matching.push_back(theme.id);
  }
  // indexOf returns −1 for an id not in the featured list, so such ids sort first and keep their
  // catalogue order among themselves.
  if (category == QLatin1String("Featured")) {
    std::stable_sort(matching.begin(), matching.end(),
                     [&](int a, int b) { return featured.indexOf(a) < featured.indexOf(b); });
  }
  CategoryView view;
  // With a festival, "All" comes first. After it come only the formats present among the matches,
  // always in the order Landscape, Reel, Square.
  if (festival) view.options.push_back(QStringLiteral("All"));
  for (const char* format : {"Landscape", "Reel", "Square"}) {
    const bool some = std::any_of(matching.begin(), matching.end(),
                                  [&](int id) { return themeFormat(id) == QLatin1String(format); });
    if (some) view.options.push_back(QString::fromLatin1(format));
  }
  view.title = festival ? *festival : category;
  // Without a festival and with no matches, the view has no options, an empty current and no
  // themes.
  if (view.options.isEmpty()) return view;
  // The chosen format is kept only if it is offered; otherwise the first option is used, which is
  // "All" whenever a festival is given.
  view.current = chosenFormat && view.options.contains(*chosenFormat) ? *chosenFormat : view.options.front();
  for (int id : matching) {
    if (view.current == QLatin1String("All") || themeFormat(id) == view.current) view.themes.push_back(id);
  }
  return view;
}

QString formatChipLabel(const QString& option, bool withFestival) {
  if (option == QLatin1String("Reel")) return QStringLiteral("Reels · 9:16");
  if (option == QLatin1String("Square")) return QStringLiteral("Square · 1:1");
  if (option == QLatin1String("Landscape")) return withFestival ? QStringLiteral("YouTube · 16:9") : QStringLiteral("Landscape · 16:9");
  return option;
}

}  // namespace vantrel::gallery
