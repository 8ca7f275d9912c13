#pragma once

#include "app/export/windows_export.h"
#include "app/render/scene_painter.h"

#include <QImage>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace vantrel {

// A decoded frame of a clip, or, where the decoder knows the slot, the frame scaled into it.
struct DecodedFrame {
  QImage image;
  std::optional<FittedPicture> fitted;
};

// The decoder of one media slot: an encoder run that writes raw RGBA frames of one clip. A
// reader thread keeps a few frames ready, each scaled into its slot as it arrives, so decoding
// and scaling go on while the part encoder is fed.
class VideoFrames {
 public:
  // `name` and `start` (seconds into the file) only word the failure of a clip that ends too soon.
  VideoFrames(WindowsExport& owner, std::shared_ptr<Process> process, int width, int height, QString name,
              double start, SlotFitting fitting);
  ~VideoFrames() { close(); }
  VideoFrames(const VideoFrames&) = delete;
  VideoFrames& operator=(const VideoFrames&) = delete;

  // The next frame; throws when the clip has no more.
  DecodedFrame next();
  // Stops the decoder and its reader.
  void close();

 private:
  static constexpr size_t kAhead = 6;
  // Frames handed out are remembered, so that once the painters have let go of one its
  // memory takes the next frame instead of fresh pages.
  static constexpr size_t kKept = kAhead;

  // A picture of `handed` the painters have let go of; null when there is none.
  QImage takeFree(std::deque<QImage>& handed);
  QImage freeFrame();
  void readAll();

  WindowsExport& owner_;
  std::shared_ptr<Process> process_;
  const int width_;
  const int height_;
  const QString name_;
  const double start_;
  const SlotFitting fitting_;
  long long handed_ = 0;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<DecodedFrame> frames_;
  std::deque<QImage> handedOut_;
  std::deque<QImage> fittedOut_;
  std::exception_ptr error_;
  bool ended_ = false;
  bool stopping_ = false;
};

}  // namespace vantrel
