/*
 * Maps theme ids to backdrop indices and asset paths. The static table fixes the index order:
 * studio colours first, then festival scenes from kFirstFestivalBackground on. Festival themes,
 * found through layoutFor, pin their own scene. effectiveBackground combines the theme, the stored
 * index and the aspect into the index and file a part shows.
 */
#include "app/model/backgrounds.h"

#include "app/model/theme_layout.h"

#include <QStringList>

#include <algorithm>

namespace vantrel {

QString StudioBackground::asset() const {
  // Studio ids get a "news-" prefix, e.g. "red" gives "assets/backgrounds/news-red.webp"; festival
  // ids are used unchanged.
  const QString name = id.startsWith(QLatin1String("festival-")) ? id : QString(QLatin1String("news-") + id);
  return QLatin1String("assets/backgrounds/") + name + QLatin1String(".webp");
}

const QList<StudioBackground>& studioBackgrounds() {
  static const QList<StudioBackground> table = {
      {"red", "Crimson red"},
      {"black", "Midnight black"},
      {"orange", "Amber orange"},
      {"maroon", "Royal maroon"},
      {"blue", "Global blue"},
      {"teal", "Ocean teal"},
      {"purple", "Studio purple"},
      {"green", "Emerald green"},
      {"gold", "Champagne gold"},
      {"silver", "Steel silver"},
      {"festival-navratri", QString::fromUtf8("Navratri · Dandiya & marigolds")},
      {"festival-dussehra", QString::fromUtf8("Dussehra · Bow & golden victory")},
      {"festival-diwali", QString::fromUtf8("Diwali · Diyas & lights")},
      {"festival-karwa", QString::fromUtf8("Karwa Chauth · Moon & festive sieve")},
      {"festival-govardhan", QString::fromUtf8("Govardhan Puja · Hill & offerings")},
      {"festival-bhai", QString::fromUtf8("Bhai Doj · Tilak thali")},
  };
  return table;
}

std::optional<int> festivalBackground(int theme) {
  if (theme < 0 || theme >= kThemeCount) return std::nullopt;
  return layoutFor(theme).festivalBackdrop;
}

int defaultThemeBackground(int theme) {
  // Ids outside the table, from old or foreign files, cycle through the studio colours.
  if (theme < 0 || theme >= kThemeCount) return ((theme % 10) + 10) % 10;
  return layoutFor(theme).defaultBackground;
}

QList<int> backgroundChoices(int theme) {
  QList<int> choices;
  const auto festival = festivalBackground(theme);
  if (!festival) {
    for (int i = 0; i < kBackgroundCount; ++i) choices.append(i);
    return choices;
  }
  // A festival theme lists its own scene first, then the other festival scenes in index order;
  // studio colours are not offered.
  choices.append(*festival);
  for (int i = kFirstFestivalBackground; i < kBackgroundCount; ++i)
    if (i != *festival) choices.append(i);
  return choices;
}

std::optional<QString> festivalPreviewAsset(int theme) {
  static const QStringList names = {"navratri", "dussehra", "diwali", "karwa", "govardhan", "bhai"};
  const auto backdrop = festivalBackground(theme);
  if (!backdrop) return std::nullopt;
  // names follows festival index order, so backdrop 12 reads names[2] and gives
  // "assets/previews/festival-diwali.webp".
  return QString(QStringLiteral("assets/previews/festival-") + names[*backdrop - kFirstFestivalBackground] +
                 QStringLiteral(".webp"));
}

EffectiveBackground effectiveBackground(int theme, int storedIndex, double layoutAspect) {
  const auto festival = festivalBackground(theme);
  // Under a festival theme a stored studio index is replaced by the theme's scene, while a stored
  // festival index is kept; 20 clamps to 15 and -1 to 0.
  const int index = storedIndex < kFirstFestivalBackground && festival
                        ? *festival
                        : std::clamp(storedIndex, 0, kBackgroundCount - 1);
  QString asset = studioBackgrounds()[index].asset();
  if (index >= kFirstFestivalBackground) {
    const int at = asset.indexOf(QLatin1String(".webp"));
    // Swaps the ".webp" suffix: aspect 1 or wider gives "<id>-youtube.webp", and taller gives
    // "<id>-reel.webp".
    asset.replace(at, 5, layoutAspect >= 1 ? QLatin1String("-youtube.webp") : QLatin1String("-reel.webp"));
  }
  return {index, asset};
}

}  // namespace vantrel
