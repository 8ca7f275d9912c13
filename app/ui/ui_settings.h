#pragma once

#include <QObject>

namespace vantrel {

// The reader's settings that change how pages look and move, process-wide:
// - textScale(): follows the application (desktop) font; 1 at 10 pt or smaller, 1.2 at 12 pt, ...
//   Sizes given in units are multiplied by it (look::font does it for painted text).
// - reduceMotion(): a setting of ours, off by default and kept across runs. Pages that animate
//   (moving thumbnails, slides) show their still state instead while it is on.
// Listen to UiSettings::notifier().changed to follow either at run time.
class UiSettings : public QObject {
  Q_OBJECT

 public:
  static UiSettings& notifier();

  static double textScale();
  // For tests and the page tour; a later application font change replaces it again.
  static void setTextScale(double scale);
  // Recomputes the scale from the application font (the look calls it on a font change).
  static void followApplicationFont();

  static bool reduceMotion();
  static void setReduceMotion(bool on);

 Q_SIGNALS:
  void changed();

 private:
  UiSettings() = default;
};

}  // namespace vantrel
