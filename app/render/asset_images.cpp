#include "app/render/asset_images.h"

#include "app/core/paths.h"
#include "app/model/background_task.h"

#include <QCoreApplication>
#include <QHash>
#include <QImageReader>

#include <cmath>
#include <stdexcept>

namespace vantrel {

namespace {

QImage decode(const QString& asset, int width) {
  QImageReader reader(paths::asset(asset));
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (size.isValid() && size.width() > 0) {
    reader.setScaledSize(QSize(width, std::max(1, int(std::lround(double(size.height()) * width / size.width())))));
  }
  QImage image = reader.read();
  if (image.isNull()) return {};
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

AssetDecoder& decoder() {
  static AssetDecoder current;
  return current;
}

// Touched on the UI thread only.
QHash<QString, QFuture<QImage>>& shared() {
  static QHash<QString, QFuture<QImage>> images;
  return images;
}

}  // namespace

QFuture<QImage> decodedAsset(const QString& asset, int width) {
  const QString key = asset + QLatin1Char('@') + QString::number(width);
  auto it = shared().find(key);
  if (it != shared().end()) return *it;
  AssetDecoder custom = decoder();
  QFuture<QImage> future = runInBackground([asset, width, custom] {
    QImage image = custom ? custom(asset, width) : decode(asset, width);
    if (image.isNull()) throw std::runtime_error("undecodable picture");
    return image;
  });
  shared().insert(key, future);
  future.onFailed(qApp, [key] {
    auto entry = shared().find(key);
    if (entry != shared().end() && entry->isFinished() && entry->isCanceled()) shared().erase(entry);
    return QImage();
  });
  return future;
}

void setAssetDecoder(AssetDecoder d) { decoder() = std::move(d); }

void forgetDecodedAssets() { shared().clear(); }

}  // namespace vantrel
