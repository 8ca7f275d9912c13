#include "app/render/scene_thumbnail.h"

#include "app/render/media_thumbnail.h"
#include "app/render/scene_painter.h"
#include "app/ui/look.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vantrel {

namespace {

std::optional<Clip> present(const std::optional<Clip>& clip) {
  return clip && !clip->path.isEmpty() ? clip : std::nullopt;
}

void paintLayers(QPainter& painter, const QRectF& box, const Scene& scene, ClipPictures& pictures, QObject* receiver,
                 const std::function<void()>& arrived) {
  paintRounded(painter, box, 8, [&](QPainter& p, const QRectF& area) {
    p.fillRect(area, QColor::fromRgba(kThumbnailFallback));
    if (const std::optional<QImage> backdrop = pictures.backdrop(scene.backgroundAsset(), receiver, arrived)) {
      if (!backdrop->isNull()) drawFittedImage(p, *backdrop, area, ImageFit::Cover);
    }
    const std::vector<std::optional<Clip>> tiles = thumbnailTiles(scene);
    const double width = area.width() / double(tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
      if (!tiles[i]) continue;
      paintClipThumbnail(p, QRectF(area.left() + width * double(i), area.top(), width, area.height()), *tiles[i],
                         pictures.clip(*tiles[i], receiver, arrived));
    }
    const QFont font = look::font(10);
    const QFontMetricsF metrics(font);
    const double pad = 3;
    const QRectF strip(area.left(), area.bottom() - metrics.height() - 2 * pad, area.width(), metrics.height() + 2 * pad);
    p.fillRect(strip, QColor(0, 0, 0, 138));
    p.setFont(font);
    p.setPen(Qt::white);
    const QRectF line = strip.adjusted(pad, pad, -pad, -pad);
    QString text = scene.headline;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               metrics.elidedText(text, Qt::ElideRight, line.width()));
  });
}

}  // namespace

std::vector<std::optional<Clip>> thumbnailTiles(const Scene& scene) {
  if (scene.hasTwoFrames()) return {present(scene.leftFrame), present(scene.rightFrame)};
  return {scene.clips.empty() ? std::nullopt : present(scene.clips.front())};
}

void paintSceneThumbnail(QPainter& painter, const QRectF& box, const Scene& scene, ClipPictures& pictures,
                         QObject* receiver, const std::function<void()>& arrived) {
  paintLayers(painter, box, scene, pictures, receiver, arrived);
}

SceneThumbnail::SceneThumbnail(const Scene& scene, ClipPictures& pictures, QWidget* parent)
    : QWidget(parent), scene_(scene), pictures_(pictures) {}

void SceneThumbnail::setScene(const Scene& scene) {
  if (scene == scene_) return;
  scene_ = scene;
  cached_ = QPixmap();
  update();
}

void SceneThumbnail::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  cached_ = QPixmap();
}

void SceneThumbnail::paintEvent(QPaintEvent*) {
  const qreal dpr = devicePixelRatioF();
  if (cached_.isNull() || cached_.devicePixelRatio() != dpr) {
    QPixmap fresh(size() * dpr);
    fresh.setDevicePixelRatio(dpr);
    fresh.fill(Qt::transparent);
    {
      QPainter p(&fresh);
      // Called from the event loop, and only while this widget exists.
      paintLayers(p, rect(), scene_, pictures_, this, [this] {
        cached_ = QPixmap();
        update();
      });
    }
    cached_ = fresh;
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, cached_);
}

}  // namespace vantrel
