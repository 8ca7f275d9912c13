#include "app/shell/lazy_area.h"

#include <QScrollBar>
#include <QTimer>

namespace vantrel {

LazyBox::LazyBox(QSize size, std::function<void(QWidget*)> build, QWidget* parent)
    : QWidget(parent), build_(std::move(build)) {
  setFixedSize(size);
}

void LazyBox::materialize() {
  if (!build_) return;
  auto build = std::move(build_);
  build_ = nullptr;
  build(this);
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->show();
}

LazyArea::LazyArea(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
}

void LazyArea::materializeVisible() {
  pending_ = false;
  if (!widget()) return;
  const QRect view = viewport()->rect();
  const QRect near = view.adjusted(-view.width(), -view.height(), view.width(), view.height());
  // Building may add further boxes (a row's cards), so look until nothing new is built.
  for (bool again = true; again;) {
    again = false;
    for (LazyBox* box : widget()->findChildren<LazyBox*>()) {
      if (box->built()) continue;
      // Boxes inside a nested area are that area's business.
      QWidget* owner = box->parentWidget();
      while (owner && !qobject_cast<QScrollArea*>(owner)) owner = owner->parentWidget();
      if (owner != this) continue;
      const QRect at(box->mapTo(viewport(), QPoint()), box->size());
      if (!at.intersects(near)) continue;
      box->materialize();
      again = true;
    }
  }
}

void LazyArea::schedule() {
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, &LazyArea::materializeVisible);
}

void LazyArea::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  schedule();
}

void LazyArea::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  schedule();
}

void LazyArea::scrollContentsBy(int dx, int dy) {
  QScrollArea::scrollContentsBy(dx, dy);
  // Scrolling builds at once: a box must not show empty for a frame.
  materializeVisible();
}

}  // namespace vantrel
