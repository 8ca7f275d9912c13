#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSize>

namespace vantrel::bench {

// A made-up photo for the benchmarks and the page tour: a gradient from `from` at the top left to
// `to` at the bottom right. Callers draw their own marks over it.
inline QImage gradientPicture(QSize size, QColor from, QColor to, QImage::Format format = QImage::Format_RGB32) {
  QImage image(size, format);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, size.width(), size.height());
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  painter.fillRect(image.rect(), gradient);
  return image;
}

}  // namespace vantrel::bench
