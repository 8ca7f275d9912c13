#pragma once

#include "app/shell/theme_gallery_state.h"

#include <QFuture>
#include <QPoint>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vantrel {

class AppBar;
class LazyArea;
class LifecycleWatcher;
class PullRefresh;

// The home screen (home mode) and the "Themes" page (themes-page mode): the catalogue in sections,
// the all-themes grid on the home screen, search and filters on the themes page. A chosen theme goes
// to routes.onSelectTheme; pull to refresh is F5 or a wheel pull at the top.
class ThemeGallery : public QWidget {
  Q_OBJECT

 public:
  using Mode = ThemeGalleryState::Mode;

  // onSelectTheme: where a chosen theme goes; by default the route (the themes page opened from
  // home passes home's own selectTheme, so home's card reloads after the editor).
  ThemeGallery(Mode mode, ShellContext context, Routes::ThemeChoice onSelectTheme = {}, QWidget* parent = nullptr);

  // Opens the editor on a theme and, once it closed, reloads the "Continue editing" card.
  QFuture<void> selectTheme(int theme);
  // The bottom bar's action: 0 home, 1 themes, 2 help, 3 favourites, 4 profile.
  void openDestination(int index);
  // Reloads the featured list, the favourites and the card, as a pull does (F5, a wheel pull at
  // the top); a second pull while one runs waits for it.
  QFuture<void> refresh();
  PullRefresh* pull() const { return pull_; }
  // The side menu, when the routes give one.
  void openDrawer();
  QWidget* drawer() const { return drawer_.widget; }
  QWidget* continueEditingCard() const { return card_.widget; }

  ThemeGalleryState* state() const { return state_; }
  const gallery::Filters& filters() const { return state_->filters(); }
  // Sets the filters and shows them in the search field, the chips and the menus.
  void setFilters(const gallery::Filters& filters);
  LazyArea* list() const { return area_; }
  Mode mode() const { return state_->mode(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  const ShellContext& context() const { return state_->context(); }
  // The page's parts, in the order it shows them (and Tab reaches them).
  void prepareHomeGlyphs();
  AppBar* buildAppBar();
  QWidget* buildList();
  void buildBody();
  void buildHeader(QVBoxLayout* column);
  QWidget* buildBottomBar();
  void followFeatured();
  // Both keep the keyboard focus on the same theme's card, or what stands nearest to it.
  void rebuild();
  // Builds the sections again for a new featured list, keeping what the view shows where it was:
  // the featured row above it may have come, gone or changed its height.
  void rebuildKeepingView();
  void buildSections();
  void keepView();
  // Where the focus was in the sections or the grid while they are built again.
  struct FocusPlace {
    QString section;  // its title; empty in the all-themes grid
    int theme = -1;   // of the card it was on or in
    bool onCard = true;
    QPoint at;  // its centre in the list's view
  };
  std::optional<FocusPlace> parkFocus();
  void restoreFocus(const std::optional<FocusPlace>& place);
  void rebuildGrid();
  std::function<void(int)> choice();
  Routes::ThemeChoice choiceAsRoute();
  QWidget* cardRow(const gallery::Section& section, bool home);
  QWidget* categoryStrip();
  QWidget* festivalSection();
  QWidget* sectionHeader(const QString& section, bool home, QWidget* parent);
  void openCategory(const QString& category);
  void scrollHome();
  void keepBottomBarLastInTabOrder();

  ThemeGalleryState* state_;
  QWidget* sections_ = nullptr;
  std::vector<std::pair<QString, QWidget*>> shownSections_;  // by title, as built; cleared as they go
  QWidget* grid_ = nullptr;
  QLabel* noMatch_ = nullptr;
  int builtWidth_ = -1;

  AppBar* bar_ = nullptr;
  LazyArea* area_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* bottom_ = nullptr;
  QLineEdit* search_ = nullptr;
  QComboBox* size_ = nullptr;
  QComboBox* layout_ = nullptr;
  QWidget* categoryChips_ = nullptr;
  PullRefresh* pull_ = nullptr;
  Routes::Piece banner_, card_, drawer_;
  QWidget* cardHeader_ = nullptr;
  LifecycleWatcher* lifecycle_ = nullptr;
  bool covered_ = false;  // a page was pushed over this one
};

}  // namespace vantrel
