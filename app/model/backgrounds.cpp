#include "app/model/backgrounds.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace vantrel {

namespace {

bool among(int theme, std::initializer_list<int> ids) {
  return std::find(ids.begin(), ids.end(), theme) != ids.end();
}

}  // namespace

QString StudioBackground::asset() const {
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
  if (among(theme, {42, 43, 54, 55, 90, 91, 92, 93, 94})) return 10;
  if (among(theme, {44, 45, 56, 57})) return 11;
  if (among(theme, {11, 12, 46, 47, 58, 59})) return 12;
  if (among(theme, {48, 49, 60, 61})) return 13;
  if (among(theme, {50, 51, 62, 63})) return 14;
  if (among(theme, {52, 53, 64, 65})) return 15;
  return std::nullopt;
}

int defaultThemeBackground(int theme) {
  if (const auto festival = festivalBackground(theme)) return *festival;
  if (among(theme, {20, 21, 29, 33, 34, 39, 95, 97, 100, 142})) return 0;
  if (among(theme, {22, 26, 30, 35, 40, 96, 98, 143})) return 4;
  if (among(theme, {23, 24, 31, 36, 99})) return 9;
  if (theme == 27) return 5;
  if (theme == 28 || theme == 32) return 3;
  if (theme == 41) return 8;
  return ((theme % 10) + 10) % 10;
}

QList<int> backgroundChoices(int theme) {
  QList<int> choices;
  const auto festival = festivalBackground(theme);
  if (!festival) {
    for (int i = 0; i < kBackgroundCount; ++i) choices.append(i);
    return choices;
  }
  choices.append(*festival);
  for (int i = kFirstFestivalBackground; i < kBackgroundCount; ++i)
    if (i != *festival) choices.append(i);
  return choices;
}

std::optional<QString> festivalPreviewAsset(int theme) {
  static const QStringList names = {"navratri", "dussehra", "diwali", "karwa", "govardhan", "bhai"};
  const auto backdrop = festivalBackground(theme);
  if (!backdrop) return std::nullopt;
  return QString(QStringLiteral("assets/previews/festival-") + names[*backdrop - kFirstFestivalBackground] +
                 QStringLiteral(".webp"));
}

EffectiveBackground effectiveBackground(int theme, int storedIndex, double layoutAspect) {
  const auto festival = festivalBackground(theme);
  const int index = storedIndex < kFirstFestivalBackground && festival
                        ? *festival
                        : std::clamp(storedIndex, 0, kBackgroundCount - 1);
  QString asset = studioBackgrounds()[index].asset();
  if (index >= kFirstFestivalBackground) {
    const int at = asset.indexOf(QLatin1String(".webp"));
    asset.replace(at, 5, layoutAspect >= 1 ? QLatin1String("-youtube.webp") : QLatin1String("-reel.webp"));
  }
  return {index, asset};
}

}  // namespace vantrel
