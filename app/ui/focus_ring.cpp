#include "app/ui/focus_ring.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace vantrel {

namespace {

constexpr char ownFocusProperty[] = "vantrelOwnFocus";
// The ring is a band of three lines: the primary colour between two white ones, so that one of
// them reads on any ground (the page, a filled button, a red news set behind a tool button).
constexpr int edge = 1;    // each white line
constexpr int stroke = 2;  // the primary line
constexpr int band = edge + stroke + edge;
// Round a card's corners of 12, the band outside them.
constexpr double cornerRadius = 12 + band;

// The part of `widget` that its ancestors show, in its own coordinates: a ring drawn beyond it
// would be cut off.
QRect shownPart(const QWidget* widget) {
  QRect shown = widget->rect();
  for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
    shown &= QRect(widget->mapFrom(up, QPoint(0, 0)), up->size());
    if (up->isWindow()) break;
  }
  return shown;
}

// Drawn over the widget's parent, round the widget where there is room and over its edge where
// there is none (a full-width button in a column without margins); clicks pass through it.
class Ring : public QWidget {
 public:
  explicit Ring(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("focusRing"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRectF r = rect();
    paintFocusLines(p, r, std::min(cornerRadius, std::min(r.width(), r.height()) / 2));
  }
};

bool ringed(const QWidget* w) {
  if (!w || w->isWindow() || !w->parentWidget() || !(w->focusPolicy() & Qt::TabFocus)) return false;
  if (w->property(ownFocusProperty).toBool()) return false;
  // These show the focus in their own border.
  return !qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QAbstractSpinBox*>(w) &&
         !qobject_cast<const QComboBox*>(w) && !qobject_cast<const QTextEdit*>(w) &&
         !qobject_cast<const QPlainTextEdit*>(w);
}

class Follower : public QObject {
 public:
  using QObject::QObject;

  static Follower*& instance() {
    static Follower* follower = nullptr;
    return follower;
  }

  QWidget* target() const { return ring_ && ring_->isVisible() ? target_.data() : nullptr; }
  bool keyboard() const { return keyboard_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::FocusIn:
        if (watched->isWidgetType()) focusIn(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
        break;
      case QEvent::FocusOut:
        if (watched == target_) follow(nullptr);
        break;
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ParentChange:
        if (watched == target_) place();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void focusIn(QWidget* widget, Qt::FocusReason reason) {
    if (widget != QApplication::focusWidget()) return;
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
      keyboard_ = true;
    } else if (reason == Qt::MouseFocusReason) {
      keyboard_ = false;
    }
    follow(keyboard_ && ringed(widget) ? widget : nullptr);
  }

  void follow(QWidget* widget) {
    target_ = widget;
    place();
  }

  void place() {
    QWidget* parent = target_ ? target_->parentWidget() : nullptr;
    if (!parent || !target_->isVisible()) {
      if (ring_) ring_->hide();
      return;
    }
    if (!ring_) ring_ = new Ring(parent);
    else if (ring_->parentWidget() != parent) ring_->setParent(parent);
    // Outside the widget as far as the band fits on each side, so the ring is always whole.
    const QRect shown = shownPart(parent);
    const QRect at = target_->geometry();
    const QMargins room(std::clamp(at.left() - shown.left(), 0, band), std::clamp(at.top() - shown.top(), 0, band),
                        std::clamp(shown.right() - at.right(), 0, band),
                        std::clamp(shown.bottom() - at.bottom(), 0, band));
    ring_->setGeometry(at.marginsAdded(room));
    ring_->raise();
    ring_->show();
    ring_->update();
  }

  QPointer<QWidget> target_;
  QPointer<Ring> ring_;  // goes with the parent it was last drawn in
  bool keyboard_ = false;
};

}  // namespace

void installFocusRing(QApplication& app) {
  if (Follower::instance()) return;
  Follower::instance() = new Follower(&app);
  app.installEventFilter(Follower::instance());
}

void paintsOwnFocus(QWidget* widget) { widget->setProperty(ownFocusProperty, true); }

QWidget* focusRingTarget() { return Follower::instance() ? Follower::instance()->target() : nullptr; }

bool showsOwnFocus(const QWidget* widget) {
  return widget->hasFocus() && Follower::instance() && Follower::instance()->keyboard();
}

void paintFocusLines(QPainter& p, const QRectF& outline, double radius) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  auto line = [&](double inset, double width, const QColor& colour) {
    const double middle = inset + width / 2;
    const double r = std::max(0.0, radius - middle);
    p.setPen(QPen(colour, width));
    p.drawRoundedRect(outline.adjusted(middle, middle, -middle, -middle), r, r);
  };
  line(0, edge, Qt::white);
  // The look makes its primary colour the palette's highlight.
  line(edge, stroke, QApplication::palette().color(QPalette::Highlight));
  line(edge + stroke, edge, Qt::white);
  p.restore();
}

}  // namespace vantrel
