#pragma once

#include "app/model/theme_catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantrel::gallery {

// Sizes of the gallery in units; s is the text scale.
double cardStrip(double s);                                     // 72 × s + 20 under every picture
double cardHeight(double width, double aspect, double s);       // width / aspect + strip
double rowBase(double screenWidth);                             // b: W − 40 within 160..360
double layoutAspect(int theme);

struct CardSize {
  int theme = 0;
  double width = 0;
  double height = 0;
};

struct CardRow {
  std::vector<CardSize> cards;
  double height = 0;
};

// A row whose pictures share one height b / referenceAspect (themes page, featured row).
CardRow evenRow(const QList<int>& themes, double referenceAspect, double screenWidth, double s);
// The home screen's other rows: reels 164 wide, everything else b.
CardRow mixedRow(const QList<int>& themes, double screenWidth, double s);

// One row of "Explore all themes".
struct GridRow {
  QList<int> themes;
  int capacity = 1;
  double cardWidth = 0;
  double height = 0;
};
std::vector<GridRow> allThemesGrid(double screenWidth, double s);

// The category page's grid.
int categoryColumns(const QString& format, double width);
double categoryCellWidth(double width, int columns);
double categoryRowHeight(const QList<int>& themes, double cellWidth, double s);
int festivalColumns(double width);

// What the themes page's filters let through, in catalogue order.
struct Filters {
  QString category = QStringLiteral("All");
  QString search;
  QString size = QStringLiteral("All");
  QString layout = QStringLiteral("All");
};
QList<GalleryTheme> filterThemes(const Filters& filters, const QList<int>& featured);

// A section of the gallery: its title and the themes of its row (empty for the strips that show
// no cards: "Browse Categories", "Festivals").
struct Section {
  QString title;
  QList<int> themes;
};
std::vector<Section> homeSections(const QList<int>& featured);
std::vector<Section> themesPageSections(const QList<GalleryTheme>& filtered, const QString& categoryFilter,
                                        const QList<int>& featured);

// The category page for a category (and festival), with the format the user chose.
struct CategoryView {
  QString title;
  QStringList options;  // "All", "Landscape", "Reel", "Square" as offered
  QString current;      // empty when there is no option
  QList<int> themes;    // shown themes
};
CategoryView categoryView(const QString& category, const std::optional<QString>& festival,
                          const std::optional<QString>& chosenFormat, const QList<int>& featured);
QString formatChipLabel(const QString& option, bool withFestival);

}  // namespace vantrel::gallery
