/*
 * Keeps two process-wide settings in function-local statics: the text scale, computed from the
 * application font on first use, and the reduce-motion flag, read from QSettings on first query.
 * Each setter returns early on an unchanged value; otherwise it stores the value and emits changed
 * on the single notifier.
 */
#include "app/ui/ui_settings.h"

#include <QFont>
#include <QGuiApplication>
#include <QSettings>

#include <algorithm>
#include <optional>

namespace vantrel {

namespace {

constexpr double referencePoints = 10.0;
constexpr const char* reduceMotionKey = "ReduceMotion";

double scaleOfApplicationFont() {
  const double points = QGuiApplication::font().pointSizeF();
  if (points <= 0) return 1.0;
  // A 12 pt font gives 1.2, 9 pt gives 1, and 40 pt is held at 3. A font sized in pixels reports
  // no point size and gives 1.
  return std::clamp(points / referencePoints, 1.0, 3.0);
}

double& scale() {
  static double value = scaleOfApplicationFont();
  return value;
}

std::optional<bool>& motionCache() {
  static std::optional<bool> value;
  return value;
}

}  // namespace

UiSettings& UiSettings::notifier() {
  static auto* settings = new UiSettings;
  return *settings;
}

double UiSettings::textScale() { return scale(); }

void UiSettings::setTextScale(double value) {
  value = std::clamp(value, 0.5, 3.0);
  if (value == scale()) return;
  scale() = value;
  Q_EMIT notifier().changed();
}

void UiSettings::followApplicationFont() { setTextScale(scaleOfApplicationFont()); }

bool UiSettings::reduceMotion() {
  if (!motionCache()) motionCache() = QSettings().value(reduceMotionKey, false).toBool();
  return *motionCache();
}

void UiSettings::setReduceMotion(bool on) {
  if (reduceMotion() == on) return;
  motionCache() = on;
  QSettings().setValue(reduceMotionKey, on);
  Q_EMIT notifier().changed();
}

}  // namespace vantrel
