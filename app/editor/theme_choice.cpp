#include "app/editor/theme_choice.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/editor/project_moves.h"
#include "app/model/project_store.h"
#include "app/model/theme_layout.h"

namespace vantrel {

QString editorThemeName(int theme) {
  static const char* const names[101] = {
      "Redline bulletin",
      "Dual live desk",
      "Reporter window",
      "Ticker command",
      "Velocity headlines",
      "Vertical dispatch",
      "Stacked story",
      "Editorial social",
      "Brand spotlight",
      "L-band sponsor",
      "Sponsor ribbon",
      "Diwali royal lights",
      "Diwali golden wishes",
      "Election centre",
      "The public debate",
      "Breaking red spotlight",
      "Midnight news alert",
      "Shorts red report",
      "Shorts midnight brief",
      "Global breaking bulletin",
      "Crimson world alert",
      "White paper bulletin",
      "Blue studio split",
      "Silver studio report",
      "Public affairs desk",
      "Two-state election results",
      "Tech story reel",
      "Teal explainer reel",
      "Spotlight story reel",
      "Crimson dual bulletin",
      "Blue lead and live",
      "Silver two-view desk",
      "Maroon stacked report",
      "Crimson headline reel",
      "White bulletin reel",
      "Blue studio reel",
      "Silver affairs reel",
      "Election results reel",
      "Election breaking desk",
      "Crimson story spotlight",
      "Blue L-band spotlight",
      "Gold L-band showcase",
      "Navratri garba glow",
      "Navratri devi blessings",
      "Dussehra victory flame",
      "Dussehra golden victory",
      "Diwali midnight sparkle",
      "Diwali lotus celebration",
      "Karwa Chauth moonlit wishes",
      "Karwa Chauth rose celebration",
      "Govardhan Puja emerald blessings",
      "Govardhan Puja annakut wishes",
      "Bhai Doj saffron bond",
      "Bhai Doj violet wishes",
      "Navratri celebration reel",
      "Navratri celebration YouTube",
      "Dussehra celebration reel",
      "Dussehra celebration YouTube",
      "Diwali celebration reel",
      "Diwali celebration YouTube",
      "Karwa Chauth celebration reel",
      "Karwa Chauth celebration YouTube",
      "Govardhan Puja celebration reel",
      "Govardhan Puja celebration YouTube",
      "Bhai Doj celebration reel",
      "Bhai Doj celebration YouTube",
      "Stadium scoreboard YouTube",
      "Matchday split YouTube",
      "Cricket score reel",
      "Victory spotlight reel",
      "Cricket match scorecard reel",
      "Cricket match scorecard YouTube",
      "Editorial speaker frame",
      "Blue quick news",
      "Digital live split",
      "Ivory L-band headlines",
      "Midnight gold L-band",
      "Red profile spotlight",
      "Live story with presenter",
      "Silver sidebar report",
      "Crimson focus reel",
      "Red explainer window reel",
      "Teal interview reel",
      "Blue gold twin studio",
      "Velvet photo stories",
      "Paper photo journal",
      "Neon photo spotlight",
      "Sage quote square",
      "Plum social story",
      "Community connect",
      "Navratri Shakti portrait reel",
      "Navratri garba invitation reel",
      "Navratri divine spotlight YouTube",
      "Navratri celebration stage YouTube",
      "Navratri twin memories YouTube",
      "Crimson breaking live",
      "Blue breaking spotlight",
      "Crimson anchor stack reel",
      "Midnight twin report reel",
      "Silver anchor express",
      "Red live headline overlay"
  };
  return QString::fromUtf8(names[std::clamp(theme, 0, 100)]);
}

QString formatLabel(double aspect) {
  if (std::abs(aspect - 1.0) < 0.001) return QStringLiteral("Square · 1:1");
  return aspect > 1 ? QStringLiteral("YouTube · 16:9") : QStringLiteral("Reel · 9:16");
}

namespace theme_choice {
namespace {

constexpr double tolerance = 0.001;

bool sameAspect(double a, double b) { return std::abs(a - b) < tolerance; }

QString categoryOf(int t) {
  auto in = [t](std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), t) != ids.end(); };
  if (in({0, 3, 4, 8, 9, 10, 40, 41, 75, 76, 95, 100})) return QStringLiteral("Advertisement");
  if (in({1, 2, 6, 14, 29, 30, 31, 32, 38, 67, 74, 78, 79, 83, 94, 97, 98, 99})) return QStringLiteral("Double Videos");
  if (in({5, 17, 18, 26, 27, 28, 33, 34, 35, 36, 80, 81, 82})) return QStringLiteral("Reels");
  if (in({7, 87, 88, 89})) return QStringLiteral("Social");
  if (in({11, 12, 90, 91, 92, 93}) || (t >= 42 && t <= 65)) return QStringLiteral("Festivals");
  if (in({13, 25, 37})) return QStringLiteral("Election");
  if (in({15, 16, 39, 72, 73})) return QStringLiteral("News");
  if (in({77, 96}) || (t >= 19 && t <= 24)) return QStringLiteral("Special / Latest");
  if (in({66, 68, 69, 70, 71})) return QStringLiteral("Sports");
  if (in({84, 85, 86})) return QStringLiteral("Video with Images");
  return {};
}

}  // namespace

QString aspectFormat(double aspect) {
  if (sameAspect(aspect, 1)) return QStringLiteral("Square · 1:1");
  if (aspect < 1) return QStringLiteral("Reel · 9:16");
  return QStringLiteral("YouTube · 16:9");
}

QString category(int theme) { return categoryOf(theme); }

const QStringList& chips() {
  static const QStringList all = {
      QStringLiteral("All"),      QStringLiteral("Favourites"),    QStringLiteral("Special / Latest"),
      QStringLiteral("News"),     QStringLiteral("Reels"),         QStringLiteral("Social"),
      QStringLiteral("Advertisement"), QStringLiteral("Festivals"), QStringLiteral("Election"),
      QStringLiteral("Sports")};
  return all;
}

QList<int> matching(const Project& project, const Filter& filter, const std::function<QString(int)>& nameOf) {
  QList<int> found;
  const QString search = filter.search.toLower();
  for (int t = 0; t <= lastTheme; ++t) {
    if (filter.chip == QStringLiteral("Favourites")) {
      if (!project.favorites.contains(t)) continue;
    } else if (filter.chip != QStringLiteral("All") && categoryOf(t) != filter.chip) {
      continue;
    }
    if (!nameOf(t).toLower().contains(search)) continue;
    if (!sameAspect(layoutFor(t).aspect, filter.targetAspect)) continue;
    if (filter.changeDesignOf && !filter.changeDesignOf->canChangeDesign(t)) continue;
    found.append(t);
  }
  return found;
}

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
  return store->save(project.copyInTheme(theme)).then([store, folder] { return folder; });
}

}  // namespace theme_choice
}  // namespace vantrel
