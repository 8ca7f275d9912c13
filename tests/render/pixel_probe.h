#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>

namespace vantrel::test {

// The bounding box of the pixels whose alpha is at least `minAlpha`; empty when there are none.
inline QRect inkBounds(const QImage& image, int minAlpha = 64) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QRect box;
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(argb.pixel(x, y)) >= minAlpha) box = box.united(QRect(x, y, 1, 1));
  return box;
}

// The bounding box of the pixels that differ from `background` by more than `tolerance` in any channel.
inline QRect differingBounds(const QImage& image, QColor background, int tolerance = 40) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QRect box;
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb p = argb.pixel(x, y);
      if (std::abs(qRed(p) - background.red()) > tolerance || std::abs(qGreen(p) - background.green()) > tolerance ||
          std::abs(qBlue(p) - background.blue()) > tolerance)
        box = box.united(QRect(x, y, 1, 1));
    }
  return box;
}

inline int maxAlpha(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  int best = 0;
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) best = std::max(best, qAlpha(argb.pixel(x, y)));
  return best;
}

// True when the pixel is within `tolerance` of the colour in every channel (alpha included).
inline bool near(QRgb pixel, QRgb expected, int tolerance = 3) {
  return std::abs(qRed(pixel) - qRed(expected)) <= tolerance && std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance && std::abs(qAlpha(pixel) - qAlpha(expected)) <= tolerance;
}

// The largest difference of any channel between two pictures of one size; 256 when the sizes differ.
inline int largestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 256;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  int worst = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int column = 0; column < x.width(); ++column) {
      const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  return worst;
}

inline QRgb pixelAt(const QImage& image, int x, int y) {
  return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

}  // namespace vantrel::test
