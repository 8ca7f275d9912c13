#pragma once

#include "app/shell/gallery_layout.h"
#include "app/shell/shell_context.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace vantrel {

// What the home screen and the "Themes" page hold apart from their widgets: the filters, the
// sections they let through, each card row's position while the page lives, a chosen theme and
// the reload a pull starts.
class ThemeGalleryState : public QObject {
  Q_OBJECT

 public:
  enum class Mode { Home, ThemesPage };

  // onSelectTheme: where a chosen theme goes; by default the context's route, read at each choice.
  ThemeGalleryState(Mode mode, ShellContext context, Routes::ThemeChoice onSelectTheme = {}, QObject* parent = nullptr);

  Mode mode() const { return mode_; }
  const ShellContext& context() const { return context_; }

  const gallery::Filters& filters() const { return filters_; }
  void setFilters(const gallery::Filters& filters);
  // Changes the filters in place: editFilters([](gallery::Filters& f) { f.size = "Reel"; }).
  template <typename Change>
  void editFilters(Change change) {
    gallery::Filters filters = filters_;
    change(filters);
    setFilters(filters);
  }
  // The sections the filters let through (all of the home screen's); `nothing` is set when the
  // themes page's filters let no theme through.
  std::vector<gallery::Section> sections(bool* nothing = nullptr) const;

  // Where a card row was scrolled to, by its section; 0 at first.
  int rowScroll(const QString& row) const { return rowScroll_.value(row, 0); }
  void setRowScroll(const QString& row, int value) { rowScroll_[row] = value; }

  // The "Continue editing" card's reload, once the page has a card.
  void setCardRefresh(std::function<QFuture<void>()> refresh) { cardRefresh_ = std::move(refresh); }
  QFuture<void> refreshCard();

  // Opens the editor on a theme and, once it closed, reloads the card.
  QFuture<void> selectTheme(int theme);

  // Reloads the featured list, then the favourites (every heart follows), then the card, each
  // awaited; the first failure ends them. Emits reloaded or reloadFailed; never fails itself.
  QFuture<void> reload();

 Q_SIGNALS:
  void filtersChanged();
  void reloaded();
  void reloadFailed();

 private:
  Mode mode_;
  ShellContext context_;
  Routes::ThemeChoice onSelectTheme_;
  gallery::Filters filters_;
  QHash<QString, int> rowScroll_;
  std::function<QFuture<void>()> cardRefresh_;
};

}  // namespace vantrel
