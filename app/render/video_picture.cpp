/*
 * Converts decoded video frames to RGB32 pictures. Planar and semi-planar 4:2:0 frames go through
 * a fixed-point matrix that matrixOf picks from the frame's colour space and range; pixel applies
 * it to each sample. Every other frame goes through the frame's own toImage.
 */
#include "app/render/video_picture.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <algorithm>
#include <cstdint>

namespace vantrel {

namespace {

// Y'CbCr to R'G'B' in 16.16 fixed point, for code values (not yet offset).
struct Matrix {
  // Each coefficient is scaled by 65536. yOffset is 16 for limited range and 0 for full range.
  int yOffset, yScale, crToR, cbToG, crToG, cbToB;
};

Matrix matrixOf(const QVideoFrameFormat& format) {
  double kr = 0.299, kb = 0.114;  // BT.601
  if (format.colorSpace() == QVideoFrameFormat::ColorSpace_BT709) kr = 0.2126, kb = 0.0722;
  if (format.colorSpace() == QVideoFrameFormat::ColorSpace_BT2020) kr = 0.2627, kb = 0.0593;
  const double kg = 1 - kr - kb;
  const bool full = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
  // Limited range stretches luma 16..235 and chroma 16..240 to full scale, so the luma factor is
  // 255/219 ≈ 1.164.
  const double luma = full ? 1.0 : 255.0 / 219.0, chroma = full ? 1.0 : 255.0 / 224.0;
  // Rounds half away from zero, so negative and positive values round the same way.
  const auto fixed = [](double v) { return static_cast<int>(v * 65536.0 + (v < 0 ? -0.5 : 0.5)); };
  return {full ? 0 : 16,
          fixed(luma),
          fixed(2 * (1 - kr) * chroma),
          fixed(2 * (1 - kb) * kb / kg * chroma),
          fixed(2 * (1 - kr) * kr / kg * chroma),
          fixed(2 * (1 - kb) * chroma)};
}

inline std::uint32_t pixel(const Matrix& m, int y, int cb, int cr) {
  // Adding 1 << 15 is half a unit, so the later >> 16 rounds instead of truncating. With limited
  // range and y = 235: 219 × 76309 + 32768 = 16744439, which >> 16 gives 255.
  const int luma = (y - m.yOffset) * m.yScale + (1 << 15);
  cb -= 128, cr -= 128;
  // Channels that overshoot below 0 or above 255 are clamped into a byte.
  const auto channel = [](int v) { return static_cast<std::uint32_t>(std::clamp(v >> 16, 0, 255)); };
  return 0xFF000000u | channel(luma + m.crToR * cr) << 16 | channel(luma - m.cbToG * cb - m.crToG * cr) << 8 |
         channel(luma + m.cbToB * cb);
}

}  // namespace

QImage videoPicture(const QVideoFrame& frame) {
  const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
  const bool planar = format == QVideoFrameFormat::Format_YUV420P;
  const bool semiPlanar = format == QVideoFrameFormat::Format_NV12;
  // Turned or mirrored frames go to Qt, because the loop below writes rows exactly as they are
  // stored.
  if ((!planar && !semiPlanar) || frame.rotationAngle() != QVideoFrame::Rotation0 || frame.mirrored())
    return frame.toImage();
  QVideoFrame mapped = frame;
  // A frame that cannot be mapped for reading falls back to Qt's conversion.
  if (!mapped.map(QVideoFrame::ReadOnly)) return frame.toImage();
  const int width = mapped.width(), height = mapped.height();
  QImage image(width, height, QImage::Format_RGB32);
  // If the image cannot be made (a zero size or no memory), the result is a null picture.
  if (image.isNull()) return {};
  const Matrix m = matrixOf(mapped.surfaceFormat());
  for (int row = 0; row < height; ++row) {
    const uchar* y = mapped.bits(0) + row * mapped.bytesPerLine(0);
    // Chroma is subsampled 2 × 2, so rows 2k and 2k + 1 share chroma row k.
    const uchar* cb = mapped.bits(1) + row / 2 * mapped.bytesPerLine(1);
    // NV12 interleaves Cb and Cr in plane 1 with Cb first. Cr is therefore the next byte, and each
    // chroma pair is 2 bytes apart.
    const uchar* cr = planar ? mapped.bits(2) + row / 2 * mapped.bytesPerLine(2) : cb + 1;
    const int step = planar ? 1 : 2;
    auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(row));
    // Pixel x reads chroma sample x / 2. For NV12, x = 5 reads Cb at byte 4 and Cr at byte 5.
    for (int x = 0; x < width; ++x) out[x] = pixel(m, y[x], cb[x / 2 * step], cr[x / 2 * step]);
  }
  mapped.unmap();
  return image;
}

}  // namespace vantrel
