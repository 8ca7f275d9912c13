/*
 * Computes the headline card rectangle in frame units. It measures the headline text in pixels,
 * converts that height back to a fraction of the frame, and places the card's top so the card
 * rises from the bottom of the title area.
 */
#include "app/render/headline_layout.h"

#include "app/model/project.h"
#include "app/render/styled_text.h"

#include <algorithm>

namespace vantrel {

HeadlineCard headlineCardFor(const Scene& scene, const std::optional<QString>& text, double scale) {
  const ThemeLayout layout = scene.layout();
  const Rect title = layout.title;
  if (scene.manualTitle() || !(scale > 0)) return {title, std::nullopt};

  const StudioTextStyle style = studioTextStyle(scene.textStyleOrDefault(QStringLiteral("headline")));
  const double linesHeight = measureStudioText(text.value_or(scene.headline), style, style.size * scale,
                                               title.w * 360 * scale - 12 * scale, 6)
                                 .height();
  const double bottom = std::clamp(title.y + title.h, 0.15, std::clamp(layout.ticker.y, 0.15, 1.0));
  const double frameHeight = 360 / layout.aspect;
  // The frame is 360 units wide, so its height in units is 360 / aspect; the measured height is
  // divided by scale and gets 12 units of padding before it becomes a fraction of that height.
  const double fitting = (linesHeight / scale + 12) / frameHeight;
  // Upper bound first: a title near the top may leave less than the minimum, and the bound wins.
  const double height = std::min(std::max(fitting, 0.035), bottom - 0.08);
  return {Rect{title.x, bottom - height, title.w, height}, height >= fitting ? std::optional(linesHeight) : std::nullopt};
}

Rect headlineRectFor(const Scene& scene, const std::optional<QString>& text, double scale) {
  return headlineCardFor(scene, text, scale).rect;
}

}  // namespace vantrel
