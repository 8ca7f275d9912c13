#include "app/ui/lifecycle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace vantrel {

Lifecycle lifecycleOf(Qt::ApplicationState state) {
  switch (state) {
    case Qt::ApplicationActive: return Lifecycle::Resumed;
    case Qt::ApplicationInactive: return Lifecycle::Inactive;
    case Qt::ApplicationHidden: return Lifecycle::Hidden;
    case Qt::ApplicationSuspended: return Lifecycle::Paused;
  }
  return Lifecycle::Inactive;
}

bool leftForeground(Lifecycle state) { return state != Lifecycle::Resumed; }

bool outOfSight(Lifecycle state) { return state == Lifecycle::Hidden || state == Lifecycle::Paused; }

namespace {

// Watches every paint until one of the widget's window, then posts the work behind what is already
// queued and goes. The window is looked up at each paint: the widget may be placed into its
// window after it was made. A window that does not paint (never shown, or of no size) holds the
// work back a second at most.
class NextFrame : public QObject {
 public:
  NextFrame(QWidget* widget, std::function<void()> work) : QObject(widget), widget_(widget), work_(std::move(work)) {
    qApp->installEventFilter(this);
    QTimer::singleShot(1000, this, &NextFrame::post);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == widget_->window()) {
      post();
    }
    return false;
  }

  // Runs the work once this paint has finished, after the events it queued.
  void post() {
    if (posted_) return;
    posted_ = true;
    qApp->removeEventFilter(this);
    QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
  }

  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    deleteLater();
    if (auto work = std::move(work_)) work();
    return true;
  }

 private:
  QWidget* widget_;
  std::function<void()> work_;
  bool posted_ = false;
};

}  // namespace

void afterNextFrame(QWidget* widget, std::function<void()> work) { new NextFrame(widget, std::move(work)); }

LifecycleWatcher::LifecycleWatcher(QWidget* page, std::function<void(Lifecycle)> handler)
    : QObject(page), handler_(std::move(handler)), page_(page), current_(lifecycleOf(QGuiApplication::applicationState())) {
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    const bool minimised = window_ && window_->isMinimized();
    notify(minimised && state != Qt::ApplicationActive ? Lifecycle::Hidden : lifecycleOf(state));
  });
  page->installEventFilter(this);
  followWindow();
}

void LifecycleWatcher::notify(Lifecycle state) {
  if (state == current_) return;
  current_ = state;
  if (handler_) handler_(state);
}

void LifecycleWatcher::followWindow() {
  QWidget* window = page_ ? page_->window() : nullptr;
  if (window == window_) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_ && window_ != page_) window_->installEventFilter(this);
}

bool LifecycleWatcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched == page_ && event->type() == QEvent::ParentChange) followWindow();
  if (watched == window_ && event->type() == QEvent::WindowStateChange) {
    if (window_->isMinimized()) notify(Lifecycle::Hidden);
    else notify(lifecycleOf(QGuiApplication::applicationState()));
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vantrel
