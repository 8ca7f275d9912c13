/*
 * Does the trim and crop page's arithmetic on plain numbers. opening turns a saved clip into
 * starting control values, crop turns control values back into a crop of fractions, and result
 * builds the clip the page closes with. The rest are small checks and labels the page uses while
 * the handles move. Nothing here keeps state.
 */
#include "app/media/video_edit.h"

#include <algorithm>
#include <cmath>

#include "app/render/image_crop.h"

namespace vantrel::video_edit {
namespace {

// A clamp where the lower bound wins when the bounds cross.
double within(double value, double lo, double hi) { return std::max(lo, std::min(value, hi)); }

double offsetFor(double position, double size) {
  // A crop about as wide as the picture has no room to move, so it sits in the middle. Otherwise
  // the position is a share of the free room: x 0.25 with width 0.5 gives 0.25 / 0.5 = 0.5.
  if (size >= 0.999) return 0.5;
  return within(position / (1 - size), 0, 1);
}

}  // namespace

std::optional<Start> opening(const Clip& clip, std::optional<double> pageAspect, double duration, double videoAspect) {
  // !(duration > 0) also turns away NaN.
  if (!(duration > 0) || !std::isfinite(duration)) return std::nullopt;
  const double trim = std::isfinite(clip.trimStart) ? clip.trimStart : 0;
  const double used = std::isfinite(clip.seconds) ? clip.seconds : 0;
  Start s;
  // The start leaves room for the shortest range, and the end lies at least 0.1 s after the start;
  // if that lower bound passes the duration, the clip can't open. Example: duration 0.05 gives
  // start 0 and end within(0, 0.1, 0.05) = 0.1 > 0.05, so none. Duration 10 with trim 9.9 and 5 s
  // gives start 9.8 and end 10.
  s.start = within(trim, 0, std::max(0.0, duration - shortestRange));
  s.end = within(s.start + used, s.start + 0.1, duration);
  if (s.end > duration) return std::nullopt;

  const double v = videoAspect > 0 && std::isfinite(videoAspect) ? videoAspect : 1;
  const Rect given = clip.visibleCrop();
  const double aspect = pageAspect ? *pageAspect : given.w * v / given.h;
  s.cropAspect = aspect;
  // Example: V 16:9 and a crop 0.5 wide and 0.5 high, with no page aspect, give aspect V and zoom
  // V / (0.5 V) = 2. The zoom is clamped to 1..maxZoom.
  s.zoom = within(std::min(aspect, v) / (given.w * v), 1, maxZoom);
  s.offset = QPointF(offsetFor(given.x, given.w), offsetFor(given.y, given.h));
  return s;
}

Rect crop(double videoAspect, std::optional<double> cropAspect, double zoom, QPointF offset) {
  const double v = videoAspect > 0 && std::isfinite(videoAspect) ? videoAspect : 1;
  // The geometry works on a picture V wide and 1 high; x and width are divided by V to make
  // fractions again.
  const QRectF r = cropSourceRect(QSizeF(v, 1), offset, cropAspect.value_or(v), zoom);
  return Rect{r.left() / v, r.top(), r.width() / v, r.height()};
}

QString stamp(double seconds) {
  // Negative, NaN and infinite times show as 0:00, and partial seconds are dropped.
  const long whole = std::isfinite(seconds) && seconds > 0 ? long(std::floor(seconds)) : 0;
  return QString::number(whole / 60) + QStringLiteral(":") + QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString trimLabel(double start, double end) {
  return QStringLiteral("Trim: ") + stamp(start) + QStringLiteral(" – ") + stamp(end) + QStringLiteral(" · ") +
         QString::number(end - start, 'f', 1) + QStringLiteral(" sec");
}

// A video shorter than 0.2 s needs only its whole length; a 0.15 s video needs 0.15 s.
bool rangeAllowed(double duration, double start, double end) {
  // A hair of tolerance: 0.2 s ranges are built from sums of doubles.
  return end - start >= std::min(duration, shortestRange) - 1e-9;
}

double steppedTime(double seconds, int tenths) {
  if (tenths == 0) return seconds;
  // A time within a hundredth of a millisecond of a tenth (4.999999) counts as that tenth.
  const double scaled = seconds * 10;
  // Examples: 4.93 stepped right gives floor(49.3) + 1 = 50, so 5.0; stepped left it gives
  // ceil(49.3) - 1 = 49, so 4.9. 4.999999 stepped right counts as 5.0 and gives 5.1.
  const double from = tenths > 0 ? std::floor(scaled + 1e-4) : std::ceil(scaled - 1e-4);
  return (from + tenths) / 10;
}

bool sameAspect(std::optional<double> chip, std::optional<double> crop) {
  if (!chip || !crop) return !chip && !crop;
  return std::abs(*chip - *crop) < 0.001;
}

Clip result(const Clip& given, std::optional<double> pageAspect, double start, double end, const Rect& crop) {
  Clip clip;
  clip.path = given.path;
  clip.name = given.name;
  clip.video = true;
  // Whole milliseconds, as the player plays them: two whole tenths give a whole tenth, not 3.9999999999999996.
  clip.seconds = std::round((end - start) * 1000) / 1000;
  clip.trimStart = start;
  const bool whole = crop.w >= 0.999 && crop.h >= 0.999;
  // The clip's own fill setting survives only when no page aspect applies and the crop is the
  // whole picture; any other crop, or a page aspect, makes it fill the frame.
  clip.fillFrame = !pageAspect && whole ? given.fillFrame : std::optional<bool>(true);
  clip.compatibilityPreview = given.compatibilityPreview;
  clip.crop = crop;
  return clip;
}

}  // namespace vantrel::video_edit
