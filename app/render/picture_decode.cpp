#include "app/render/picture_decode.h"

#include <QBuffer>
#include <QImageReader>

namespace vantrel {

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
    // Only shrinking goes through the reader; an enlargement is scaled below as it always was.
    if (wanted.width() < upright.width() && wanted.height() < upright.height())
      reader.setScaledSize(turned ? wanted.transposed() : wanted);
  }
  QImage image = reader.read();
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return {};
  if (!wanted.isValid()) wanted = target(image.size());
  if (image.size() != wanted) image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

}  // namespace vantrel
