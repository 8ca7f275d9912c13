#include "app/export/windows_export.h"

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/core/file_write.h"
#include "app/core/json_file.h"
#include "app/core/json_values.h"
#include "app/core/numbers.h"
#include "app/core/paths.h"
#include "app/core/process.h"
#include "app/export/export_quality.h"
#include "app/export/export_sentences.h"
#include "app/export/ordered_painter.h"
#include "app/export/sound_mix.h"
#include "app/export/windows_frame_renderer.h"
#include "app/export/windows_media.h"
#include "app/model/project.h"
#include "app/render/live_project_preview_page.h"
#include "app/render/paint_layer.h"
#include "app/render/scene_painter.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <latch>
#include <map>
#include <thread>

namespace vantrel {

using namespace std::chrono_literals;

namespace {

// Pipes carrying raw frames are enlarged: through the system's small ones the programs spend
// their time waking each other.
constexpr int kPipeSize = 1 << 20;
// Runs bounded only by their per-step limits still get an overall one.
constexpr auto kLongRunLimit = std::chrono::hours(12);
constexpr auto kRunLimit = std::chrono::seconds(600);
// Frames are converted as HD video is and tagged so: left to itself the encoder would use the SD
// matrix and say nothing, and players that assume the HD one shift every colour.
constexpr const char* kToVideoColours = "scale=out_color_matrix=bt709:out_range=tv";

// How long an encoder that stopped reading its frames gets to end and say why.
constexpr auto kStoppedEncoderLimit = std::chrono::seconds(10);

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

Failure encodingFailure(const ProcessResult& result) { return Failure("Could not encode video: " + result.errorTail); }

bool validClip(const Clip& clip) {
  const Rect& c = clip.crop;
  return std::isfinite(clip.seconds) && clip.seconds > 0 && std::isfinite(clip.trimStart) && clip.trimStart >= 0 &&
         std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.w) && std::isfinite(c.h) && c.w > 0 && c.h > 0;
}

// A part's frame count and its encoded length.
long long partFrames(const Scene& scene) {
  return static_cast<long long>(std::ceil(scene.seconds() * WindowsExport::framesPerSecond));
}
double partSeconds(const Scene& scene) {
  return static_cast<double>(partFrames(scene)) / WindowsExport::framesPerSecond;
}
QString audioPath(const QString& work, int index) { return work + QString("/audio-%1.wav").arg(index); }
QString partPath(const QString& work, int index) { return work + QString("/scene-%1.mp4").arg(index); }
QString segmentListPath(const QString& work) { return work + "/segments.txt"; }
QStringList joinArguments(const QString& work) {
  return {"-f", "concat", "-safe", "1", "-i", segmentListPath(work), "-c", "copy", "-movflags", "+faststart",
          work + "/complete.mp4"};
}

// The processors this export may use: the machine's count overstates them when the process is held
// to a few, and on two every further thread only competes with the encoder.
int usableCores() {
  const auto usable = static_cast<int>(Process::usableProcessors().size());
  return usable > 0 ? usable : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int defaultConcurrentParts() { return std::clamp(usableCores() / 2, 1, 3); }

int defaultPaintingThreads(int concurrentParts) {
  const int cores = usableCores();
  // The encoders want most of the machine; painting needs a few threads to keep up with them,
  // shared between the parts under way.
  return std::clamp((cores / 2 + concurrentParts - 1) / concurrentParts, 1, 6);
}

// Part encoders running side by side each get a window of processors, the windows spread
// evenly, overlapping and together covering them all: the encoder sizes its thread pool by the
// processors it may use, and full-size pools on one machine spend much of their time waiting on
// each other. Three eighths of the processors each did best with three encoders on eight
// (better than a half or a quarter).
std::vector<int> encoderProcessors(int slot, int partsAtOnce) {
  const std::vector<int> cpus = Process::usableProcessors();
  const int n = static_cast<int>(cpus.size());
  if (partsAtOnce <= 1 || n < 4) return {};
  const int width = std::max({2, n * 3 / 8, (n + partsAtOnce - 1) / partsAtOnce});
  const int first = slot * (n - width) / (partsAtOnce - 1);
  return {cpus.begin() + first, cpus.begin() + first + width};
}

}  // namespace

// The join started while the parts are still encoded: starting a program costs a noticeable
// fraction of a second here, and the join used to start only after the last part. It reads its
// segment list from a FIFO that is filled once every part is there. This side keeps the FIFO
// open for reading and writing, so neither open blocks and the join sees the end of the list only
// when it is closed here.
class WindowsExport::EarlyJoin {
 public:
  EarlyJoin() = default;
  EarlyJoin(const EarlyJoin&) = delete;
  EarlyJoin& operator=(const EarlyJoin&) = delete;
  ~EarlyJoin() { stop(); }

  // Without a FIFO (or with a list longer than the FIFO holds) the join runs at the end as before.
  void start(WindowsExport& owner, const QString& list, const QStringList& arguments, int parts) {
    owner_ = &owner;
    if (parts > kMaxParts) return;
    const QByteArray path = QFile::encodeName(list);
    if (mkfifo(path.constData(), 0600) != 0) return;
    fd_ = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
      ::unlink(path.constData());
      return;
    }
    try {
      process_ = owner.start(arguments, false, false, kLongRunLimit);
    } catch (...) {
      stop();
      ::unlink(path.constData());
    }
  }
  bool running() const { return process_ != nullptr; }

  void finish(const QByteArray& list) {
    for (qsizetype done = 0; done < list.size();) {
      const ssize_t n = ::write(fd_, list.constData() + done, static_cast<size_t>(list.size() - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw Failure(export_sentences::kCouldNotWriteSegmentList);
      done += n;
    }
    // The join may not have opened the FIFO yet, and a FIFO that nobody holds drops what is in
    // it: this side lets go only once the list has been read, or the join has ended.
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    int unread = 0;
    while (::ioctl(fd_, FIONREAD, &unread) == 0 && unread > 0 && !process_->wait(2ms) &&
           std::chrono::steady_clock::now() < deadline) {
    }
    ::close(std::exchange(fd_, -1));
    owner_->finishRun(std::exchange(process_, nullptr), kRunLimit);
  }

 private:
  // The list must fit in the FIFO: nobody reads it if the join has already failed.
  static constexpr int kMaxParts = 1000;

  void stop() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (process_) {
      process_->terminate();
      process_->wait(3s);
      owner_->forget(std::exchange(process_, nullptr));
    }
  }

  WindowsExport* owner_ = nullptr;
  std::shared_ptr<Process> process_;
  int fd_ = -1;
};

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
              double start, SlotFitting fitting)
      : owner_(owner), process_(std::move(process)), width_(width), height_(height), name_(std::move(name)),
        start_(start), fitting_(std::move(fitting)) {
    reader_ = std::thread([this] { readAll(); });
  }
  ~VideoFrames() { close(); }

  DecodedFrame next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !frames_.empty() || ended_; });
    if (!frames_.empty()) {
      DecodedFrame frame = std::move(frames_.front());
      frames_.pop_front();
      if (!frame.image.isNull()) {
        handedOut_.push_back(frame.image);
        if (handedOut_.size() > kKept) handedOut_.pop_front();
      }
      if (frame.fitted) {
        fittedOut_.push_back(frame.fitted->placed.image);
        if (fittedOut_.size() > kKept) fittedOut_.pop_front();
      }
      ++handed_;
      changed_.notify_all();
      return frame;
    }
    lock.unlock();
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

  void close() {
    if (!process_) return;
    process_->terminate();
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (reader_.joinable()) reader_.join();
    process_->wait(3s);
    owner_.forget(process_);
    process_.reset();
  }

 private:
  static constexpr size_t kAhead = 6;
  // Frames handed out are remembered, so that once the painters have let go of one its
  // memory takes the next frame instead of fresh pages.
  static constexpr size_t kKept = kAhead;

  // A picture of `handed` the painters have let go of; null when there is none.
  QImage takeFree(std::deque<QImage>& handed) {
    std::lock_guard lock(mutex_);
    for (auto it = handed.begin(); it != handed.end(); ++it)
      if (it->isDetached() && !it->isNull()) {
        QImage image = std::move(*it);
        handed.erase(it);
        return image;
      }
    return {};
  }

  QImage freeFrame() {
    QImage image = takeFree(handedOut_);
    return image.isNull() ? largeImage(QSize(width_, height_), QImage::Format_RGBA8888) : image;
  }

  void readAll() {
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
          handedOut_.push_back(std::move(image));
          if (handedOut_.size() > kKept) handedOut_.pop_front();
        }
        std::lock_guard lock(mutex_);
        frames_.push_back(std::move(frame));
        changed_.notify_all();
      }
    } catch (...) {
      std::lock_guard lock(mutex_);
      error_ = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }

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

WindowsExport::WindowsExport() = default;

WindowsExport::~WindowsExport() { cancel(); }

std::optional<QString> WindowsExport::engineFolder() const {
  std::lock_guard lock(mutex_);
  return engineFolder_;
}

QString WindowsExport::program(const char* name) const { return engineFolder().value_or(QString()) + '/' + name; }

namespace {

// The folder opened and locked with flock `operation`; the descriptor is -1 when either failed.
FileDescriptor lockedFolder(const QString& folder, int operation) {
  FileDescriptor fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() >= 0 && ::flock(fd.get(), operation) != 0) return FileDescriptor(-1);
  return fd;
}

}  // namespace

// Removes the working folders of exports that ended without their clean-up (the process was
// killed); those of exports still running, here or in another process, stay. Callers hold the
// exports folder's lock, under which every working folder is made and locked.
void WindowsExport::removeAbandonedWork(const QString& exports) {
  const QStringList folders = QDir(exports).entryList({QStringLiteral(".working-*")},
                                                      QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
  for (const QString& name : folders) {
    const QString folder = exports + u'/' + name;
    // A folder whose lock can be taken belongs to an export that no longer runs.
    if (lockedFolder(folder, LOCK_EX | LOCK_NB).get() >= 0) QDir(folder).removeRecursively();
  }
}

QString WindowsExport::directory() {
  const QString dir = paths::appSupport() + "/exports";
  if (!QDir().mkpath(dir)) throw Failure("Could not create the exports folder.");
  return dir;
}

void WindowsExport::check() const {
  if (cancelled_ || aborting_) throw Failure(export_sentences::kExportCancelled);
}

void WindowsExport::reportProgress(double share) {
  // Parts run side by side; the value only rises whatever order their threads report in.
  double seen = progress_.load();
  while (seen < share && !progress_.compare_exchange_weak(seen, share)) {
  }
}

void WindowsExport::terminateLive() {
  std::set<std::shared_ptr<Process>> live;
  {
    std::lock_guard lock(mutex_);
    live.swap(liveProcesses_);
  }
  for (const auto& p : live) {
    p->terminate();
    p->wait(3s);
  }
}

// The C library tunables the program's host chose for the encoder, if any.
QStringList WindowsExport::programEnvironment() {
  const QString tunables = qEnvironmentVariable("VANTREL_ENCODER_TUNABLES");
  if (tunables.isEmpty()) return {};
  return {QStringLiteral("GLIBC_TUNABLES=") + tunables};
}

void WindowsExport::cancel() {
  std::set<std::shared_ptr<Process>> live;
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    live = liveProcesses_;
  }
  for (const auto& p : live) p->terminate();
}

std::shared_ptr<Process> WindowsExport::start(const QStringList& arguments, bool pipeInput, bool pipeOutput,
                                              std::chrono::milliseconds limit, int pipeBufferSize,
                                              std::vector<int> processors) {
  check();
  ProcessCommand command;
  command.program = program("ffmpeg");
  command.arguments = QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments;
  command.timeLimit = limit;
  command.input = pipeInput ? ProcessCommand::Input::Pipe : ProcessCommand::Input::Null;
  command.output = pipeOutput ? ProcessCommand::Output::Pipe : ProcessCommand::Output::Null;
  command.errors = ProcessCommand::Errors::Tail;
  command.errorTailLength = 4000;
  command.pipeBufferSize = pipeBufferSize;
  command.processors = std::move(processors);
  command.environment = programEnvironment();
  std::shared_ptr<Process> process = Process::start(command);
  std::lock_guard lock(mutex_);
  liveProcesses_.insert(process);
  if (cancelled_ || aborting_) process->terminate();
  return process;
}

void WindowsExport::forget(const std::shared_ptr<Process>& process) {
  std::lock_guard lock(mutex_);
  liveProcesses_.erase(process);
}

void WindowsExport::run(const QStringList& arguments) {
  finishRun(start(arguments, false, false, kRunLimit), kRunLimit);
}

void WindowsExport::finishRun(const std::shared_ptr<Process>& process, std::chrono::milliseconds limit) {
  ProcessResult result;
  try {
    if (!process->wait(limit)) {
      process->terminate();
      process->wait(3s);
      throw Failure(export_sentences::kVideoProcessingTimedOut);
    }
    result = process->result();
  } catch (...) {
    forget(process);
    throw;
  }
  forget(process);
  if (result.timedOut) throw Failure(export_sentences::kVideoProcessingTimedOut);
  check();
  if (result.exitCode != 0) throw Failure("Video processing failed: " + result.errorTail);
}

Json WindowsExport::probe(const QString& path) {
  check();
  // Parts share their music and a restarted clip is the same file, so within one export each
  // file is described once.
  std::promise<Json> mine;
  std::shared_future<Json> described;
  {
    std::lock_guard lock(mutex_);
    const auto [it, fresh] = probes_.try_emplace(path);
    if (fresh) it->second = mine.get_future().share();
    else described = it->second;
  }
  if (described.valid()) return described.get();
  try {
    const WindowsMedia::ProbeRun run = WindowsMedia::probe(
        program("ffprobe"), {"-v", "error", "-show_streams", "-show_format", "-of", "json", path}, 30s);
    if (run.timedOut) throw TimeoutFailure("Reading " + fileName(path) + " took too long.");
    if (!run.description) throw Failure(QString(export_sentences::kCouldNotRead).arg(fileName(path)));
    mine.set_value(*run.description);
    return *run.description;
  } catch (...) {
    mine.set_exception(std::current_exception());
    throw;
  }
}

void WindowsExport::prepare(const Project& project) {
  findEngine(project);
  checkEngine();
  checkParts(project);
}

void WindowsExport::findEngine(const Project& project) {
  if (project.scenes.empty() || !std::isfinite(project.seconds()) || project.seconds() <= 0)
    throw Failure("Add a photo or video before exporting.");

  if (const std::optional<QString> found = WindowsMedia::engineFolder()) {
    std::lock_guard lock(mutex_);
    engineFolder_ = found;
  }
  if (!engineFolder())
    throw Failure("The video engine is missing. Reinstall the complete Vantrel desktop package.");
}

void WindowsExport::checkEngine() {
  ProcessCommand version;
  version.program = program("ffmpeg");
  version.arguments = {"-version"};
  version.timeLimit = 15s;
  const ProcessResult ran = runProcess(version);
  if (ran.timedOut) throw TimeoutFailure("The video engine did not answer in time.");
  if (ran.exitCode != 0) throw Failure("The video engine could not start.");
}

void WindowsExport::checkParts(const Project& project) {
  const double firstAspect = project.scenes.front().layout().aspect;
  for (const Scene& scene : project.scenes) {
    const double seconds = scene.seconds();
    if (!std::isfinite(seconds) || seconds <= 0) throw Failure("Every scene needs a photo, video or narration.");
    if (std::abs(scene.layout().aspect - firstAspect) > 0.001)
      throw Failure("Export different video formats separately.");
    std::vector<const Clip*> clips;
    for (const Clip& c : scene.clips) clips.push_back(&c);
    if (scene.leftFrame) clips.push_back(&*scene.leftFrame);
    if (scene.rightFrame) clips.push_back(&*scene.rightFrame);
    for (const Clip* clip : clips) {
      if (!validClip(*clip)) throw Failure("A clip has invalid trim or crop settings. Select it again.");
      if (!WindowsMedia::usableMediaPath(clip->path)) throw Failure(QString(export_sentences::kMediaMissing).arg(fileName(clip->path)));
    }
    const QString voice = scene.content.value("voicePath");
    if (!voice.isEmpty() && !WindowsMedia::usableMediaPath(voice))
      throw Failure("The voice file is missing. Select it again in Audio.");
    const QString music = scene.content.value("musicPath");
    if (!music.isEmpty() && !WindowsMedia::usableMediaPath(music))
      throw Failure("The music file is missing. Select it again in Audio.");
  }
}

QString WindowsExport::exportProject(const Project& project, int exportHeight,
                                     const std::optional<QString>& exportId) {
  bool idle = false;
  if (!running_.compare_exchange_strong(idle, true)) throw Failure("An export is already running.");
  cancelled_ = false;
  aborting_ = false;
  progress_ = 0;
  {
    std::lock_guard lock(mutex_);
    probes_.clear();
  }

  QString work;
  std::exception_ptr failure;
  QString result;
  try {
    result = runExport(project, exportHeight, exportId, work);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && cancelled_) failure = std::make_exception_ptr(Failure(export_sentences::kExportCancelled));

  terminateLive();
  if (!work.isEmpty()) QDir(work).removeRecursively();
  workLock_.reset();
  running_ = false;
  if (failure) std::rethrow_exception(failure);
  return result;
}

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
              FrameCount& frames, EngineCheck& engine)
      : owner_(owner), scene_(scene), index_(index), size_(size), frames_(frames), engine_(engine),
        partFrames_(partFrames(scene)), seconds_(partSeconds(scene)), audio_(audioPath(work, index)),
        output_(partPath(work, index)), slotCount_(static_cast<int>(scene.layout().media.size())) {}
  PartEncoder(const PartEncoder&) = delete;
  PartEncoder& operator=(const PartEncoder&) = delete;

  // Gives the encoder, its input closed. A failure of the engine's check replaces the part's own;
  // `encoderStarted` is called once, when the encoder has started or the part has ended without one.
  std::shared_ptr<Process> run(int paintingThreads, std::vector<int> processors, std::function<void()> encoderStarted,
                               PaintingTurn turn) {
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
      if (turn.after.valid()) turn.after.wait();
      owner_.check();
      feedFrames(paintingThreads);
      owner_.encoderFed(index_);
      encoder_->closeInput();
      turnOver();
    } catch (...) {
      cleanUp(true);
      announce();
      engine_.require();  // an engine that cannot start is the failure to report
      throw;
    }
    cleanUp(false);
    return encoder_;
  }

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

  // The clips of the first frame start decoding beside the sound mix (the same runs, started
  // sooner); the mix's failure still comes first.
  void mixSoundBesideFirstClips() {
    std::future<void> firstClips = std::async(std::launch::async, [this] {
      for (int k = 0; k < slotCount_; ++k)
        if (const PreviewClip at = previewClipAt(scene_, k, 0); at.clip && at.clip->video) startDecoder(k, *at.clip);
    });
    try {
      owner_.mixSound(scene_, audio_, seconds_);
    } catch (...) {
      firstClips.wait();
      throw;
    }
    firstClips.get();
  }

  void startEncoder(std::vector<int> processors) {
    encoder_ = owner_.start(
        {"-f", "rawvideo", "-pixel_format", "rgba", "-video_size", QString("%1x%2").arg(size_.width()).arg(size_.height()),
         "-framerate", "24", "-i", "pipe:0", "-i", audio_, "-map", "0:v:0", "-map", "1:a:0", "-c:v", "libx264",
         "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p", "-vf", kToVideoColours, "-color_primaries",
         "bt709", "-color_trc", "bt709", "-colorspace", "bt709", "-color_range", "tv", "-c:a", "aac", "-b:a", "128k",
         "-t", formatDecimal(seconds_), "-movflags", "+faststart", output_},
        true, false, kLongRunLimit, kPipeSize, std::move(processors));
    owner_.encoderFeeding(index_, encoder_);
  }

  void startDecoder(int slot, const Clip& clip) {
    decoders_[slot] = owner_.startDecoder(clip, size_.width(), size_.height(), seconds_,
                                          ScenePainter::videoFitting(scene_, size_, slot, clip));
    decoderClips_[slot] = &clip;
  }

  // What each slot shows at `t`: a photo's decoded file, or the next frame of the slot's clip, whose
  // decoder starts over for another clip, or for the same one when a repeating clip wraps.
  SlotPictures slotPictures(double t, bool repeat) {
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
      DecodedFrame frame = decoders_[k]->next();
      slots[k] = SlotPicture{at.clip, std::move(frame.image), std::move(frame.fitted)};
      lastTimes_[k] = at.time;
    }
    return slots;
  }

  void feedFrames(int paintingThreads) {
    const bool repeat = scene_.content.value("voiceVideoEnd") == "repeat";
    OrderedPainter painter(paintingThreads, paintingThreads * 2);
    FrameSender sender(*this);
    for (long long f = 0; f < partFrames_; ++f) {
      owner_.check();
      const double t = static_cast<double>(f) / framesPerSecond;
      painter.submit([this, slots = slotPictures(t, repeat), target = sender.spareFrame(), t](int) mutable {
        renderer_.paint(target, slots, t);
        return std::move(target);
      });
      if (painter.full()) sender.send(painter.takeNext());
    }
    while (!painter.empty()) sender.send(painter.takeNext());
  }

  // Frames go to the encoder by reference, not copied into the pipe, so each is painted over
  // again only once a pipe's worth of later frames has been sent after it; the last ones, which
  // nothing would follow, are copied. Frame buffers go round between the painters and the encoder
  // instead of being made anew.
  class FrameSender {
   public:
    explicit FrameSender(PartEncoder& part) : part_(part), capacity_(part.encoder_->inputCapacity()) {}

    QImage spareFrame() {
      if (spare_.empty()) return {};
      QImage frame = std::move(spare_.back());
      spare_.pop_back();
      return frame;
    }

    void send(QImage frame) {
      part_.owner_.check();
      const QByteArrayView bytes(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes());
      try {
        if ((part_.partFrames_ - 1 - written_) * bytes.size() >= capacity_)
          part_.encoder_->lend(bytes, 60s);
        else
          part_.encoder_->write(bytes, 60s);
      } catch (const TimeoutFailure&) {
        throw;
      } catch (const Failure&) {
        part_.owner_.explainStoppedEncoder(*part_.encoder_);
        throw;
      }
      ++written_;
      sent_ += bytes.size();
      lent_.emplace_back(std::move(frame), sent_);
      while (sent_ - lent_.front().second >= capacity_) {
        spare_.push_back(std::move(lent_.front().first));
        lent_.pop_front();
      }
      FrameCount& frames = part_.frames_;
      part_.owner_.reportProgress(static_cast<double>(++frames.done) / static_cast<double>(frames.total) * 0.95);
    }

   private:
    PartEncoder& part_;
    const qsizetype capacity_;
    std::vector<QImage> spare_;
    std::deque<std::pair<QImage, qsizetype>> lent_;
    qsizetype sent_ = 0;
    long long written_ = 0;
  };

  void cleanUp(bool failed) {
    owner_.encoderFed(index_);
    if (pictures_.valid()) pictures_.wait();
    if (failed && encoder_) {
      encoder_->terminate();
      encoder_->wait(3s);
      owner_.forget(encoder_);
    }
    for (auto& [slot, decoder] : decoders_) decoder->close();
    decoders_.clear();
    renderer_.dispose();
#ifdef __GLIBC__
    // Each part runs on new threads, whose allocations land in the allocator's per-thread
    // pools; handing a finished part's pages back keeps a long export as small as a short one.
    malloc_trim(0);
#endif
  }

  WindowsExport& owner_;
  const Scene& scene_;
  const int index_;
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

QString WindowsExport::runExport(const Project& project, int exportHeight, const std::optional<QString>& exportId,
                                 QString& work) {
  if (!ExportQuality::supported(exportHeight))
    throw Failure(QString("Choose an export quality between %1p and %2p.")
                      .arg(ExportQuality::minHeight)
                      .arg(ExportQuality::maxHeight));
  // The engine's "-version" check costs as much as starting a program, and programs start one
  // after another here: it runs once the first parts' encoders are under way, or at once when a
  // failure needs its answer, which then replaces that failure (the checks' order).
  findEngine(project);
  EngineCheck engine(*this);
  const QString exports = makeWorkFolder(project, engine, work);

  const QSize size = ExportQuality{exportHeight}.dimensions(project.scenes.front().layout().aspect);
  FrameCount frames;
  for (const Scene& scene : project.scenes) frames.total += partFrames(scene);

  EarlyJoin early;
  const QStringList parts =
      encodeParts(project, work, QSize(size.width() / 2 * 2, size.height() / 2 * 2), frames, engine, early);
  check();
  joinParts(work, static_cast<int>(parts.size()), early);

  const QString complete = work + "/complete.mp4";
  const Json verified = probe(complete);
  check();
  if (!WindowsMedia::findStream(verified, "video")) throw Failure("The exported video could not be verified.");
  const QString finalPath = publish(complete, exports, project, frames.total, exportId);
  progress_ = 1.0;
  return finalPath;
}

QString WindowsExport::makeWorkFolder(const Project& project, EngineCheck& engine, QString& work) {
  try {
    checkParts(project);
    const QString exports = directory();
    const FileDescriptor sweeping = lockedFolder(exports, LOCK_EX);
    if (sweeping.get() >= 0) removeAbandonedWork(exports);
    QByteArray pattern = QFile::encodeName(exports + "/.working-XXXXXX");
    if (!mkdtemp(pattern.data())) throw Failure(export_sentences::kCouldNotCreateWorkFolder);
    work = QFile::decodeName(pattern);
    // Held until the folder is removed: it tells a sweep in this or another process that the
    // folder is in use.
    workLock_ = std::make_unique<FileDescriptor>(lockedFolder(work, LOCK_EX | LOCK_NB));
    if (workLock_->get() < 0) throw Failure(export_sentences::kCouldNotCreateWorkFolder);
    return exports;
  } catch (...) {
    engine.require();
    throw;
  }
}

QStringList WindowsExport::encodeParts(const Project& project, const QString& work, QSize size, FrameCount& frames,
                                       EngineCheck& engine, EarlyJoin& early) {
  // A single encoder keeps only part of the machine busy, so a few parts are painted and
  // encoded at once, each by its own encoder with its own command line. Parts are started and
  // finished in part order, so the first failure in part order is the one reported.
  QStringList parts;
  const int count = static_cast<int>(project.scenes.size());
  const int concurrent = concurrentParts_ > 0 ? concurrentParts_.load() : defaultConcurrentParts();
  const int threads = paintingThreads_ > 0 ? paintingThreads_.load() : defaultPaintingThreads(concurrent);
  // Where one part is painted at a time because the machine is small, the next one is made ready
  // (sound mixed, pictures read, encoder and decoders started) while the one before is painted, and
  // waits for its turn to paint: the machine is not left half idle between parts, and only one
  // encoder at a time competes with the painting.
  const bool readyAhead = concurrentParts_ == 0 && concurrent == 1 && count > 1;
  const int inFlight = readyAhead ? 2 : concurrent;
  std::vector<std::promise<void>> painted(readyAhead ? count : 0);
  std::vector<std::future<std::shared_ptr<Process>>> fed(count);
  const int firstWave = std::min(count, inFlight);
  std::latch firstEncoders(firstWave);
  int started = 0;
  const auto startNext = [&] {
    const int i = started++;
    {
      std::lock_guard lock(mutex_);
      partsWaiting_ = started < count;
    }
    std::vector<int> processors = encoderProcessors(i % concurrent, std::min(count, concurrent));
    std::function<void()> encoderStarted;
    if (i < firstWave) encoderStarted = [&firstEncoders] { firstEncoders.count_down(); };
    PaintingTurn turn;
    if (readyAhead) {
      if (i > 0) turn.after = painted[i - 1].get_future();
      turn.done = &painted[i];
    }
    fed[i] = std::async(std::launch::async, [&, i, processors = std::move(processors),
                                             encoderStarted = std::move(encoderStarted),
                                             turn = std::move(turn)]() mutable {
      PartEncoder part(*this, project.scenes[i], i, work, size, frames, engine);
      return part.run(threads, std::move(processors), std::move(encoderStarted), std::move(turn));
    });
  };
  try {
    while (started < firstWave) startNext();
    firstEncoders.wait();
    engine.require();
    if (earlyJoin_) early.start(*this, segmentListPath(work), joinArguments(work), count);
    for (int i = 0; i < count; ++i) {
      const std::shared_ptr<Process> encoder = fed[i].get();
      if (started < count) startNext();
      parts << finishEncoder(encoder, partPath(work, i));
    }
  } catch (...) {
    // Later parts stop where they are rather than run on to their own end.
    aborting_ = true;
    terminateLive();
    for (auto& part : fed)
      if (part.valid()) part.wait();
    engine.require();
    throw;
  }
  return parts;
}

void WindowsExport::joinParts(const QString& work, int parts, EarlyJoin& early) {
  QStringList lines;
  for (int i = 0; i < parts; ++i) lines << QString("file 'scene-%1.mp4'").arg(i);
  const QByteArray list = lines.join('\n').toUtf8();
  if (early.running()) {
    early.finish(list);
    return;
  }
  QFile file(segmentListPath(work));
  if (!file.open(QIODevice::WriteOnly) || file.write(list) < 0 || !file.flush())
    throw Failure(export_sentences::kCouldNotWriteSegmentList);
  file.close();
  run(joinArguments(work));
}

QString WindowsExport::publish(const QString& complete, const QString& exports, const Project& project,
                               long long frames, const std::optional<QString>& exportId) {
  static const QRegularExpression idPattern("^[a-f0-9]{32}$");
  const QString id = exportId && idPattern.match(*exportId).hasMatch() ? *exportId : Clock::timestamp();
  const QString finalName = "Vantrel-" + id + ".mp4";
  const QString finalPath = exports + '/' + finalName;
  try {
    renameOver(complete, finalPath);
  } catch (const Failure&) {
    throw Failure("Could not move the exported video into the exports folder.");
  }

  try {
    const Json sidecar{{"name", project.name.toStdString()},
                       {"durationMs", std::llround(frames * 1000.0 / framesPerSecond)}};
    writeJsonFile(JsonFiles{exports, finalName + ".json", finalName + ".json.tmp", QString()},
                  QByteArray::fromStdString(sidecar.dump()));
  } catch (...) {
    // The video is there; the listing falls back to its file name.
  }
  return finalPath;
}

void WindowsExport::mixSound(const Scene& scene, const QString& output, double seconds) {
  const std::vector<SoundTrack> candidates = soundMixCandidates(scene, seconds);
  for (const SoundTrack& track : candidates)
    if (!WindowsMedia::usableMediaPath(track.path)) throw Failure(QString(export_sentences::kCouldNotRead).arg(fileName(track.path)));
  // The mix of every candidate is the one wanted whenever every file has sound, which is nearly
  // always, and the mixer refuses a file without sound. So it runs first, and only when it fails
  // are the files probed (side by side) to choose the inputs and the sentence exactly as probing
  // each in turn would.
  std::exception_ptr mixFailure;
  try {
    run(soundMixArguments(candidates, seconds, output));
    return;
  } catch (...) {
    mixFailure = std::current_exception();
  }
  check();
  std::vector<std::future<Json>> probes;
  for (const SoundTrack& track : candidates)
    probes.push_back(std::async(std::launch::async, [this, &track] { return probe(track.path); }));
  std::vector<SoundTrack> inputs;
  std::exception_ptr failure;
  for (size_t i = 0; i < candidates.size(); ++i) {
    try {
      const Json described = probes[i].get();
      if (failure) continue;
      if (WindowsMedia::findStream(described, "audio"))
        inputs.push_back(candidates[i]);
      else if (!candidates[i].optional)
        throw Failure("The selected audio file contains no audio.");
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  if (inputs.size() == candidates.size()) std::rethrow_exception(mixFailure);
  run(soundMixArguments(inputs, seconds, output));
}

std::unique_ptr<VideoFrames> WindowsExport::startDecoder(const Clip& clip, int width, int height, double S,
                                                        const SlotFitting& fitting) {
  const Json described = probe(clip.path);
  const auto size = WindowsMedia::pictureSize(described);
  if (!size || size->first <= 0 || size->second <= 0) throw Failure(fileName(clip.path) + " has no picture to show.");
  // The decoder reads the stream that was measured: left to choose, it may take a cover picture.
  QStringList input{"-ss", formatDecimal(clip.trimStart), "-i", clip.path};
  const std::optional<double> stream = jsonNumber(*WindowsMedia::videoStream(described), "index");
  if (stream && *stream >= 0 && *stream == std::trunc(*stream) && *stream < 1e6)
    input << "-map" << QString("0:%1").arg(static_cast<int>(*stream));
  const auto [w, h] = *size;
  const double scale = std::min(1.0, std::max(width, height) / std::max(w, h));
  const int dw = std::max(2, static_cast<int>(std::lround(w * scale)));
  const int dh = std::max(2, static_cast<int>(std::lround(h * scale)));
  const std::shared_ptr<Process> process =
      start(input + QStringList{"-an", "-vf",
                                "trim=duration=" + formatDecimal(clip.seconds) + ",setpts=PTS-STARTPTS,fps=24,scale=" +
                                    QString("%1:%2").arg(dw).arg(dh) +
                                    ",tpad=stop_mode=clone:stop_duration=" + formatDecimal(S),
                                "-t", formatDecimal(S), "-f", "rawvideo", "-pix_fmt", "rgba", "pipe:1"},
            false, true, kLongRunLimit, kPipeSize);
  return std::make_unique<VideoFrames>(*this, process, dw, dh, fileName(clip.path), clip.trimStart, fitting);
}

void WindowsExport::encoderFeeding(int part, const std::shared_ptr<Process>& encoder) {
  std::lock_guard lock(mutex_);
  feeding_[part] = encoder;
}

void WindowsExport::encoderFed(int part) {
  std::lock_guard lock(mutex_);
  if (!feeding_.erase(part) || partsWaiting_) return;
  const int left = static_cast<int>(feeding_.size());
  int rank = 0;
  for (const auto& [index, encoder] : feeding_) encoder->setProcessors(encoderProcessors(rank++, left));
}

QString WindowsExport::finishEncoder(const std::shared_ptr<Process>& encoder, const QString& output) {
  try {
    if (!encoder->wait(120s)) throw TimeoutFailure("The encoder did not finish in time.");
    const ProcessResult result = encoder->result();
    check();
    if (result.exitCode != 0) throw encodingFailure(result);
  } catch (...) {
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
