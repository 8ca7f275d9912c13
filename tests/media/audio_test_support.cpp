/*
 * Helpers for audio tests. They wait on a VantrelAudio future and sort its result into an outcome,
 * supply fake sound players, and wrap ffmpeg and ffprobe to make and measure tone files.
 * FakeSoundPlayers::factory makes Player objects that write everything done to them into a shared
 * FakeSoundPlayer record kept by the factory. The record outlives its player, so a test can read
 * it after the panel drops the player. A pending open completes only when the test calls opened()
 * or fails() on a record, or openAll() on the set.
 */
#include "tests/media/audio_test_support.h"

#include "app/core/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace vantrel::test {

using namespace std::chrono_literals;

AudioOutcome outcomeOf(QFuture<VantrelAudio::Value> future, std::chrono::milliseconds limit) {
  AudioOutcome outcome;
  // On timeout only `finished` stays false; every other field keeps its default.
  if (!waitUntil([&] { return future.isFinished(); }, limit)) return outcome;
  outcome.finished = true;
  // result() rethrows any exception the future carries. PlatformFailure is caught first so its
  // code is kept.
  try {
    outcome.value = future.result();
  } catch (const PlatformFailure& e) {
    outcome.failed = outcome.platform = true;
    outcome.code = e.code();
    outcome.message = e.sentence();
  } catch (const Failure& e) {
    outcome.failed = true;
    outcome.message = e.sentence();
  } catch (...) {
    outcome.failed = true;
    outcome.message = "(not a Failure)";
  }
  return outcome;
}

void FakeSoundPlayer::opened() {
  // std::exchange clears `done` before calling it, so each open completes at most once. A null
  // exception_ptr reports success.
  if (done) std::exchange(done, nullptr)(nullptr);
}

void FakeSoundPlayer::fails() {
  if (done) std::exchange(done, nullptr)(std::make_exception_ptr(Failure("Could not open audio. Please try another file.")));
}

namespace {

class Player : public SoundPlayer {
 public:
  explicit Player(std::shared_ptr<FakeSoundPlayer> record) : record_(std::move(record)) {}
  // Once destroyed, the record shows the player as dead and stopped, and dropping `done` makes a
  // later opened() do nothing.
  ~Player() override {
    record_->alive = false;
    record_->playing = false;
    record_->done = nullptr;
  }
  // The int argument is ignored; only the path and the callback are recorded.
  void open(const QString& path, int, Opened done) override {
    record_->path = path;
    record_->done = std::move(done);
  }
  void setVolume(double volume) override { record_->volume = volume; }
  void play() override { record_->playing = true; }

 private:
  std::shared_ptr<FakeSoundPlayer> record_;
};

}  // namespace

std::function<std::unique_ptr<SoundPlayer>()> FakeSoundPlayers::factory() {
  return [this]() -> std::unique_ptr<SoundPlayer> {
    // Every call adds a record and none is ever removed, so alive() counts the live players among
    // all the ones ever made.
    records_.push_back(std::make_shared<FakeSoundPlayer>());
    return std::make_unique<Player>(records_.back());
  };
}

int FakeSoundPlayers::alive() const {
  int n = 0;
  for (const auto& r : records_) n += r->alive ? 1 : 0;
  return n;
}

QStringList FakeSoundPlayers::playingPaths() const {
  QStringList paths;
  for (const auto& r : records_)
    if (r->playing) paths << r->path;
  return paths;
}

void FakeSoundPlayers::openAll() {
  for (const auto& r : records_)
    if (r->alive) r->opened();
}

void runFfmpeg(const QStringList& arguments) {
  ProcessCommand command;
  command.program = "ffmpeg";
  // -y overwrites an existing file, and only errors are logged.
  command.arguments = QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments;
  command.timeLimit = 60s;
  command.errors = ProcessCommand::Errors::Tail;
  // The folder of the last argument, the output path, is created first.
  QDir().mkpath(QFileInfo(arguments.last()).absolutePath());
  const ProcessResult run = runProcess(command);
  // On failure, the test stops with the tail of ffmpeg's error output.
  if (!run.succeeded()) throw std::runtime_error("ffmpeg failed: " + run.errorTail.toStdString());
}

QString makeTone(const QString& path, double seconds) {
  // Writes a mono 440 Hz sine. The format is mp3 when the path ends in ".mp3" in any letter case,
  // and wav otherwise.
  runFfmpeg({"-f", "lavfi", "-i", QString("sine=frequency=440:duration=%1").arg(seconds), "-ac", "1", "-f",
             path.toLower().endsWith(".mp3") ? "mp3" : "wav", path});
  return path;
}

double probedSeconds(const QString& path) {
  ProcessCommand command;
  command.program = "ffprobe";
  command.arguments = {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path};
  command.timeLimit = 20s;
  command.output = ProcessCommand::Output::Capture;
  const ProcessResult run = runProcess(command);
  // A failed probe gives 0 seconds.
  return run.succeeded() ? run.output.trimmed().toDouble() : 0;
}

}  // namespace vantrel::test
