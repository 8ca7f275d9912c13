#include "app/render/picture_decode.h"

#include "app/core/paths.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

bool isPalette(QImage::Format format) {
  return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

}  // namespace

QImage decodeUpright(QByteArray bytes, const std::function<QSize(QSize upright)>& target) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize encoded = reader.size();
  QSize wanted;
  if (encoded.isValid() && !encoded.isEmpty()) {
    // The reader scales before it turns the picture: a turn by a quarter swaps the sides it is given.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = turned ? encoded.transposed() : encoded;
    wanted = target(upright);
    // Only shrinking goes through the reader, and never of a palette picture (or one whose format the
    // reader cannot tell before reading), which the reader would shrink within its palette.
    const QImage::Format format = reader.imageFormat();
    const bool fullColour = format != QImage::Format_Invalid && !isPalette(format);
    if (fullColour && wanted.width() < upright.width() && wanted.height() < upright.height())
      reader.setScaledSize(turned ? wanted.transposed() : wanted);
  }
  QImage image = reader.read();
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return {};
  if (isPalette(image.format()))
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (!wanted.isValid()) wanted = target(image.size());
  if (image.size() != wanted) image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

QImage decodeUprightFile(const QString& path, const std::function<QSize(QSize upright)>& target) {
  if (!paths::isAbsoluteFile(path)) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return decodeUpright(file.readAll(), target);
}

QSize atMostWide(QSize upright, int width) {
  if (upright.width() <= width) return upright;
  return QSize(width, std::max(1, int(std::lround(double(upright.height()) * width / upright.width()))));
}

QImage decodePictureKey(const QString& key, int maxWidth) {
  const QLatin1String assetPrefix(kAssetKeyPrefix);
  const QString file = key.startsWith(assetPrefix) ? paths::asset(key.mid(assetPrefix.size())) : key;
  return decodeUprightFile(file, [maxWidth](QSize upright) { return atMostWide(upright, maxWidth); });
}

}  // namespace vantrel
