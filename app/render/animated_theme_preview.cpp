/*
 * Draws one theme as a small picture in two modes. A still preview never paints its layers on the
 * UI thread: composeStill hands backdrop, artwork and advertisements to a picture worker and
 * paints the returned image. That image is keyed by theme, pixel size, loop value, corner radius
 * and which pictures are present, so a changed input starts a new composition and a repeated one
 * does not. A moving preview caches backdrop and still artwork in stillLayer_ and repaints only
 * ticker and advertisements each frame, driven by the shared PreviewClock, which followClock joins
 * or leaves on show, hide, animate and settings changes. load decodes the three pictures
 * asynchronously, each round tagged with a fresh pictureLoads_ ticket.
 */
#include "app/render/animated_theme_preview.h"

#include "app/core/paths.h"
#include "app/core/settled.h"
#include "app/model/backgrounds.h"
#include "app/model/demo_advertisement.h"
#include "app/model/theme_layout.h"
#include "app/render/asset_images.h"
#include "app/render/theme_artwork.h"
#include "app/ui/accessible_roles.h"
#include "app/ui/ui_settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTimer>

namespace vantrel {

namespace {

// Decode widths in pixels for the photo sheet, the studio backdrop and the sample advertisement;
// each width is also part of the shared decode cache key, so a different width decodes again.
constexpr int photoWidth = 1024;
constexpr int backdropWidth = 720;
constexpr int advertWidth = 512;
// One ticker loop lasts 8000 ms; each clock tick adds elapsed/loopMs to t_ and wraps with fmod, so
// 4000 ms from t = 0.75 gives 1.25, shown as 0.25.
constexpr int loopMs = 8000;

// A backdrop that is not there (still loading, or failed) leaves its layer empty.
void paintBackdrop(QPainter& painter, QSizeF size, const QImage& backdrop) {
  if (backdrop.isNull()) return;
  // Scales to cover the whole size keeping the aspect ratio, then centres: a 720x405 backdrop in a
  // 200x200 card becomes about 356x200 and is shifted left by about 78, so its sides are cut off.
  const QSizeF cover = QSizeF(backdrop.size()).scaled(size, Qt::KeepAspectRatioByExpanding);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(QPointF((size.width() - cover.width()) / 2, (size.height() - cover.height()) / 2), cover),
                    backdrop);
  painter.restore();
}

// The sample advertisement fitted into every advertisement field.
void paintAdverts(QPainter& painter, QSizeF size, int theme, const QImage& advert) {
  if (advert.isNull()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const LayoutField& field : layoutFor(theme).fields) {
    // Only the two advertisement field keys receive the picture; every other field of the layout
    // is left to the artwork.
    if (field.key != QLatin1String("sponsor") && field.key != QLatin1String("sponsorRight")) continue;
    // Field rectangles are fractions of the picture, scaled here to the size.
    const QRectF box(field.rect.x * size.width(), field.rect.y * size.height(), field.rect.w * size.width(),
                     field.rect.h * size.height());
    // Fits inside the field keeping the aspect ratio and is centred there, so it never spills out
    // of the field.
    const QSizeF fitted = QSizeF(advert.size()).scaled(box.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), advert);
  }
  painter.restore();
}

}  // namespace

// One clock for every moving preview on screen: it runs only while one is shown.
class PreviewClock : public QObject {
 public:
  // Created on first use and never deleted, so it outlives every preview that removes itself in
  // its destructor.
  static PreviewClock& instance() {
    static auto* clock = new PreviewClock;
    return *clock;
  }
  // A repeated add is ignored by the set; the elapsed timer restarts only when the timer was
  // stopped, so the first tick after an idle spell does not jump by the idle time.
  void add(AnimatedThemePreview* preview) {
    previews_.insert(preview);
    if (!timer_.isActive()) {
      elapsed_.start();
      timer_.start();
    }
  }
  void remove(AnimatedThemePreview* preview) {
    previews_.remove(preview);
    // With the last preview gone no timer fires at all.
    if (previews_.isEmpty()) timer_.stop();
  }
  bool running() const { return timer_.isActive(); }

 private:
  PreviewClock() {
    // About 60 ticks a second.
    timer_.setInterval(16);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
      // Measures real time since the last tick and restarts, so a late tick advances every preview
      // by the time that really passed; each preview adds that step to its own t_, keeping its own
      // phase.
      const qint64 ms = elapsed_.elapsed();
      elapsed_.restart();
      for (AnimatedThemePreview* p : std::as_const(previews_)) p->tick(std::fmod(p->t_ + double(ms) / loopMs, 1.0));
    });
  }
  QTimer timer_;
  QElapsedTimer elapsed_;
  QSet<AnimatedThemePreview*> previews_;
};

// Loading starts at once; a settings change such as reduce motion re-runs followClock.
AnimatedThemePreview::AnimatedThemePreview(const GalleryTheme& theme, bool animate, QWidget* parent)
    : QWidget(parent), theme_(theme), animate_(animate) {
  accessible::picture(this);
  setAccessibleName(theme_.title + QStringLiteral(" layout preview"));
  connect(&UiSettings::notifier(), &UiSettings::changed, this, &AnimatedThemePreview::followClock);
  load();
}

// Leaving the clock set keeps the clock from ticking a destroyed preview.
AnimatedThemePreview::~AnimatedThemePreview() { PreviewClock::instance().remove(this); }

bool AnimatedThemePreview::clockRunning() { return PreviewClock::instance().running(); }

QString AnimatedThemePreview::photoAsset(int theme) {
  // Themes without a festival picture share one photo sheet asset.
  return festivalPreviewAsset(theme).value_or(QStringLiteral("assets/previews/news-scenes.webp"));
}

void AnimatedThemePreview::setTheme(const GalleryTheme& theme) {
  // The same id reloads nothing, even if other fields of the theme changed.
  if (theme.id == theme_.id) return;
  theme_ = theme;
  setAccessibleName(theme_.title + QStringLiteral(" layout preview"));
  load();
}

void AnimatedThemePreview::setAnimate(bool animate) {
  if (animate == animate_) return;
  animate_ = animate;
  if (!animate_) t_ = 0;  // the still frame
  followClock();
  update();
}

void AnimatedThemePreview::load() {
  // A new ticket for this round of loads, passed to whenSettled with each decode.
  const Latest::Ticket ticket = pictureLoads_.next();
  // The previous theme's pictures and moving layer are cleared, so none of them is composed again
  // with the new theme.
  photo_ = QImage();
  backdrop_ = QImage();
  advert_ = QImage();
  stillLayer_ = QPixmap();
  loading_ = 0;
  // Counts one pending decode and writes its result through a member pointer into photo_,
  // backdrop_ or advert_.
  auto apply = [this, ticket](QImage AnimatedThemePreview::*slot, const QString& asset, int width) {
    ++loading_;
    // A failed decode leaves the placeholder.
    whenSettled(decodedAsset(asset, width), this, ticket, [this, slot](Settled<QImage> done) {
      --loading_;
      if (done.ok()) {
        this->*slot = *done.value;
        // The moving layer contains backdrop and photo, so it is rebuilt on the next moving paint.
        stillLayer_ = QPixmap();
        update();
      }
      // loading_ drops on failure too; when prepare asked ahead and the last decode has settled,
      // the still is composed now instead of at the first paint.
      if (ahead_ && loading_ == 0 && !moving()) composeStill();
    });
  };
  apply(&AnimatedThemePreview::photo_, photoAsset(theme_.id), photoWidth);
  apply(&AnimatedThemePreview::backdrop_, studioBackgrounds().value(defaultThemeBackground(theme_.id)).asset(),
        backdropWidth);
  // Themes without a demo advertisement leave advert_ null, and paintAdverts then draws nothing.
  if (const auto advert = demoAdvertisement(theme_.id)) apply(&AnimatedThemePreview::advert_, *advert, advertWidth);
  update();
}

void AnimatedThemePreview::paintPicture(QPainter& painter, QSizeF size, const GalleryTheme& theme, const QImage& photo,
                                        const QImage& backdrop, const QImage& advert, double t) {
  painter.save();
  // Intersects with any clip the caller set, such as composeStill's rounded corners, and keeps
  // every layer inside the size; backdrop, artwork and adverts follow in that order, each covering
  // the one before.
  painter.setClipRect(QRectF(QPointF(), size), Qt::IntersectClip);
  paintBackdrop(painter, size, backdrop);
  ThemeArtwork(theme, photo).paint(painter, size, t);
  paintAdverts(painter, size, theme.id, advert);
  painter.restore();
}

bool AnimatedThemePreview::event(QEvent* event) {
  // A picture only: the style sheet has nothing to give it, and styling every card's preview cost
  // the first frame.
  if (event->type() == QEvent::Polish) return true;
  return QWidget::event(event);
}

void AnimatedThemePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QSizeF size = this->size();
  const qreal dpr = devicePixelRatioF();
  if (!moving()) {
    // Scrolling only copies a picture composed off the UI thread; until it is ready the last one
    // (or the theme's colour) stands in.
    composeStill();
    if (!still_.isNull()) painter.drawImage(rect(), still_);
    else {
      QPainterPath shape;
      // The rectangle is extended by the radius at the bottom so only the top corners come out
      // rounded; the bottom ones fall outside the widget.
      shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, cornerRadius_), cornerRadius_, cornerRadius_);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.fillPath(shape, QColor::fromRgba(theme_.color));
    }
    return;
  }
  // Moving: the backdrop and artwork wait ready; only the ticker and the advertisements follow t.
  if (stillLayer_.isNull() || stillLayer_.size() != this->size() * dpr) {
    stillLayer_ = QPixmap(this->size() * dpr);
    stillLayer_.setDevicePixelRatio(dpr);
    stillLayer_.fill(Qt::transparent);
    QPainter p(&stillLayer_);
    paintBackdrop(p, size, backdrop_);
    ThemeArtwork(theme_, photo_).paintStill(p, size);
  }
  painter.drawPixmap(0, 0, stillLayer_);
  // Ticker and advertisements are drawn over the cached layer at the current loop value each
  // frame.
  ThemeArtwork(theme_, photo_).paintTicker(painter, size, t_);
  paintAdverts(painter, size, theme_.id, advert_);
}

void AnimatedThemePreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The moving layer is sized in device pixels, so a resize forces its rebuild; the still is
  // re-keyed by size anyway.
  stillLayer_ = QPixmap();
}

void AnimatedThemePreview::setTopCornerRadius(double radius) {
  cornerRadius_ = radius;
  // Clearing the key also marks the current still as not ready until one with the new radius
  // arrives.
  stillKey_.clear();
  update();
}

namespace {
// Only whether each picture is present counts, not its content: theme 7 at 300x200 pixels, t 0, no
// radius, photo and backdrop but no advert gives "7/300x200/0/0/110".
QString stillKeyOf(int theme, QSize pixels, double t, double radius, const QImage& photo, const QImage& backdrop,
                   const QImage& advert) {
  return QStringLiteral("%1/%2x%3/%4/%5/%6%7%8")
      .arg(theme)
      .arg(pixels.width())
      .arg(pixels.height())
      .arg(t)
      .arg(radius)
      .arg(photo.isNull() ? 0 : 1)
      .arg(backdrop.isNull() ? 0 : 1)
      .arg(advert.isNull() ? 0 : 1);
}
}  // namespace

// Unlike followClock this ignores visibility, so a hidden animated preview still counts as moving.
bool AnimatedThemePreview::moving() const { return animate_ && !UiSettings::reduceMotion(); }

// Marks this preview ahead, so decodes that settle later compose the still too.
void AnimatedThemePreview::prepare() {
  ahead_ = true;
  if (loading_ == 0 && !moving()) composeStill();
}

bool AnimatedThemePreview::prepared() const {
  // A moving preview needs only its decoded pictures, no still.
  return loading_ == 0 && (moving() || stillReady());
}

bool AnimatedThemePreview::stillReady() const {
  const qreal dpr = devicePixelRatioF();
  return !still_.isNull() &&
         stillKey_ == stillKeyOf(theme_.id, size() * dpr, t_, cornerRadius_, photo_, backdrop_, advert_);
}

void AnimatedThemePreview::composeStill() {
  const qreal dpr = devicePixelRatioF();
  const QSize pixels = size() * dpr;
  // An empty widget has nothing to compose; paintEvent tries again once it has a size.
  if (pixels.isEmpty()) return;
  const QString key = stillKeyOf(theme_.id, pixels, t_, cornerRadius_, photo_, backdrop_, advert_);
  // Skips work when this exact picture is already shown or on its way.
  if (key == stillKey_ || key == pendingKey_) return;
  pendingKey_ = key;
  // The picture is finished on a worker, and this preview may go while it is on its way (rows of
  // the home screen are made and dropped as it scrolls): whenSettled drops the answer then.
  const QFuture<QImage> composed = runPictureJob([theme = theme_, pixels, dpr, t = t_, radius = cornerRadius_,
                                                  photo = photo_, backdrop = backdrop_, advert = advert_] {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Paints in device-independent units, so paintPicture lays out as on screen while the image
    // keeps full pixel density.
    const QSizeF size = QSizeF(pixels) / dpr;
    if (radius > 0) {
      QPainterPath shape;
      shape.addRoundedRect(QRectF(QPointF(), size).adjusted(0, 0, 0, radius), radius, radius);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setClipPath(shape);
    }
    paintPicture(painter, size, theme, photo, backdrop, advert, t);
    return image;
  });
  whenSettled(composed, this, [this, key](Settled<QImage> done) {
    // An answer overtaken by a newer request is dropped; the newer request's own answer sets the
    // still.
    if (!done.ok() || pendingKey_ != key) return;
    pendingKey_.clear();
    still_ = *done.value;
    stillKey_ = key;
    update();
  });
}

void AnimatedThemePreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Joins the clock only if moving and now visible.
  followClock();
}

void AnimatedThemePreview::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A hidden preview leaves the clock, which stops once no moving preview is shown.
  PreviewClock::instance().remove(this);
}

void AnimatedThemePreview::followClock() {
  // Reduce motion is read at each call, so the settings notifier moves previews in and out of the
  // clock.
  if (animate_ && !UiSettings::reduceMotion() && isVisible()) PreviewClock::instance().add(this);
  else PreviewClock::instance().remove(this);
  update();
}

void AnimatedThemePreview::tick(double t) {
  // Called from PreviewClock with a value already wrapped into 0..1.
  t_ = t;
  update();
}

}  // namespace vantrel
