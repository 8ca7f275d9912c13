/*
 * Keeps the favourite ids as catalogue themes. Every change ThemeFavorites counts triggers a
 * reload, and each reload takes a Latest ticket. Only the newest settled load updates the phase
 * and list.
 */
#include "app/shell/favourite_themes_state.h"

#include "app/model/change_counter.h"
#include "app/model/theme_favorites.h"
#include "app/model/theme_catalogue.h"

#include <QSet>

namespace vantrel {

QList<int> favouriteCatalogueThemes(const QList<int>& favourites) {
  // The set gives quick lookups. Output follows the catalogue order, so ids missing from it are
  // dropped and duplicate favourites appear once.
  const QSet<int> set(favourites.begin(), favourites.end());
  QList<int> themes;
  for (const GalleryTheme& theme : galleryThemes()) {
    if (set.contains(theme.id)) themes << theme.id;
  }
  return themes;
}

FavouriteThemesState::FavouriteThemesState(QObject* parent) : QObject(parent) {
  connect(&ThemeFavorites::changes(), &ChangeCounter::changed, this, [this] { reload(); });
}

QFuture<void> FavouriteThemesState::reload() {
  return whenSettled(ThemeFavorites::load(), this, latest_.next(), [this](const Settled<QList<int>>& outcome) {
    const Phase phase = outcome.value ? Phase::Loaded : Phase::Failed;
    QList<int> themes = outcome.value ? favouriteCatalogueThemes(*outcome.value) : QList<int>();
    // changed fires only on a real difference, so a reload with an identical answer does not
    // rebuild the page.
    if (phase != phase_ || themes != themes_) {
      phase_ = phase;
      themes_ = std::move(themes);
      Q_EMIT changed();
    }
  });
}

}  // namespace vantrel
