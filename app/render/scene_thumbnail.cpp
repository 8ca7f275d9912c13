/*
 * Paints a scene's small picture: the backdrop, a row of clip tiles and a one-line headline strip,
 * and a widget that keeps that picture cached as a pixmap of its size and device pixel ratio. Each
 * picture that arrives later marks the widget stale and adds it to one queue shared by all the
 * widgets. A zero-delay timer drains that queue, recomposing at most arrivalsPerTurn widgets per
 * turn. prepare composes ahead of first showing, so its requests are flagged ahead. paintEvent
 * recomposes when the size or ratio changed, or otherwise asks again once, as on screen, for what
 * an ahead picture lacked.
 */
#include "app/render/scene_thumbnail.h"

#include "app/render/media_thumbnail.h"
#include "app/render/scene_painter.h"
#include "app/ui/look.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <deque>

namespace vantrel {

namespace {

// Caps the characters that reach elision and layout.
constexpr qsizetype kShownHeadlineLength = 300;

// A clip with an empty path counts as absent, so its tile slot is skipped.
std::optional<Clip> present(const std::optional<Clip>& clip) {
  return clip && !clip->path.isEmpty() ? clip : std::nullopt;
}

// Paints the layers; false when a picture was not there yet. `ahead`: the picture is not on screen.
bool paintLayers(QPainter& painter, const QRectF& box, const Scene& scene, ClipPictures& pictures, QObject* receiver,
                 const std::function<void()>& arrived, bool ahead = false) {
  // Stays true only while each request returns a value; a returned null image still counts as
  // there, though it is not drawn.
  bool complete = true;
  paintRounded(painter, box, 8, [&](QPainter& p, const QRectF& area) {
    p.fillRect(area, QColor::fromRgba(kThumbnailFallback));
    const std::optional<QImage> backdrop = pictures.backdrop(scene.backgroundAsset(), receiver, arrived, ahead);
    if (backdrop && !backdrop->isNull()) drawFittedImage(p, *backdrop, area, ImageFit::Cover);
    complete = complete && backdrop;
    const std::vector<std::optional<Clip>> tiles = thumbnailTiles(scene);
    // Slots share the width equally, e.g. 200 wide with two tiles gives 100 each; an absent tile
    // leaves its slot showing the backdrop.
    const double width = area.width() / double(tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
      if (!tiles[i]) continue;
      const std::optional<QImage> shown = pictures.clip(*tiles[i], receiver, arrived, ahead);
      complete = complete && shown;
      paintClipThumbnail(p, QRectF(area.left() + width * double(i), area.top(), width, area.height()), *tiles[i], shown);
    }
    const QFont font = look::font(10);
    const QFontMetricsF metrics(font);
    const double pad = 3;
    // The strip is one font line tall plus the padding above and below, sitting on the bottom edge
    // of the area.
    const QRectF strip(area.left(), area.bottom() - metrics.height() - 2 * pad, area.width(), metrics.height() + 2 * pad);
    p.fillRect(strip, QColor(0, 0, 0, 138));
    p.setFont(font);
    p.setPen(Qt::white);
    const QRectF line = strip.adjusted(pad, pad, -pad, -pad);
    // One short line is shown: eliding a headline of megabytes would lay out all of it.
    QString text = scene.headline.left(kShownHeadlineLength);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               metrics.elidedText(text, Qt::ElideRight, line.width()));
  });
  return complete;
}

// Asks again for what is still missing, so pictures on screen come before those asked for ahead.
void askAgain(const Scene& scene, ClipPictures& pictures, QObject* receiver, const std::function<void()>& arrived) {
  // Called without `ahead`, so these requests count as made for a picture on screen.
  pictures.backdrop(scene.backgroundAsset(), receiver, arrived);
  for (const std::optional<Clip>& tile : thumbnailTiles(scene))
    if (tile) pictures.clip(*tile, receiver, arrived);
}

}  // namespace

std::vector<std::optional<Clip>> thumbnailTiles(const Scene& scene) {
  // A two-frame scene always yields two slots, either of which may be empty; any other scene
  // yields one slot.
  if (scene.hasTwoFrames()) return {present(scene.leftFrame), present(scene.rightFrame)};
  return {scene.clips.empty() ? std::nullopt : present(scene.clips.front())};
}

void paintSceneThumbnail(QPainter& painter, const QRectF& box, const Scene& scene, ClipPictures& pictures,
                         QObject* receiver, const std::function<void()>& arrived) {
  paintLayers(painter, box, scene, pictures, receiver, arrived);
}

namespace {

// Part pictures waiting to take in pictures that arrived, oldest first.
std::deque<QPointer<SceneThumbnail>>& arrivals() {
  static std::deque<QPointer<SceneThumbnail>> queue;
  return queue;
}
bool arrivalsScheduled = false;

}  // namespace

SceneThumbnail::SceneThumbnail(const Scene& scene, ClipPictures& pictures, QWidget* parent)
    : QWidget(parent), scene_(scene), pictures_(pictures) {}

SceneThumbnail::~SceneThumbnail() = default;

void SceneThumbnail::setScene(const Scene& scene) {
  // An equal scene keeps the cached picture, so no repaint or request follows.
  if (scene == scene_) return;
  scene_ = scene;
  cached_ = QPixmap();
  update();
}

void SceneThumbnail::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The next prepare or paint sees the empty cache and composes at the new size.
  cached_ = QPixmap();
}

bool SceneThumbnail::prepare() {
  const qreal dpr = devicePixelRatioF();
  // The cache is reused only when both its ratio and its pixel size match the widget's present
  // ones.
  if (!cached_.isNull() && cached_.devicePixelRatio() == dpr && cached_.size() == size() * dpr) return false;
  compose(true);
  return true;
}

void SceneThumbnail::compose(bool ahead) {
  const qreal dpr = devicePixelRatioF();
  QPixmap fresh(size() * dpr);
  fresh.setDevicePixelRatio(dpr);
  fresh.fill(Qt::transparent);
  {
    QPainter p(&fresh);
    // Called from the event loop, and only while this widget exists.
    complete_ = paintLayers(p, rect(), scene_, pictures_, this, [this] { arrived(); }, ahead);
  }
  cached_ = fresh;
  stale_ = false;
  // Remembers whether the missing pictures were requested as on screen; paintEvent and
  // putInArrivals both read this.
  askedOnScreen_ = !ahead;
}

void SceneThumbnail::arrived() {
  // Not made yet: its first paint takes the picture in.
  if (cached_.isNull() || stale_) return;
  // A stale widget is already queued, so a burst of arrivals queues it only once.
  stale_ = true;
  arrivals().push_back(this);
  if (!arrivalsScheduled) {
    arrivalsScheduled = true;
    // The flag keeps at most one timer pending; qApp as the context ties the call to the
    // application, not to any one widget.
    QTimer::singleShot(0, qApp, &SceneThumbnail::putInArrivals);
  }
}

void SceneThumbnail::putInArrivals() {
  arrivalsScheduled = false;
  auto& queue = arrivals();
  int done = 0;
  // Only recompositions count towards the limit; e.g. five queued widgets with the limit 2 give
  // two recompositions now and the rest on later turns.
  while (!queue.empty() && done < arrivalsPerTurn) {
    QPointer<SceneThumbnail> next = queue.front();
    queue.pop_front();
    // A destroyed widget reads as null through the QPointer and is dropped.
    if (!next || !next->stale_) continue;
    // The cache was cleared after queueing, so the next paint composes anyway; clearing stale_
    // lets a later arrival queue it again.
    if (next->cached_.isNull()) {
      next->stale_ = false;
      continue;
    }
    // Keeps asking ahead until the widget has asked as on screen.
    next->compose(!next->askedOnScreen_);
    next->update();
    ++done;
  }
  if (!queue.empty()) {
    arrivalsScheduled = true;
    QTimer::singleShot(0, qApp, &SceneThumbnail::putInArrivals);
  }
}

void SceneThumbnail::paintEvent(QPaintEvent*) {
  const qreal dpr = devicePixelRatioF();
  if (cached_.isNull() || cached_.devicePixelRatio() != dpr || cached_.size() != size() * dpr) {
    compose();
  } else if (!complete_ && !askedOnScreen_) {
    askAgain(scene_, pictures_, this, [this] { arrived(); });
    askedOnScreen_ = true;
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, cached_);
}

}  // namespace vantrel
