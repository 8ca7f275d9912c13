#pragma once

#include "app/ui/fitting.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace vantrel {

// The product's square logo at size × size (device pixels follow the screen), decoded once.
QPixmap brandLogo(int size, qreal devicePixelRatio = 1.0);

// The title of the home screen's bar: the logo at 34 × 34, a gap of 7 and "Vantrel".
class AppBrandTitle : public QWidget {
  Q_OBJECT

 public:
  explicit AppBrandTitle(QWidget* parent = nullptr);
};

}  // namespace vantrel
