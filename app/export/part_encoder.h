#pragma once

#include "app/export/windows_export.h"
#include "app/export/windows_frame_renderer.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vantrel {

class VideoFrames;

class WindowsExport::EngineCheck {
 public:
  explicit EngineCheck(WindowsExport& owner) : owner_(owner) {}

  void require() {
    std::call_once(once_, [this] {
      try {
        owner_.checkEngine();
      } catch (...) {
        failure_ = std::current_exception();
      }
    });
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  WindowsExport& owner_;
  std::once_flag once_;
  std::exception_ptr failure_;
};

// One part of the export: its sound mixed, its clips decoded, every frame painted ahead and sent to
// the part's own encoder, whose input is then closed.
class WindowsExport::PartEncoder {
 public:
  PartEncoder(WindowsExport& owner, const Scene& scene, int index, const QString& work, QSize size,
              FrameCount& frames, EngineCheck& engine);
  ~PartEncoder();
  PartEncoder(const PartEncoder&) = delete;
  PartEncoder& operator=(const PartEncoder&) = delete;

  // A part's frame count and its encoded length.
  static long long frameCount(const Scene& scene);
  static double seconds(const Scene& scene);
  // Where the part's encoded video is in the working folder.
  static QString videoPath(const QString& work, int index);

  // Gives the encoder, its input closed. A failure of the engine's check replaces the part's own;
  // `encoderStarted` is called once, when the encoder has started or the part has ended without one.
  std::shared_ptr<Process> run(int paintingThreads, std::vector<int> processors, std::function<void()> encoderStarted,
                               PaintingTurn turn);

 private:
  // Told once: when the encoder has started, or when the part ends without one.
  struct Announce {
    std::function<void()> told;
    void operator()() {
      if (told) std::exchange(told, nullptr)();
    }
    ~Announce() { (*this)(); }
  };
  // The next part's turn to paint: once this one is fed, or has failed.
  struct TurnOver {
    std::promise<void>* done;
    void operator()() {
      if (done) std::exchange(done, nullptr)->set_value();
    }
    ~TurnOver() { (*this)(); }
  };
  class FrameSender;

  // The clips of the first frame start decoding beside the sound mix (the same runs, started
  // sooner); the mix's failure still comes first.
  void mixSoundBesideFirstClips();
  void startEncoder(std::vector<int> processors);
  void startDecoder(int slot, const Clip& clip);
  // What each slot shows at `t`: a photo's decoded file, or the next frame of the slot's clip, whose
  // decoder starts over for another clip, or for the same one when a repeating clip wraps.
  SlotPictures slotPictures(double t, bool repeat);
  void feedFrames(int paintingThreads);
  void cleanUp(bool failed);

  WindowsExport& owner_;
  const Scene& scene_;
  const QSize size_;
  FrameCount& frames_;
  EngineCheck& engine_;
  const long long partFrames_;
  const double seconds_;
  const QString audio_;
  const QString output_;
  const int slotCount_;

  WindowsFrameRenderer renderer_;
  std::future<void> pictures_;
  std::shared_ptr<Process> encoder_;
  std::map<int, std::unique_ptr<VideoFrames>> decoders_;
  std::map<int, const Clip*> decoderClips_;
  std::map<int, double> lastTimes_;
};

// Frames go to the encoder by reference, not copied into the pipe, so each is painted over
// again only once a pipe's worth of later frames has been sent after it; the last ones, which
// nothing would follow, are copied. Frame buffers go round between the painters and the encoder
// instead of being made anew.
class WindowsExport::PartEncoder::FrameSender {
 public:
  explicit FrameSender(PartEncoder& part);

  QImage spareFrame();
  void send(QImage frame);

 private:
  PartEncoder& part_;
  const qsizetype capacity_;
  std::vector<QImage> spare_;
  std::deque<std::pair<QImage, qsizetype>> lent_;
  qsizetype sent_ = 0;
  long long written_ = 0;
};

}  // namespace vantrel
