#pragma once

// Palette PNGs, as black-and-white logos, scans and 256-colour graphics often are, each larger than
// any picture the program shows, so that every user of them shrinks them.

#include "app/model/project.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vantrel::test {

inline constexpr QRgb kPaletteRed = 0xFFFF0000;

// Entry i of the gradient's palette: one step of a ramp that a web-safe palette would cut to a few.
inline QRgb gradientColour(int i) { return qRgb(i, i / 2, 255 - i); }

struct PalettePicture {
  const char* what;
  QString path;
  bool red;  // the solid red one; else the gradient
};

// Writes both into `folder`: a solid red 1-bit picture of 2400 × 1350, and a 256-colour gradient of
// 2600 × 1462 whose palette entries follow one another from left to right.
inline std::vector<PalettePicture> writePalettePictures(const QString& folder) {
  QDir().mkpath(folder);
  QImage mono(2400, 1350, QImage::Format_Mono);
  mono.setColorTable({kPaletteRed, qRgb(0, 0, 0)});
  mono.fill(0);
  QImage gradient(2600, 1462, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int i = 0; i < 256; ++i) table.append(gradientColour(i));
  gradient.setColorTable(table);
  for (int y = 0; y < gradient.height(); ++y) {
    uchar* line = gradient.scanLine(y);
    for (int x = 0; x < gradient.width(); ++x) line[x] = uchar(x * 256 / gradient.width());
  }
  const QString red = folder + "/red-1bit.png", ramp = folder + "/gradient-256.png";
  EXPECT_TRUE(mono.save(red, "PNG"));
  EXPECT_TRUE(gradient.save(ramp, "PNG"));
  // Written as palette PNGs, as they are read.
  EXPECT_EQ(QImage(red).format(), QImage::Format_Mono);
  EXPECT_EQ(QImage(ramp).format(), QImage::Format_Indexed8);
  return {{"solid red 1-bit", red, true}, {"256-colour gradient", ramp, false}};
}

// A photo clip of one of them, covering its frame.
inline Clip palettePhoto(const PalettePicture& picture) {
  Clip clip;
  clip.path = picture.path;
  clip.name = QFileInfo(picture.path).fileName();
  clip.seconds = 3;
  clip.fillFrame = true;
  return clip;
}

// The row of pixels along the middle of a slot of a frame drawn at `frame`, a few pixels clear of its
// sides: where a picture covering the slot shows.
inline QRect middleRow(const Rect& slot, const QRectF& frame) {
  const double left = frame.x() + slot.x * frame.width(), right = left + slot.w * frame.width();
  return QRect(int(left) + 4, int(frame.y() + (slot.y + slot.h / 2) * frame.height()), int(right - left) - 8, 1);
}

// Whether the picture kept its colours along `row`, a line of pixels where it is shown: red stays red
// within a few levels; the gradient keeps more than 200 colours, each pixel a few levels from the one
// before, as a shrunk ramp is (a ramp cut to a few colours and dithered is noise).
inline ::testing::AssertionResult keptColours(const PalettePicture& picture, const QImage& shown, const QRect& row) {
  if (row.height() != 1 || !shown.rect().contains(row) || row.width() <= (picture.red ? 0 : 200))
    return ::testing::AssertionFailure() << "no room to show " << picture.what;
  const int y = row.top();
  QSet<QRgb> colours;
  int stray = 0, step = 0;
  for (int x = row.left(); x <= row.right(); ++x) {
    const QRgb p = shown.pixel(x, y);
    colours.insert(p | 0xFF000000u);
    stray = std::max({stray, 255 - qRed(p), qGreen(p), qBlue(p)});
    if (x > row.left()) {
      const QRgb q = shown.pixel(x - 1, y);
      step = std::max({step, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  }
  if (picture.red) {
    if (stray <= 4) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << picture.what << " strays " << stray << " levels from red";
  }
  if (colours.size() > 200 && step <= 8) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << picture.what << " shows " << colours.size()
                                       << " distinct colours, neighbours up to " << step << " levels apart";
}

}  // namespace vantrel::test
