/*
 * Serves the theme chooser: it maps theme ids to catalogue titles, categories and aspect labels,
 * and filters ids 0 to lastTheme for a chip, a search text, a target aspect and, optionally, a
 * scene whose design is being changed. It also lists the aspects a resized copy may take and
 * writes such a copy as a new draft.
 */
#include "app/editor/theme_choice.h"

#include <cmath>
#include <memory>

#include "app/editor/project_moves.h"
#include "app/model/project_store.h"
#include "app/model/theme_catalogue.h"
#include "app/model/theme_layout.h"

namespace vantrel {

// A theme with no catalogue entry gives an empty string.
QString editorThemeName(int theme) {
  const GalleryTheme* entry = galleryTheme(theme);
  return entry ? entry->title : QString();
}

// Within 0.001 of 1 counts as square, e.g. 1.0005; otherwise above 1 is landscape and below is
// reel.
QString formatLabel(double aspect) {
  if (std::abs(aspect - 1.0) < 0.001) return QStringLiteral("Square · 1:1");
  return aspect > 1 ? QStringLiteral("YouTube · 16:9") : QStringLiteral("Reel · 9:16");
}

namespace theme_choice {
namespace {

constexpr double tolerance = 0.001;

bool sameAspect(double a, double b) { return std::abs(a - b) < tolerance; }

}  // namespace

// Uses the same 0.001 tolerance, so 0.9995 is square and 0.9 is reel.
QString aspectFormat(double aspect) {
  if (sameAspect(aspect, 1)) return QStringLiteral("Square · 1:1");
  if (aspect < 1) return QStringLiteral("Reel · 9:16");
  return QStringLiteral("YouTube · 16:9");
}

QString category(int theme) {
  const GalleryTheme* entry = galleryTheme(theme);
  return entry ? entry->category : QString();
}

const QStringList& chips() {
  static const QStringList all = {
      QStringLiteral("All"),      QStringLiteral("Favourites"),    QStringLiteral("Special / Latest"),
      QStringLiteral("News"),     QStringLiteral("Reels"),         QStringLiteral("Social"),
      QStringLiteral("Advertisement"), QStringLiteral("Festivals"), QStringLiteral("Election"),
      QStringLiteral("Sports")};
  return all;
}

// Each filter is applied in turn: chip, then name search, then aspect, then design change.
// "Favourites" checks the project's favourites instead of a category, and the search ignores case.
QList<int> matching(const Project& project, const Filter& filter, const std::function<QString(int)>& nameOf) {
  QList<int> found;
  const QString search = filter.search.toLower();
  for (int t = 0; t <= lastTheme; ++t) {
    if (filter.chip == QStringLiteral("Favourites")) {
      if (!project.favorites.contains(t)) continue;
    } else if (filter.chip != QStringLiteral("All") && category(t) != filter.chip) {
      continue;
    }
    if (!nameOf(t).toLower().contains(search)) continue;
    if (!sameAspect(layoutFor(t).aspect, filter.targetAspect)) continue;
    if (filter.changeDesignOf && !filter.changeDesignOf->canChangeDesign(t)) continue;
    found.append(t);
  }
  return found;
}

// For a 16:9 project this gives {0.5625, 1.0}.
QList<double> copyAspects(double projectAspect) {
  QList<double> offered;
  for (double aspect : {0.5625, 16.0 / 9.0, 1.0}) {
    if (!sameAspect(aspect, projectAspect)) offered.append(aspect);
  }
  return offered;
}

QFuture<QString> createResizedCopy(const Project& project, int theme, const QString& workspace) {
  const QString folder = newDraftFolder(workspace);
  auto store = std::make_shared<ProjectStore>(folder);
  // The store is captured so it stays alive until the save finishes; the future then yields the
  // new folder.
  return store->save(project.copyInTheme(theme)).then([store, folder] { return folder; });
}

}  // namespace theme_choice
}  // namespace vantrel
