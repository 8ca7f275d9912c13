#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vantrel {

// One full-frame backdrop a part can stand on.
struct StudioBackground {
  QString id;     // asset name
  QString label;  // shown under the thumbnail in the background chooser

  // The plain picture: "assets/backgrounds/news-<id>.webp" or "assets/backgrounds/<festival id>.webp".
  QString asset() const;
};

// The 16 backdrops: 0..9 studio colours, 10..15 festival scenes.
const QList<StudioBackground>& studioBackgrounds();

inline constexpr int kFirstFestivalBackground = 10;
inline constexpr int kBackgroundCount = 16;

// The festival backdrop (10..15) that belongs to a festival theme; none for every other id.
std::optional<int> festivalBackground(int theme);

// The backdrop a new part of the theme starts with.
int defaultThemeBackground(int theme);

// The backdrops the chooser offers for the theme, in display order.
QList<int> backgroundChoices(int theme);

// The festival picture a festival theme's sample shows in its media slots; none for other themes.
std::optional<QString> festivalPreviewAsset(int theme);

struct EffectiveBackground {
  int index = 0;
  QString asset;  // festival backdrops name their landscape or portrait variant
};

// What a part actually shows: festival themes always show a festival backdrop, a stored index out of
// range is clamped, and festival pictures come in the variant of the layout's aspect (square counts
// as landscape).
EffectiveBackground effectiveBackground(int theme, int storedIndex, double layoutAspect);

}  // namespace vantrel
