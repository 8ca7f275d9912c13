/*
 * Checks that videoPicture converts small flat Y'CbCr frames to RGB by each frame's own colour
 * space and range. flatFrame writes one colour into every plane of a 6 x 4 frame, in either the
 * planar or the semi-planar layout. The test then compares two corner pixels of the converted
 * image with the expected primary.
 */
#include "app/render/video_picture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <cstdlib>
#include <cstring>

namespace vantrel {
namespace {

// A 6 x 4 frame of one Y'CbCr colour.
QVideoFrame flatFrame(QVideoFrameFormat::PixelFormat pixels, QVideoFrameFormat::ColorSpace space,
                      QVideoFrameFormat::ColorRange range, int y, int cb, int cr) {
  QVideoFrameFormat format(QSize(6, 4), pixels);
  format.setColorSpace(space);
  format.setColorRange(range);
  QVideoFrame frame(format);
  frame.map(QVideoFrame::WriteOnly);
  // Rows are addressed through bytesPerLine, because a plane's stride can be wider than its 6
  // visible bytes.
  for (int row = 0; row < 4; ++row) std::memset(frame.bits(0) + row * frame.bytesPerLine(0), y, 6);
  // Chroma has half the resolution in both directions, so the 6 x 4 luma plane needs 2 rows of 3
  // chroma samples.
  for (int row = 0; row < 2; ++row) {
    uchar* first = frame.bits(1) + row * frame.bytesPerLine(1);
    for (int x = 0; x < 3; ++x) {
      // NV12 interleaves Cb and Cr in plane 1; the planar format keeps Cb in plane 1 and Cr in
      // plane 2.
      if (pixels == QVideoFrameFormat::Format_NV12) {
        first[2 * x] = static_cast<uchar>(cb), first[2 * x + 1] = static_cast<uchar>(cr);
      } else {
        first[x] = static_cast<uchar>(cb);
        frame.bits(2)[row * frame.bytesPerLine(2) + x] = static_cast<uchar>(cr);
      }
    }
  }
  // Unmapping ends the write access before the frame is handed to the converter.
  frame.unmap();
  return frame;
}

// The code values are the published ones of the primaries in each convention.
TEST(VideoPicture, ReadsEachFrameByItsOwnColourSpaceAndRange) {
  using F = QVideoFrameFormat;
  const struct {
    const char* name;
    F::PixelFormat pixels;
    F::ColorSpace space;
    F::ColorRange range;
    int y, cb, cr;
    QColor expected;
  } cases[] = {
      {"709 red", F::Format_YUV420P, F::ColorSpace_BT709, F::ColorRange_Video, 63, 102, 240, Qt::red},
      {"709 green", F::Format_YUV420P, F::ColorSpace_BT709, F::ColorRange_Video, 173, 42, 26, Qt::green},
      {"709 blue", F::Format_YUV420P, F::ColorSpace_BT709, F::ColorRange_Video, 32, 240, 118, Qt::blue},
      {"709 white", F::Format_YUV420P, F::ColorSpace_BT709, F::ColorRange_Video, 235, 128, 128, Qt::white},
      {"709 black", F::Format_YUV420P, F::ColorSpace_BT709, F::ColorRange_Video, 16, 128, 128, Qt::black},
      {"601 red", F::Format_YUV420P, F::ColorSpace_BT601, F::ColorRange_Video, 81, 90, 240, Qt::red},
      {"601 green", F::Format_YUV420P, F::ColorSpace_BT601, F::ColorRange_Video, 145, 54, 34, Qt::green},
      {"unnamed space, read as 601", F::Format_YUV420P, F::ColorSpace_Undefined, F::ColorRange_Unknown, 41, 240,
       110, Qt::blue},
      {"709 full-range red", F::Format_YUV420P, F::ColorSpace_BT709, F::ColorRange_Full, 54, 99, 255, Qt::red},
      {"709 full-range green", F::Format_YUV420P, F::ColorSpace_BT709, F::ColorRange_Full, 182, 30, 12, Qt::green},
      {"709 green, semi-planar", F::Format_NV12, F::ColorSpace_BT709, F::ColorRange_Video, 173, 42, 26, Qt::green},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage picture = videoPicture(flatFrame(c.pixels, c.space, c.range, c.y, c.cb, c.cr));
    ASSERT_EQ(picture.size(), QSize(6, 4));
    // Opposite corners lie under different chroma samples, so checking both shows the whole frame
    // was read the same way.
    for (const QPoint at : {QPoint(0, 0), QPoint(5, 3)}) {
      const QColor seen = picture.pixelColor(at);
      // Allowing up to 2 levels of difference per channel absorbs rounding in the conversion.
      EXPECT_LE(std::abs(seen.red() - c.expected.red()), 2) << seen.name().toStdString();
      EXPECT_LE(std::abs(seen.green() - c.expected.green()), 2) << seen.name().toStdString();
      EXPECT_LE(std::abs(seen.blue() - c.expected.blue()), 2) << seen.name().toStdString();
    }
  }
}

}  // namespace
}  // namespace vantrel
