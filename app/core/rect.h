#pragma once

#include "app/core/json_values.h"

namespace vantrel {

// A rectangle in fractions of the frame: x and w of its width, y and h of its height,
// origin top left. Stored in files as the list [x, y, w, h].
struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;

  double right() const { return x + w; }
  double bottom() const { return y + h; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Json rectToJson(const Rect& r) {
  return Json::array({r.x, r.y, r.w, r.h});
}

}  // namespace vantrel
