#pragma once

#include "app/core/settled.h"
#include "app/export/export_quality.h"
#include "app/model/project.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>


namespace vantrel {

class AccountIdentity;
class ExportClient;

// The rules of the export page, apart from any widget.
namespace exportrules {

// Whether the parts' frame shapes differ, so they cannot be joined into one video.
bool mixedFormats(const Project& project);
// The project to send: the active part alone when `currentSceneOnly`, under the project's own
// name (the video is listed by it); otherwise the project itself.
Project exportProject(const Project& project, bool currentSceneOnly);
// 32 lower-case hexadecimal digits from the system's secure random source.
QString newExportId();

// The shown progress after an answer: never back, and below 1 until the export has ended.
double nextProgress(double shown, std::optional<double> answer);
// No growth for 20 seconds.
bool slow(std::optional<std::int64_t> lastGrowthMs, std::int64_t nowMs);

// "<n> scenes · <s> seconds · <h>p" and "<W> × <H> · 24 fps · About <M> MB".
QString summary(const Project& exportProject, int exportHeight);
QString frameLine(const Project& exportProject, int exportHeight);

// The progress view's texts.
int percent(double progress);
QString waitingTitle(double progress, bool cancelling);
QString waitingNote(bool cancelling, bool slow);
QString elapsedText(std::int64_t elapsedMs);

// What a failed export shows: the sentence of a failure that has one, else "Export failed: …".
QString exportFailureText(const std::exception_ptr& failure);

}  // namespace exportrules

// The export page's data and its calls to the export service: settings, the sign-in and notice
// steps of a start, the export with its progress poll and stall rule, cancelling, and the result
// actions. Answers change it only while it exists, and poll answers only while exporting.
class ExportPageState : public QObject {
  Q_OBJECT

 public:
  // Monotonic milliseconds, and a way to run `then` once `delay` has passed on that clock (never
  // after this state is gone); replaceable together so the poll, the stall rule and the time limits
  // can be tested.
  using Clock = std::function<std::int64_t()>;
  using Timer = std::function<void(std::chrono::milliseconds delay, std::function<void()> then)>;
  // The steps of a start that need the page: the sign-in page (completes when it is closed) and
  // the responsibility notice (true: export, false: cancel, none: dismissed).
  struct Services {
    std::function<QFuture<void>()> signIn;
    std::function<QFuture<std::optional<bool>>()> confirmNotice;
  };

  static constexpr std::chrono::milliseconds pollInterval{500};
  static constexpr std::chrono::milliseconds progressLimit{2000};
  static constexpr std::chrono::milliseconds cancelLimit{3000};

  ExportPageState(Project project, ExportClient& client, const AccountIdentity& account, QObject* parent = nullptr);
  ~ExportPageState() override;

  void setServices(Services services) { services_ = std::move(services); }
  // Without a timer, Qt's timers keep running on real time.
  void setClock(Clock clock, Timer timer = {}) {
    clock_ = std::move(clock);
    if (timer) timer_ = std::move(timer);
  }

  const Project& project() const { return project_; }
  bool exporting() const { return exporting_; }
  bool busy() const { return busy_; }
  bool saved() const { return saved_; }
  bool cancelling() const { return cancelling_; }
  bool starting() const { return starting_; }
  double progress() const { return progress_; }
  const std::optional<QString>& resultPath() const { return resultPath_; }
  const std::optional<QString>& message() const { return message_; }
  bool currentSceneOnly() const { return currentSceneOnly_; }
  int exportHeight() const { return exportHeight_; }
  const QString& exportId() const { return exportId_; }

  bool mixedFormats() const { return mixedFormats_; }
  Project exportProject() const { return exportrules::exportProject(project_, currentSceneOnly_); }
  ExportQuality settings() const { return ExportQuality{exportHeight_}; }
  bool hasMedia() const;
  bool canExport() const;
  bool canLeave() const { return !exporting_ && !busy_; }
  std::int64_t elapsedMs() const;
  bool slow() const;

  void setCurrentSceneOnly(bool on);
  void setExportHeight(int height);

  // The "Export video" button.
  void start();
  // The progress view's "Cancel export".
  void cancel();
  // "Save MP4 as…".
  void saveGallery();
  // "Show in folder"; shareFailed() when the service could not show it.
  void share();
  // "Change export settings".
  void changeSettings();

 Q_SIGNALS:
  void changed();
  void shareFailed();

 private:
  void begin();
  void sendExport(const Project& project);
  void finish();
  void schedulePoll();
  void poll();
  std::int64_t now() const;

  Project project_;
  ExportClient& client_;
  const AccountIdentity& account_;
  Services services_;
  Clock clock_;
  Timer timer_;
  bool mixedFormats_;

  bool exporting_ = false;
  bool busy_ = false;
  bool saved_ = false;
  bool cancelling_ = false;
  bool starting_ = false;
  bool polling_ = false;
  double progress_ = 0;
  std::optional<QString> resultPath_;
  std::optional<QString> message_;
  bool currentSceneOnly_;
  int exportHeight_ = 720;
  QString exportId_;
  std::optional<std::int64_t> startedAt_;
  std::optional<std::int64_t> stoppedAt_;
  std::optional<std::int64_t> lastGrowth_;
  // Requests with a time limit: an answer counts only for the request still outstanding.
  Latest ticks_;
  Latest polls_;
  Latest cancels_;
};

}  // namespace vantrel
