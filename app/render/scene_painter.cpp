/*
 * Turns one scene into a ScenePainter for one frame size. make runs a Maker through a fixed series
 * of make* steps, and each step rasterises or lays out, ahead of time, an element that does not
 * change while the part plays: the static layer, photos, front panels, headlines, fields, ticker,
 * logo, reporter, labels and watermark. Each step records the inputs it used. When an earlier
 * painter of the same size and options is passed in with equal inputs, its pictures are taken over
 * instead of being drawn again. A frame then blits the static layer and stacks the rest over it in
 * a fixed order; only slot pictures, text phases and the ticker position vary with time.
 * fitIntoSlot and drawFittedImage provide the crop, contain and cover scaling used for photos and
 * for video frames.
 */
#include "app/render/scene_painter.h"

#include "app/render/headline_layout.h"
#include "app/render/picture_decode.h"
#include "app/render/render_sentences.h"
#include "app/render/text_animation_option.h"
#include "app/render/vantrel_logo.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantrel {

// The members' default values, unchanged, are the rules an exported frame is painted with; preview
// and editor start from them.
ScenePaintOptions ScenePaintOptions::exportFrame() { return {}; }

ScenePaintOptions ScenePaintOptions::preview() {
  ScenePaintOptions o;
  o.textFit = TextFit::Screen;
  // With the screen rule, makeTicker multiplies the ticker's text size by tickerTextScale and
  // measures in pixels (unit 1.0) instead of frame units.
  o.tickerRule = TickerCrawl::Rule::Screen;
  // Photos are fitted whole in the preview; fitting() still passes a crop for videos, whose crop
  // is always applied.
  o.cropPhotos = false;
  o.reporterCornerRadius = 8;
  o.labelsAboveReporter = false;
  o.labelsAsStudioText = false;
  o.watermarkFit = TextFit::ScaleToFit;
  // makePhotos then makes an "Image unavailable" text per slot, which paintMedia shows when a
  // photo slot has no picture.
  o.showUnavailablePhotos = true;
  o.layerFormat = kScreenLayerFormat;
  return o;
}

ScenePaintOptions ScenePaintOptions::editor() {
  ScenePaintOptions o = preview();
  o.showUnavailablePhotos = false;  // the editor shows its own icons in empty and broken slots
  o.watermarkFit = TextFit::ScaleDown;
  o.editorLook = true;
  // Used only by two-frame scenes (frameBorderOf). It is in frame pixels, drawn as a ring in the
  // static layer, and the photo rectangles are inset by it.
  o.frameBorder = 2;
  return o;
}

QString assetImageKey(const QString& assetPath) { return QLatin1String(kAssetKeyPrefix) + assetPath; }

// Crop is in fractions of the picture, destination in painter coordinates. Example: a 1920x1080
// source into a 400x400 box is not wider, so Contain shows the whole source in 400x225 centred,
// with 87.5 px empty above and below; Cover keeps the box and takes a centred 1080x1080 part of
// the source starting at x=420; Fill changes neither size and stretches the source over the box.
void drawFittedImage(QPainter& painter, const QImage& image, const QRectF& destination, ImageFit fit,
                     const std::optional<Rect>& crop) {
  if (image.isNull()) return;
  const double iw = image.width();
  const double ih = image.height();
  double left = 0, top = 0, right = iw, bottom = ih;
  if (crop) {
    // Crop fractions are clamped to the picture, so a crop reaching outside shows only the part
    // inside: x=-0.1, w=0.5 on a 1000 px wide picture gives columns 0 to 400.
    left = std::max(crop->x * iw, 0.0);
    top = std::max(crop->y * ih, 0.0);
    right = std::min((crop->x + crop->w) * iw, iw);
    bottom = std::min((crop->y + crop->h) * ih, ih);
  }
  // Negated tests so that NaN counts as no area.
  if (!(left < right) || !(top < bottom)) return;
  if (!(destination.left() < destination.right()) || !(destination.top() < destination.bottom())) return;
  const QRectF source(left, top, right - left, bottom - top);
  const double sw = source.width(), sh = source.height();
  const double dw = destination.width(), dh = destination.height();
  QSizeF sourcePart(sw, sh);
  QSizeF destinationPart(dw, dh);
  // Compares aspect ratios: true when the box is relatively wider than the source, which decides
  // which side is trimmed or letterboxed.
  const bool wider = dw / dh > sw / sh;
  if (fit == ImageFit::Contain) destinationPart = wider ? QSizeF(sw * dh / sh, dh) : QSizeF(dw, sh * dw / sw);
  if (fit == ImageFit::Cover) sourcePart = wider ? QSizeF(sw, sw * dh / dw) : QSizeF(sh * dw / dh, sh);
  auto centred = [](const QRectF& outer, QSizeF inner) {
    return QRectF(outer.center() - QPointF(inner.width() / 2, inner.height() / 2), inner);
  };
  // save and restore leave the caller's clip and render hints as they were; the clip is
  // intersected with any clip the caller already set.
  painter.save();
  painter.setClipRect(destination, Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(centred(destination, destinationPart), image, centred(source, sourcePart));
  painter.restore();
}

namespace {

// Rect is in fractions of the frame; the result keeps fractional pixels, e.g. {0.25, 0.5, 0.5,
// 0.25} in 1920x1080 gives (480, 540, 960, 270).
QRectF framePixels(const Rect& r, QSize frame) {
  return QRectF(r.x * frame.width(), r.y * frame.height(), r.w * frame.width(), r.h * frame.height());
}

// True when every pixel of a picture in RGBA byte order has full alpha: the top byte of each word.
bool everyPixelOpaque(const QImage& image) {
  // The sizes read once: called in the loop, QImage's out-of-line getters cost more than the check
  // itself, which runs on every decoded video frame.
  const int width = image.width(), height = image.height();
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
    // The AND of every word in a row has a full top byte only if each pixel's alpha is full, so a
    // row costs one test; the first row that fails ends the scan.
    quint32 all = ~0u;
    for (int x = 0; x < width; ++x) all &= row[x];
    if ((all >> 24) != 0xFF) return false;
  }
  return true;
}

}  // namespace

// Scales a picture, typically a video frame, into the pixels covering the slot's rectangle cut to
// the frame, and returns it with the fitting it was made for, so paintMedia can blit it while that
// fitting still matches. A null picture or an area outside the frame gives an empty placed
// picture. `reuse` offers a buffer from an earlier frame.
FittedPicture fitIntoSlot(const QImage& picture, const SlotFitting& fitting, QImage reuse) {
  FittedPicture fitted{fitting, {}};
  const QRect area = coveringPixels(fitting.rect).intersected(QRect(QPoint(0, 0), fitting.frame));
  if (picture.isNull() || area.isEmpty()) return fitted;
  // Qt scales premultiplied ARGB32 into premultiplied ARGB32 on its fast path, to the pixels of its general
  // one. Bilinear scaling treats the four bytes of a pixel alike, so an opaque picture in RGBA byte order
  // scales as ARGB32 and comes out in RGBA order, which is the layer format: no conversion at either end.
  const QImage::Format format = picture.format();
  const bool rgbaOrder = format == QImage::Format_RGBA8888 || format == QImage::Format_RGBA8888_Premultiplied ||
                         format == QImage::Format_RGBX8888;
  // The && stops before everyPixelOpaque unless the machine is little-endian and the picture is in
  // RGBA byte order, which is where the alpha is the top byte that function tests.
  const bool bytesKept = QSysInfo::ByteOrder == QSysInfo::LittleEndian && rgbaOrder && everyPixelOpaque(picture);
  QImage source;
  if (bytesKept) {
    // A view of the same pixels, read only while `picture` holds them.
    source = QImage(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine(),
                    QImage::Format_ARGB32_Premultiplied);
  } else if (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32) {
    // Already a format Qt scales directly; used as is, sharing the picture's data.
    source = picture;
  } else {
    // Any other format, or an RGBA picture with translucent pixels, is converted first.
    source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  QImage layer = std::move(reuse);
  // Only an unshared buffer of the same size and a 32-bit depth is painted over; its bytes are
  // then merely relabelled. Anything else gets a fresh image.
  if (layer.size() != area.size() || layer.depth() != 32 || !layer.isDetached()) {
    layer = largeImage(area.size(), QImage::Format_ARGB32_Premultiplied);
  } else {
    layer.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  }
  // Contain leaves margins, and the covering pixels reach past the fractional rectangle, so the
  // rest must be transparent.
  layer.fill(Qt::transparent);
  {
    // On this thread, which gives way to the UI thread where the caller asked for it.
    QPainter painter(&layer);
    paintInBands(painter, layer.rect(), [&] {
      // drawFittedImage works in frame coordinates; this puts the area's top left at the layer's
      // origin.
      painter.translate(-area.topLeft());
      drawFittedImage(painter, source, fitting.rect, fitting.fit, fitting.crop);
    });
  }
  // The layer holds premultiplied ARGB32 pixels, in RGBA byte order when the picture's bytes were kept. On
  // a little-endian machine the two orders differ only in red and blue: swapping them in place also keeps
  // the work on this thread, where Qt's conversion spreads it over its own pool.
  const QImage::Format painted = bytesKept ? kLayerFormat : QImage::Format_ARGB32_Premultiplied;
  // Only relabels the bytes; no pixel is changed.
  layer.reinterpretAsFormat(painted);
  const auto swappable = [](QImage::Format f) {
    return f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGBA8888_Premultiplied;
  };
  // Example: a frame converted to ARGB32 premultiplied but wanted as RGBA8888 premultiplied is
  // fixed by swapping red and blue in place on a little-endian machine; a target format neither
  // order covers goes through convertTo.
  if (fitting.format != painted) {
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian && swappable(fitting.format)) {
      layer.rgbSwap();
      layer.reinterpretAsFormat(fitting.format);
    } else {
      layer.convertTo(fitting.format);
    }
  }
  // The position is in frame pixels, where paintMedia draws it unscaled.
  fitted.placed = {std::move(layer), area.topLeft()};
  return fitted;
}

namespace {

// The value is 0xAARRGGBB, alpha in the top byte.
QColor argb(uint32_t value) { return QColor::fromRgba(value); }

// An empty path counts the same as no path.
bool isSet(const std::optional<QString>& path) { return path && !path->isEmpty(); }

constexpr uint32_t kFrameBorderColor = 0xFF4876C4;

// The border of a two-frame design's frames, where the options give one.
double frameBorderOf(const Scene& scene, const ScenePaintOptions& options) {
  // Negative borders count as none, and single-frame designs never get one.
  return scene.hasTwoFrames() ? std::max(options.frameBorder, 0.0) : 0.0;
}

QString contentValue(const Scene& scene, const QString& key) {
  const QString* value = scene.content.find(key);
  return value ? *value : QString();
}

// A gradient runs left to right across the panel with evenly spaced stops: three colours sit at 0,
// 0.5 and 1, a single one at 0. The radius is in frame units, so on a 1920 px wide frame (unit
// 5.33) a radius of 4 rounds by about 21 px.
void paintPanel(QPainter& painter, const LayoutPanel& panel, const QRectF& rect, double unit) {
  QBrush brush(argb(panel.color));
  if (!panel.gradient.empty()) {
    QLinearGradient gradient(rect.left(), 0, rect.right(), 0);
    const size_t n = panel.gradient.size();
    for (size_t i = 0; i < n; ++i) gradient.setColorAt(n == 1 ? 0 : double(i) / double(n - 1), argb(panel.gradient[i]));
    brush = QBrush(gradient);
  }
  const double radius = panel.radius.value_or(0) * unit;
  if (radius > 0) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
  } else {
    painter.fillRect(rect, brush);
  }
}

// A soft shadow of a rounded box: the colour spread over `blur` pixels around the box moved by `offset`.
void paintSoftShadow(QPainter& painter, const QRectF& box, double radius, QColor color, QPointF offset, double blur) {
  // Four rings of a quarter of the colour's alpha each, grown from -3/8 to +3/8 of the blur: blur
  // 8 gives -3, -1, 1 and 3 px. The middle is covered four times and is darkest; the outer edge is
  // covered once.
  constexpr int kRings = 4;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  QColor ring = color;
  ring.setAlphaF(color.alphaF() / kRings);
  painter.setBrush(ring);
  for (int i = 0; i < kRings; ++i) {
    const double grow = blur * (i + 0.5) / kRings - blur / 2;
    const QRectF r = box.translated(offset).adjusted(-grow, -grow, grow, grow);
    painter.drawRoundedRect(r, radius + grow, radius + grow);
  }
  painter.restore();
}

// The news badge: a parallelogram leaning right at the top, in the red-to-blue gradient, with its text
// in italics made smaller to fit, never larger.
void paintNewsBadge(QPainter& painter, const QRectF& r, const QString& text, const TextSettings& settings) {
  // The top edge starts 4% in from the left and the bottom edge stops 4% short of the right, which
  // makes the lean.
  QPainterPath outline;
  outline.moveTo(r.left() + 0.04 * r.width(), r.top());
  outline.lineTo(r.right(), r.top());
  outline.lineTo(r.left() + 0.96 * r.width(), r.bottom());
  outline.lineTo(r.left(), r.bottom());
  outline.closeSubpath();
  QLinearGradient gradient(r.left(), 0, r.right(), 0);
  gradient.setColorAt(0, argb(0xFFE31827));
  gradient.setColorAt(0.5, argb(0xFF940918));
  gradient.setColorAt(1, argb(0xFF17256F));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(outline, gradient);
  painter.restore();
  const StudioTextStyle style = studioTextStyle(settings, Qt::white);
  QFont font = studioFont(style, style.size);
  font.setItalic(true);
  const QRectF room = r.adjusted(8, 0, -8, 0);
  const QFontMetricsF metrics(font, pixelMetricDevice());
  const double width = metrics.horizontalAdvance(text);
  const double height = metrics.height();
  if (text.isEmpty() || !(width > 0) || !(height > 0) || !(room.width() > 0)) return;
  // The text is only ever shrunk: a 250 px text in a 200 px room gives s = 0.8, and a short text
  // keeps s = 1.
  const double s = std::min({1.0, room.width() / width, room.height() / height});
  // Points are pixels only on a 72-dpi device; the layers have the screen's 96.
  const double dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
  // Example: a 20 px style at s = 1 on a 96-dpi layer becomes 15 points; the 0.25 floor keeps the
  // point size positive.
  font.setPointSizeF(std::max(style.size * s * 72.0 / dpi, 0.25));
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font);
  painter.setPen(style.color);
  painter.drawText(room, Qt::AlignCenter | Qt::TextSingleLine, text);
  painter.restore();
}

// A city or reporter name: one line in a dark rounded box, the box made smaller to fit the rectangle
// (never larger), at its top left corner or in its centre.
void paintNameBox(QPainter& painter, const QRectF& r, const QString& text, const TextSettings& settings, double factor,
                  bool centred) {
  StudioTextStyle style = studioTextStyle(settings, Qt::white);
  const double pixels = style.size * factor;
  if (text.isEmpty() || !(pixels > 0)) return;
  const QSizeF laid = measureStudioText(text, style, pixels, 1e7, 1);
  // The box is the text plus 14 px across and 4 px down, scaled as a whole. Example: text 100x20
  // gives 114x24; in a 57 px wide room s is 0.5, so the box is 57x12 and the text, corner radius
  // and shadow are all halved.
  const QSizeF natural(laid.width() + 14, laid.height() + 4);
  const QRectF room = centred ? r.adjusted(1, 1, -1, -1) : r;
  const double s = std::min({1.0, room.width() / natural.width(), room.height() / natural.height()});
  if (!(s > 0)) return;
  const QSizeF size = natural * s;
  const QPointF at = centred ? room.center() - QPointF(size.width() / 2, size.height() / 2) : room.topLeft();
  const QRectF box(at, size);
  paintSoftShadow(painter, box, 6 * s, argb(0x40000000), QPointF(0, 1 * s), 3 * s);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(argb(0xE611233D));
  painter.drawRoundedRect(box, 6 * s, 6 * s);
  painter.restore();
  style.size = pixels * s;
  TextBlockOptions o;
  o.fit = TextFit::ScaleDown;
  o.center = true;
  o.maxLines = 1;
  TextBlock::make(text, style, box.adjusted(7 * s, 2 * s, -7 * s, -2 * s), o).paint(painter, 0);
}

}  // namespace

// Lists, without duplicates, the pictures a part can need. The backdrop asset comes first, then
// the logo and reporter photo when shown, the advertisement, the right sponsor, the watermark
// image only when it is enabled and of the image type, photo clips and photo frames (never
// videos), and finally the theme's sample advertisement as an asset. Unset or empty paths are
// skipped. The duplicate check is a linear search over a short list.
std::vector<NeededImage> ScenePainter::imagesNeeded(const Scene& scene) {
  const auto contentPath = [&](const QString& key) {
    const QString* value = scene.content.find(key);
    return value ? std::optional<QString>(*value) : std::nullopt;
  };
  std::vector<std::optional<QString>> files;
  if (scene.showLogo) files.push_back(scene.logoPath);
  if (scene.showReporterPhoto) files.push_back(scene.reporterPath);
  files.push_back(scene.advertisementPath);
  files.push_back(contentPath(content_keys::sponsorRightPath()));
  if (contentPath(QStringLiteral("watermarkEnabled")) == QStringLiteral("true") &&
      contentPath(content_keys::watermarkType()) == QStringLiteral("image"))
    files.push_back(contentPath(content_keys::watermarkImage()));
  for (const Clip& clip : scene.clips)
    if (!clip.video) files.push_back(clip.path);
  if (scene.leftFrame && !scene.leftFrame->video) files.push_back(scene.leftFrame->path);
  if (scene.rightFrame && !scene.rightFrame->video) files.push_back(scene.rightFrame->path);

  std::vector<NeededImage> needed;
  const auto want = [&needed](const QString& path, bool asset) {
    const NeededImage image{path, asset};
    if (std::find(needed.begin(), needed.end(), image) == needed.end()) needed.push_back(image);
  };
  want(scene.backgroundAsset(), true);
  for (const std::optional<QString>& path : files)
    if (isSet(path)) want(*path, false);
  if (const std::optional<QString> sample = layoutFor(scene.theme).sampleAdvertisement) want(*sample, true);
  return needed;
}

// With no earlier painter every picture is drawn anew.
ScenePainter ScenePainter::make(const Scene& scene, QSize size, const SceneImages& images,
                                const ScenePaintOptions& options) {
  return make(scene, size, images, options, nullptr);
}

// What every cached layer is made with: frame geometry, the part's pictures, the options and the
// painter whose pictures may be taken over.
class ScenePainter::Maker {
 public:
  // Holds references to the caller's lookup and options, so a Maker is only used inside make,
  // while those still exist.
  Maker(QSize frame, double unit, const SceneImages& images, const ScenePaintOptions& options,
        const ScenePainter* old)
      : old(old), frame_(frame), unit_(unit), images_(images), options_(options) {}

  // Pictures of another frame size or other rules are never taken over, so `old` is then null.
  const ScenePainter* const old;

  QImage image(const QString& key) const { return images_(key); }

  QRectF pixels(const Rect& r) const { return framePixels(r, frame_); }

  // A picture of what `draw` paints inside `area`, to be blitted at the same place.
  PlacedImage rasterise(const QRectF& area, const std::function<void(QPainter&)>& draw) const {
    // draw paints in frame coordinates; the layer covers only the whole pixels it touches inside
    // the frame, and the translation puts their top left at the layer's origin, so the picture is
    // later blitted at pos without scaling. An area fully outside the frame gives an empty
    // picture.
    const QRect pixelsTouched = coveringPixels(area).intersected(QRect(QPoint(0, 0), frame_));
    if (pixelsTouched.isEmpty()) return PlacedImage{};
    PlacedImage placed{newLayer(pixelsTouched.size(), options_.layerFormat), pixelsTouched.topLeft()};
    QPainter painter(&placed.image);
    painter.translate(-pixelsTouched.topLeft());
    draw(painter);
    return placed;
  }

  PlacedImage fitted(const QImage& image, const QRectF& rect, ImageFit fit,
                     std::optional<Rect> crop = std::nullopt) const {
    if (image.isNull()) return PlacedImage{};
    return rasterise(rect, [&](QPainter& painter) { drawFittedImage(painter, image, rect, fit, crop); });
  }

  // scale is the frame unit, so text sizes are given for a 360-unit-wide frame and grow with the
  // frame.
  TextBlockOptions textOptions(bool center, int lines, const QString& animation) const {
    TextBlockOptions o;
    o.fit = options_.textFit;
    o.center = center;
    o.maxLines = lines;
    o.scale = unit_;
    o.animation = animation;
    o.format = options_.layerFormat;
    return o;
  }

 private:
  const QSize frame_;
  const double unit_;
  const SceneImages& images_;
  const ScenePaintOptions& options_;
};

// The frame is at least 1x1, so the unit is never zero: a 1920 px wide frame gives a unit of 5.33.
// makePhotos must run before any call to fitting(), since it fills mediaRects_. An earlier painter
// is taken over only when its size and options are equal, because every cached picture depends on
// both.
ScenePainter ScenePainter::make(const Scene& scene, QSize size, const SceneImages& images,
                                const ScenePaintOptions& options, const ScenePainter* previous) {
  ScenePainter p;
  p.scene_ = scene;
  p.options_ = options;
  p.size_ = size.expandedTo(QSize(1, 1));
  p.unit_ = p.size_.width() / 360.0;
  p.layout_ = p.scene_.layout();
  const Maker maker(p.size_, p.unit_, images, options,
                    previous && previous->size_ == p.size_ && previous->options_ == options ? previous : nullptr);
  p.makeStaticLayer(maker);
  p.makePhotos(maker);
  p.makeFrontPanels(maker);
  p.makeHeadlines(maker);
  p.makeFields(maker);
  p.makeTicker(maker);
  p.makeLogo(maker);
  p.makeReporter(maker);
  p.makeLabels(maker);
  p.makeWatermark(maker);
  return p;
}

// Backdrop, back panels and the slot colours never change within the part. The frame starts opaque so
// that its bytes are the same premultiplied or not.
void ScenePainter::makeStaticLayer(const Maker& maker) {
  const ScenePainter* const old = maker.old;
  const QImage backdrop = maker.image(assetImageKey(scene_.backgroundAsset()));
  // A cache key of 0 stands for no backdrop, so a backdrop that appears or goes away changes the
  // inputs.
  staticInputs_.backdrop = backdrop.isNull() ? 0 : backdrop.cacheKey();
  for (const LayoutPanel& panel : layout_.panels)
    if (!panel.foreground) staticInputs_.panels.push_back(panel);
  staticInputs_.media = layout_.media;
  staticInputs_.color = layout_.color;
  staticInputs_.frameBorder = frameBorderOf(scene_, options_);
  if (old && old->staticInputs_ == staticInputs_) {
    staticLayer_ = old->staticLayer_;
    return;
  }
  // The image is left unfilled by its constructor; the fill below covers every pixel.
  staticLayer_ = QImage(size_, options_.layerFormat);
  // The editor shows a base colour where the backdrop leaves the frame open.
  staticLayer_.fill(!options_.editorLook        ? QColor(Qt::black)
                    : layout_.media.empty() ? argb(layout_.color)
                                            : argb(0xFF172B40));
  QPainter painter(&staticLayer_);
  // A missing backdrop draws nothing and leaves the fill colour.
  drawFittedImage(painter, backdrop, QRectF(QPointF(0, 0), size_), ImageFit::Cover);
  for (const LayoutPanel& panel : staticInputs_.panels) paintPanel(painter, panel, maker.pixels(panel.rect), unit_);
  const double border = staticInputs_.frameBorder;
  // Slots are painted over the backdrop in the layout colour, so a video that is not shown yet
  // leaves that colour; a border adds its ring inside the slot's edge.
  for (const Rect& slot : layout_.media) {
    const QRectF box = maker.pixels(slot);
    painter.fillRect(box, argb(layout_.color));
    if (border <= 0) continue;
    QPainterPath rim;
    rim.addRect(box);
    rim.addRect(box.adjusted(border, border, -border, -border));  // odd-even fill: the ring between them
    painter.fillPath(rim, argb(kFrameBorderColor));
  }
}

// Photos, scaled and cropped once for every slot they can show in.
void ScenePainter::makePhotos(const Maker& maker) {
  const ScenePainter* const old = maker.old;
  const Scene& s = scene_;
  const double border = frameBorderOf(s, options_);
  for (size_t i = 0; i < layout_.media.size(); ++i) {
    // One rectangle per slot, with or without a photo, so mediaRects_ indexes match the layout's
    // slots.
    const QRectF rect = maker.pixels(layout_.media[i]).adjusted(border, border, -border, -border);
    mediaRects_.push_back(rect);
    std::vector<const Clip*> candidates;
    // Two-frame designs show the left frame in slot 0 and the right one in every other slot.
    // Otherwise every clip is prepared for every slot, since which clip a slot shows is only known
    // at paint time; paintMedia finds it by slot, picture and clip.
    if (s.hasTwoFrames()) {
      const std::optional<Clip>& frameClip = i == 0 ? s.leftFrame : s.rightFrame;
      if (frameClip) candidates.push_back(&*frameClip);
    } else {
      for (const Clip& clip : s.clips) candidates.push_back(&clip);
    }
    for (const Clip* clip : candidates) {
      if (clip->video) continue;
      const QImage image = maker.image(clip->path);
      if (image.isNull()) continue;
      const ImageFit fit = clip->fillFrame.value_or(s.fillMedia) ? ImageFit::Cover : ImageFit::Contain;
      Photo photo{static_cast<int>(i), *clip, image.cacheKey(), rect, fit, {}};
      // A photo is taken over only when slot, picture, rectangle, fit and clip all match.
      const auto same = old ? std::find_if(old->photos_.begin(), old->photos_.end(), [&](const Photo& o) {
        return o.slot == photo.slot && o.imageKey == photo.imageKey && o.rect == rect && o.fit == fit && o.clip == *clip;
      }) : photos_.end();
      if (old && same != old->photos_.end()) {
        photo.placed = same->placed;
      } else {
        const std::optional<Rect> crop = options_.cropPhotos ? std::optional<Rect>(clip->crop) : std::nullopt;
        photo.placed = maker.fitted(image, rect, fit, crop);
      }
      photos_.push_back(std::move(photo));
    }
    if (options_.showUnavailablePhotos) {
      // One text per slot is pushed while this option holds, so index i still matches the earlier
      // painter's slot i.
      if (old && i < old->unavailable_.size() && old->mediaRects_[i] == rect) {
        unavailable_.push_back(old->unavailable_[i]);
        continue;
      }
      StudioTextStyle style;
      TextBlockOptions o;
      o.fit = TextFit::ScaleDown;
      o.center = true;
      unavailable_.push_back(TextBlock::make(QString(render_sentences::kImageUnavailable), style, rect, o));
    }
  }
}

void ScenePainter::makeFrontPanels(const Maker& maker) {
  for (const LayoutPanel& panel : layout_.panels)
    if (panel.foreground) frontInputs_.push_back(panel);
  // The foreground panels are compared as one list; any change redraws all of them.
  if (maker.old && maker.old->frontInputs_ == frontInputs_) {
    frontPanels_ = maker.old->frontPanels_;
    return;
  }
  const double u = unit_;
  for (const LayoutPanel& panel : frontInputs_) {
    const QRectF rect = maker.pixels(panel.rect);
    frontPanels_.push_back(
        maker.rasterise(rect.adjusted(-1, -1, 1, 1), [&](QPainter& painter) { paintPanel(painter, panel, rect, u); }));
  }
}

// One card and fitted text for every message the headline can show.
void ScenePainter::makeHeadlines(const Maker& maker) {
  const ScenePainter* const old = maker.old;
  const Scene& s = scene_;
  const ThemeLayout& layout = layout_;
  const TextSettings headlineSettings = s.textStyleOrDefault(QStringLiteral("headline"));
  const StudioTextStyle headlineStyle = studioTextStyle(headlineSettings, argb(layout.titleTextColor));
  const double inset = layout.headlineInset * unit_;
  const bool rotating = s.rotatingHeadlines();
  // A single headline uses a period of 3 for its animation.
  headlinePeriod_ = rotating ? s.headlineInterval() : 3;
  const QStringList messages = rotating ? s.headlineMessages() : QStringList{s.headline};
  for (const QString& message : messages) {
    Headline h;
    const HeadlineCard card = headlineCardFor(s, message, unit_);
    h.inputs = {message, maker.pixels(card.rect), headlineSettings, layout.titleTextColor, inset, layout.center};
    h.card = h.inputs.card;
    // An earlier painter's text is reused when message, card rectangle, style, colour, inset and
    // centring are all equal.
    const auto same = old ? std::find_if(old->headlines_.begin(), old->headlines_.end(),
                                         [&](const auto& entry) { return entry.second.inputs == h.inputs; })
                          : headlines_.end();
    if (old && same != old->headlines_.end()) {
      h.text = same->second.text;
    } else {
      QRectF box = h.card.adjusted(inset, inset, -inset, -inset);
      // The frame is whole pixels high, the card a fraction of it: a card made to hold its lines keeps
      // room for them, or they would shrink and might rewrap.
      if (card.linesHeight && box.height() < *card.linesHeight) {
        // Example: a 100 px card with a 10 px inset leaves an 80 px box; with linesHeight 84 the
        // box becomes 84 px centred on the card, 2 px into the inset on each side.
        box.setHeight(*card.linesHeight);
        box.moveCenter(h.card.center());
      }
      h.text = TextBlock::make(message, headlineStyle, box, maker.textOptions(layout.center, 6, headlineSettings.animation));
    }
    headlines_.emplace_back(message, std::move(h));
  }
  cardColor_ = argb(layout.color);
  // A transparent title gets alpha 0, which makes paintOverStatic skip the card fill and paint
  // only the text.
  cardColor_.setAlphaF(layout.transparentTitle ? 0 : 0.85);
  titleArea_ = maker.pixels(layout.title);
}

void ScenePainter::makeFields(const Maker& maker) {
  const ScenePainter* const old = maker.old;
  const Scene& s = scene_;
  const std::optional<QString>& sample = layout_.sampleAdvertisement;
  for (size_t i = 0; i < layout_.fields.size(); ++i) {
    const LayoutField& field = layout_.fields[i];
    const QRectF rect = maker.pixels(field.rect);
    // Only the sponsor fields can show a picture: the right sponsor from its content path, the
    // other from the advertisement path, else the theme's sample stretched over the field.
    const bool sponsor = field.key == QLatin1String("sponsor") || field.key == QLatin1String("sponsorRight");
    const std::optional<QString> path = field.key == QLatin1String("sponsorRight")
                                            ? std::optional<QString>(contentValue(s, content_keys::sponsorRightPath()))
                                            : s.advertisementPath;
    FieldInputs in;
    in.field = field;
    QImage picture;
    if (sponsor && isSet(path)) {
      picture = maker.image(*path);
      in.fit = ImageFit::Contain;
    } else if (sponsor && sample) {
      picture = maker.image(assetImageKey(*sample));
      in.fit = ImageFit::Fill;
    } else {
      const QString* value = s.content.find(field.key);
      in.text = value ? *value : field.defaultText;
      in.settings = s.textStyleOrDefault(field.key);
    }
    // A path whose picture is missing gives key 0, and fitted returns nothing for a null picture,
    // so that field stays empty with no text.
    in.image = picture.isNull() ? 0 : picture.cacheKey();
    const bool image = sponsor && (isSet(path) || sample);
    // Reuse is by position, so it holds only while the layout's fields keep their order.
    // fieldImages_, fieldTexts_ and fieldInputs_ always get one entry per field, keeping their
    // indexes aligned.
    if (old && i < old->fieldInputs_.size() && old->fieldInputs_[i] == in) {
      fieldImages_.push_back(old->fieldImages_[i]);
      fieldTexts_.push_back(old->fieldTexts_[i]);
    } else if (image) {
      fieldImages_.push_back(maker.fitted(picture, rect, in.fit));
      fieldTexts_.emplace_back();
    } else {
      fieldImages_.emplace_back();
      fieldTexts_.push_back(TextBlock::make(in.text, studioTextStyle(in.settings, argb(field.color)), rect,
                                            maker.textOptions(true, 3, in.settings.animation)));
    }
    fieldInputs_.push_back(std::move(in));
  }
}

void ScenePainter::makeTicker(const Maker& maker) {
  // Without a band no ticker is made and tickerBand_ stays empty, which paintOverStatic checks.
  if (!(layout_.ticker.w > 0 && layout_.ticker.h > 0)) return;
  tickerBand_ = maker.pixels(layout_.ticker);
  tickerColor_ = argb(layout_.tickerColor);
  tickerInputs_ = {scene_.ticker, scene_.textStyleOrDefault(QStringLiteral("ticker")), layout_.tickerTextColor, tickerBand_};
  if (maker.old && maker.old->tickerInputs_ == tickerInputs_) {
    ticker_ = maker.old->ticker_;
    return;
  }
  StudioTextStyle style = studioTextStyle(tickerInputs_.settings, argb(layout_.tickerTextColor));
  if (options_.tickerRule == TickerCrawl::Rule::Screen) style.size *= options_.tickerTextScale;
  // The canvas rule measures in frame units; the screen rule measures in pixels.
  ticker_ = TickerCrawl::make(scene_.ticker, style, tickerBand_,
                              options_.tickerRule == TickerCrawl::Rule::Canvas ? unit_ : 1.0, options_.tickerRule,
                              options_.layerFormat);
}

void ScenePainter::makeLogo(const Maker& maker) {
  const Scene& s = scene_;
  if (!s.showLogo) return;
  const QRectF rect = maker.pixels(s.logoDisplayRect());
  const QImage image = isSet(s.logoPath) ? maker.image(*s.logoPath) : QImage();
  // The last flag tells the built-in logo from a set path whose picture is missing, since both
  // have key 0.
  logoInputs_ = {rect, image.isNull() ? 0 : image.cacheKey(), !isSet(s.logoPath)};
  if (maker.old && maker.old->logoInputs_ == logoInputs_) {
    logo_ = maker.old->logo_;
  } else if (isSet(s.logoPath)) {
    logo_ = maker.fitted(image, rect, ImageFit::Contain);
  } else {
    logo_ = maker.rasterise(rect, [&](QPainter& painter) {
      // VantrelLogo::paint is given only a size, so the origin is moved to the rectangle's corner
      // first.
      painter.translate(rect.topLeft());
      VantrelLogo::paint(painter, rect.size());
    });
  }
}

void ScenePainter::makeReporter(const Maker& maker) {
  const Scene& s = scene_;
  // Nothing is made when the photo is hidden or has no path; reporter_ then stays empty.
  if (!s.showReporterPhoto || !isSet(s.reporterPath)) return;
  const QRectF rect = maker.pixels(s.reporterDisplayRect());
  const QImage image = maker.image(*s.reporterPath);
  const double radius = options_.reporterCornerRadius * unit_;
  reporterInputs_ = {rect, image.isNull() ? 0 : image.cacheKey(), false};
  if (maker.old && maker.old->reporterInputs_ == reporterInputs_) {
    reporter_ = maker.old->reporter_;
  } else if (!image.isNull() && options_.editorLook) {
    // A white card with a shadow, the photo clipped to its corners and a light border over it.
    const double w = rect.width();
    const double corner = 0.16 * w;
    // The area is widened by 10% of the width on the sides and top and 15% below, room for the
    // shadow moved down by 4%. Example: w = 100 gives a corner of 16, a 4 px shadow offset, a 10
    // px blur and a 2.5 px border.
    reporter_ = maker.rasterise(rect.adjusted(-0.1 * w, -0.1 * w, 0.1 * w, 0.15 * w), [&](QPainter& painter) {
      paintSoftShadow(painter, rect, corner, QColor(0, 0, 0, 64), QPointF(0, 0.04 * w), 0.1 * w);
      painter.setRenderHint(QPainter::Antialiasing);
      QPainterPath rounded;
      rounded.addRoundedRect(rect, corner, corner);
      painter.fillPath(rounded, Qt::white);
      painter.save();
      painter.setClipPath(rounded);
      drawFittedImage(painter, image, rect, ImageFit::Cover);
      painter.restore();
      const double border = 0.025 * w;
      painter.setPen(QPen(QColor(255, 255, 255, 217), border));
      painter.setBrush(Qt::NoBrush);
      const QRectF inner = rect.adjusted(border / 2, border / 2, -border / 2, -border / 2);
      painter.drawRoundedRect(inner, corner - border / 2, corner - border / 2);
    });
  } else if (!image.isNull()) {
    reporter_ = maker.rasterise(rect, [&](QPainter& painter) {
      // The radius comes from the options in frame units; zero leaves square corners and no clip.
      if (radius > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(rect, radius, radius);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(rounded);
      }
      drawFittedImage(painter, image, rect, ImageFit::Cover);
    });
  }
}

void ScenePainter::makeLabels(const Maker& maker) {
  const ScenePainter* const old = maker.old;
  for (const LabelBox& box : scene_.overlays()) {
    Label label;
    const bool reporterName = box.key == QLatin1String("reporterName");
    label.inputs = {box, scene_.textStyleOrDefault(box.key), contentValue(scene_, box.key),
                    reporterName ? scene_.reporterNameScale() : 1.0};
    label.box = maker.pixels(box.rect);
    const auto same = old ? std::find_if(old->labels_.begin(), old->labels_.end(),
                                         [&](const Label& o) { return o.inputs == label.inputs; })
                          : labels_.end();
    // Taken over only when box, style, text and scale are all equal.
    if (old && same != old->labels_.end()) {
      label.text = same->text;
      label.picture = same->picture;
    } else if (options_.editorLook) {
      const LabelInputs& in = label.inputs;
      const QRectF area = label.box.adjusted(-4, -4, 4, 5);  // room for the shadow
      label.picture = maker.rasterise(area, [&](QPainter& painter) {
        if (box.key == content_keys::newsBadge())
          paintNewsBadge(painter, label.box, in.text, in.settings);
        else
          paintNameBox(painter, label.box, in.text, in.settings, in.scale, reporterName);
      });
    } else {
      const TextSettings& settings = label.inputs.settings;
      const StudioTextStyle style = studioTextStyle(settings, Qt::white);
      TextBlockOptions o = maker.textOptions(true, 3, settings.animation);
      // Unless labels are studio text, they are fitted at their own pixel size, never larger, with
      // no frame scaling and no animation.
      if (!options_.labelsAsStudioText) {
        o.fit = TextFit::ScaleDown;
        o.scale = 1;
        o.animation = QStringLiteral("None");
      }
      label.text = TextBlock::make(label.inputs.text, style, label.box, o);
    }
    labels_.push_back(std::move(label));
  }
}

void ScenePainter::makeWatermark(const Maker& maker) {
  const Scene& s = scene_;
  // Only the exact content value "true" enables it.
  if (contentValue(s, QStringLiteral("watermarkEnabled")) != QLatin1String("true")) return;
  WatermarkInputs& in = watermarkInputs_;
  in.rect = maker.pixels(s.elementRect(QStringLiteral("watermark"), Rect{0.2, 0.4, 0.6, 0.2}));
  // Opacity is applied when painting, not in the picture, so it stays outside the compared inputs.
  watermarkOpacity_ = s.watermarkOpacity();
  in.isImage = contentValue(s, content_keys::watermarkType()) == QLatin1String("image");
  QImage picture;
  if (in.isImage) {
    const QString path = contentValue(s, content_keys::watermarkImage());
    if (!path.isEmpty()) picture = maker.image(path);
    in.image = picture.isNull() ? 0 : picture.cacheKey();
  } else {
    in.text = contentValue(s, content_keys::watermarkText());
  }
  const QRectF rect = in.rect;
  if (maker.old && maker.old->watermarkInputs_ == in) {
    watermark_ = maker.old->watermark_;
  } else if (in.isImage) {
    watermark_ = maker.fitted(picture, rect, ImageFit::Contain);
  } else {
    StudioTextStyle style;
    // A fixed 24-unit bold style, scaled by the frame unit through textOptions, with no animation.
    style.size = 24;
    style.weight = 700;
    TextBlockOptions o = maker.textOptions(true, 3, QStringLiteral("None"));
    o.fit = options_.watermarkFit;
    // On one line, a text with line breaks shows its first line only.
    const QString shown = o.fit == TextFit::ScaleDown ? in.text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0)
                                                      : in.text;
    const TextBlock text = TextBlock::make(shown, style, rect, o);
    // An empty text makes no picture, and watermark_ stays empty.
    if (!text.isEmpty()) watermark_ = maker.rasterise(rect, [&](QPainter& painter) { text.paint(painter, 0); });
  }
}

// Returns what a fitted slot picture must have been made for: frame size, the slot's bordered
// rectangle, fit, crop and layer format. Players get it through setFitting, and paintMedia
// compares it to decide whether a fitted picture may be blitted. Videos always carry their crop,
// photos only when the options crop photos. A slot out of range gives a default fitting.
SlotFitting ScenePainter::fitting(int slot, const Clip& clip) const {
  if (slot < 0 || slot >= static_cast<int>(mediaRects_.size())) return {};
  const ImageFit fit = clip.fillFrame.value_or(scene_.fillMedia) ? ImageFit::Cover : ImageFit::Contain;
  const bool crop = clip.video || options_.cropPhotos;
  return {size_, mediaRects_[slot], fit, crop ? std::optional<Rect>(clip.crop) : std::nullopt, options_.layerFormat};
}

// Needs no painter. Unlike fitting, the slot rectangle is not inset by a frame border, the crop is
// always passed and the format keeps its default.
SlotFitting ScenePainter::videoFitting(const Scene& scene, QSize size, int slot, const Clip& clip) {
  const std::vector<Rect> media = scene.layout().media;
  if (slot < 0 || slot >= static_cast<int>(media.size())) return {};
  const QSize frame = size.expandedTo(QSize(1, 1));
  const ImageFit fit = clip.fillFrame.value_or(scene.fillMedia) ? ImageFit::Cover : ImageFit::Contain;
  return {frame, framePixels(media[slot], frame), fit, clip.crop};
}

// For each slot, the first case that applies: a fitted picture whose fitting still matches is
// blitted; a missing picture shows the unavailable text for a photo and nothing for a video; a
// prepared photo found by slot, picture and clip is blitted; anything else is scaled while
// painting. Example: a frame fitted for a 1280 px painter, shown by a 1920 px one, no longer
// matches and is scaled here.
void ScenePainter::paintMedia(QPainter& painter, const SlotPictures& slots) const {
  for (size_t i = 0; i < mediaRects_.size() && i < slots.size(); ++i) {
    const std::optional<SlotPicture>& slot = slots[i];
    if (!slot || !slot->clip) continue;
    const Clip& clip = *slot->clip;
    if (slot->fitted && slot->fitted->fitting == fitting(static_cast<int>(i), clip)) {
      const PlacedImage& placed = slot->fitted->placed;
      if (!placed.isNull()) painter.drawImage(placed.pos, placed.image);
      continue;
    }
    if (slot->image.isNull()) {
      if (!clip.video && i < unavailable_.size()) unavailable_[i].paint(painter, 0);
      continue;
    }
    const qint64 key = slot->image.cacheKey();
    const auto cached = std::find_if(photos_.begin(), photos_.end(), [&](const Photo& photo) {
      return photo.slot == static_cast<int>(i) && photo.imageKey == key && photo.clip == clip;
    });
    if (cached != photos_.end()) {
      if (!cached->placed.isNull()) painter.drawImage(cached->placed.pos, cached->placed.image);
      continue;
    }
    // A video frame nobody scaled yet, or a picture made after the part was prepared: drawn as it comes.
    const SlotFitting f = fitting(static_cast<int>(i), clip);
    drawFittedImage(painter, slot->image, f.rect, f.fit, f.crop);
  }
}

namespace {

// The message is part of the id, so each rotating message has its own clock, apart from field
// keys.
QString headlineId(const QString& message) { return QStringLiteral("headline\n") + message; }

// The phase of a text: from its own clock on a screen that keeps them, else from the frame time.
double textPhase(const FrameTimes& times, const QString& id, double t, double period) {
  // A screen with clocks gets the phase from the text's own clock; otherwise it follows from the
  // time and period.
  return times.clocks ? times.clocks->phase(id, times.animation) : animationPhase(t, period);
}

}  // namespace

const ScenePainter::Headline* ScenePainter::headlineAt(double tick) const {
  if (headlines_.empty()) return nullptr;
  // Scene::headlineIndexAt picks the message for the tick; a single headline is always index 0.
  return &headlines_[size_t(Scene::headlineIndexAt(tick, headlinePeriod_, qsizetype(headlines_.size())))].second;
}

QRectF ScenePainter::headlineCard(double headlineTick) const {
  const Headline* headline = headlineAt(headlineTick);
  return headline ? headline->card : QRectF();
}

// The ids, animations and periods the screen's clocks keep: the current headline, fields that have
// text, and labels except in the editor, whose labels are fixed pictures.
std::vector<AnimatedText> ScenePainter::animatedTexts(double headlineTick) const {
  std::vector<AnimatedText> texts;
  if (const Headline* headline = headlineAt(headlineTick))
    texts.push_back({headlineId(headline->inputs.message), headline->inputs.settings.animation, headlinePeriod_});
  for (size_t i = 0; i < fieldTexts_.size(); ++i)
    if (!fieldTexts_[i].isEmpty()) texts.push_back({fieldInputs_[i].field.key, fieldInputs_[i].settings.animation, 3});
  if (!options_.editorLook)
    for (const Label& label : labels_) texts.push_back({label.inputs.box.key, label.inputs.settings.animation, 3});
  return texts;
}

void ScenePainter::paintLabels(QPainter& painter, const FrameTimes& times) const {
  const QColor fill = argb(0xE611233D);
  for (const Label& label : labels_) {
    if (options_.editorLook) {
      if (!label.picture.isNull()) painter.drawImage(label.picture.pos, label.picture.image);
      continue;
    }
    // Outside the editor a label is a dark box with its text over it, filled again every frame.
    painter.fillRect(label.box, fill);
    label.text.paint(painter, textPhase(times, label.inputs.box.key, times.animation, 3));
  }
}

void ScenePainter::paintOverStatic(QPainter& painter, const SlotPictures& slots, const FrameTimes& times) const {
  const double t = times.animation;
  // The stacking order: slots, front panels, the headline, fields, the ticker, the raised part of
  // the headline, the logo, labels and reporter in the order the options give, and the watermark
  // last.
  paintMedia(painter, slots);
  for (const PlacedImage& panel : frontPanels_)
    if (!panel.isNull()) painter.drawImage(panel.pos, panel.image);

  // The messages in turn, as the part's own rule picks them; by their place, so that a frame parses nothing.
  const Headline* headline = headlineAt(times.headline);
  const auto drawHeadline = [&] {
    if (cardColor_.alpha() > 0 && options_.editorLook) {
      painter.save();
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(cardColor_);
      painter.drawRoundedRect(headline->card, 8 * unit_, 8 * unit_);
      painter.restore();
    } else if (cardColor_.alpha() > 0) {
      painter.fillRect(headline->card, cardColor_);
    }
    headline->text.paint(painter,
                         textPhase(times, headlineId(headline->inputs.message), times.headlineAnimation, headlinePeriod_));
  };
  // A card that has grown above its title area reaches under the theme's advertisement fields: that
  // part is painted after them, so they never cover the headline's first line.
  const int grownTo = headline ? static_cast<int>(std::round(titleArea_.top())) : 0;
  const QRect grown = headline && headline->card.top() < grownTo
                          ? QRect(QPoint(0, 0), size_).intersected(QRect(0, 0, size_.width(), grownTo))
                          : QRect();
  const auto drawHeadlineWithin = [&](const QRegion& clip) {
    painter.save();
    painter.setClipRegion(clip, Qt::IntersectClip);
    drawHeadline();
    painter.restore();
  };
  if (headline && grown.isEmpty()) {
    drawHeadline();
  } else if (headline) {
    drawHeadlineWithin(QRegion(QRect(QPoint(0, 0), size_)).subtracted(grown));
  }

  for (size_t i = 0; i < fieldTexts_.size(); ++i) {
    if (!fieldImages_[i].isNull()) painter.drawImage(fieldImages_[i].pos, fieldImages_[i].image);
    fieldTexts_[i].paint(painter, textPhase(times, fieldInputs_[i].field.key, t, 3));
  }

  if (!tickerBand_.isEmpty()) {
    painter.fillRect(tickerBand_, tickerColor_);
    // With clocks the ticker keeps its own time; otherwise it follows the frame time.
    ticker_.paintAt(painter, times.clocks ? times.clocks->tickerTime(t) : t);
  }
  if (!grown.isEmpty()) drawHeadlineWithin(QRegion(grown));

  if (!logo_.isNull()) painter.drawImage(logo_.pos, logo_.image);
  if (!options_.labelsAboveReporter) paintLabels(painter, times);
  if (!reporter_.isNull()) painter.drawImage(reporter_.pos, reporter_.image);
  if (options_.labelsAboveReporter) paintLabels(painter, times);

  if (!watermark_.isNull()) {
    painter.save();
    // Multiplied, so an opacity the caller already set still applies.
    painter.setOpacity(painter.opacity() * watermarkOpacity_);
    painter.drawImage(watermark_.pos, watermark_.image);
    painter.restore();
  }
}

void ScenePainter::paint(QPainter& painter, const SlotPictures& slots, double t) const {
  // Every time of the frame is taken from t.
  paint(painter, slots, FrameTimes{t, t, t});
}

void ScenePainter::paint(QPainter& painter, const SlotPictures& slots, const FrameTimes& times) const {
  // The static layer covers the whole frame, so nothing under it needs clearing; the painter's
  // transform still applies.
  painter.drawImage(QPoint(0, 0), staticLayer_);
  paintOverStatic(painter, slots, times);
}

void ScenePainter::paintFrame(QImage& target, const SlotPictures& slots, double t) const {
  // In the format of the backdrop it starts from, copied byte for byte.
  if (target.size() != size_ || target.format() != staticLayer_.format()) target = largeImage(size_, staticLayer_.format());
  // A target reused across frames saves an allocation per frame; the backdrop is copied and only
  // the layers above it are painted.
  std::memcpy(target.bits(), staticLayer_.constBits(), static_cast<size_t>(staticLayer_.sizeInBytes()));
  QPainter painter(&target);
  paintOverStatic(painter, slots, FrameTimes{t, t, t});
}

}  // namespace vantrel
