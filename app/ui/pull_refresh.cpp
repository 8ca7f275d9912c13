#include "app/ui/pull_refresh.h"

#include "app/core/settled.h"
#include "app/ui/spinner.h"

#include <QPromise>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vantrel {

PullRefresh::PullRefresh(std::function<QFuture<void>()> onRefresh, QAbstractScrollArea* child, QWidget* parent)
    : QWidget(parent), onRefresh_(std::move(onRefresh)), child_(child) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(child_);
  // Only the outermost scrolling of the child pulls: its own viewport, not rows nested inside.
  child_->viewport()->installEventFilter(this);
  ring_ = new Spinner(this, 40, true);
  ring_->hide();
  // No focus of its own, having nothing to say of itself. F5 is the shown page's key: the navigator
  // shows one page at a time, and a sheet over it is a window of its own.
  setFocusPolicy(Qt::NoFocus);
  QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Refresh);
  if (!keys.contains(QKeySequence(Qt::Key_F5))) keys.push_back(QKeySequence(Qt::Key_F5));
  auto* key = new QShortcut(this);
  key->setKeys(keys);
  key->setContext(Qt::WindowShortcut);
  connect(key, &QShortcut::activated, this, [this] { refresh(); });
}

// A page that goes while a reload runs still completes whoever waits on it.
PullRefresh::~PullRefresh() {
  if (promise_ && !promise_->future().isFinished()) promise_->finish();
}

void PullRefresh::setChild(QAbstractScrollArea* child) {
  if (child == child_) return;
  layout()->replaceWidget(child_, child);
  child_->deleteLater();
  child_ = child;
  child_->viewport()->installEventFilter(this);
  child_->show();
  ring_->raise();
  pulled_ = 0;
}

QFuture<void> PullRefresh::refresh() {
  if (refreshing_) return running_;
  auto promise = promises::make<void>();
  running_ = promise->future();
  refreshing_ = true;
  ring_->show();
  ring_->raise();
  QFuture<void> work;
  try {
    work = onRefresh_ ? onRefresh_() : QtFuture::makeReadyFuture();
  } catch (...) {
    work = QtFuture::makeReadyFuture();
  }
  // A failure is the page's to show; the pull only ends.
  whenSettled(work, this, [this, promise](const Settled<void>&) {
    refreshing_ = false;
    ring_->hide();
    promise->finish();
  });
  promise_ = promise;
  return running_;
}

bool PullRefresh::eventFilter(QObject* watched, QEvent* event) {
  if (watched == child_->viewport() && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const bool atTop = child_->verticalScrollBar()->value() == child_->verticalScrollBar()->minimum();
    if (atTop && wheel->angleDelta().y() > 0) {
      pulled_ += wheel->angleDelta().y();
      if (pulled_ >= pullDistance) {
        pulled_ = 0;
        refresh();
      }
    } else {
      pulled_ = 0;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PullRefresh::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ring_->move((width() - ring_->width()) / 2, 12);
}

RefreshPlaceholder::RefreshPlaceholder(QWidget* child, QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* area = new QWidget;
  area->setObjectName(QStringLiteral("refreshPlaceholder"));
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(24, 24, 24, 24);
  column->addStretch();
  column->addWidget(child, 0, Qt::AlignHCenter);
  column->addStretch();
  setWidget(area);
}

}  // namespace vantrel
