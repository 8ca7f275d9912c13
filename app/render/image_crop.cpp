/*
 * Holds the crop arithmetic and the blocking steps behind the crop page: decoding a file
 * downscaled and upright, the source rectangle for a zoom and offset, the view size, the drag
 * mapping, and rendering the chosen rectangle to PNG. decodeForCropInBackground and
 * renderCroppedImage run the blocking steps through runInBackground, with their arguments captured
 * by value.
 */
#include "app/render/image_crop.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "app/core/failure.h"
#include "app/render/picture_decode.h"
#include "app/model/background_task.h"

namespace vantrel {

QRectF cropSourceRect(QSizeF size, QPointF offset, double aspect, double zoom) {
  // At zoom 1 the width is the picture's width, or its height times the aspect when that is
  // smaller. For example, 4000×3000 at aspect 16/9 gives min(4000, 5333) = 4000 wide and 2250
  // high; zoom 2 halves both.
  const double base = std::min(size.width(), size.height() * aspect);
  const double width = base / zoom;
  const double height = width / aspect;
  // The offset places the crop in the leftover room: in that example the height leaves 750 free,
  // so offset y 0.5 puts the top at 375.
  const double left = (size.width() - width) * std::clamp(offset.x(), 0.0, 1.0);
  const double top = (size.height() - height) * std::clamp(offset.y(), 0.0, 1.0);
  return QRectF(left, top, width, height);
}

const QStringList& stillImageSuffixes() {
  static const QStringList suffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                       QStringLiteral("webp")};
  return suffixes;
}

QString cropShapeLabel(CropShape shape) {
  switch (shape) {
    case CropShape::circle: return QStringLiteral("Circle");
    case CropShape::square: return QStringLiteral("Square");
    case CropShape::rectangle: break;
  }
  return QStringLiteral("Rectangle");
}

QSize cropDecodeSize(QSize encoded) {
  const int longest = std::max(encoded.width(), encoded.height());
  if (longest <= 0) return encoded;
  // For example, 4096×3072 scales by 0.5 to 2048×1536, smaller pictures keep scale 1, and each
  // side stays at least 1.
  const double scale = std::min(1.0, 2048.0 / longest);
  return QSize(std::max(1L, std::lround(encoded.width() * scale)),
               std::max(1L, std::lround(encoded.height() * scale)));
}

QImage decodeForCrop(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const Failure unreadable(QStringLiteral("Could not read ") + name + QStringLiteral("."));
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) throw unreadable;
  // A photo turned by its camera tag is cropped as the user sees it.
  QImage image = decodeUpright(file.readAll(), cropDecodeSize);
  if (image.isNull()) throw unreadable;
  return image;
}

QFuture<QImage> decodeForCropInBackground(const QString& path) {
  return runInBackground([path] { return decodeForCrop(path); });
}

QSizeF cropViewSize(QSizeF room, double aspect) {
  // Width is limited both by the room's width minus 32 and by its height minus 16 times the
  // aspect. For example, room 800×400 at aspect 1 gives min(768, 384) = 384 square.
  const double width = std::max(0.0, std::min(room.width() - 32, (room.height() - 16) * aspect));
  return QSizeF(width, width / aspect);
}

QPointF dragCropOffset(QPointF offset, QPointF delta, QRectF source, QSizeF image, QSizeF view) {
  auto axis = [](double current, double step, double crop, double whole, double shown) {
    const double free = whole - crop;
    if (!(free > 0) || !(shown > 0)) return 0.5;
    // One view pixel spans crop/shown source units, and dividing by the free room turns that into
    // an offset fraction; the minus sign makes the picture follow the pointer. Example: a crop
    // 1000 wide shown in 500 pixels over 1000 free lowers the offset by 0.1 for a 50-pixel drag
    // right.
    return std::clamp(current - step * crop / shown / free, 0.0, 1.0);
  };
  return QPointF(axis(offset.x(), delta.x(), source.width(), image.width(), view.width()),
                 axis(offset.y(), delta.y(), source.height(), image.height(), view.height()));
}

QSize croppedOutputSize(QSizeF source) {
  const double longest = std::max(source.width(), source.height());
  // The cap only shrinks: a 2048×1152 source renders at 1024×576.
  const double scale = longest > 0 ? std::min(1.0, 1024.0 / longest) : 1.0;
  return QSize(std::max(1L, std::lround(source.width() * scale)), std::max(1L, std::lround(source.height() * scale)));
}

QByteArray renderCroppedPng(const QImage& image, QRectF source, bool circle) {
  const QSize out = croppedOutputSize(source.size());
  QImage rendered(out, QImage::Format_ARGB32_Premultiplied);
  rendered.fill(Qt::transparent);
  {
    QPainter painter(&rendered);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (circle) {
      QPainterPath oval;
      oval.addEllipse(QRectF(0, 0, out.width(), out.height()));
      painter.setClipPath(oval);
    }
    // The source rectangle is scaled into the whole output. With circle the drawing is clipped to
    // the ellipse, and the corners keep the transparent fill.
    painter.drawImage(QRectF(0, 0, out.width(), out.height()), image, source);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!rendered.save(&buffer, "PNG") || png.isEmpty()) throw Failure(QStringLiteral("Could not crop image"));
  return png;
}

QFuture<QByteArray> renderCroppedImage(const QImage& image, QRectF source, bool circle) {
  return runInBackground([image, source, circle] { return renderCroppedPng(image, source, circle); });
}

}  // namespace vantrel
