#pragma once

#include "app/core/rect.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace vantrel {

// Clamp where the lower bound wins when the bounds cross (std::clamp is undefined then).
double clampLowWins(double value, double lo, double hi);

// The rules of arranging one element rectangle (fractions of the frame). Each answers none when the
// movement gives nothing usable (a box without area, a non-finite value, an impossible resize).
namespace arrange {
inline constexpr double kMinWidth = 0.04;
inline constexpr double kMinHeight = 0.025;
inline constexpr double kSnap = 0.015;

// A move by (e, f) fractions, kept inside the frame; the centre snaps to the frame's centre lines.
std::optional<Rect> move(const Rect& r, double e, double f);
// A pull on corner 0 (top left), 1 (top right), 2 (bottom left) or 3 (bottom right); the opposite
// corner stays. Where no size meets both the minimum and the frame, the rectangle stays as it is.
std::optional<Rect> resize(const Rect& r, int corner, double e, double f);
// A nudge by (dx, dy) and a scale by factor about the centre, kept inside the frame.
std::optional<Rect> adjust(const Rect& r, double dx, double dy, double factor);
// Top left of corner c's 24-pixel touch area in a box of `size` pixels, pushed inside at the edges.
QPointF handleTopLeft(const Rect& r, int corner, QSizeF size);
}  // namespace arrange

// The arrange layer over the editor's preview: selects elements, moves them, resizes them by their
// corners. It changes no rectangle itself; it reports new ones through onChanged and draws whatever
// rectangles it is given next. Pointer positions are in the layer's pixels.
class LayoutHandles {
 public:
  using Rects = std::vector<std::pair<QString, Rect>>;  // drawing order: later lies over earlier

  Rects rects;
  std::function<void(const QString&, const Rect&)> onChanged;
  std::function<void()> onStart;
  std::function<void()> onEnd;
  std::function<void(const QString&)> onSelect;

  // Public state.
  std::optional<QString> selected;
  bool dragging = false;

  void selectElement(const QString& key);
  void adjust(double dx, double dy = 0, double factor = 1);
  void start(const QString& key);
  void end();

  // Pointer input in a box of `size` pixels. press answers whether the layer takes the gesture;
  // taps outside every element area are left to the layers below.
  bool press(QPointF pos, QSizeF size);
  void moveTo(QPointF pos);
  void release();
  // Ends the gesture with the box back where it found it.
  void cancel();
  bool gestureActive() const { return gesture_.has_value(); }

  void paint(QPainter& painter, QSizeF size) const;

 private:
  const Rect* rectOf(const QString& key) const;
  void update(const QString& key, QPointF delta, std::optional<int> corner);

  struct Gesture {
    QString key;
    std::optional<int> corner;
    QPointF last;
    QPointF origin;
    QSizeF size;
    bool moved = false;
    std::optional<Rect> before;  // the element's rectangle when the drag began
  };
  std::optional<Gesture> gesture_;
};

}  // namespace vantrel
