/*
 * Holds the export page's pure rules and the state object built on them. The exportrules functions
 * decide what to export, the texts of the settings and progress views, and how answers move the
 * progress bar. ExportPageState starts with sign-in if needed, then the responsibility notice,
 * then begin(). begin() prepares the project, sends the export and polls progress on a repeating
 * timer until finish() stops every pending tick, poll and cancel. Save, share and changing
 * settings act on the finished file's path.
 */
#include "app/export/export_state.h"

#include "app/core/account_identity.h"
#include "app/core/count_text.h"
#include "app/core/settled.h"
#include "app/export/export_client.h"
#include "app/export/export_sentences.h"
#include "app/model/theme_layout.h"

#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <set>

namespace vantrel {

namespace exportrules {

bool mixedFormats(const Project& project) {
  std::set<double> aspects;
  // Aspects are compared exactly through a set. A project with no scenes yields no aspects and so
  // counts as not mixed.
  for (const Scene& scene : project.scenes) aspects.insert(layoutFor(scene.theme).aspect);
  return aspects.size() > 1;
}

Project exportProject(const Project& project, bool currentSceneOnly) {
  if (!currentSceneOnly) return project;
  // An out-of-range active index is pulled to the nearest scene: activeScene 5 with three scenes
  // sends scene 2.
  const int active = std::clamp(project.activeScene, 0, int(project.scenes.size()) - 1);
  Project::Args args;
  args.name = project.name;
  args.scenes = {project.scenes[active]};
  return Project(std::move(args));
}

QString newExportId() {
  QString id;
  id.reserve(32);
  QRandomGenerator* source = QRandomGenerator::system();
  // Four 32-bit draws, each printed as eight zero-padded hex digits, give the 32 characters
  // reserved above.
  for (int i = 0; i < 4; ++i) id += QString::asprintf("%08x", source->generate());
  return id;
}

double nextProgress(double shown, std::optional<double> answer) {
  // A missing or non-finite answer counts as 0 and so can never move the bar. For example, shown
  // 0.4 with NaN stays 0.4, while shown 0.4 with 1.2 becomes 0.99.
  double value = answer.value_or(0);
  if (!std::isfinite(value)) value = 0;
  return std::max(shown, std::min(value, 0.99));
}

bool slow(std::optional<std::int64_t> lastGrowthMs, std::int64_t nowMs) {
  // The gap is counted in whole seconds: 20000 ms since growth gives 20 > 19 and is slow, while
  // 19999 ms gives 19 and is not. With no growth time at all, it is never slow.
  return lastGrowthMs && (nowMs - *lastGrowthMs) / 1000 > 19;
}

namespace {

// Negative lengths count as 0 and fractions round up, so 12.1 seconds shows as 13.
int wholeSeconds(const Project& project) { return int(std::ceil(std::max(0.0, project.seconds()))); }

}  // namespace

QString summary(const Project& exportProject, int exportHeight) {
  return countText(qsizetype(exportProject.scenes.size()), "scene", "scenes") + " · " +
         countText(wholeSeconds(exportProject), "second", "seconds") + QString(" · %1p").arg(exportHeight);
}

QString frameLine(const Project& exportProject, int exportHeight) {
  const ExportQuality quality{exportHeight};
  // Takes the first scene's aspect, so the project needs at least one scene.
  const QSize size = quality.dimensions(exportProject.scenes.front().aspect());
  return QString("%1 × %2 · 24 fps · About %3 MB")
      .arg(size.width())
      .arg(size.height())
      .arg(QString::number(quality.estimatedMB(exportProject.seconds()), 'f', 1));
}

// Progress is clamped into 0 to 0.99, so even a finished export at 1 reads 99 here.
int percent(double progress) {
  // The small allowance keeps 0.29 from showing as 28 through binary rounding.
  return int(std::floor(std::clamp(progress, 0.0, 0.99) * 100 + 1e-9));
}

QString waitingTitle(double progress, bool cancelling) {
  if (cancelling) return "Cancelling export…";
  // The thresholds are checked from the top: 0.85 reads Mixing audio, 0.98 and above Finishing,
  // and any other nonzero value Creating.
  if (progress >= 0.98) return "Finishing your video";
  if (progress >= 0.8) return "Mixing audio";
  if (progress != 0) return "Creating your video";
  return "Preparing your video";
}

QString waitingNote(bool cancelling, bool slow) {
  if (cancelling) return "Please wait while the unfinished export is removed.";
  if (slow) return "Still processing. Complex clips can take longer. You can cancel below.";
  return "Keep the app open. If interrupted, your saved project stays safe and you can retry.";
}

QString elapsedText(std::int64_t elapsedMs) {
  const std::int64_t seconds = std::max<std::int64_t>(0, elapsedMs) / 1000;
  // Minutes and seconds are each padded to two digits, so 75000 ms gives 01:15. Minutes keep
  // counting past 59 rather than rolling into hours.
  return QString("Time elapsed  %1:%2").arg(seconds / 60, 2, 10, QChar('0')).arg(seconds % 60, 2, 10, QChar('0'));
}

QString exportFailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Failure& f) {
    return f.sentence().isEmpty() ? QString(export_sentences::kExportFailed) : f.sentence();
  } catch (const std::exception& e) {
    return "Export failed: " + QString::fromUtf8(e.what());
  } catch (...) {
    return export_sentences::kExportFailed;
  }
}

}  // namespace exportrules

namespace {

// A failed save shows the failure's own words.
QString saveFailureText(const std::exception_ptr& failure) {
  // Unlike the export text, a plain std::exception's text is shown here without any prefix.
  try {
    std::rethrow_exception(failure);
  } catch (const Failure& f) {
    return f.sentence().isEmpty() ? QString(export_sentences::kCouldNotSaveVideo) : f.sentence();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return export_sentences::kCouldNotSaveVideo;
  }
}

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ExportPageState::ExportPageState(Project project, ExportClient& client, const AccountIdentity& account,
                                 QObject* parent)
    : QObject(parent),
      project_(std::move(project)),
      client_(client),
      account_(account),
      clock_(steadyMs),
      timer_([this](std::chrono::milliseconds delay, std::function<void()> then) {
        // The state object is the context, so a pending delay is dropped if the state is destroyed
        // first.
        QTimer::singleShot(delay, this, std::move(then));
      }),
      mixedFormats_(exportrules::mixedFormats(project_)),
      currentSceneOnly_(mixedFormats_) {}

ExportPageState::~ExportPageState() = default;

std::int64_t ExportPageState::now() const { return clock_(); }

bool ExportPageState::hasMedia() const { return exportProject().seconds() > 0; }

bool ExportPageState::canExport() const {
  // Blocked while saving or exporting, for a project with no length, and for mixed formats unless
  // only the current scene is sent.
  return !busy_ && !exporting_ && hasMedia() && !(mixedFormats_ && !currentSceneOnly_);
}

std::int64_t ExportPageState::elapsedMs() const {
  if (!startedAt_) return 0;
  // While exporting, or before any stop, the clock keeps running; after finish() the value freezes
  // at stoppedAt_ minus startedAt_.
  return (exporting_ || !stoppedAt_ ? now() : *stoppedAt_) - *startedAt_;
}

bool ExportPageState::slow() const { return exportrules::slow(lastGrowth_, now()); }

void ExportPageState::setCurrentSceneOnly(bool on) {
  if (busy_ || exporting_ || on == currentSceneOnly_) return;
  currentSceneOnly_ = on;
  Q_EMIT changed();
}

void ExportPageState::setExportHeight(int height) {
  if (busy_ || exporting_ || height == exportHeight_) return;
  // Only the three offered heights are accepted; any other value is ignored without a change
  // signal.
  if (height != 360 && height != 720 && height != 1080) return;
  exportHeight_ = height;
  Q_EMIT changed();
}

void ExportPageState::start() {
  if (exporting_ || busy_ || starting_) return;
  // Both steps hold `starting`, so a second press cannot open a second sign-in or notice.
  const auto confirm = [this] {
    // Without a notice there is nothing to confirm with, so the start ends here and the page
    // returns to idle.
    if (!services_.confirmNotice) {
      starting_ = false;
      Q_EMIT changed();
      return;
    }
    starting_ = true;
    Q_EMIT changed();
    whenSettled(services_.confirmNotice(), this, [this](Settled<std::optional<bool>> answer) {
      starting_ = false;
      Q_EMIT changed();
      // Only an explicit true starts the export, and only if the user is still signed in after the
      // notice. False, none or a failed notice leave the page idle.
      if (answer.ok() && answer.value->value_or(false) && account_.user()) begin();
    });
  };
  if (account_.user()) {
    confirm();
    return;
  }
  if (!services_.signIn) return;
  starting_ = true;
  Q_EMIT changed();
  // The sign-in result itself is ignored; whether a user exists afterwards decides whether the
  // notice follows.
  whenSettled(services_.signIn(), this, [this, confirm](Settled<void>) {
    starting_ = false;
    Q_EMIT changed();
    if (account_.user()) confirm();
  });
}

void ExportPageState::begin() {
  exporting_ = true;
  cancelling_ = false;
  message_.reset();
  resultPath_.reset();
  saved_ = false;
  progress_ = 0;
  startedAt_ = now();
  stoppedAt_.reset();
  lastGrowth_ = startedAt_;
  // Superseding before scheduling stops any tick chain left over from an earlier export, so only
  // one chain polls.
  ticks_.supersede();
  schedulePoll();
  exportId_ = exportrules::newExportId();
  Q_EMIT changed();

  const Project project = exportProject();
  // The project is computed once and captured, so the export sends exactly what was prepared. A
  // cancel pressed during preparation is honoured here, before the export request goes out.
  whenSettled(client_.prepare(project), this, [this, project](Settled<void> prepared) {
    if (!prepared.ok()) {
      message_ = exportrules::exportFailureText(prepared.failure);
      finish();
    } else if (cancelling_) {
      message_ = export_sentences::kExportCancelled;
      finish();
    } else {
      sendExport(project);
    }
  });
}

void ExportPageState::sendExport(const Project& project) {
  whenSettled(client_.exportVideo(project, exportHeight_, exportId_), this, [this](Settled<QString> done) {
    if (done.ok()) {
      resultPath_ = *done.value;
      // Success sets full progress, the only way progress_ reaches 1, since polled values stop at
      // 0.99.
      progress_ = 1;
    } else {
      message_ = exportrules::exportFailureText(done.failure);
    }
    finish();
  });
}

void ExportPageState::finish() {
  // Superseding all three turns late ticks, progress answers and cancel deadlines into no-ops, and
  // stoppedAt_ freezes the elapsed time.
  ticks_.supersede();
  polls_.supersede();
  cancels_.supersede();
  polling_ = false;
  stoppedAt_ = now();
  exporting_ = false;
  cancelling_ = false;
  Q_EMIT changed();
}

// Ticks every pollInterval while exporting; a finished or restarted export drops the ticks still due.
void ExportPageState::schedulePoll() {
  timer_(pollInterval, [this, tick = ticks_.current()] {
    // Each tick schedules the next only while its ticket is current, so finish() or a new begin()
    // ends the chain.
    if (!tick.current()) return;
    poll();
    schedulePoll();
  });
}

void ExportPageState::poll() {
  Q_EMIT changed();  // the elapsed time moves on
  // At most one progress request is outstanding at a time; while one waits, ticks only refresh the
  // elapsed time.
  if (polling_ || !exporting_) return;
  polling_ = true;
  const Latest::Ticket ticket = polls_.next();
  whenSettled(client_.progress(), this, ticket, [this](Settled<double> answer) {
    polls_.supersede();
    polling_ = false;
    if (!exporting_) return;
    if (answer.ok()) {
      const double next = exportrules::nextProgress(progress_, answer.value);
      // Only real growth resets the stall clock that slow() reads.
      if (next > progress_) lastGrowth_ = now();
      progress_ = next;
    }
    Q_EMIT changed();
  });
  // If no answer comes within progressLimit, the request is abandoned so the next tick can poll
  // again.
  timer_(progressLimit, [this, ticket] {
    if (!ticket.current()) return;
    polls_.supersede();  // a late answer no longer counts
    polling_ = false;
    Q_EMIT changed();
  });
}

void ExportPageState::cancel() {
  if (cancelling_ || !exporting_) return;
  cancelling_ = true;
  Q_EMIT changed();
  const Latest::Ticket ticket = cancels_.next();
  whenSettled(client_.cancel(), this, ticket, [this](Settled<void> answer) {
    cancels_.supersede();
    // A failed cancel clears cancelling_ so the button can be pressed again. A successful one
    // leaves it set until the export's own answer arrives and finish() runs.
    if (!answer.ok()) {
      cancelling_ = false;
      Q_EMIT changed();
    }
  });
  // With no answer within cancelLimit, cancelling_ is cleared and any late answer is ignored.
  timer_(cancelLimit, [this, ticket] {
    if (!ticket.current()) return;
    cancels_.supersede();
    cancelling_ = false;
    Q_EMIT changed();
  });
}

void ExportPageState::saveGallery() {
  if (busy_ || saved_ || !resultPath_) return;
  busy_ = true;
  message_.reset();
  Q_EMIT changed();
  whenSettled(client_.saveGallery(*resultPath_), this, [this](Settled<std::optional<QString>> done) {
    // An ok answer without a path marks nothing and shows nothing; only a failure sets a message.
    if (done.ok() && *done.value) saved_ = true;
    if (!done.ok()) message_ = saveFailureText(done.failure);
    busy_ = false;
    Q_EMIT changed();
  });
}

void ExportPageState::share() {
  // Sharing sets no busy flag, so several shares may be in flight at once. Only a failure is
  // reported, through shareFailed().
  if (!resultPath_ || busy_) return;
  whenSettled(client_.shareVideo(*resultPath_), this, [this](Settled<void> done) {
    if (!done.ok()) Q_EMIT shareFailed();
  });
}

void ExportPageState::changeSettings() {
  if (busy_ || exporting_) return;
  // Dropping the result path, the saved flag and the message leaves the page without a result,
  // while the project and chosen settings stay as they were.
  resultPath_.reset();
  saved_ = false;
  message_.reset();
  Q_EMIT changed();
}

}  // namespace vantrel
