// The editor page's media import: photos and videos from the dialog or a drop, the trim and crop
// pages, the media slot sheet and dropped brand images.
#include "app/editor/editor_page.h"

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/core/file_write.h"
#include "app/core/settled.h"
#include "app/editor/brand_images.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/media_import_rules.h"
#include "app/media/media_storage.h"
#include "app/media/video_edit_page.h"
#include "app/model/background_task.h"
#include "app/model/project_store.h"
#include "app/render/image_crop_page.h"
#include "app/ui/navigator.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel {

namespace es = editor_sentences;

namespace mi = media_import;

struct ImportRun {
  QList<mi::FileItem> items;
  std::optional<int> frame;
  int part = 0;
  bool photoStory = false;
  // The clip being replaced, as it was when the import started, and where it stood.
  std::optional<Clip> replaced;
  int replacedIndex = -1;
  QString folder;
  int next = 0;
  // Set when the editor closes or goes: every step of the run checks it before touching the editor.
  bool stopped = false;
  QPointer<QDialog> progress;
};

namespace {

// "Preparing your photo…": modal, closed only by the import.
class ImportProgress : public QDialog {
 public:
  ImportProgress(QWidget* parent, bool video, const QString& name) : QDialog(parent) {
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("importProgress"));
    setWindowTitle(video ? QStringLiteral("Preparing your video…") : QStringLiteral("Preparing your photo…"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 24, 24, 24);
    auto* spinner = new QProgressBar(this);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumHeight(6);
    v->addWidget(spinner);
    auto* title = ew::label(windowTitle(), QStringLiteral("title"), this);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    auto* file = ew::label(QString(), QString(), this);
    file->setAlignment(Qt::AlignCenter);
    file->setWordWrap(true);
    file->setFixedWidth(320);
    // At most two lines, cut with an ellipsis.
    const QFontMetrics metrics(file->font());
    QString shown = metrics.elidedText(name, Qt::ElideRight, 2 * file->width() - metrics.averageCharWidth() * 4);
    file->setText(shown);
    file->setMaximumHeight(2 * metrics.lineSpacing() + 4);
    v->addWidget(file, 0, Qt::AlignCenter);
    auto* note = ew::label(video ? QStringLiteral("Please wait. Crop and trim will open shortly.")
                                 : QStringLiteral("Please wait while your photo loads."),
                           QStringLiteral("small"), this);
    note->setAlignment(Qt::AlignCenter);
    v->addWidget(note);
  }
  void finish() {
    finished_ = true;
    close();
  }
  void reject() override {
    if (finished_) QDialog::reject();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (finished_)
      QDialog::closeEvent(event);
    else
      event->ignore();
  }

 private:
  bool finished_ = false;
};

// The stored copy and, for a video, its length; failures carry the reason of "Could not read".
std::pair<QString, double> storeAndMeasure(const mi::FileItem& item, const QString& folder, const QString& extension,
                                           bool video) {
  QString stored;
  bool made = false;
  try {
    stored = storeMediaCopyNow(item.path, folder, extension, &made);
  } catch (...) {
    throw Failure(mi::unreadableReason);
  }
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

void EditorPage::importMedia(const ImportRequest& request) {
  if (state_->busy() || !state_->loaded) return;
  auto run = std::make_shared<ImportRun>();
  run->frame = request.frame;
  run->part = state_->activeScene;
  run->photoStory = mi::isPhotoStory(state_->scene().theme);
  run->folder = state_->store()->directory() + QStringLiteral("/media");
  if (request.replaceClip) {
    const auto& clips = state_->scene().clips;
    for (size_t i = 0; i < clips.size(); ++i)
      if (&clips[i] == request.replaceClip) {
        run->replaced = clips[i];
        run->replacedIndex = int(i);
      }
    if (!run->replaced) return;
  }
  const int theme = state_->scene().theme;
  const bool videoOnly = request.videoOnly;
  const QStringList dropped = request.droppedFiles;
  const bool multiple = !request.frame && !request.replaceClip;
  state_->setBusy(true);
  import_ = run;
  const QStringList accepted =
      dropped.isEmpty() ? mi::dialogExtensions(theme, videoOnly) : mi::dropExtensions(mi::DropTarget::Media, theme);
  // The dropped files, or those the dialog gives, once the project is saved.
  auto take = [this, run, accepted](const QStringList& paths) {
    if (run->stopped) return;
    for (const QString& path : paths) {
      if (auto item = mi::fileItem(path, accepted))
        run->items << *item;
      else  // a typed name past the filter, or something that is not a regular file
        state_->message(mi::readFailure(QFileInfo(path).fileName(), mi::unreadableReason));
    }
    if (run->items.isEmpty()) {
      import_.reset();
      state_->setBusy(false);
      return;
    }
    if (!QDir().mkpath(run->folder)) return finishImport(run, true);
    importNext(run);
  };
  whenSettled(state_->persist(), this, [this, run, dropped, accepted, multiple, take](Settled<bool> saved) {
    if (!saved.ok() || run->stopped) return;
    if (!dropped.isEmpty() || !services_.openFiles) return take(dropped);
    const FileRequest request{
        .title = QString(es::kSelectPhotosOrVideos), .filter = mi::nameFilter(accepted), .multiple = multiple};
    whenSettled(services_.openFiles(this, request), this,
                [take](Settled<QStringList> chosen) { take(chosen.ok() ? *chosen.value : QStringList()); });
  });
}

void EditorPage::importNext(std::shared_ptr<ImportRun> run) {
  if (run->next >= run->items.size()) return finishImport(run, false);
  const mi::FileItem item = run->items[run->next++];
  const QString extension = mi::extensionOf(item.name);
  const bool video = mi::isVideoExtension(extension);
  auto* progress = new ImportProgress(this, video, item.name);
  progress->show();
  QPointer<ImportProgress> progressRef(progress);
  run->progress = progress;
  const QString folder = run->folder;
  // The dialog is drawn before the work starts.
  QTimer::singleShot(0, this, [this, run, item, extension, video, folder, progressRef] {
    if (run->stopped) return;
    // The page may be closed while the file is copied: the answer goes through the guard.
    const auto storing =
        runInBackground([item, folder, extension, video] { return storeAndMeasure(item, folder, extension, video); });
    whenSettled(storing, this, [this, run, item, video, progressRef](Settled<std::pair<QString, double>> done) {
      if (run->stopped) return;
      if (progressRef) progressRef->finish();
      std::pair<QString, double> stored;
      try {
        stored = done.get();
      } catch (const Failure& failure) {
        state_->message(mi::readFailure(item.name, failure.sentence()));
        return importNext(run);
      } catch (...) {
        state_->message(mi::readFailure(item.name, mi::unreadableReason));
        return importNext(run);
      }
      const Clip clip = mi::newClip(stored.first, item.name, video, stored.second);
      if (video)
        trimNew(run, clip);
      else
        askPhoto(run, clip);
    });
  });
}

QFuture<std::optional<Clip>> EditorPage::openTrimPage(const Clip& clip, std::optional<double> aspect) {
  Navigator* navigator = Navigator::of(this);
  if (!navigator) {
    return QtFuture::makeExceptionalFuture<std::optional<Clip>>(
        std::make_exception_ptr(Failure(QStringLiteral("The trim page could not open."))));
  }
  auto* page = new VideoEditPage(clip, aspect, services_.players ? services_.players : platformMediaPlayers());
  return navigator->push(page).then([](const QVariant& result) -> std::optional<Clip> {
    if (result.metaType() != QMetaType::fromType<Clip>()) return std::nullopt;
    return result.value<Clip>();
  });
}

void EditorPage::trimNew(std::shared_ptr<ImportRun> run, Clip clip) {
  whenSettled(openTrimPage(clip, std::nullopt), this, [this, run](Settled<std::optional<Clip>> trimmed) {
    if (run->stopped) return;
    if (!trimmed.ok()) return finishImport(run, true);
    if (!*trimmed.value) return importNext(run);
    placeClip(run, **trimmed.value);
  });
}

void EditorPage::askPhoto(std::shared_ptr<ImportRun> run, Clip clip) {
  auto* sheet = new ew::Sheet(this);
  sheet->setObjectName(QStringLiteral("photoSheet"));
  auto choice = std::make_shared<QString>();
  const std::pair<const char*, const char*> options[] = {
      {"Use original photo", "original"}, {"Crop photo", "crop"}, {"Cancel", ""}};
  for (const auto& [text, result] : options) {
    const QString value = QString::fromLatin1(result);
    auto* b = ew::button(QString::fromUtf8(text), QString(),
                         value == QLatin1String("original") ? QStringLiteral("tonal") : QStringLiteral("text"), sheet);
    sheet->body()->addWidget(b);
    connect(b, &QPushButton::clicked, sheet, [sheet, choice, value] {
      *choice = value;
      sheet->accept();
    });
  }
  connect(sheet, &QDialog::finished, this, [this, run, clip, choice] {
    if (run->stopped) return;
    if (choice->isEmpty()) return importNext(run);
    if (*choice == QLatin1String("original")) return run->photoStory ? askDuration(run, clip) : placeClip(run, clip);
    const QString name = clip.name;
    const QFuture<QString> write =
        cropImageFile(this, services_.messages, clip.path, QStringLiteral("photo"), CropShape::rectangle)
            .then(QtFuture::Launch::Sync, [run, stored = clip.path](const QByteArray& cropped) -> QFuture<QString> {
              const QByteArray bytes = run->stopped ? QByteArray() : cropped;
              if (bytes.isEmpty()) return QtFuture::makeReadyFuture(QString());
              const QString target = mi::cropPath(stored);
              return runInBackground([target, bytes] {
                writeFileSynced(target, bytes);
                return target;
              });
            })
            .unwrap();
    whenSettled(write, this, [this, run, name](Settled<QString> written) {
      if (run->stopped) return;
      QString path;
      try {
        path = written.get();
      } catch (...) {
        return finishImport(run, true);
      }
      if (path.isEmpty()) return importNext(run);
      const Clip crop = mi::newClip(path, name, false, 4);
      run->photoStory ? askDuration(run, crop) : placeClip(run, crop);
    });
  });
  sheet->open();
}

void EditorPage::askDuration(std::shared_ptr<ImportRun> run, Clip clip) {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("photoDuration"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QString(es::kPhotoDurationOf) + clip.name);
  dialog->setMinimumWidth(360);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(ew::label(QString(es::kPhotoDurationOf) + clip.name, QStringLiteral("title"), dialog));
  layout->addWidget(ew::label(QString(es::kPhotoDurationSeconds), QStringLiteral("small"), dialog));
  auto* field = new QLineEdit(QStringLiteral("4"), dialog);
  field->setAccessibleName(QString(es::kPhotoDurationSeconds));
  field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  layout->addWidget(field);
  const auto buttons = ew::dialogButtons(layout, QStringLiteral("Skip photo"), QStringLiteral("Add photo"), dialog);
  QPushButton* skip = buttons.first;
  QPushButton* add = buttons.second;
  auto seconds = std::make_shared<std::optional<double>>();
  connect(skip, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(add, &QPushButton::clicked, dialog, [dialog, field, seconds] {
    *seconds = mi::photoDuration(field->text());
    if (*seconds) dialog->accept();
  });
  connect(dialog, &QDialog::finished, this, [this, run, clip, seconds]() mutable {
    if (run->stopped) return;
    if (!*seconds) return importNext(run);
    clip.seconds = **seconds;
    placeClip(run, clip);
  });
  dialog->open();
  field->setFocus();
}

void EditorPage::placeClip(std::shared_ptr<ImportRun> run, const Clip& clip) {
  if (run->part >= int(state_->project.scenes.size())) return importNext(run);
  Scene& target = state_->project.scenes[size_t(run->part)];
  const Clip* replace = nullptr;
  if (!run->frame && run->replaced) {
    // Only while the clip being replaced is still in the list.
    if (run->replacedIndex >= int(target.clips.size()) || !(target.clips[size_t(run->replacedIndex)] == *run->replaced))
      return importNext(run);
    replace = &target.clips[size_t(run->replacedIndex)];
  }
  mi::placeClip(target, clip, run->frame, replace);
  if (replace) run->replaced = clip;
  state_->changed();
  importNext(run);
}

void EditorPage::finishImport(std::shared_ptr<ImportRun> run, bool failed) {
  if (run->stopped) return;
  if (import_ == run) import_.reset();
  if (failed) state_->message(mi::importFailed);
  state_->persist();
  state_->setBusy(false);
}

void EditorPage::stopImport() {
  if (!import_) return;
  import_->stopped = true;
  if (import_->progress) import_->progress->hide();
  import_.reset();
}

void EditorPage::closeEvent(QCloseEvent* event) {
  if (const QString why = leaveRefusal(); !why.isEmpty()) {
    event->ignore();
    showMessage(why);
    return;
  }
  stopImport();
  // The pages above were opened from this one (its trim, crop and preview pages): they go first.
  if (Navigator* navigator = Navigator::of(this)) {
    const QList<QWidget*> pages = navigator->pages();
    const qsizetype at = pages.indexOf(this);
    for (qsizetype i = pages.size() - 1; at > 0 && i > at; --i) navigator->close(pages[i]);
  }
  QWidget::closeEvent(event);
}

void EditorPage::receiveDesktopFiles(const QStringList& paths) {
  const Scene& s = state_->scene();
  const QString target = state_->dropTarget;
  mi::DropTarget kind = mi::DropTarget::Media;
  for (auto k : {mi::DropTarget::Logo, mi::DropTarget::ReporterPhoto, mi::DropTarget::Advertisement})
    if (target == mi::label(k)) kind = k;
  const QStringList accepted = mi::dropExtensions(kind, s.theme);
  QStringList files;
  for (const QString& path : paths)
    if (auto item = mi::fileItem(path, accepted)) files << item->path;
  if (files.isEmpty()) {
    state_->message(mi::unsupportedDrop);
    return;
  }
  if (kind != mi::DropTarget::Media) {
    if (kind == mi::DropTarget::Advertisement) {
      bool slot = false;
      for (const LayoutField& f : s.layout().fields) slot = slot || f.key == QLatin1String("sponsor");
      if (!slot) {
        state_->message(mi::noAdvertisementSlot);
        return;
      }
    }
    dropBrandImage(files.first(), mi::label(kind));
    return;
  }
  if (s.layout().media.empty()) {
    state_->message(mi::headlineOnly);
    return;
  }
  if (!s.hasTwoFrames()) {
    ImportRequest request;
    request.droppedFiles = files;
    importMedia(request);
    return;
  }
  auto* sheet = new ew::Sheet(this, QStringLiteral("Choose a video frame"));
  sheet->setObjectName(QStringLiteral("frameChoice"));
  auto chosen = std::make_shared<int>(-1);
  for (int i = 0; i < 2; ++i) {
    auto* b = ew::button(i == 0 ? QStringLiteral("Left frame") : QStringLiteral("Right frame"), QString(),
                         QStringLiteral("tonal"), sheet);
    connect(b, &QPushButton::clicked, sheet, [sheet, chosen, i] {
      *chosen = i;
      sheet->accept();
    });
    sheet->body()->addWidget(b);
  }
  const QString first = files.first();
  connect(sheet, &QDialog::finished, this, [this, chosen, first] {
    if (*chosen < 0) return;
    ImportRequest request;
    request.droppedFiles = {first};
    request.frame = *chosen;
    importMedia(request);
  });
  sheet->open();
}

void EditorPage::dropBrandImage(const QString& file, const QString& target) {
  if (!brandImages_->begin()) return;
  const bool advertisement = target == mi::label(mi::DropTarget::Advertisement);
  const bool logo = target == mi::label(mi::DropTarget::Logo);
  std::optional<double> aspect;
  if (advertisement) aspect = mi::advertisementAspect(state_->scene());
  QFuture<QByteArray> cropped = cropImageFile(this, services_.messages, file, target,
                                              aspect ? CropShape::rectangle : CropShape::square, aspect, logo);
  const BrandImage kind = advertisement ? BrandImage::Advertisement : logo ? BrandImage::Logo : BrandImage::ReporterPhoto;
  brandImages_->store(cropped, kind, mi::brandImageFailed);
}

void EditorPage::mediaOptions(int frame) { mediaOptions(frame, QString()); }

void EditorPage::mediaOptions(int frame, const QString& initialAction) {
  if (state_->busy() || !state_->loaded) return;
  const Scene& s = state_->scene();
  const bool twoFrames = s.hasTwoFrames();
  const Clip* clip = twoFrames ? (frame == 0 ? (s.leftFrame ? &*s.leftFrame : nullptr) : (s.rightFrame ? &*s.rightFrame : nullptr))
                               : state_->previewClip();
  auto act = [this, frame, twoFrames](const QString& action, bool adjust) {
    EditorState& st = *state_;
    const Scene& sc = st.scene();
    const Clip* current = twoFrames ? (frame == 0 ? (sc.leftFrame ? &*sc.leftFrame : nullptr)
                                                  : (sc.rightFrame ? &*sc.rightFrame : nullptr))
                                    : st.previewClip();
    if (action == QLatin1String("position")) {
      st.positionElement(QStringLiteral("media%1").arg(twoFrames ? frame : 0));
    } else if (action == QLatin1String("replace")) {
      ImportRequest request;
      if (twoFrames)
        request.frame = frame;
      else
        request.replaceClip = current;
      importMedia(request);
    } else if (action == QLatin1String("trim") && current) {
      trimClip(twoFrames ? std::optional<int>(frame == 0 ? 0 : 1) : std::nullopt, twoFrames ? nullptr : current,
                     adjust ? mi::slotAspect(sc, frame) : std::nullopt);
    }
  };
  if (!initialAction.isEmpty()) {
    act(initialAction, initialAction == QLatin1String("trim"));
    return;
  }
  auto* sheet = new ew::Sheet(this, twoFrames ? QString(es::kFrameNumber).arg(frame + 1) : QStringLiteral("Photo / video"));
  sheet->setObjectName(QStringLiteral("slotSheet"));
  auto add = [&](const QString& text, const QString& action) {
    auto* b = ew::button(text, QString(), QStringLiteral("text"), sheet);
    sheet->body()->addWidget(b);
    connect(b, &QPushButton::clicked, sheet, [sheet, act, action] {
      sheet->accept();
      act(action, false);
    });
  };
  add(clip ? QStringLiteral("Replace photo / video") : QStringLiteral("Add photo / video"), QStringLiteral("replace"));
  if (clip && clip->video) add(QString(es::kTrimCrop), QStringLiteral("trim"));
  add(QString(es::kPositionSize), QStringLiteral("position"));
  sheet->open();
}

void EditorPage::adjustCrop(int frame) { mediaOptions(frame, QStringLiteral("trim")); }

void EditorPage::trimClip(std::optional<int> frame, const Clip* clip, std::optional<double> aspect) {
  if (state_->busy() || !state_->loaded) return;
  Scene& s = state_->scene();
  const int part = state_->activeScene;
  std::optional<Clip> opened;
  int index = -1;
  if (frame) {
    const auto& slot = *frame == 0 ? s.leftFrame : s.rightFrame;
    if (slot) opened = *slot;
  } else {
    for (size_t i = 0; i < s.clips.size(); ++i)
      if (&s.clips[i] == clip) {
        opened = s.clips[i];
        index = int(i);
      }
  }
  if (!opened || !opened->video) return;
  const Clip before = *opened;
  whenSettled(openTrimPage(before, aspect), this, [this, part, frame, index, before](Settled<std::optional<Clip>> done) {
    if (!done.ok()) return;
    const std::optional<Clip>& trimmed = *done.value;
    if (!trimmed || part >= int(state_->project.scenes.size())) return;
    Scene& target = state_->project.scenes[size_t(part)];
    if (frame) {
      (*frame == 0 ? target.leftFrame : target.rightFrame) = *trimmed;
    } else {
      // The clip that was opened, where it stood, if it is still there.
      if (index >= int(target.clips.size()) || !(target.clips[size_t(index)] == before)) return;
      target.clips[size_t(index)] = *trimmed;
      if (target.previewPath == before.path) target.previewPath = trimmed->path;
    }
    state_->changed();
  });
}

}  // namespace vantrel
