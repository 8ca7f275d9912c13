#include "app/render/headline_layout.h"

#include "app/model/project.h"
#include "app/render/styled_text.h"

#include <algorithm>

namespace vantrel {

Rect headlineRectFor(const Scene& scene, const std::optional<QString>& text) {
  const ThemeLayout layout = scene.layout();
  const Rect title = layout.title;
  if (scene.manualTitle()) return title;

  const StudioTextStyle style = studioTextStyle(scene.textStyleOrDefault(QStringLiteral("headline")));
  const double textHeight =
      measureStudioText(text.value_or(scene.headline), style, style.size, title.w * 360 - 12, 6).height();
  const double bottom = std::clamp(title.y + title.h, 0.15, std::clamp(layout.ticker.y, 0.15, 1.0));
  const double frameHeight = 360 / layout.aspect;
  // Upper bound first: a title near the top may leave less than the minimum, and the bound wins.
  const double height = std::min(std::max((textHeight + 12) / frameHeight, 0.035), bottom - 0.08);
  return Rect{title.x, bottom - height, title.w, height};
}

}  // namespace vantrel
