#include "app/export/export_quality.h"

namespace vantrel {

QSize ExportQuality::dimensions(double aspect) const {
  const int h = exportHeight;
  const int wide = h * 16 / 9;
  if (aspect == 1.0) return {h, h};
  if (aspect < 1.0) return {h, wide};
  return {wide, h};  // landscape, and an aspect that is not a number
}

double ExportQuality::estimatedMB(double seconds) const {
  const double videoRate = exportHeight == 1080 ? 8000000.0 : exportHeight == 720 ? 4000000.0 : 1500000.0;
  return seconds * (videoRate + 128000.0) / 8.0 / 1000000.0 * 1.03;
}

}  // namespace vantrel
