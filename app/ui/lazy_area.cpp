#include "app/ui/lazy_area.h"

#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <utility>

namespace vantrel {

namespace {

// The widgets whose layouts place the boxes: not the boxes' own content, nor nested areas.
bool placesBoxes(QWidget* w) {
  return !w->isWindow() && !qobject_cast<LazyBox*>(w) && !qobject_cast<QAbstractScrollArea*>(w);
}

// Brings every layout below `widget` up to date with what was added to it, bottom-up. A widget
// that is not shown yet tells its parent's layout nothing until it is shown, and one added to a
// shown parent only shows after the next event-loop turn.
void refresh(QWidget* widget) {
  for (QObject* child : widget->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow()) continue;
    if (w->isHidden()) {
      if (w->testAttribute(Qt::WA_WState_ExplicitShowHide) || !widget->isVisible()) continue;
      w->show();
    }
    if (placesBoxes(w)) refresh(w);
  }
  if (widget->layout()) {
    widget->layout()->invalidate();
    widget->updateGeometry();
  }
}

// Places the content's widgets now, top-down, in the sizes their parents' layouts give them.
void place(QWidget* widget) {
  if (QLayout* layout = widget->layout()) {
    layout->activate();
    const QRect inside = widget->contentsRect();
    if (layout->geometry() != inside) layout->setGeometry(inside);
  }
  for (QObject* child : widget->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && placesBoxes(w) && !w->isHidden()) place(w);
  }
}

LazyArea* outerArea(const QWidget* area) {
  for (QWidget* w = area->parentWidget(); w; w = w->parentWidget()) {
    if (auto* outer = qobject_cast<LazyArea*>(w)) return outer;
  }
  return nullptr;
}

// The nearest scroll area around a widget: the one whose business its building is.
const QAbstractScrollArea* owningArea(const QWidget* widget) {
  for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
  }
  return nullptr;
}

}  // namespace

LazyBox::LazyBox(QSize size, Part build, QWidget* parent) : LazyBox(size, std::vector<Part>{std::move(build)}, parent) {}

LazyBox::LazyBox(QSize size, std::vector<Part> parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts)) {
  setFixedSize(size);
}

LazyBox* LazyBox::fitting(int width, int guessedHeight, Part build, QWidget* parent) {
  auto* box = new LazyBox(QSize(width, guessedHeight), std::move(build), parent);
  box->fitting_ = true;
  return box;
}

void LazyBox::fitContent() {
  for (QObject* child : children()) {
    auto* content = qobject_cast<QWidget*>(child);
    if (!content || content->isHidden()) continue;
    const int hint = content->hasHeightForWidth() ? content->heightForWidth(width()) : content->sizeHint().height();
    const int height = std::max(hint, content->minimumHeight());
    content->setGeometry(0, 0, width(), height);
    // Nested areas in it tell what they show from where its layouts put them.
    place(content);
    setFixedHeight(height);
    return;
  }
}

namespace {

bool tabStop(const QWidget* w) { return !w->isWindow() && (w->focusPolicy() & Qt::TabFocus); }

// The last Tab stop of `w` and the widgets inside it, in the order of the widget tree (the order
// the page shows them in); nullptr when none.
QWidget* lastStopIn(QWidget* w) {
  const QObjectList& children = w->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (!(*it)->isWidgetType() || static_cast<QWidget*>(*it)->isWindow()) continue;
    if (QWidget* found = lastStopIn(static_cast<QWidget*>(*it))) return found;
  }
  return tabStop(w) ? w : nullptr;
}

// The Tab stop that comes before `w` in the order of the widget tree; nullptr when none.
QWidget* stopBefore(QWidget* w) {
  for (; w && !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
    QWidget* parent = w->parentWidget();
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(w) - 1; i >= 0; --i) {
      if (!siblings[i]->isWidgetType() || static_cast<QWidget*>(siblings[i])->isWindow()) continue;
      if (QWidget* found = lastStopIn(static_cast<QWidget*>(siblings[i]))) return found;
    }
    if (tabStop(parent)) return parent;
  }
  return nullptr;
}

}  // namespace

int LazyBox::materialize(int parts) {
  const size_t first = next_;
  while (next_ < parts_.size() && int(next_ - first) < parts) {
    Part build = std::move(parts_[next_]);
    parts_[next_++] = nullptr;
    const QObjectList before = children();
    build(this);
    QList<QWidget*> made;
    for (QObject* child : children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (!w || before.contains(child)) continue;
      made.push_back(w);
      w->show();
      if (dynamic_cast<Preparable*>(w)) unprepared_.emplace_back(w);
      for (QWidget* inner : w->findChildren<QWidget*>()) {
        if (dynamic_cast<Preparable*>(inner)) unprepared_.emplace_back(inner);
      }
    }
    takeTabPlace(made);
  }
  if (fitting_ && built()) fitContent();
  return int(next_ - first);
}

void LazyBox::takeTabPlace(const QList<QWidget*>& made) {
  // Widgets made now would join the end of the window's Tab order; they go after the Tab stop
  // that comes before the box on the page instead, so Tab follows the page from top to bottom.
  QWidget* previous = nullptr;
  if (made.isEmpty()) return;
  // The box's parts built before come first; else the stops before the box.
  for (qsizetype i = children().indexOf(made.front()) - 1; i >= 0 && !previous; --i) {
    QObject* child = children()[i];
    if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()) previous = lastStopIn(static_cast<QWidget*>(child));
  }
  if (!previous) previous = stopBefore(this);
  if (!previous) return;
  std::function<void(QWidget*)> chain = [&](QWidget* w) {
    if (w->focusPolicy() & Qt::TabFocus) {
      QWidget::setTabOrder(previous, w);
      previous = w;
    }
    for (QObject* child : w->children()) {
      if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()) chain(static_cast<QWidget*>(child));
    }
  };
  for (QWidget* w : made) chain(w);
}

bool LazyBox::event(QEvent* event) {
  // The box itself shows nothing to style, and styling the dozens of boxes of a long page took
  // several milliseconds of its first frame; its content is styled as it is shown.
  if (event->type() == QEvent::Polish) return true;
  // The content's height changed later (its fonts, its texts): the box follows it.
  if (event->type() == QEvent::LayoutRequest && fitting_ && built()) fitContent();
  return QWidget::event(event);
}

bool LazyBox::prepareNext() {
  while (!unprepared_.empty()) {
    QPointer<QWidget> next = unprepared_.front();
    unprepared_.erase(unprepared_.begin());
    if (!next) continue;
    dynamic_cast<Preparable*>(next.data())->prepare();
    return true;
  }
  return false;
}

LazyArea::LazyArea(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
}

void LazyArea::materializeVisible() {
  if (LazyArea* outer = outerArea(this)) return outer->materializeVisible();
  layOutContent();
  if (start_ && widget()) {
    const QPoint at = std::exchange(start_, nullptr)();
    horizontalScrollBar()->setValue(at.x());
    verticalScrollBar()->setValue(at.y());
  }
  buildInView();
}

void LazyArea::buildInView() {
  if (LazyArea* outer = outerArea(this)) return outer->buildInView();
  build(0, INT_MAX);
  nearPending_ = true;
  // The content covers the viewport and paints its background, so the viewport itself is never
  // painted: the content's paint is the sign that the frame is done.
  if (widget() && watched_ != widget()) {
    widget()->installEventFilter(this);
    watched_ = widget();
  }
  // A page that is not shown paints nothing; what is near is built when it shows.
  if (isVisible()) viewport()->update();
}

void LazyArea::materializeNear() {
  if (LazyArea* outer = outerArea(this)) return outer->materializeNear();
  layOutContent();
  build(1, INT_MAX);
}

void LazyArea::layOutContent() {
  QWidget* content = widget();
  looseFound_ = false;
  if (!content) return;
  refresh(content);
  if (widgetResizable()) {
    // As the scroll area sizes its content, which it would do only after the next turn.
    const QSize view = viewport()->size();
    const QSize least = content->minimumSizeHint().expandedTo(content->minimumSize());
    const int width = std::max(view.width(), least.width());
    const bool hfw = content->layout() ? content->layout()->hasHeightForWidth() : content->sizePolicy().hasHeightForWidth();
    const int height = hfw ? std::max(least.height(), content->heightForWidth(width)) : least.height();
    content->resize(width, std::max(view.height(), height));
  }
  place(content);
}

QRect LazyArea::reach(double margin) const {
  auto grown = [margin](const QRect& view) {
    const int dx = int(view.width() * margin), dy = int(view.height() * margin);
    return view.adjusted(-dx, -dy, dx, dy);
  };
  QRect reach = grown(viewport()->rect());
  for (LazyArea* outer = outerArea(this); outer && !reach.isEmpty(); outer = outerArea(outer)) {
    const QRect shown = grown(outer->viewport()->rect());
    reach &= QRect(viewport()->mapFrom(outer->viewport(), shown.topLeft()), shown.size());
  }
  return reach;
}

std::vector<LazyBox*> LazyArea::boxesNear(double margin) const {
  std::vector<LazyBox*> boxes;
  const QRect near = reach(margin);
  if (!widget() || near.isEmpty()) return boxes;
  for (LazyBox* box : widget()->findChildren<LazyBox*>()) {
    if (owningArea(box) != this) continue;
    if (QRect(box->mapTo(viewport(), QPoint()), box->size()).intersects(near)) boxes.push_back(box);
  }
  return boxes;
}

std::vector<LazyArea*> LazyArea::innerAreas() const {
  std::vector<LazyArea*> areas;
  if (!widget()) return areas;
  for (LazyArea* inner : widget()->findChildren<LazyArea*>()) {
    if (owningArea(inner) == this) areas.push_back(inner);
  }
  return areas;
}

bool LazyArea::build(double margin, int limit) {
  int built = 0;
  // Building may add further boxes, so look until nothing new is built.
  for (bool again = true; again;) {
    again = false;
    for (LazyBox* box : boxesNear(margin)) {
      if (box->built()) continue;
      if (built == limit) return true;
      const int height = box->height();
      const int bottom = box->mapTo(widget(), QPoint(0, height)).y();
      built += box->materialize(limit - built);
      again = true;
      if (box->height() != height) {
        // What follows the box moved: place it again, and keep the view on what it showed when
        // the box lies above it.
        const int view = verticalScrollBar()->value();
        layOutContent();
        if (bottom <= view) verticalScrollBar()->setValue(view + box->height() - height);
        break;
      }
    }
  }
  // The areas inside this one build what this one shows of them.
  for (LazyArea* inner : innerAreas()) {
    if (inner->build(margin, limit - built)) return true;
  }
  return false;
}

bool LazyArea::prepareNext(double margin) {
  for (LazyBox* box : boxesNear(margin)) {
    if (box->prepareNext()) return true;
  }
  if (prepareNextLoose(reach(margin))) return true;
  for (LazyArea* inner : innerAreas()) {
    if (inner->prepareNext(margin)) return true;
  }
  return false;
}

bool LazyArea::prepareNextLoose(const QRect& near) {
  if (!widget()) return false;
  if (!looseFound_) {
    looseFound_ = true;
    loose_.clear();
    for (QWidget* w : widget()->findChildren<QWidget*>()) {
      if (!dynamic_cast<Preparable*>(w)) continue;
      // Those in boxes are prepared with their box, those of an inner area by that area.
      QWidget* holder = w->parentWidget();
      while (holder && !qobject_cast<LazyBox*>(holder) && !qobject_cast<LazyArea*>(holder)) holder = holder->parentWidget();
      if (holder == this) loose_.emplace_back(w);
    }
  }
  for (auto it = loose_.begin(); it != loose_.end();) {
    QWidget* w = *it;
    if (!w) {
      it = loose_.erase(it);
      continue;
    }
    // One not laid out yet waits for its size.
    if (w->isVisible() && !w->size().isEmpty() && QRect(w->mapTo(viewport(), QPoint()), w->size()).intersects(near)) {
      loose_.erase(it);
      dynamic_cast<Preparable*>(w)->prepare();
      return true;
    }
    ++it;
  }
  return false;
}

void LazyArea::buildNearSoon() {
  nearPending_ = false;
  if (nearQueued_) return;
  nearQueued_ = true;
  QTimer::singleShot(0, this, &LazyArea::buildNextNear);
}

void LazyArea::buildNextNear() {
  nearQueued_ = false;
  if (build(1, 1) || prepareNext(1)) {
    nearQueued_ = true;
    QTimer::singleShot(0, this, &LazyArea::buildNextNear);
  }
}

void LazyArea::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (isVisible()) materializeVisible();
}

void LazyArea::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  // Sent once the children are shown: what the first paint shows is built before it.
  if (!outerArea(this)) materializeVisible();
}

void LazyArea::scrollContentsBy(int dx, int dy) {
  QScrollArea::scrollContentsBy(dx, dy);
  // Scrolling builds what comes into view at once: a box must not show empty for a frame.
  buildInView();
}

bool LazyArea::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Paint && nearPending_) buildNearSoon();
  return QScrollArea::viewportEvent(event);
}

bool LazyArea::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched == widget() && nearPending_) buildNearSoon();
  return QScrollArea::eventFilter(watched, event);
}

}  // namespace vantrel
