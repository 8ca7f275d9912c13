#include "app/ui/seek_slider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace vantrel {

SeekSlider::SeekSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

int SeekSlider::valueAt(QPoint point) const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  return QStyle::sliderValueFromPosition(minimum(), maximum(), point.x() - groove.x() - handle.width() / 2,
                                         groove.width() - handle.width(), option.upsideDown);
}

void SeekSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled()) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // Under the handle the press is an ordinary grab; elsewhere the handle comes to the pointer
    // first, so the press below takes hold of it there.
    if (!handle.contains(event->position().toPoint())) setSliderPosition(valueAt(event->position().toPoint()));
  }
  QSlider::mousePressEvent(event);
}

}  // namespace vantrel
