#include "app/ui/navigator.h"

#include "app/core/promises.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPromise>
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
}

Navigator::~Navigator() {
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
  if (entries_.size() == 1) setCurrentWidget(home);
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

}  // namespace vantrel
