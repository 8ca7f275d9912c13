#pragma once

#include <QPointF>
#include <QString>

#include <optional>
#include <utility>

#include "app/core/rect.h"
#include "app/model/project.h"

namespace vantrel {

// The trim and crop page's arithmetic, apart from its widgets. Times are seconds; the video's
// aspect V is its width over its height, and crops are fractions of the picture [x, y, w, h].
namespace video_edit {

inline constexpr double shortestRange = 0.2;  // the handles never come closer than this
inline constexpr double maxZoom = 4;

// Where the controls start for a clip of a file of `duration` seconds and aspect V; none when the
// file is too short to open (no length, or under 0.1 s).
struct Start {
  double start = 0;
  double end = 1;
  std::optional<double> cropAspect;  // none: the video's own proportions
  double zoom = 1;
  QPointF offset{0.5, 0.5};
};
std::optional<Start> opening(const Clip& clip, std::optional<double> pageAspect, double duration, double videoAspect);

// The crop the controls describe, through the one crop geometry.
Rect crop(double videoAspect, std::optional<double> cropAspect, double zoom, QPointF offset);

// "1:15" for 75.9 s: whole minutes unpadded, seconds padded to two digits.
QString stamp(double seconds);
// "Trim: 0:00 – 0:05 · 5.0 sec".
QString trimLabel(double start, double end);

// A handle drag is taken only when it leaves at least min(duration, 0.2) s between the handles.
bool rangeAllowed(double duration, double start, double end);

// A handle moved by the keyboard `tenths` tenths of a second: to whole tenths, so a time between two
// goes to the next one that way, and steps never gather the rounding of sums.
double steppedTime(double seconds, int tenths);

// Whether an aspect chip's value is the crop's proportions: both none, or within 0.001 (a crop read
// back from a project gives its proportions with a tail of digits).
bool sameAspect(std::optional<double> chip, std::optional<double> crop);

// What "Apply & Continue" closes with.
Clip result(const Clip& given, std::optional<double> pageAspect, double start, double end, const Rect& crop);

}  // namespace video_edit
}  // namespace vantrel
