#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include "app/core/json_values.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace vantrel {

struct Clip;
class FileDescriptor;
class Process;
struct Project;
class VideoFrames;
struct SlotFitting;
struct Scene;

// Turns a project into one MP4 file: per part the sound is mixed to WAV, every frame is
// painted and fed as raw RGBA at 24 frames per second to one encoder run, then the parts are
// joined, probed and moved into the exports folder with a JSON sidecar.
//
// prepare() and exportProject() block for the whole run; call them off the UI thread.
// progress(), running() and cancel() may be called from any thread at any time.
class WindowsExport {
 public:
  static constexpr int framesPerSecond = 24;

  WindowsExport();
  ~WindowsExport();
  WindowsExport(const WindowsExport&) = delete;
  WindowsExport& operator=(const WindowsExport&) = delete;

  // Checks the project and the encoder programs; throws Failure with the sentence to show.
  void prepare(const Project& project);
  // Exports and returns the finished video's absolute path; throws Failure.
  QString exportProject(const Project& project, int exportHeight, const std::optional<QString>& exportId);
  // The exports folder, created if missing.
  static QString directory();
  // Variables the export's programs are started with, over this process's own.
  static QStringList programEnvironment();

  void cancel();
  double progress() const { return progress_.load(); }
  bool running() const { return running_.load(); }
  bool cancelled() const { return cancelled_.load(); }
  std::optional<QString> engineFolder() const;

  // Threads that paint frames ahead of the encoder; 0 picks from the core count. Frames reach
  // the encoder in order whatever the number, byte for byte the same.
  void setPaintingThreads(int threads) { paintingThreads_ = threads; }
  // Parts painted and encoded at once; 0 picks from the core count.
  void setConcurrentParts(int parts) { concurrentParts_ = parts; }
  // Whether the join starts while the parts are encoded (as it does by default) or after them.
  void setEarlyJoin(bool early) { earlyJoin_ = early; }
  // Multiplies the short limits of quick steps (the engine's check, reading a file), for runs
  // beside a machine so loaded that starting a program can take seconds.
  void setQuickStepRoom(int times) { quickStepRoom_ = times; }

 private:
  friend class VideoFrames;

  // Pipes carrying raw frames are enlarged: through the system's small ones the programs spend
  // their time waking each other.
  static constexpr int kPipeSize = 1 << 20;
  // Runs bounded only by their per-step limits still get an overall one.
  static constexpr std::chrono::hours kLongRunLimit{12};
  static constexpr std::chrono::seconds kRunLimit{600};

  // What an export has to do, in its order: the working folder, the parts encoded a few at a time,
  // their join, the check of the result and its move into the exports folder.
  QString runExport(const Project& project, int exportHeight, const std::optional<QString>& exportId,
                    QString& workFolder);
  // The engine's check run at most once, when first wanted; its failure is kept and thrown to each asker.
  class EngineCheck;
  // Frames of the whole export, and those sent so far by every part.
  struct FrameCount {
    long long total = 0;
    std::atomic<long long> done{0};
  };
  class EarlyJoin;
  QString makeWorkFolder(const Project& project, EngineCheck& engine, QString& work);
  static void removeAbandonedWork(const QString& exports);
  // Encodes every part, a few at once, and gives their files in part order; starts `early` once the
  // first parts' encoders run.
  QStringList encodeParts(const Project& project, const QString& work, QSize size, FrameCount& frames,
                          EngineCheck& engine, EarlyJoin& early);
  void joinParts(const QString& work, int parts, EarlyJoin& early);
  // Moves the finished video into the exports folder beside its sidecar; gives its path.
  QString publish(const QString& complete, const QString& exports, const Project& project, long long frames,
                  const std::optional<QString>& exportId);
  // When a part may start painting (`after`, none: at once), and what it tells the next part once it
  // is fed or has failed (`done`, none: nobody waits).
  struct PaintingTurn {
    std::shared_future<void> after;
    std::promise<void>* done = nullptr;
  };
  // Mixes a part's sound, feeds every frame to a new encoder and closes its input;
  // finishEncoder waits for it and gives the part's file.
  class PartEncoder;
  QString finishEncoder(const std::shared_ptr<Process>& encoder, const QString& output);
  // After a write to a part encoder failed: throws the encoder's own failure when it ended with one.
  void explainStoppedEncoder(Process& encoder);
  // Ends every tracked program and waits for each.
  void terminateLive();
  void mixSound(const Scene& scene, const QString& output, double seconds);
  // Each decoded frame is also scaled by `fitting` when it arrives, unless that is null.
  std::unique_ptr<VideoFrames> startDecoder(const Clip& clip, int width, int height, double partSeconds,
                                            const SlotFitting& fitting);

  // Child processes of the export: tracked until they end so a cancel reaches them.
  std::shared_ptr<Process> start(const QStringList& arguments, bool pipeInput, bool pipeOutput,
                                 std::chrono::milliseconds limit, int pipeBufferSize = 0,
                                 std::vector<int> processors = {});
  void forget(const std::shared_ptr<Process>& process);
  void run(const QStringList& arguments);
  // Waits up to `limit` for a started run and reports it as run() does.
  void finishRun(const std::shared_ptr<Process>& process, std::chrono::milliseconds limit);
  // The three steps of prepare(), in its order.
  void findEngine(const Project& project);
  void checkEngine();
  void checkParts(const Project& project);
  Json probe(const QString& path);
  void check() const;
  void reportProgress(double share);
  QString program(const char* name) const;

  std::atomic<double> progress_{0};
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> running_{false};
  std::atomic<int> paintingThreads_{0};
  std::atomic<int> concurrentParts_{0};
  std::atomic<bool> earlyJoin_{true};
  std::atomic<int> quickStepRoom_{1};
  std::atomic<bool> aborting_{false};  // a part failed: the others stop at their next check
  std::unique_ptr<FileDescriptor> workLock_;  // the running export's working folder, locked

  mutable std::mutex mutex_;  // guards the three below
  std::set<std::shared_ptr<Process>> liveProcesses_;
  std::optional<QString> engineFolder_;
  std::map<QString, std::shared_future<Json>> probes_;  // this export's file descriptions
};

}  // namespace vantrel
