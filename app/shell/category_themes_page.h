#pragma once

#include "app/shell/category_themes_state.h"
#include "app/shell/festival_widgets.h"

#include <QWidget>

#include <optional>

class QButtonGroup;
class QHBoxLayout;
class QLabel;

namespace vantrel {

class AppBar;
class LazyArea;

// The page of one category ("Featured", "New", "Reels & Shorts", a home category) or one festival:
// format chips over a grid of theme cards. Without a festival, "Festivals" and "Festivals & Wishes"
// show the six festival cards instead. Choosing a theme closes the page, then calls onSelect.
class CategoryThemes : public QWidget {
  Q_OBJECT

 public:
  CategoryThemes(const QString& category, std::optional<QString> festival, ShellContext context, ThemeChoice onSelect,
                 QWidget* parent = nullptr);

  CategoryThemesState* state() const { return state_; }
  QString currentFormat() const { return current_; }
  QList<int> shownThemes() const { return shown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void layOutGrid();
  // Remembers where the grid of the shown format is scrolled to.
  void keepScroll();
  void choose(int theme);

  CategoryThemesState* state_;
  ShellContext context_;
  ThemeChoice onSelect_;
  QString current_;  // the format shown
  QList<int> shown_;
  int gridWidth_ = -1;
  QString gridFormat_;  // the format the grid in the area was laid out for

  AppBar* bar_;
  QWidget* chips_;
  QHBoxLayout* chipRow_;
  QLabel* empty_;
  LazyArea* area_;
};

}  // namespace vantrel
