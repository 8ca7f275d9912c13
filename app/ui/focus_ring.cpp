#include "app/ui/focus_ring.h"

#include "app/ui/look.h"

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
constexpr int stroke = 2;
constexpr int gap = 1;  // between the widget and the ring

// Drawn over the widget's parent, round the widget; clicks pass through it.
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
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(look::scheme().primary, stroke));
    p.setBrush(Qt::NoBrush);
    const QRectF r = QRectF(rect()).adjusted(stroke / 2.0, stroke / 2.0, -stroke / 2.0, -stroke / 2.0);
    const double radius = std::min(look::cardRadius + gap + stroke / 2.0, std::min(r.width(), r.height()) / 2);
    p.drawRoundedRect(r, radius, radius);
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
    const int out = gap + stroke;
    ring_->setGeometry(target_->geometry().adjusted(-out, -out, out, out).intersected(parent->rect()));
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

}  // namespace vantrel
