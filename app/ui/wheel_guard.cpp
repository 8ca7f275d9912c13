#include "app/ui/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace vantrel {

bool wheelGuarded(const QWidget* widget) {
  if (!widget) return false;
  if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) return true;
  // A scroll bar is there to be wheeled.
  return qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget);
}

namespace {

bool holdsFocus(const QWidget* widget) {
  const QWidget* focused = QApplication::focusWidget();
  return focused && (focused == widget || widget->isAncestorOf(focused));
}

// Qt would hand the focus to a widget the wheel passes over, and with it the wheel.
void refuseWheelFocus(QWidget* widget) {
  const int policy = widget->focusPolicy();
  if ((policy & Qt::WheelFocus) == Qt::WheelFocus) widget->setFocusPolicy(Qt::FocusPolicy(policy & ~0x4));
}

// Offers the wheel to each scroll area around the widget, innermost first, until one scrolls.
bool scrollAround(QWidget* widget, const QWheelEvent& wheel) {
  for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget()) {
    auto* area = qobject_cast<QAbstractScrollArea*>(p);
    if (!area || !area->viewport()->isAncestorOf(widget)) continue;
    QWheelEvent passed(widget->mapTo(area->viewport(), wheel.position()), wheel.globalPosition(), wheel.pixelDelta(),
                       wheel.angleDelta(), wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(),
                       wheel.source(), wheel.pointingDevice());
    passed.setTimestamp(wheel.timestamp());
    passed.ignore();
    QCoreApplication::sendEvent(area->viewport(), &passed);
    if (passed.isAccepted()) return true;
  }
  return false;
}

class WheelGuard : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Polish && event->type() != QEvent::Wheel) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!wheelGuarded(widget)) return false;
    if (event->type() == QEvent::Polish) {
      refuseWheelFocus(widget);
      return false;
    }
    if (holdsFocus(widget)) return false;
    // Taken from the widget either way; an accepted wheel goes no further.
    event->setAccepted(scrollAround(widget, *static_cast<QWheelEvent*>(event)));
    return true;
  }
};

}  // namespace

void installWheelGuard(QApplication& app) {
  static bool installed = false;
  if (installed) return;
  installed = true;
  app.installEventFilter(new WheelGuard(&app));
  // Widgets made before the guard have been polished already.
  for (QWidget* widget : QApplication::allWidgets())
    if (wheelGuarded(widget)) refuseWheelFocus(widget);
}

}  // namespace vantrel
