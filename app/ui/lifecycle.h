#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace vantrel {

// The application states pages react to, mapped from Qt's:
// resumed = active; inactive = the window lost focus; hidden and paused = minimised or suspended.
enum class Lifecycle { Resumed, Inactive, Hidden, Paused };

Lifecycle lifecycleOf(Qt::ApplicationState state);
// "Leaves the foreground": any state but resumed.
bool leftForeground(Lifecycle state);
// Recording and playback stop only when the window is gone from sight, not on a click elsewhere.
bool outOfSight(Lifecycle state);

// Runs `work` once, on the event-loop turn after the window holding `widget` next paints (a hidden
// window paints when it is shown; one that does not paint holds it back a second at most), unless
// `widget` is gone by then. For work a page starts at
// once but that would hold up its first frame, such as opening a connection:
//
//   afterNextFrame(this, [this] { fetch(); });
void afterNextFrame(QWidget* widget, std::function<void()> work);

// Calls a page's handler on every change of the application's state while the page lives:
//
//   new LifecycleWatcher(this, [this](Lifecycle s) { if (leftForeground(s)) saveNow(); });
//
// A minimised window counts as hidden even where the platform keeps the application "inactive".
// Tests drive the handler with notify() instead of changing focus.
class LifecycleWatcher : public QObject {
  Q_OBJECT

 public:
  LifecycleWatcher(QWidget* page, std::function<void(Lifecycle)> handler);

  Lifecycle current() const { return current_; }
  // Reports a state (only when it differs from the current one).
  void notify(Lifecycle state);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void followWindow();

  std::function<void(Lifecycle)> handler_;
  QPointer<QWidget> page_;
  QPointer<QWidget> window_;
  Lifecycle current_;
};

}  // namespace vantrel
