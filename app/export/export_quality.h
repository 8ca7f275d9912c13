#pragma once

#include <QSize>

namespace vantrel {

// The chosen export height and what follows from it: the output frame size and the
// file-size estimate shown before exporting.
struct ExportQuality {
  static constexpr int minHeight = 360;
  static constexpr int maxHeight = 1080;

  int exportHeight = 720;

  // Heights outside the offered qualities would make frames too small to encode or
  // far larger than anything the estimate and the encoder settings were made for.
  static bool supported(int height) { return height >= minHeight && height <= maxHeight; }

  // Output frame size for a layout aspect (width / height); not forced to even numbers.
  QSize dimensions(double aspect) const;

  // Estimated size of the exported file in megabytes.
  double estimatedMB(double seconds) const;
};

}  // namespace vantrel
