#include "app/render/text_animation_option.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel {

TextEffect animateTextEffect(const QString& name, double phase, double scale) {
  const double k = std::clamp(phase / 0.2, 0.0, 1.0);
  TextEffect e;
  if (name == QLatin1String("Fade")) {
    e.opacity = 0.35 + 0.65 * std::sin(std::numbers::pi * phase);
  } else if (name == QLatin1String("Slide")) {
    e.slideFraction = (1 - k) * 0.2;
  } else if (name == QLatin1String("Rise")) {
    e.dy = (1 - k) * 12 * scale;
  } else if (name == QLatin1String("Drop")) {
    e.dy = -(1 - k) * 12 * scale;
  } else if (name == QLatin1String("Pulse")) {
    e.scale = 0.94 + 0.06 * std::sin(std::numbers::pi * phase);
  } else if (name == QLatin1String("Bounce")) {
    e.dy = -6 * scale * std::abs(std::sin(2 * std::numbers::pi * phase));
  }
  return e;
}

double animationPhase(double t, double period) {
  if (!(period > 0) || !std::isfinite(t)) return 0;
  double r = std::fmod(t, period);
  if (r < 0) r += period;
  const double f = r / period;
  return f >= 1 ? 0 : f;
}

bool isAnimated(const QString& name) {
  static const QLatin1String names[] = {QLatin1String("Fade"), QLatin1String("Slide"), QLatin1String("Rise"),
                                        QLatin1String("Drop"), QLatin1String("Pulse"), QLatin1String("Bounce")};
  return std::any_of(std::begin(names), std::end(names), [&](QLatin1String n) { return name == n; });
}

}  // namespace vantrel
