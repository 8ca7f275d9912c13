#include "app/export/windows_export.h"

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/core/file_write.h"
#include "app/core/json_file.h"
#include "app/core/json_values.h"
#include "app/core/paths.h"
#include "app/core/process.h"
#include "app/export/export_join.h"
#include "app/export/export_quality.h"
#include "app/export/export_sentences.h"
#include "app/export/part_encoder.h"
#include "app/export/sound_mix.h"
#include "app/export/windows_media.h"
#include "app/model/project.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <latch>
#include <thread>

namespace vantrel {

using namespace std::chrono_literals;

namespace {

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

bool validClip(const Clip& clip) {
  const Rect& c = clip.crop;
  return std::isfinite(clip.seconds) && clip.seconds > 0 && std::isfinite(clip.trimStart) && clip.trimStart >= 0 &&
         std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.w) && std::isfinite(c.h) && c.w > 0 && c.h > 0;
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
        program("ffprobe"), {"-v", "error", "-show_streams", "-show_format", "-of", "json", path},
        30s * quickStepRoom_.load());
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
  version.timeLimit = 15s * quickStepRoom_.load();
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
  for (const Scene& scene : project.scenes) frames.total += PartEncoder::frameCount(scene);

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
    if (earlyJoin_) early.start(*this, work, count);
    for (int i = 0; i < count; ++i) {
      const std::shared_ptr<Process> encoder = fed[i].get();
      if (started < count) startNext();
      parts << finishEncoder(encoder, PartEncoder::videoPath(work, i));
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

}  // namespace vantrel
