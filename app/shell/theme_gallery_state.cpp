/*
 * Keeps the gallery's non-widget state and runs its asynchronous actions. Filter changes go
 * through setFilters, which emits filtersChanged, and sections() rebuilds the list from the
 * context's featured ids on every call instead of caching it. selectTheme looks up its route at
 * call time and refreshes the "Continue editing" card once the route's future settles. reload runs
 * four steps one after another through a self-calling function, emits reloaded or reloadFailed,
 * and finishes its promise whichever way it ends.
 */
#include "app/shell/theme_gallery_state.h"

#include "app/core/featured_feed.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/model/change_counter.h"
#include "app/model/theme_favorites.h"

#include <memory>

namespace vantrel {

ThemeGalleryState::ThemeGalleryState(Mode mode, ShellContext context, Routes::ThemeChoice onSelectTheme, QObject* parent)
    : QObject(parent), mode_(mode), context_(context), onSelectTheme_(std::move(onSelectTheme)) {}

void ThemeGalleryState::setFilters(const gallery::Filters& filters) {
  filters_ = filters;
  Q_EMIT filtersChanged();
}

// In home mode the filters are ignored and `nothing` stays false; on the themes page it is true
// only when filtering leaves no theme.
std::vector<gallery::Section> ThemeGalleryState::sections(bool* nothing) const {
  const QList<int> featured = context_.featuredIds();
  if (nothing) *nothing = false;
  if (mode_ == Mode::Home) return gallery::homeSections(featured);
  const QList<GalleryTheme> filtered = gallery::filterThemes(filters_, featured);
  if (nothing) *nothing = filtered.isEmpty();
  return gallery::themesPageSections(filtered, filters_.category, featured);
}

QFuture<void> ThemeGalleryState::refreshCard() {
  // Until setCardRefresh has been called, this gives an already finished future.
  return cardRefresh_ ? cardRefresh_() : QtFuture::makeReadyFuture();
}

QFuture<void> ThemeGalleryState::selectTheme(int theme) {
  // The route is read at each choice, so whoever fills it later is the one called.
  const Routes::ThemeChoice& open = onSelectTheme_ ? onSelectTheme_
                                    : context_.routes ? context_.routes->onSelectTheme
                                                      : onSelectTheme_;
  // With no route at all nothing opens and the card is not refreshed.
  if (!open) return QtFuture::makeReadyFuture();
  // The outcome is ignored, so the card is refreshed whether the editor's future succeeded or
  // failed.
  return whenSettled(open(theme), this, [this](const Settled<void>&) { refreshCard(); });
}

QFuture<void> ThemeGalleryState::reload() {
  // Every path below (the end, a thrown step, a failed step) finishes this promise, so the
  // returned future always completes.
  auto done = promises::make<void>();
  // The steps run in order, each awaited; the first failure ends them.
  using Step = std::function<QFuture<void>()>;
  const std::vector<Step> steps{
      [this] { return context_.featured ? context_.featured->refresh() : QtFuture::makeReadyFuture(); },
      [] { return ThemeFavorites::load().then(QtFuture::Launch::Sync, [](const QList<int>&) {}); },
      [] {
        // Bumped only after the load step settled successfully, so watchers of the counter see the
        // new favourites.
        ThemeFavorites::changes().increase();
        return QtFuture::makeReadyFuture();
      },
      [this] { return refreshCard(); }};
  // The chain is held on the heap so the lambda can call itself; it keeps only a weak reference to
  // itself, and the strong copy taken in each step's callback keeps it alive until that step
  // settles.
  auto run = std::make_shared<std::function<void(size_t)>>();
  // Only a step's answer holds the chain: it goes once the chain ends or this state does.
  *run = [this, steps, done, chain = std::weak_ptr(run)](size_t i) {
    // With four steps, i reaches 4 only after the card refresh succeeded.
    if (i == steps.size()) {
      Q_EMIT reloaded();
      return done->finish();
    }
    QFuture<void> step;
    // A step that throws before giving a future ends the chain as a failure, like one whose future
    // fails.
    try {
      step = steps[i]();
    } catch (...) {
      Q_EMIT reloadFailed();
      return done->finish();
    }
    whenSettled(step, this, [this, done, i, next = chain.lock()](const Settled<void>& outcome) {
      // Success moves on to the next step; any failure stops here without running the rest.
      if (outcome.ok()) return (*next)(i + 1);
      Q_EMIT reloadFailed();
      done->finish();
    });
  };
  (*run)(0);
  return done->future();
}

}  // namespace vantrel
