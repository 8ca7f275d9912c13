#include "app/ui/navigator.h"

#include "app/core/promises.h"
#include "app/ui/keys.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

namespace vantrel {

struct Navigator::Entry {
  QPointer<QWidget> page;
  const QWidget* raw = nullptr;  // to find the entry of a page being destroyed
  promises::Promise<QVariant> promise;
  QPointer<QWidget> previousFocus;
};

namespace {

// The window's focus before a push, given back when the page above it closes.
QWidget* focusInside(const QWidget* page) {
  QWidget* focus = QApplication::focusWidget();
  return focus && page && page->isAncestorOf(focus) ? focus : nullptr;
}

// The scroll area that Home and End move for a focus inside `page`: the nearest one round the focus
// that can scroll up and down, else the page's largest one that can.
QAbstractScrollArea* pageScroller(QWidget* page, QWidget* focus) {
  auto scrolls = [](const QAbstractScrollArea* area) {
    return area->isVisible() && area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum();
  };
  for (QWidget* w = focus; w && w != page; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(w); area && scrolls(area)) return area;
  }
  QAbstractScrollArea* largest = nullptr;
  qint64 largestArea = 0;
  for (auto* area : page->findChildren<QScrollArea*>()) {
    const qint64 size = qint64(area->width()) * area->height();
    if (scrolls(area) && size > largestArea) {
      largest = area;
      largestArea = size;
    }
  }
  return largest;
}

// The keys that move a page up or down a step or a screen, as a reader uses them.
enum class PageStep { None, LineUp, LineDown, ScreenUp, ScreenDown };

PageStep pageStepOf(const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::ShiftModifier && key->key() == Qt::Key_Space) return PageStep::ScreenUp;
  if (mods != Qt::NoModifier) return PageStep::None;
  switch (key->key()) {
    case Qt::Key_Up: return PageStep::LineUp;
    case Qt::Key_Down: return PageStep::LineDown;
    case Qt::Key_PageUp: return PageStep::ScreenUp;
    case Qt::Key_PageDown:
    case Qt::Key_Space: return PageStep::ScreenDown;
    default: return PageStep::None;
  }
}

// Whether `receiver` would take a page key that is the page's: a scroll area that cannot move up
// or down (a row of cards) takes them without moving, and a button would move the focus on Up or
// Down. Buttons that move among themselves with the arrows (radio buttons, a group) keep them.
bool passesPageKey(QObject* receiver, const QKeyEvent* key) {
  const PageStep step = pageStepOf(key);
  if (step == PageStep::None || key->key() == Qt::Key_Space) return false;
  if (auto* area = qobject_cast<QScrollArea*>(receiver)) {
    const QScrollBar* bar = area->verticalScrollBar();
    return bar->maximum() <= bar->minimum();
  }
  if (!isPlainButton(receiver)) return false;
  return step == PageStep::LineUp || step == PageStep::LineDown;
}

// Every future gets a result, so a continuation reading it never meets an empty future.
void complete(QPromise<QVariant>& promise, const QVariant& result) {
  promise.addResult(result);
  promise.finish();
}

}  // namespace

Navigator::Navigator(QWidget* parent) : QStackedWidget(parent) {
  setObjectName(QStringLiteral("navigator"));
  auto* backKey = new QShortcut(QKeySequence::Back, this);
  backKey->setContext(Qt::WindowShortcut);
  connect(backKey, &QShortcut::activated, this, [this] { back(); });
  connect(this, &Navigator::topChanged, this, &Navigator::pageChanged);
  qApp->installEventFilter(this);
}

Navigator::~Navigator() {
  qApp->removeEventFilter(this);
  // The pages go first, each before the pages it opened, so that no page acts on the result of a
  // page above it while the program closes; then every future completes without a result.
  for (auto& entry : entries_) {
    if (!entry->page) continue;
    disconnect(entry->page, &QObject::destroyed, this, nullptr);
    delete entry->page.data();
  }
  for (auto& entry : entries_) {
    if (entry->promise) complete(*entry->promise, {});
  }
  entries_.clear();
}

Navigator* Navigator::of(const QWidget* page) {
  for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto* navigator = qobject_cast<Navigator*>(w)) return navigator;
  }
  return nullptr;
}

void Navigator::setHome(QWidget* home) {
  QWidget* old = entries_.empty() ? nullptr : entries_.front()->page.data();
  if (old == home) return;
  if (entries_.empty()) entries_.push_back(std::make_unique<Entry>());
  entries_.front()->page = home;
  insertWidget(0, home);
  if (old) {
    removeWidget(old);
    old->hide();
    old->deleteLater();
  }
  if (entries_.size() == 1) {
    setCurrentWidget(home);
    // The page, not its first button, takes the keys until the reader picks something: Space
    // scrolls the page rather than pressing a button nobody chose.
    home->setFocus(Qt::OtherFocusReason);
  }
  Q_EMIT topChanged(top());
}

QWidget* Navigator::home() const { return entries_.empty() ? nullptr : entries_.front()->page.data(); }

QFuture<QVariant> Navigator::push(QWidget* page) {
  auto entry = std::make_unique<Entry>();
  entry->page = page;
  entry->raw = page;
  entry->promise = promises::make<QVariant>();
  entry->previousFocus = focusInside(top());
  QFuture<QVariant> future = entry->promise->future();
  if (entries_.empty()) entries_.push_back(std::make_unique<Entry>());  // no home yet: an empty one
  entries_.push_back(std::move(entry));
  // A page deleted by someone else still completes its future.
  connect(page, &QObject::destroyed, this, [this, page] { forget(page); });
  addWidget(page);
  setCurrentWidget(page);
  page->setFocus(Qt::OtherFocusReason);
  Q_EMIT topChanged(page);
  return future;
}

int Navigator::indexOf(const QWidget* page) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->page == page) return int(i);
  }
  return -1;
}

bool Navigator::close(QWidget* page, const QVariant& result) {
  const int index = indexOf(page);
  if (index <= 0) return false;
  QCloseEvent event;
  QCoreApplication::sendEvent(page, &event);
  if (!event.isAccepted()) return false;
  // The entry may have moved while the page handled its close event.
  const int at = indexOf(page);
  if (at <= 0) return true;
  std::unique_ptr<Entry> entry = std::move(entries_[size_t(at)]);
  entries_.erase(entries_.begin() + at);
  const bool wasTop = at == int(entries_.size());
  disconnect(page, &QObject::destroyed, this, nullptr);
  removeWidget(page);
  page->hide();
  if (wasTop) {
    setCurrentWidget(top());
    if (entry->previousFocus && top() && top()->isAncestorOf(entry->previousFocus)) {
      entry->previousFocus->setFocus(Qt::OtherFocusReason);
    }
  }
  complete(*entry->promise, result);
  page->deleteLater();
  Q_EMIT topChanged(top());
  // The page that closed by its own hand may have been the one that refused.
  retryClosingAboveHome();
  return true;
}

bool Navigator::back() { return depth() > 1 && close(top()); }

bool Navigator::closeAboveHome() {
  bool all = true;
  // Topmost first, as a user going back would; a refusing page keeps those below it too.
  while (depth() > 1) {
    if (!close(top())) {
      all = false;
      break;
    }
  }
  return all;
}

void Navigator::closeAboveHomeOnceAllowed() { closingAboveHome_ = !closeAboveHome(); }

void Navigator::leaveAllowed(const QWidget* pageOrChild) {
  if (Navigator* navigator = of(pageOrChild)) navigator->retryClosingAboveHome();
}

void Navigator::retryClosingAboveHome() {
  if (!closingAboveHome_ || retryQueued_) return;
  retryQueued_ = true;
  // Later: the page that said so may still be inside the work that ended.
  QTimer::singleShot(0, this, [this] {
    retryQueued_ = false;
    if (closingAboveHome_) closingAboveHome_ = !closeAboveHome();
  });
}

QList<QWidget*> Navigator::pages() const {
  QList<QWidget*> list;
  for (const auto& entry : entries_) {
    if (entry->page) list.push_back(entry->page);
  }
  return list;
}

QWidget* Navigator::top() const { return entries_.empty() ? nullptr : entries_.back()->page.data(); }

int Navigator::depth() const { return int(entries_.size()); }

void Navigator::forget(const QWidget* page) {
  for (size_t i = 1; i < entries_.size(); ++i) {
    if (entries_[i]->raw != page) continue;
    std::unique_ptr<Entry> entry = std::move(entries_[i]);
    entries_.erase(entries_.begin() + long(i));
    complete(*entry->promise, {});
    Q_EMIT topChanged(top());
    retryClosingAboveHome();
    return;
  }
}

void Navigator::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
    if (!back()) event->ignore();
    return;
  }
  if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) &&
      (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
    scrollPage(event->key() == Qt::Key_End ? QAbstractSlider::SliderToMaximum : QAbstractSlider::SliderToMinimum);
    return;
  }
  switch (pageStepOf(event)) {
    case PageStep::LineUp: return scrollPage(QAbstractSlider::SliderSingleStepSub);
    case PageStep::LineDown: return scrollPage(QAbstractSlider::SliderSingleStepAdd);
    case PageStep::ScreenUp: return scrollPage(QAbstractSlider::SliderPageStepSub);
    case PageStep::ScreenDown: return scrollPage(QAbstractSlider::SliderPageStepAdd);
    case PageStep::None: break;
  }
  QStackedWidget::keyPressEvent(event);
}

void Navigator::scrollPage(QAbstractSlider::SliderAction action) {
  QWidget* page = currentWidget();
  if (!page) return;
  QWidget* focus = QApplication::focusWidget();
  QAbstractScrollArea* area = pageScroller(page, focus && page->isAncestorOf(focus) ? focus : nullptr);
  if (!area) return;
  area->verticalScrollBar()->triggerAction(action);
}

void Navigator::pageChanged() {
  ++gesture_.changes;
  // A page that came or went under a held button: its release belongs to the page it was pressed on.
  if (QGuiApplication::mouseButtons() != Qt::NoButton) gesture_.swallowing = true;
}

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      if (watched->isWidgetType()) return swallowMouse(watched, event);
      break;
    case QEvent::KeyPress:
      // Ignored and taken here, the key goes on to the widget's parents, as if it had ignored it.
      if (watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched)) &&
          passesPageKey(watched, static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
      }
      break;
    default:
      break;
  }
  return QStackedWidget::eventFilter(watched, event);
}

bool Navigator::swallowMouse(QObject* receiver, QEvent* event) {
  auto* widget = static_cast<QWidget*>(receiver);
  if (widget != this && !isAncestorOf(widget)) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  Gesture& g = gesture_;
  const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  // A press passed on to a parent is the same press.
  if (press && event->spontaneous()) {
    // Qt delivers the second press of a double click as a double click alone: when the first
    // click changed the page, the second belongs to the page that went, not to the one now there.
    const bool secondOfChanged = event->type() == QEvent::MouseButtonDblClick && g.changes != g.changesAtPress;
    // A press with no other button held starts a gesture of its own.
    if (mouse->buttons() == Qt::MouseButtons(mouse->button())) g.swallowing = secondOfChanged;
    else if (secondOfChanged) g.swallowing = true;
    g.changesAtPress = g.changes;
  } else if (event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
    return false;  // hovering belongs to no gesture
  }
  if (!g.swallowing) return false;
  if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) g.swallowing = false;
  mouse->accept();  // taken: not passed on to a parent either
  return true;
}

}  // namespace vantrel
