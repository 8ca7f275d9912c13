#pragma once

#include <QAbstractSlider>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QVariant>

class QKeyEvent;

#include <memory>

namespace vantrel {

// The application's one page stack. The home page sits at the bottom; every other page is pushed
// on top and closes itself (or is closed) through this navigator, never by being deleted:
//
//   QFuture<QVariant> done = navigator.push(new ExportPage(...));
//   whenSettled(done, this, [this](const Settled<QVariant>& result) { ... });
//
//   // inside a page, when it is finished (it need not be the top page):
//   Navigator::of(this)->close(this, QVariant(true));
//
// Closing sends the page a QCloseEvent first, so a page that must save does it in closeEvent();
// a page that ignores the event stays open. The page is deleted later, after its future has
// completed, so a continuation never runs under a widget being destroyed. When the navigator
// itself goes, its pages are deleted first, each before the pages above it, and only then do their
// futures complete (without a result): an opener never acts on a result while the program closes.
//
// Keys a page leaves unused reach the navigator: Escape goes back as Alt+Left does, Home and End
// (with or without Ctrl) scroll the page to its top or bottom, Up and Down a step, Page Up and Page
// Down (Space and Shift+Space too) a screen. A row that cannot scroll up or down leaves those keys
// to the page, and so does a button, whose Up and Down would otherwise move the focus. A click never acts on a page it was
// not aimed at: when the top page changes during a gesture, the rest of it (its release, or the
// second press of a double click whose first click closed a page) reaches no page.
class Navigator : public QStackedWidget {
  Q_OBJECT

 public:
  explicit Navigator(QWidget* parent = nullptr);
  ~Navigator() override;

  // The navigator a page is shown in, or nullptr.
  static Navigator* of(const QWidget* page);

  // Replaces the bottom page (the old one is closed and deleted later); the pages above stay.
  void setHome(QWidget* home);
  QWidget* home() const;

  // Shows the page on top. The future completes with the result given to close(), or an invalid
  // QVariant when the page was closed without one; it never fails.
  QFuture<QVariant> push(QWidget* page);

  // Closes the page wherever it is in the stack. False when it is not here, is the home page, or
  // refused its close event.
  bool close(QWidget* page, const QVariant& result = {});

  // Closes the top page, as a back button or Alt+Left does. False at home.
  bool back();

  // Closes every page above home, topmost first. True when none refused.
  bool closeAboveHome();
  // The same, and where a page refuses (it is exporting or recording), again each time a page says
  // it may be left or the stack changes, until nothing is left above home.
  void closeAboveHomeOnceAllowed();
  // Said by a page, or a widget in it, whose reason to refuse closing has ended.
  static void leaveAllowed(const QWidget* pageOrChild);

  // Pages from home (index 0) to the top.
  QList<QWidget*> pages() const;
  QWidget* top() const;
  int depth() const;

 Q_SIGNALS:
  // The page on top changed (a push, a close, a new home).
  void topChanged(QWidget* top);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry;
  // What the click guard knows of the gestures it saw.
  struct Gesture {
    quint64 changes = 0;         // top changes so far
    quint64 changesAtPress = 0;  // ... when the last press came
    bool swallowing = false;     // the rest of the gesture reaches no page
  };
  void pageChanged();
  bool swallowMouse(QObject* receiver, QEvent* event);
  void scrollPage(QAbstractSlider::SliderAction action);
  Gesture gesture_;
  int indexOf(const QWidget* page) const;
  void forget(const QWidget* page);

  void retryClosingAboveHome();

  std::vector<std::unique_ptr<Entry>> entries_;  // index 0 = home
  bool closingAboveHome_ = false;  // a close above home waits for a refusing page
  bool retryQueued_ = false;
};

}  // namespace vantrel
