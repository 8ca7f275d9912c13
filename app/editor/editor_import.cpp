/*
 * Runs one import at a time as a chain of callbacks over a shared Run. Start saves the project,
 * then gets the files from the drop or the dialog, and take filters them. Next copies each file in
 * the background and sends it through trim, the photo choice, crop and duration to place, which
 * calls next again; finish ends the chain. Every continuation checks run->stopped first, so stop,
 * which the destructor calls, can cut the chain at any step while what was already placed stays.
 * The editor is marked busy from start to finish, and running_ holds the live run.
 */
#include "app/editor/editor_import.h"

#include "app/core/failure.h"
#include "app/core/file_write.h"
#include "app/core/settled.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/editor_state.h"
#include "app/editor/media_import_rules.h"
#include "app/media/media_storage.h"
#include "app/model/background_task.h"
#include "app/model/project_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace vantrel {

namespace mi = media_import;

// The state of one import, shared by every callback of its chain; it outlives the editor only as
// long as some callback still holds it.
struct EditorImport::Run {
  QList<mi::FileItem> items;
  std::optional<int> frame;
  // The active part's index at the start, so clips keep going to that part even if the active part
  // changes during the run.
  int part = 0;
  bool photoStory = false;
  // The clip being replaced, as it was when the import started, and where it stood.
  std::optional<Clip> replaced;
  int replacedIndex = -1;
  QString folder;
  // The index of the next item to handle. next increments it before the item is processed, so it
  // also counts the items already taken.
  int next = 0;
  // Set when the editor closes or goes: every step of the run checks it before touching the editor.
  bool stopped = false;
  // The closer returned by showProgress. It is taken with std::exchange, so it runs at most once.
  std::function<void()> hideProgress;
};

namespace {

// The stored copy and, for a video, its length; failures carry the reason of "Could not read".
std::pair<QString, double> storeAndMeasure(const mi::FileItem& item, const QString& folder, const QString& extension,
                                           bool video) {
  QString stored;
  bool made = false;
  try {
    // made reports whether this call created the copy, rather than finding one already there.
    stored = storeMediaCopyNow(item.path, folder, extension, &made);
  } catch (...) {
    // Any failure of the copy is reported with the unreadable reason.
    throw Failure(mi::unreadableReason);
  }
  // A photo gets 4 seconds; only a video is measured.
  if (!video) return {stored, 4.0};
  try {
    return {stored, mi::videoSeconds(stored)};
  } catch (...) {
    // A refused file leaves no copy behind; one that was already there may be a clip's.
    if (made) QFile::remove(stored);
    throw;
  }
}

}  // namespace

EditorImport::EditorImport(EditorState& state, Services services, QObject* parent)
    : QObject(parent), state_(state), services_(std::move(services)) {}

EditorImport::~EditorImport() { stop(); }

void EditorImport::start(const ImportRequest& request) {
  // A start is ignored while the editor is busy or before a project is loaded.
  if (state_.busy() || !state_.loaded) return;
  auto run = std::make_shared<Run>();
  run->frame = request.frame;
  run->part = state_.activeScene();
  run->photoStory = mi::isPhotoStory(state_.scene().theme);
  run->folder = state_.store()->directory() + QStringLiteral("/media");
  // The clip to replace is found by address in the active part's list. If it is not there, the
  // start ends before anything is marked busy.
  if (request.replaceClip) {
    const auto& clips = state_.scene().clips;
    for (size_t i = 0; i < clips.size(); ++i)
      if (&clips[i] == request.replaceClip) {
        run->replaced = clips[i];
        run->replacedIndex = int(i);
      }
    if (!run->replaced) return;
  }
  const int theme = state_.scene().theme;
  const QStringList dropped = request.droppedFiles;
  // The dialog allows several files only when appending; a frame or a replaced clip takes a single
  // file.
  const bool multiple = !request.frame && !request.replaceClip;
  const QStringList accepted = dropped.isEmpty() ? mi::dialogExtensions(theme, request.videoOnly)
                                                 : mi::dropExtensions(mi::DropTarget::Media, theme);
  // Busy is set before the save, so a second start during the save is refused.
  state_.setBusy(this, true);
  running_ = run;
  whenSettled(state_.persist(), this, [this, run, dropped, accepted, multiple](Settled<bool> saved) {
    if (!saved.ok() || run->stopped) return;
    // Dropped files skip the dialog. With no dialog service and no drop, take gets no files and
    // the run ends quietly.
    if (!dropped.isEmpty() || !services_.chooseFiles) return take(run, dropped, accepted);
    const FileRequest request{.title = QString(editor_sentences::kSelectPhotosOrVideos),
                              .filter = mi::nameFilter(accepted),
                              .multiple = multiple};
    whenSettled(services_.chooseFiles(request), this, [this, run, accepted](Settled<QStringList> chosen) {
      // A failed dialog counts as no files chosen.
      if (!run->stopped) take(run, chosen.ok() ? *chosen.value : QStringList(), accepted);
    });
  });
}

void EditorImport::take(std::shared_ptr<Run> run, const QStringList& paths, const QStringList& accepted) {
  for (const QString& path : paths) {
    if (auto item = mi::fileItem(path, accepted))
      run->items << *item;
    else  // a typed name past the filter, or something that is not a regular file
      state_.message(mi::readFailure(QFileInfo(path).fileName(), mi::unreadableReason));
  }
  // With nothing usable, the run ends with no failure message and no save.
  if (run->items.isEmpty()) {
    running_.reset();
    state_.setBusy(this, false);
    return;
  }
  // A media folder that cannot be created fails the whole run.
  if (!QDir().mkpath(run->folder)) return finish(run, true);
  next(run);
}

void EditorImport::next(std::shared_ptr<Run> run) {
  // Running out of items ends the run as a success.
  if (run->next >= run->items.size()) return finish(run, false);
  const mi::FileItem item = run->items[run->next++];
  const QString extension = mi::extensionOf(item.name);
  const bool video = mi::isVideoExtension(extension);
  run->hideProgress = services_.showProgress ? services_.showProgress(video, item.name) : nullptr;
  const QString folder = run->folder;
  // The progress is drawn before the work starts.
  QTimer::singleShot(0, this, [this, run, item, extension, video, folder] {
    if (run->stopped) return;
    // The editor may close while the file is copied: the answer goes through the guard.
    const auto storing =
        runInBackground([item, folder, extension, video] { return storeAndMeasure(item, folder, extension, video); });
    whenSettled(storing, this, [this, run, item, video](Settled<std::pair<QString, double>> stored) {
      if (run->stopped) return;
      // The progress is hidden before any message or page that follows.
      if (auto hide = std::exchange(run->hideProgress, nullptr)) hide();
      if (!stored.ok()) {
        state_.message(mi::readFailure(item.name, failureSentence(stored.failure, mi::unreadableReason)));
        // A file that cannot be read is reported and skipped, and the run goes on with the next
        // one.
        return next(run);
      }
      const Clip clip = mi::newClip(stored.value->first, item.name, video, stored.value->second);
      if (video)
        trimNew(run, clip);
      else
        askPhoto(run, clip);
    });
  });
}

void EditorImport::trimNew(std::shared_ptr<Run> run, const Clip& clip) {
  // Without a trim service, the run fails at its first video.
  if (!services_.trim) return finish(run, true);
  whenSettled(services_.trim(clip), this, [this, run](Settled<std::optional<Clip>> trimmed) {
    if (run->stopped) return;
    // A failed trim page fails the whole run; leaving it without a clip skips only this file.
    if (!trimmed.ok()) return finish(run, true);
    if (!*trimmed.value) return next(run);
    place(run, **trimmed.value);
  });
}

void EditorImport::askPhoto(std::shared_ptr<Run> run, const Clip& clip) {
  if (!services_.askPhoto) return usePhoto(run, clip);
  // Which of the photos this is, so that the user knows what the sheet asks about.
  int number = 0, count = 0;
  for (int i = 0; i < run->items.size(); ++i) {
    if (mi::isVideoExtension(mi::extensionOf(run->items[i].name))) continue;
    ++count;
    if (i < run->next) ++number;
  }
  whenSettled(services_.askPhoto(clip, number, count), this, [this, run, clip](Settled<PhotoChoice> choice) {
    if (run->stopped) return;
    // A failed question counts as Skip.
    const PhotoChoice chosen = choice.ok() ? *choice.value : PhotoChoice::Skip;
    if (chosen == PhotoChoice::Skip) return next(run);
    if (chosen == PhotoChoice::Original) return usePhoto(run, clip);
    if (!services_.crop) return next(run);
    const QFuture<QString> write =
        services_.crop(clip)
            .then(QtFuture::Launch::Sync,
                  [run, stored = clip.path](const QByteArray& cropped) -> QFuture<QString> {
                    const QByteArray bytes = run->stopped ? QByteArray() : cropped;
                    if (bytes.isEmpty()) return QtFuture::makeReadyFuture(QString());
                    const QString target = mi::cropPath(stored);
                    return runInBackground([target, bytes] {
                      writeFileSynced(target, bytes);
                      return target;
                    });
                  })
            .unwrap();
    whenSettled(write, this, [this, run, name = clip.name](Settled<QString> written) {
      if (run->stopped) return;
      if (!written.ok()) return finish(run, true);
      // An empty path means the crop was cancelled, so only this photo is skipped.
      if (written.value->isEmpty()) return next(run);
      // The cropped photo is a new clip of 4 seconds, like any photo.
      usePhoto(run, mi::newClip(*written.value, name, false, 4));
    });
  });
}

void EditorImport::usePhoto(std::shared_ptr<Run> run, const Clip& clip) {
  // Only a story's photos ask for a duration.
  run->photoStory ? askDuration(run, clip) : place(run, clip);
}

void EditorImport::askDuration(std::shared_ptr<Run> run, Clip clip) {
  if (!services_.askDuration) return place(run, clip);
  whenSettled(services_.askDuration(clip), this, [this, run, clip](Settled<std::optional<double>> seconds) mutable {
    if (run->stopped) return;
    // A failed answer or no duration skips the photo.
    if (!seconds.ok() || !*seconds.value) return next(run);
    clip.seconds = **seconds.value;
    place(run, clip);
  });
}

void EditorImport::place(std::shared_ptr<Run> run, const Clip& clip) {
  // If the part is no longer there, this clip is skipped.
  if (run->part >= int(state_.project().scenes.size())) return next(run);
  const Scene& current = state_.project().scenes[size_t(run->part)];
  // Replacing applies only without a frame; a frame request places into that frame.
  const bool replacing = !run->frame && run->replaced;
  // Only while the clip being replaced is still in the list.
  if (replacing && (run->replacedIndex >= int(current.clips.size()) ||
                    !(current.clips[size_t(run->replacedIndex)] == *run->replaced)))
    return next(run);
  state_.edit(run->part, [&](Scene& target) {
    mi::placeClip(target, clip, run->frame, replacing ? &target.clips[size_t(run->replacedIndex)] : nullptr);
  });
  // A later file of the same run passes the check above only if the clip just placed now stands at
  // replacedIndex.
  if (replacing) run->replaced = clip;
  next(run);
}

void EditorImport::finish(std::shared_ptr<Run> run, bool failed) {
  // A stopped run does nothing more, not even the save or clearing busy.
  if (run->stopped) return;
  // running_ is cleared only if it is still this run.
  if (running_ == run) running_.reset();
  if (failed) state_.message(mi::importFailed);
  // The project is saved after every ending, failed or not, so the clips already placed are kept.
  state_.persist();
  state_.setBusy(this, false);
}

void EditorImport::stop() {
  if (!running_) return;
  // Each pending callback of the run sees this flag and returns before touching the editor.
  running_->stopped = true;
  if (auto hide = std::exchange(running_->hideProgress, nullptr)) hide();
  running_.reset();
}

}  // namespace vantrel
