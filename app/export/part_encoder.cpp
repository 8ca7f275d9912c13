/*
 * Encodes one scene of an export. run() prepares the scene's pictures on another thread, mixes its
 * sound while the first clips' decoders start, and starts an encoder process reading raw RGBA
 * frames from a pipe. It then waits for the previous part's painting turn and paints every frame
 * ahead on an OrderedPainter, streaming them through FrameSender. The encoder is returned with its
 * input closed; finishEncoder() later waits for it to exit and turns a non-zero exit code into a
 * Failure carrying its error output.
 */
#include "app/export/part_encoder.h"

#include "app/core/failure.h"
#include "app/core/numbers.h"
#include "app/core/process.h"
#include "app/export/ordered_painter.h"
#include "app/export/video_frames.h"
#include "app/model/project.h"
#include "app/render/live_project_preview_page.h"
#include "app/render/scene_painter.h"

#include <QByteArrayView>

#include <cmath>

namespace vantrel {

using namespace std::chrono_literals;

namespace {

// Frames are converted as HD video is and tagged so: left to itself the encoder would use the SD
// matrix and say nothing, and players that assume the HD one shift every colour.
constexpr const char* kToVideoColours = "scale=out_color_matrix=bt709:out_range=tv";
// How long an encoder that stopped reading its frames gets to end and say why.
constexpr auto kStoppedEncoderLimit = std::chrono::seconds(10);

Failure encodingFailure(const ProcessResult& result) { return Failure("Could not encode video: " + result.errorTail); }

}  // namespace

WindowsExport::PartEncoder::PartEncoder(WindowsExport& owner, const Scene& scene, int index, const QString& work,
                                        QSize size, FrameCount& frames, EngineCheck& engine)
    : owner_(owner), scene_(scene), size_(size), frames_(frames), engine_(engine),
      partFrames_(frameCount(scene)), seconds_(seconds(scene)), audio_(work + QString("/audio-%1.wav").arg(index)),
      output_(videoPath(work, index)), slotCount_(static_cast<int>(scene.layout().media.size())) {}

WindowsExport::PartEncoder::~PartEncoder() = default;

long long WindowsExport::PartEncoder::frameCount(const Scene& scene) {
  // Rounds up so a partial last frame is still shown; at 24 frames a second, 2.01 s gives
  // ceil(48.24) = 49 frames, and seconds() reports 49 / 24 ≈ 2.042 s, the length the encoder and
  // sound are cut to.
  return static_cast<long long>(std::ceil(scene.seconds() * framesPerSecond));
}

double WindowsExport::PartEncoder::seconds(const Scene& scene) {
  return static_cast<double>(frameCount(scene)) / framesPerSecond;
}

QString WindowsExport::PartEncoder::videoPath(const QString& work, int index) {
  return work + QString("/scene-%1.mp4").arg(index);
}

std::shared_ptr<Process> WindowsExport::PartEncoder::run(int paintingThreads, std::vector<int> processors,
                                                        std::function<void()> encoderStarted, PaintingTurn turn) {
  // Both helpers also fire from their destructors, so the start is announced and the next part
  // gets its turn on every way out, exceptions included.
  Announce announce{std::move(encoderStarted)};
  TurnOver turnOver{turn.done};
  owner_.check();
  // Pictures are read and texts fitted in this process while the programs start and the sound
  // is mixed; a failure of the sound still comes first.
  pictures_ = std::async(std::launch::async, [this] { renderer_.prepare(scene_, size_); });
  try {
    mixSoundBesideFirstClips();
    startEncoder(std::move(processors));
    announce();
    pictures_.get();
    // The encoder is already running, but frames are painted only after the previous part has
    // handed over its turn.
    if (turn.after.valid()) turn.after.wait();
    owner_.check();
    feedFrames(paintingThreads);
    encoder_->closeInput();
    turnOver();
  } catch (...) {
    // Cleanup runs before the engine check, so the encoder is stopped and the decoders closed
    // whatever is thrown; with a working engine the part's own failure is rethrown.
    cleanUp(true);
    announce();
    engine_.require();  // an engine that cannot start is the failure to report
    throw;
  }
  // On success the encoder is left running for finishEncoder(); only the decoders and the renderer
  // are released.
  cleanUp(false);
  return encoder_;
}

void WindowsExport::PartEncoder::mixSoundBesideFirstClips() {
  std::future<void> firstClips = std::async(std::launch::async, [this] {
    for (int k = 0; k < slotCount_; ++k)
      if (const PreviewClip at = previewClipAt(scene_, k, 0); at.clip && at.clip->video) startDecoder(k, *at.clip);
  });
  try {
    owner_.mixSound(scene_, audio_, seconds_);
  } catch (...) {
    // If the mix fails, the decoder starts are waited for and any failure of theirs is dropped;
    // otherwise get() rethrows it after the mix.
    firstClips.wait();
    throw;
  }
  firstClips.get();
}

void WindowsExport::PartEncoder::startEncoder(std::vector<int> processors) {
  encoder_ = owner_.start(
      {"-f", "rawvideo", "-pixel_format", "rgba", "-video_size", QString("%1x%2").arg(size_.width()).arg(size_.height()),
       "-framerate", "24", "-i", "pipe:0", "-i", audio_, "-map", "0:v:0", "-map", "1:a:0", "-c:v", "libx264",
       "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p", "-vf", kToVideoColours, "-color_primaries",
       "bt709", "-color_trc", "bt709", "-colorspace", "bt709", "-color_range", "tv", "-c:a", "aac", "-b:a", "128k",
       "-t", formatDecimal(seconds_), "-movflags", "+faststart", output_},
      true, false, kLongRunLimit, kPipeSize, std::move(processors));
}

void WindowsExport::PartEncoder::startDecoder(int slot, const Clip& clip) {
  decoders_[slot] = owner_.startDecoder(clip, size_.width(), size_.height(), seconds_,
                                        ScenePainter::videoFitting(scene_, size_, slot, clip));
  decoderClips_[slot] = &clip;
}

SlotPictures WindowsExport::PartEncoder::slotPictures(double t, bool repeat) {
  SlotPictures slots(slotCount_);
  for (int k = 0; k < slotCount_; ++k) {
    const PreviewClip at = previewClipAt(scene_, k, t);
    if (!at.clip) continue;
    if (!at.clip->video) {
      slots[k] = SlotPicture{at.clip, renderer_.image(at.clip->path)};
      continue;
    }
    const bool restart =
        !decoders_.count(k) || decoderClips_[k] != at.clip || (repeat && at.time < lastTimes_[k]);
    if (restart) {
      if (decoders_.count(k)) {
        decoders_[k]->close();
        decoders_.erase(k);
      }
      startDecoder(k, *at.clip);
    }
    // Each call takes the decoder's next frame, so this must run once per output frame, in order.
    DecodedFrame frame = decoders_[k]->next();
    slots[k] = SlotPicture{at.clip, std::move(frame.image), std::move(frame.fitted)};
    lastTimes_[k] = at.time;
  }
  return slots;
}

void WindowsExport::PartEncoder::feedFrames(int paintingThreads) {
  const bool repeat = scene_.content.value("voiceVideoEnd") == "repeat";
  // At most twice as many frames as threads are in flight: with 4 threads, 8 frames are painted
  // ahead before the oldest is sent.
  OrderedPainter painter(paintingThreads, paintingThreads * 2);
  FrameSender sender(*this);
  for (long long f = 0; f < partFrames_; ++f) {
    owner_.check();
    const double t = static_cast<double>(f) / framesPerSecond;
    // Slot pictures are gathered here on this thread in frame order, since decoders give frames
    // one after another; only painting runs on the workers, into a buffer the sender recycles when
    // one is spare.
    painter.submit([this, slots = slotPictures(t, repeat), target = sender.spareFrame(), t](int) mutable {
      renderer_.paint(target, slots, t);
      return std::move(target);
    });
    if (painter.full()) sender.send(painter.takeNext());
  }
  while (!painter.empty()) sender.send(painter.takeNext());
}

void WindowsExport::PartEncoder::cleanUp(bool failed) {
  // Waiting here keeps prepare() from running while the renderer is disposed below.
  if (pictures_.valid()) pictures_.wait();
  if (failed && encoder_) {
    encoder_->terminate();
    encoder_->wait(3s);
    owner_.forget(encoder_);
  }
  for (auto& [slot, decoder] : decoders_) decoder->close();
  decoders_.clear();
  renderer_.dispose();
}

WindowsExport::PartEncoder::FrameSender::FrameSender(PartEncoder& part)
    : part_(part), capacity_(part.encoder_->inputCapacity()) {}

QImage WindowsExport::PartEncoder::FrameSender::spareFrame() {
  if (spare_.empty()) return {};
  QImage frame = std::move(spare_.back());
  spare_.pop_back();
  return frame;
}

void WindowsExport::PartEncoder::FrameSender::send(QImage frame) {
  part_.owner_.check();
  const QByteArrayView bytes(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes());
  try {
    // A frame is lent rather than copied only when the frames still to come fill at least the
    // pipe's capacity and so will push it through; with 3 frames left after a 1920×1080 frame of
    // 8,294,400 bytes, it is lent if the capacity is at most 24,883,200 bytes.
    if ((part_.partFrames_ - 1 - written_) * bytes.size() >= capacity_)
      part_.encoder_->lend(bytes, 60s);
    else
      part_.encoder_->write(bytes, 60s);
  } catch (const TimeoutFailure&) {
    throw;
  } catch (const Failure&) {
    // Any other write failure first gives the encoder time to end; if it exited with an error,
    // that error replaces this one.
    part_.owner_.explainStoppedEncoder(*part_.encoder_);
    throw;
  }
  ++written_;
  sent_ += bytes.size();
  // Each frame is kept with the byte total at its end and goes back to the spare buffers once a
  // capacity's worth of bytes has been sent after it.
  lent_.emplace_back(std::move(frame), sent_);
  while (sent_ - lent_.front().second >= capacity_) {
    spare_.push_back(std::move(lent_.front().first));
    lent_.pop_front();
  }
  FrameCount& frames = part_.frames_;
  // Frames fill progress only up to 0.95: 120 of 240 frames reports 0.475.
  part_.owner_.reportProgress(static_cast<double>(++frames.done) / static_cast<double>(frames.total) * 0.95);
}

QString WindowsExport::finishEncoder(const std::shared_ptr<Process>& encoder, const QString& output) {
  try {
    if (!encoder->wait(120s)) throw TimeoutFailure("The encoder did not finish in time.");
    const ProcessResult result = encoder->result();
    // The owner's check() runs before the exit code is judged, so its failure comes first.
    check();
    if (result.exitCode != 0) throw encodingFailure(result);
  } catch (...) {
    // After any failure the encoder is stopped and forgotten; it is forgotten on success too.
    encoder->terminate();
    encoder->wait(3s);
    forget(encoder);
    throw;
  }
  forget(encoder);
  return output;
}

void WindowsExport::explainStoppedEncoder(Process& encoder) {
  // An encoder stops taking frames because it is ending, and its error output says why (a full
  // disk, a codec error), which tells the user more than the closed pipe.
  if (!encoder.wait(kStoppedEncoderLimit)) return;
  const ProcessResult result = encoder.result();
  check();
  if (result.exitCode != 0) throw encodingFailure(result);
}

}  // namespace vantrel
