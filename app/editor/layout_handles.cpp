/*
 * Implements the arrange rules on fractional rectangles and the pointer gesture that drives them.
 * press picks a gesture: a corner handle of the selected element first, then the topmost element
 * under the pointer. moveTo turns pixel deltas into frame fractions once the pointer has travelled
 * 3 pixels, then calls move or resize. release either ends the drag or selects on a tap.
 * Rectangles are never written back here: results leave through onChanged, return through rects,
 * and paint draws the selection from that same list.
 */
#include "app/editor/layout_handles.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vantrel {

// With lo 0 and hi -0.2 (a box wider than the frame), min gives at most -0.2 and max then gives 0.
double clampLowWins(double value, double lo, double hi) { return std::max(lo, std::min(value, hi)); }

namespace arrange {
namespace {
bool finite(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}
std::optional<Rect> usable(const Rect& r) {
  if (!finite(r) || r.w <= 0 || r.h <= 0) return std::nullopt;
  return r;
}
}  // namespace

std::optional<Rect> move(const Rect& r, double e, double f) {
  if (!finite(r) || !std::isfinite(e) || !std::isfinite(f)) return std::nullopt;
  // Clamping keeps the box inside: for x 0.7, w 0.4 and e 0.1 the limit 1 - 0.4 = 0.6 gives x 0.6.
  double x = clampLowWins(r.x + e, 0, 1 - r.w);
  double y = clampLowWins(r.y + f, 0, 1 - r.h);
  // The snap runs after the clamp and still lands in the frame when w is at most 1; for w 0.2 and
  // x 0.39 the centre 0.49 is within kSnap of 0.5, so x becomes 0.4.
  if (std::abs(x + r.w / 2 - 0.5) < kSnap) x = 0.5 - r.w / 2;
  if (std::abs(y + r.h / 2 - 0.5) < kSnap) y = 0.5 - r.h / 2;
  return usable({x, y, r.w, r.h});
}

std::optional<Rect> resize(const Rect& r, int corner, double e, double f) {
  if (!finite(r) || !std::isfinite(e) || !std::isfinite(f) || corner < 0 || corner > 3) return std::nullopt;
  // Each axis is handled alone: a right or bottom pull changes only the size, while a left or top
  // pull moves the near edge and takes the size from the fixed far edge.
  const bool right = corner == 1 || corner == 3;
  const bool bottom = corner == 2 || corner == 3;
  Rect out = r;
  if (right) {
    // Without this check the clamp bounds kMinWidth and 1 - r.x would cross.
    if (1 - r.x < kMinWidth) return std::nullopt;
    out.w = std::clamp(r.w + e, kMinWidth, 1 - r.x);
  } else {
    if (r.x + r.w - kMinWidth < 0) return std::nullopt;
    // For x 0.2, w 0.3: e -0.3 clamps x to 0 and gives w 0.5; e 0.28 clamps x to 0.46 and gives w
    // 0.04.
    out.x = std::clamp(r.x + e, 0.0, r.x + r.w - kMinWidth);
    out.w = r.x + r.w - out.x;
  }
  if (bottom) {
    if (1 - r.y < kMinHeight) return std::nullopt;
    out.h = std::clamp(r.h + f, kMinHeight, 1 - r.y);
  } else {
    if (r.y + r.h - kMinHeight < 0) return std::nullopt;
    out.y = std::clamp(r.y + f, 0.0, r.y + r.h - kMinHeight);
    out.h = r.y + r.h - out.y;
  }
  return usable(out);
}

std::optional<Rect> adjust(const Rect& r, double dx, double dy, double factor) {
  if (!finite(r) || !std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(factor)) return std::nullopt;
  const double w = clampLowWins(r.w * factor, kMinWidth, 1);
  const double h = clampLowWins(r.h * factor, kMinHeight, 1);
  // Shifting by half the size change keeps the centre: for x 0.4, w 0.2 and factor 2, w becomes
  // 0.4 and x becomes 0.3, so the centre stays at 0.5.
  const double x = clampLowWins(r.x + dx + (r.w - w) / 2, 0, 1 - w);
  const double y = clampLowWins(r.y + dy + (r.h - h) / 2, 0, 1 - h);
  return usable({x, y, w, h});
}

QPointF handleTopLeft(const Rect& r, int corner, QSizeF size) {
  const double x = (corner == 1 || corner == 3) ? r.x + r.w : r.x;
  const double y = (corner == 2 || corner == 3) ? r.y + r.h : r.y;
  // The 12-pixel offset centres the 24-pixel area on the corner; max with 0 keeps the upper bound
  // valid in boxes under 24 pixels.
  return {clampLowWins(x * size.width() - 12, 0, std::max(0.0, size.width() - 24)),
          clampLowWins(y * size.height() - 12, 0, std::max(0.0, size.height() - 24))};
}
}  // namespace arrange

const Rect* LayoutHandles::rectOf(const QString& key) const {
  // Linear search; with duplicate keys the first entry wins.
  for (const auto& [k, r] : rects)
    if (k == key) return &r;
  return nullptr;
}

void LayoutHandles::selectElement(const QString& key) {
  if (!rectOf(key)) return;
  selected = key;
  if (onSelect) onSelect(key);
}

void LayoutHandles::adjust(double dx, double dy, double factor) {
  if (!selected) return;
  const Rect* r = rectOf(*selected);
  if (!r) return;
  if (const auto next = arrange::adjust(*r, dx, dy, factor); next && onChanged) onChanged(*selected, *next);
}

void LayoutHandles::start(const QString& key) {
  selected = key;
  dragging = true;
  if (onSelect) onSelect(key);
  if (onStart) onStart();
}

void LayoutHandles::end() {
  if (!dragging) return;
  dragging = false;
  if (onEnd) onEnd();
}

void LayoutHandles::update(const QString& key, QPointF delta, std::optional<int> corner) {
  const Rect* r = rectOf(key);
  // The size comes from the gesture that press saved, so outside a pointer gesture this returns
  // without a change.
  const QSizeF size = gesture_ ? gesture_->size : QSizeF();
  if (!r || size.width() <= 0 || size.height() <= 0) return;
  const double e = delta.x() / size.width();
  const double f = delta.y() / size.height();
  const auto next = corner ? arrange::resize(*r, *corner, e, f) : arrange::move(*r, e, f);
  if (next && onChanged) onChanged(key, *next);
}

bool LayoutHandles::press(QPointF pos, QSizeF size) {
  gesture_.reset();
  // Handles are tested before elements, so a corner lying over another element still resizes the
  // selected one.
  if (selected) {
    if (const Rect* r = rectOf(*selected)) {
      for (int c = 0; c < 4; ++c) {
        if (QRectF(arrange::handleTopLeft(*r, c, size), QSizeF(24, 24)).contains(pos)) {
          gesture_ = Gesture{*selected, c, pos, pos, size, false, std::nullopt};
          return true;
        }
      }
    }
  }
  // Searched from the end because later rectangles are drawn on top.
  for (auto it = rects.rbegin(); it != rects.rend(); ++it) {
    const Rect& r = it->second;
    if (QRectF(r.x * size.width(), r.y * size.height(), r.w * size.width(), r.h * size.height()).contains(pos)) {
      gesture_ = Gesture{it->first, std::nullopt, pos, pos, size, false, std::nullopt};
      return true;
    }
  }
  return false;
}

void LayoutHandles::moveTo(QPointF pos) {
  if (!gesture_) return;
  if (!gesture_->moved) {
    // Below 3 pixels of Manhattan travel nothing happens, so a tap stays a tap; the rectangle
    // before the drag is kept once for cancel.
    if ((pos - gesture_->origin).manhattanLength() < 3) return;
    gesture_->moved = true;
    if (const Rect* r = rectOf(gesture_->key)) gesture_->before = *r;
    start(gesture_->key);
    // start runs onSelect and onStart, which may clear the gesture.
    if (!gesture_) return;
  }
  // The delta is taken from the last position, not the origin, because each step's result comes
  // back through rects.
  const QPointF delta = pos - gesture_->last;
  gesture_->last = pos;
  update(gesture_->key, delta, gesture_->corner);
}

void LayoutHandles::release() {
  if (!gesture_) return;
  // Copied before the reset so callbacks in end see no gesture and may begin a new one.
  const Gesture g = *gesture_;
  gesture_.reset();
  if (g.moved) {
    end();
  } else if (!g.corner) {
    selected = g.key;
    if (onSelect) onSelect(g.key);
  }
}

void LayoutHandles::cancel() {
  const std::optional<Gesture> g = std::exchange(gesture_, std::nullopt);
  if (g && g->moved && g->before && onChanged) onChanged(g->key, *g->before);
  // Called even without a gesture so a drag begun through start is still ended.
  end();
}

void LayoutHandles::paint(QPainter& painter, QSizeF size) const {
  const QColor accent(0x00, 0xE5, 0xFF);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The two lines show the centre lines that move snaps to.
  if (dragging) {
    painter.fillRect(QRectF(size.width() / 2 - 0.5, 0, 1, size.height()), accent);
    painter.fillRect(QRectF(0, size.height() / 2 - 0.5, size.width(), 1), accent);
  }
  if (selected) {
    if (const Rect* r = rectOf(*selected)) {
      painter.setPen(QPen(accent, 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(QRectF(r->x * size.width(), r->y * size.height(), r->w * size.width(), r->h * size.height()));
      painter.setPen(QPen(QColor(0x19, 0x76, 0xD2), 2));
      painter.setBrush(Qt::white);
      for (int c = 0; c < 4; ++c) {
        const QPointF tl = arrange::handleTopLeft(*r, c, size);
        // The drawn handle is 12 pixels, inset by 6 in its 24-pixel touch area.
        painter.drawRoundedRect(QRectF(tl + QPointF(6, 6), QSizeF(12, 12)), 3, 3);
      }
    }
  }
  painter.restore();
}

}  // namespace vantrel
