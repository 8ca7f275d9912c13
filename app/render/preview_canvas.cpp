#include "app/render/preview_canvas.h"

#include "app/core/paths.h"
#include "app/core/promises.h"
#include "app/core/thread_priority.h"
#include "app/render/direct_player.h"
#include "app/render/media_placeholder.h"
#include "app/render/paint_layer.h"
#include "app/render/picture_decode.h"
#include "app/render/video_surface.h"
#include "app/ui/ui_settings.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// Pictures wider than any preview are kept at this width.
constexpr int kPictureWidth = 1920;

QImage decodePicture(const QString& key) {
  QImage image = decodePictureKey(key, kPictureWidth);
  if (!image.isNull()) image.convertTo(kLayerFormat);
  return image;
}

}  // namespace

void PreviewPictures::load(const QStringList& keys) {
  for (const QString& key : keys) {
    {
      std::lock_guard lock(mutex_);
      if (images_.contains(key)) continue;
    }
    const QImage decoded = decodePicture(key);
    std::lock_guard lock(mutex_);
    // Another thread may have been first; one picture per key keeps the painters' caches recognisable.
    if (!images_.contains(key)) images_.insert(key, decoded);
  }
}

QImage PreviewPictures::get(const QString& key) const {
  std::lock_guard lock(mutex_);
  return images_.value(key);
}

QStringList previewPictureKeys(const Scene& scene) {
  QStringList keys;
  for (const NeededImage& image : ScenePainter::imagesNeeded(scene)) keys.append(image.key());
  return keys;
}

PreviewCanvas::PreviewCanvas(QWidget* parent)
    : QWidget(parent), pictures_(std::make_shared<PreviewPictures>()),
      cancelled_(std::make_shared<std::atomic<bool>>(false)) {
  // Two parts at a time: the one on screen is never queued behind many others.
  pool_.setMaxThreadCount(2);
  // Every pixel is painted here (the margins beside the stage in the window's colour), so that Qt does not
  // fill the page under the whole canvas before each frame: that took a quarter of the UI thread's time.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  spinnerTimer_ = new QTimer(this);
  spinnerTimer_->setInterval(33);
  connect(spinnerTimer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  resizeTimer_ = new QTimer(this);
  resizeTimer_->setSingleShot(true);
  resizeTimer_->setInterval(120);
  connect(resizeTimer_, &QTimer::timeout, this, &PreviewCanvas::prepareAll);
  // The ticker line follows the reader's text size.
  connect(&UiSettings::notifier(), &UiSettings::changed, this, &PreviewCanvas::prepareAll);
  spinnerClock_.start();
}

PreviewCanvas::~PreviewCanvas() {
  // Parts still being prepared must not outlive the canvas: painting needs the application's fonts.
  cancelled_->store(true);
  pool_.waitForDone();
}

void PreviewCanvas::setParts(const std::vector<Scene>& parts, int first) {
  parts_ = parts;
  aspects_.clear();
  for (const Scene& scene : parts_) aspects_.push_back(scene.layout().aspect);
  part_ = std::clamp(first, 0, std::max(0, int(parts_.size()) - 1));
  prepareAll();
}

void PreviewCanvas::showFrame(int part, double time, std::vector<PreviewSlot> slots) {
  part_ = std::clamp(part, 0, std::max(0, int(parts_.size()) - 1));
  time_ = time;
  slots_ = std::move(slots);
  // The crawling line is read out as one line of text.
  const QString tickerLine = parts_.empty() ? QString() : cleanTickerText(parts_[size_t(part_)].ticker);
  if (accessibleDescription() != tickerLine) setAccessibleDescription(tickerLine);
  const bool opening = std::any_of(slots_.begin(), slots_.end(), [](const PreviewSlot& s) {
    return s.player && !s.player->isReady() && !s.player->hasFailed();
  });
  if (opening && !spinnerTimer_->isActive()) spinnerTimer_->start();
  if (!opening) spinnerTimer_->stop();
  update();
}

bool PreviewCanvas::isPrepared(int part) const {
  return part >= 0 && part < int(prepared_.size()) && prepared_[part].painter && prepared_[part].size == stagePixels(part);
}

QRectF PreviewCanvas::stageRect() const { return stageRectFor(part_); }

QRectF PreviewCanvas::stageRectFor(int part) const {
  if (part < 0 || part >= int(parts_.size()) || width() <= 0 || height() <= 0) return {};
  const double aspect = aspects_[part];
  double w = width(), h = height();
  if (aspect > 0 && std::isfinite(aspect)) {
    if (w / h > aspect) {
      w = std::max(1.0, std::round(h * aspect));
    } else {
      h = std::max(1.0, std::round(w / aspect));
    }
  }
  // Whole pixels, so a painter made for this size is copied without resampling.
  return QRectF(std::floor((width() - w) / 2), std::floor((height() - h) / 2), w, h);
}

QSize PreviewCanvas::stagePixels(int part) const {
  const QRectF stage = stageRectFor(part);
  const double ratio = devicePixelRatioF();
  return QSize(int(std::lround(stage.width() * ratio)), int(std::lround(stage.height() * ratio)));
}

void PreviewCanvas::resizeEvent(QResizeEvent*) {
  // Painters are made again for the new size once the resizing settles; meanwhile the old ones are scaled.
  bool any = std::any_of(prepared_.begin(), prepared_.end(), [](const Prepared& p) { return bool(p.painter); });
  if (!any) {
    prepareAll();
  } else {
    resizeTimer_->start();
  }
}

void PreviewCanvas::prepareAll() {
  preparations_.supersede();
  prepared_.resize(parts_.size());
  preparing_.assign(parts_.size(), false);
  // The part on screen first, then the ones after it.
  for (size_t k = 0; k < parts_.size(); ++k) {
    const int part = int((part_ + k) % parts_.size());
    const QSize size = stagePixels(part);
    if (!size.isEmpty()) preparePart(part, size);
  }
}

void PreviewCanvas::preparePart(int part, QSize size) {
  if (preparing_[part]) return;
  preparing_[part] = true;
  const Scene scene = parts_[part];
  const std::shared_ptr<PreviewPictures> pictures = pictures_;
  const std::shared_ptr<std::atomic<bool>> cancelled = cancelled_;
  using Painter = std::shared_ptr<const ScenePainter>;
  ScenePaintOptions options = ScenePaintOptions::preview();
  options.tickerTextScale = UiSettings::textScale();
  const QFuture<Painter> made = promises::onWorker<Painter>(pool_, [scene, size, pictures, cancelled, options]() -> Painter {
    // The parts after the one on screen are made while it plays.
    yieldToUiThread();
    if (cancelled->load()) return nullptr;
    pictures->load(previewPictureKeys(scene));
    if (cancelled->load()) return nullptr;
    const SceneImages lookup = [pictures](const QString& key) { return pictures->get(key); };
    return std::make_shared<const ScenePainter>(ScenePainter::make(scene, size, lookup, options));
  });
  // Parts prepared for an earlier set of parts or sizes are dropped.
  whenSettled(made, this, preparations_.current(), [this, part, size](Settled<Painter> done) {
    if (!done.ok() || !*done.value || part >= int(prepared_.size())) return;
    prepared_[part] = {size, *done.value};
    preparing_[part] = false;
    Q_EMIT prepared(part);
    if (part == part_) update();
  });
}

QImage PreviewCanvas::noticePicture(int slot, QSize size, bool failed) const {
  if (notices_.size() <= size_t(slot)) notices_.resize(slot + 1);
  QImage& image = notices_[slot];
  const bool wasFailed = !image.isNull() && image.text(QStringLiteral("failed")) == QLatin1String("1");
  if (image.size() == size && failed && wasFailed) return image;
  if (image.size() != size) image = newLayer(size, kScreenLayerFormat);
  image.fill(Qt::transparent);
  image.setText(QStringLiteral("failed"), failed ? QStringLiteral("1") : QStringLiteral("0"));
  QPainter painter(&image);
  const QRectF box(QPointF(0, 0), size);
  if (failed) {
    paintMediaNotice(painter, box, QStringLiteral("Media unavailable"));
  } else {
    paintProgressSpinner(painter, box, spinnerClock_.elapsed());
  }
  return image;
}

SlotPictures PreviewCanvas::slotPictures(const ScenePainter& painter, std::vector<Clip>& shownClips) const {
  SlotPictures pictures(slots_.size());
  shownClips.reserve(slots_.size());
  const std::vector<Rect> media = painter.scene().layout().media;
  const QSize frame = painter.size();
  for (size_t k = 0; k < slots_.size(); ++k) {
    const PreviewSlot& slot = slots_[k];
    if (!slot.clip) continue;
    if (!slot.clip->video) {
      pictures[k] = SlotPicture{slot.clip, pictures_->get(slot.clip->path)};
      continue;
    }
    if (!slot.player) continue;
    Clip shown = *slot.clip;
    QImage image;
    std::optional<FittedPicture> fitted;
    if (slot.player->isReady() && !slot.player->hasFailed()) {
      shown.crop = VideoSurface::usableCrop(shown.crop);
      shown.fillFrame = slot.player->description().fit == ImageFit::Cover;
      image = slot.player->picture();
      // Frames are scaled into the slot as they arrive; a paint only blits the newest.
      slot.player->setFitting(painter.fitting(int(k), shown));
      fitted = slot.player->fittedPicture();
    } else if (k < media.size()) {
      // The spinner and the notice fill the slot exactly, under the panels and texts in front of it.
      const Rect& r = media[k];
      const QSize box(std::max(1, int(std::lround(r.w * frame.width()))), std::max(1, int(std::lround(r.h * frame.height()))));
      shown.crop = Rect{0, 0, 1, 1};
      shown.fillFrame = true;
      image = noticePicture(int(k), box, slot.player->hasFailed());
    }
    shownClips.push_back(shown);
    pictures[k] = SlotPicture{&shownClips.back(), image, std::move(fitted)};
  }
  return pictures;
}

void PreviewCanvas::paintStage(QPainter& qp) const {
  const QRectF stage = stageRect();
  if (stage.isEmpty() || part_ >= int(prepared_.size())) return;
  const Prepared& prepared = prepared_[part_];
  if (!prepared.painter) {
    qp.fillRect(stage, Qt::black);
    return;
  }
  std::vector<Clip> shownClips;
  const SlotPictures pictures = slotPictures(*prepared.painter, shownClips);
  const QSize made = prepared.painter->size();
  // Mostly blits of pictures prepared ahead, which the UI thread does faster itself than by waiting for
  // helper threads behind the video decoders.
  paintInBands(qp, stage.toAlignedRect(), [&] {
    qp.translate(stage.topLeft());
    qp.setClipRect(QRectF(QPointF(0, 0), stage.size()), Qt::IntersectClip);
    if (made.width() != stage.width() || made.height() != stage.height()) {
      qp.setRenderHint(QPainter::SmoothPixmapTransform);
      qp.scale(stage.width() / made.width(), stage.height() / made.height());
    }
    prepared.painter->paint(qp, pictures, time_);
  });
}

void PreviewCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRectF stage = stageRect();
  // The stage's edge pixels are only partly covered when it lies between pixels: they get the window's
  // colour under them, as before.
  const QRect inside(QPoint(int(std::ceil(stage.left())), int(std::ceil(stage.top()))),
                     QPoint(int(std::floor(stage.right())) - 1, int(std::floor(stage.bottom())) - 1));
  const bool stageShown = !stage.isEmpty() && part_ < int(prepared_.size());
  for (const QRect& margin : event->region() - (stageShown ? QRegion(inside) : QRegion()))
    painter.fillRect(margin, palette().color(QPalette::Window));
  paintStage(painter);
}

}  // namespace vantrel
