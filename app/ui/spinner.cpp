/*
 * Paints a 270-degree arc in the scheme's primary colour, optionally over a round card. A timer
 * turns it, running only while the widget is shown and only if reduced motion was off when it was
 * shown. Each tick moves the start angle and repaints.
 */
#include "app/ui/spinner.h"

#include "app/ui/look.h"
#include "app/ui/ui_settings.h"

#include <QPainter>
#include <QTimer>

namespace vantrel {

Spinner::Spinner(QWidget* parent, int size, bool backdrop) : QWidget(parent), timer_(new QTimer(this)), backdrop_(backdrop) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(size, size);
  setAccessibleName(QStringLiteral("Loading"));
  // Ticks of 16 ms at 8 degrees each make about 500 degrees, some 1.4 turns, per second.
  timer_->setInterval(16);
  connect(timer_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + 8) % 360;
    update();
  });
}

void Spinner::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!UiSettings::reduceMotion()) timer_->start();
}

void Spinner::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  timer_->stop();
}

void Spinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  if (backdrop_) {
    p.setPen(QPen(QColor(0, 0, 0, 30), 1));
    p.setBrush(look::scheme().surfaceContainerLowest);
    p.drawEllipse(box);
  }
  const qreal stroke = std::max(2.5, width() / 16.0);
  const qreal inset = backdrop_ ? width() * 0.275 : stroke;
  QPen pen(look::scheme().primary, stroke);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // Qt angles are in sixteenths of a degree and run anticlockwise, so negating the angle makes the
  // arc turn clockwise as angle_ grows.
  p.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -angle_ * 16, 270 * 16);
}

}  // namespace vantrel
