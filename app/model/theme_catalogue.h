#pragma once

#include "app/model/gallery_theme.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vantrel {

// The 144 themes in the gallery's order (not id order).
const QList<GalleryTheme>& galleryThemes();
// The entry of an id, or nullptr for an id the catalogue lacks.
const GalleryTheme* galleryTheme(int id);

// "News & Breaking", ... : the 18 home categories in their order.
const QStringList& homeCategories();
// "Diwali", "Dussehra", "Navratri", "Karwa Chauth", "Govardhan Puja", "Bhai Doj".
const QStringList& festivals();
// The built-in featured ids, shared with the server: featured until the server's list is known.
const QList<int>& builtInFeaturedIds();

// "Landscape", "Square" or "Reel", by the layout's aspect.
QString themeFormat(int id);
// The home categories of a theme, in the order the rules add them.
const QStringList& themeCategories(const GalleryTheme& theme);
// Whether the theme belongs to a home category or to one of the pseudo-categories "All", "Featured"
// (by the featured ids given), "New", "Festivals" and "Reels & Shorts".
bool themeInCategory(const GalleryTheme& theme, const QString& name, const QList<int>& featured);
// "Ad Banners", "Double Video", "Video + Photos" or "Single Video".
QString themeLayoutFilter(const GalleryTheme& theme);
// The card's one-line media requirement, e.g. "YouTube · Video + 2 ad images".
QString themeRequirements(const GalleryTheme& theme);
// The festival the title starts with, or none.
std::optional<QString> festivalGroup(const GalleryTheme& theme);
// The featured ids: the server's list once known (none = not known), else the built-in one; ids the
// catalogue lacks and repeats are dropped, the first of each kept.
QList<int> featuredThemeIds(const std::optional<QList<int>>& serverIds);
// The accent colour of a category name.
uint32_t homeCategoryColor(const QString& name);

}  // namespace vantrel
