#pragma once

#include "app/render/scene_painter.h"

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <mutex>

namespace vantrel {

// Paints the frames of one part of an export. Make one per part, `prepare` it once, then ask for frames.
// SlotPicture and SlotPictures (one optional entry per media slot) come from the shared scene painter.
//
// Threads: after `prepare` has returned, `paint` and `frame` are const and may run on several threads at
// once, each with its own target image; `image` may run beside them. `prepare` and `dispose` must not
// overlap any other call.
class WindowsFrameRenderer {
 public:
  WindowsFrameRenderer();
  ~WindowsFrameRenderer();
  WindowsFrameRenderer(const WindowsFrameRenderer&) = delete;
  WindowsFrameRenderer& operator=(const WindowsFrameRenderer&) = delete;

  // Loads and decodes every picture that frames of the part can draw (ScenePainter::imagesNeeded) and
  // builds what stays the same for the whole part at frames of `size` pixels. Keeps its own copy of the
  // part. Throws Failure with a user-facing sentence when a picture cannot be read ("Media is
  // missing: " and the file name) or decoded ("Could not read " the file name "."); pictures loaded before
  // stay cached until `dispose`.
  void prepare(const Scene& scene, QSize size);

  // The decoded picture of a file (or, with `asset`, of a bundled asset path "assets/..."), read and
  // decoded at 1920 pixels wide on first use and cached. Throws Failure like `prepare`.
  QImage image(const QString& path, bool asset = false);

  // Paints the part at t seconds from its start into `target` (made W x H, Format_RGBA8888, when it is
  // not already; reuse it between frames to save the allocation): rows top to bottom, 4 bytes a pixel,
  // no padding, opaque, ready for the encoder. Reads no file. Before `prepare` it does nothing.
  void paint(QImage& target, const SlotPictures& slots, double t) const;
  QImage frame(const SlotPictures& slots, double t) const;

  QSize size() const { return size_; }

  // Releases every cached picture.
  void dispose();

 private:
  mutable std::mutex imagesMutex_;
  QHash<QString, QImage> images_;
  std::shared_ptr<const ScenePainter> painter_;
  QSize size_;
};

}  // namespace vantrel
