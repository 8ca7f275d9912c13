#pragma once

#include "app/model/gallery_theme.h"

#include <QImage>
#include <QSizeF>

class QPainter;

namespace vantrel {

// The sample of one theme for the gallery's cards and the editor's theme chooser, drawn from the
// theme's layout without a project: panels, placeholder pictures (cut from the photo once it is
// loaded), the headline card, the fields' sample texts, the built-in logo and a ticker that crawls
// one repeat per loop (t from 0 to 1). Backdrop and sample advertisements are the caller's layers.
class ThemeArtwork {
 public:
  explicit ThemeArtwork(GalleryTheme theme, QImage photo = {});

  // Everything at loop value t, filling the canvas.
  void paint(QPainter& painter, QSizeF canvas, double t) const;
  // Everything but the ticker; paintTicker adds it. Together they paint what paint() does.
  void paintStill(QPainter& painter, QSizeF canvas) const;
  void paintTicker(QPainter& painter, QSizeF canvas, double t) const;

  // Which cell of the photo a media slot shows: 0 of a festival picture; of the 2 × 2 sheet,
  // 3 for elections, 0 for theme 131, else alternating by id and by the slot's side.
  static int photoCell(const GalleryTheme& theme, double slotX, bool festivalPicture);

 private:
  GalleryTheme theme_;
  QImage photo_;
};

}  // namespace vantrel
