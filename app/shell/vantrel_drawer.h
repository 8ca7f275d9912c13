#pragma once

#include "app/ui/routes.h"

#include <QAbstractButton>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vantrel {

class AccountIdentity;
class MessageBar;
class PullRefresh;

// What the side menu needs from the root and the home screen.
struct DrawerLinks {
  const AccountIdentity* account = nullptr;  // none: always the guest
  // The account action "logout"; fails with the sentence to show.
  std::function<QFuture<void>()> logout;
  MessageBar* messages = nullptr;
  const Routes* routes = nullptr;  // read at each press, so later fills count
  Routes::ThemeChoice onSelectTheme;
  std::function<void()> onAllThemes;
};

// The side menu of the home screen, floating over the page it was made on (a scrim covers the
// rest; a click there, Escape or "Close menu" closes it): who is signed in, then every destination
// of the program. The header and "Logout" follow every account change, also while it is open.
class VantrelDrawer : public QWidget {
  Q_OBJECT

 public:
  VantrelDrawer(DrawerLinks links, QWidget* page);

  void open();
  void closeDrawer();
  bool isOpen() const { return isVisible(); }

  // The entries' titles from top to bottom.
  QStringList entryTitles() const;
  QWidget* panel() const { return panel_; }
  const DrawerLinks& links() const { return links_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildHeader();
  void buildEntries();
  void place();
  // Closes the menu, then runs what the entry opens.
  void closeThen(std::function<void()> action);
  void logout();

  DrawerLinks links_;
  QWidget* panel_;
  QWidget* header_;
  QVBoxLayout* entries_;
};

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
  int generation_ = 0;
};

// The catalogue's ids that are in `favourites`, in the catalogue's order; others never show.
QList<int> favouriteCatalogueThemes(const QList<int>& favourites);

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
