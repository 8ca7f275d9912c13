#include "app/ui/lifecycle.h"

#include <QEvent>
#include <QGuiApplication>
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
