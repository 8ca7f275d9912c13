#pragma once

#include "app/shell/favourite_themes_state.h"
#include "app/ui/routes.h"

#include <QWidget>

#include <QPointer>

namespace vantrel {

class PullRefresh;

// The page "Favorite Themes": the cards of the favourite themes, or why there are none.
class FavouriteThemes : public QWidget {
  Q_OBJECT

 public:
  FavouriteThemes(Routes::ThemeChoice onSelectTheme, const Routes* routes, QWidget* parent = nullptr);

  FavouriteThemesState* state() const { return state_; }
  PullRefresh* pull() const { return pull_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void choose(int theme);

  Routes::ThemeChoice onSelectTheme_;
  const Routes* routes_;
  FavouriteThemesState* state_;
  PullRefresh* pull_;
  int builtWidth_ = -1;
};

}  // namespace vantrel
