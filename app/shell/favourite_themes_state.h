#pragma once

#include "app/core/settled.h"

#include <QFuture>
#include <QList>
#include <QObject>

namespace vantrel {

// The loaded favourites of the favourite-themes page. Follows every saved toggle; a reload keeps
// the last list until its answer arrives, and only the newest reload applies.
class FavouriteThemesState : public QObject {
  Q_OBJECT

 public:
  enum class Phase { Loading, Failed, Loaded };

  explicit FavouriteThemesState(QObject* parent = nullptr);

  Phase phase() const { return phase_; }
  // The catalogue themes in the loaded set, in the catalogue's order.
  const QList<int>& themes() const { return themes_; }
  // Completes once applied or overtaken; never fails (a failure shows as the phase).
  QFuture<void> reload();

 Q_SIGNALS:
  void changed();

 private:
  Phase phase_ = Phase::Loading;
  QList<int> themes_;
  Latest latest_;
};

// The catalogue's ids that are in `favourites`, in the catalogue's order; others never show.
QList<int> favouriteCatalogueThemes(const QList<int>& favourites);

}  // namespace vantrel
