/*
 * Runs one clip's decoder as a child program that writes raw RGBA frames to a pipe, and hands
 * those frames to the part's painting one at a time. The constructor starts a reader thread that
 * fills a queue of at most kAhead frames, scaling each into its slot when a fitting is given.
 * next() takes frames from that queue under the same mutex and condition variable. Pictures the
 * painters have let go of are reused to hold later frames. close(), which the destructor also
 * calls, joins the reader and drops the program from its owner.
 */
#include "app/export/video_frames.h"

#include "app/core/failure.h"
#include "app/core/numbers.h"
#include "app/core/process.h"
#include "app/export/windows_media.h"
#include "app/model/project.h"
#include "app/render/paint_layer.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vantrel {

using namespace std::chrono_literals;

VideoFrames::VideoFrames(WindowsExport& owner, std::shared_ptr<Process> process, int width, int height, QString name,
                         double start, SlotFitting fitting)
    : owner_(owner), process_(std::move(process)), width_(width), height_(height), name_(std::move(name)),
      start_(start), fitting_(std::move(fitting)) {
  // The thread starts in the body, after every member it reads has been initialised.
  reader_ = std::thread([this] { readAll(); });
}

DecodedFrame VideoFrames::next() {
  std::unique_lock lock(mutex_);
  // A queued frame is still returned after the reader has ended; only an empty queue leads to the
  // failure below.
  changed_.wait(lock, [&] { return !frames_.empty() || ended_; });
  if (!frames_.empty()) {
    DecodedFrame frame = std::move(frames_.front());
    frames_.pop_front();
    if (!frame.image.isNull()) {
      // Kept so that freeFrame can reuse this memory once the painters drop it; at most kKept are
      // held, and the oldest is dropped first.
      handedOut_.push_back(frame.image);
      if (handedOut_.size() > kKept) handedOut_.pop_front();
    }
    if (frame.fitted) {
      fittedOut_.push_back(frame.fitted->placed.image);
      if (fittedOut_.size() > kKept) fittedOut_.pop_front();
    }
    ++handed_;
    // Wakes the reader, which waits for the queue to fall below kAhead.
    changed_.notify_all();
    return frame;
  }
  lock.unlock();
  // The reader's own error comes first, then a cancellation, then the program's explanation.
  if (error_) std::rethrow_exception(error_);
  owner_.check();
  // The output has ended; the program is ending too, and its error tail says why. A start beyond
  // the clip's end, or a still picture taken for a video, ends it without a word.
  if (!process_->wait(10s)) process_->terminate();
  const QString reason = process_->result().errorTail;
  if (reason.trimmed().isEmpty())
    throw Failure(name_ + " has no picture after " + formatDecimal(start_ + double(handed_) / WindowsExport::framesPerSecond) + " seconds.");
  throw Failure("Video decoding stopped: " + reason);
}

void VideoFrames::close() {
  if (!process_) return;
  // Terminating first unblocks a reader stuck in read; stopping_ releases one waiting for room in
  // the queue.
  process_->terminate();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (reader_.joinable()) reader_.join();
  process_->wait(3s);
  owner_.forget(process_);
  // With process_ reset, a second call returns at once.
  process_.reset();
}

QImage VideoFrames::takeFree(std::deque<QImage>& handed) {
  std::lock_guard lock(mutex_);
  for (auto it = handed.begin(); it != handed.end(); ++it)
    if (it->isDetached() && !it->isNull()) {
      QImage image = std::move(*it);
      handed.erase(it);
      return image;
    }
  return {};
}

QImage VideoFrames::freeFrame() {
  QImage image = takeFree(handedOut_);
  return image.isNull() ? largeImage(QSize(width_, height_), QImage::Format_RGBA8888) : image;
}

void VideoFrames::readAll() {
  try {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || frames_.size() < kAhead; });
        if (stopping_) break;
      }
      QImage image = freeFrame();
      char* bits = reinterpret_cast<char*>(image.bits());
      const qsizetype size = image.sizeInBytes();
      qsizetype filled = 0;
      // Reads exactly one frame's bytes; a read of 0 means the output has ended, and a partial
      // frame is dropped rather than queued.
      while (filled < size) {
        const qsizetype got = process_->read(bits + filled, size - filled, 30s);
        if (got == 0) break;
        filled += got;
      }
      if (filled < size) break;
      DecodedFrame frame;
      if (fitting_.isNull()) {
        frame.image = std::move(image);
      } else {
        // Only the scaled frame is kept; the decoded one takes the next frame.
        frame.fitted = fitIntoSlot(image, fitting_, takeFree(fittedOut_));
        std::lock_guard lock(mutex_);
        // The decoded picture is returned to the pool, so the next freeFrame can refill it.
        handedOut_.push_back(std::move(image));
        if (handedOut_.size() > kKept) handedOut_.pop_front();
      }
      std::lock_guard lock(mutex_);
      frames_.push_back(std::move(frame));
      changed_.notify_all();
    }
  } catch (...) {
    std::lock_guard lock(mutex_);
    // Stored so that next() rethrows it on the consumer's thread.
    error_ = std::current_exception();
  }
  std::lock_guard lock(mutex_);
  // Set on every exit path, so next() never waits forever.
  ended_ = true;
  changed_.notify_all();
}

std::unique_ptr<VideoFrames> WindowsExport::startDecoder(const Clip& clip, int width, int height, double S,
                                                        const SlotFitting& fitting) {
  const Json described = probe(clip.path);
  const auto size = WindowsMedia::pictureSize(described);
  if (!size || size->first <= 0 || size->second <= 0)
    throw Failure(QFileInfo(clip.path).fileName() + " has no picture to show.");
  // The decoder reads the stream that was measured: left to choose, it may take a cover picture.
  QStringList input{"-ss", formatDecimal(clip.trimStart), "-i", clip.path};
  const std::optional<double> stream = jsonNumber(*WindowsMedia::videoStream(described), "index");
  // The index is used only when it is a whole number from 0 below 1e6, so the int cast is exact.
  if (stream && *stream >= 0 && *stream == std::trunc(*stream) && *stream < 1e6)
    input << "-map" << QString("0:%1").arg(static_cast<int>(*stream));
  const auto [w, h] = *size;
  // The scale never exceeds 1, so a picture is only ever shrunk; each side is kept at 2 or more,
  // so a computed 1.2 still becomes 2.
  const double scale = std::min(1.0, std::max(width, height) / std::max(w, h));
  const int dw = std::max(2, static_cast<int>(std::lround(w * scale)));
  const int dh = std::max(2, static_cast<int>(std::lround(h * scale)));
  // The filters cut the clip to its length, restart its timestamps at zero, set 24 fps and scale;
  // the last frame is then cloned so the output lasts the whole part, and -t cuts it at S.
  const std::shared_ptr<Process> process =
      start(input + QStringList{"-an", "-vf",
                                "trim=duration=" + formatDecimal(clip.seconds) + ",setpts=PTS-STARTPTS,fps=24,scale=" +
                                    QString("%1:%2").arg(dw).arg(dh) +
                                    ",tpad=stop_mode=clone:stop_duration=" + formatDecimal(S),
                                "-t", formatDecimal(S), "-f", "rawvideo", "-pix_fmt", "rgba", "pipe:1"},
            false, true, kLongRunLimit, kPipeSize);
  return std::make_unique<VideoFrames>(*this, process, dw, dh, QFileInfo(clip.path).fileName(), clip.trimStart,
                                       fitting);
}

}  // namespace vantrel
