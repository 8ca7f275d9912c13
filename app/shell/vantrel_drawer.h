#pragma once

#include "app/ui/routes.h"

#include <QAbstractButton>
#include <QFuture>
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

// What the side menu needs from the root and the home screen.
struct VantrelDrawerServices {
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
// While open it keeps the keyboard (Tab and Shift+Tab go round its own controls); closed, it gives
// the focus back to what had it before, the menu button.
class VantrelDrawer : public QWidget {
  Q_OBJECT

 public:
  VantrelDrawer(VantrelDrawerServices services, QWidget* page);

  void open();
  void closeDrawer();
  bool isOpen() const { return isVisible(); }

  // The entries' titles from top to bottom.
  QStringList entryTitles() const;
  QWidget* panel() const { return panel_; }
  const VantrelDrawerServices& services() const { return services_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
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

  VantrelDrawerServices services_;
  QWidget* panel_;
  QWidget* header_;
  QVBoxLayout* entries_;
  QPointer<QWidget> opener_;
};

}  // namespace vantrel
