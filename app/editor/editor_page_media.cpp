// The editor page's media: what the import asks through (progress, photo sheet, photo duration, trim
// and crop pages), drops, the media slot sheet and the trim of a placed video.
#include "app/editor/editor_page.h"

#include "app/core/failure.h"
#include "app/core/settled.h"
#include "app/editor/brand_images.h"
#include "app/editor/editor_import.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/media_import_rules.h"
#include "app/media/video_edit_page.h"
#include "app/render/image_crop_page.h"
#include "app/render/media_thumbnail.h"
#include "app/ui/fitting.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vantrel {

namespace es = editor_sentences;
namespace mi = media_import;

namespace {

// "Preparing your photo…": modal, closed only by the import.
class ImportProgress : public QDialog {
 public:
  // A modal, self-deleting dialog with an endless bar, a title that depends on video, the file
  // name and a note. reject and closeEvent are refused until finish() sets finished_, so only the
  // import closes it.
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
    auto* title = parts::text(windowTitle(), look::Role::Title, this);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    auto* file = parts::text(QString(), look::Role::Body, this);
    file->setAlignment(Qt::AlignCenter);
    file->setWordWrap(true);
    file->setFixedWidth(320);
    // At most two lines, cut with an ellipsis.
    const QFontMetrics metrics(file->font());
    // The name is cut to the width of two lines, 640 pixels, less about four characters of slack
    // for where the wrap falls. The maximum height then allows two lines plus 4 pixels.
    QString shown = metrics.elidedText(name, Qt::ElideRight, 2 * file->width() - metrics.averageCharWidth() * 4);
    file->setText(shown);
    file->setMaximumHeight(2 * metrics.lineSpacing() + 4);
    v->addWidget(file, 0, Qt::AlignCenter);
    auto* note = parts::text(video ? QStringLiteral("Please wait. Crop and trim will open shortly.")
                                   : QStringLiteral("Please wait while your photo loads."),
                             look::Role::Caption, this);
    note->setAlignment(Qt::AlignCenter);
    v->addWidget(note);
  }
  // finished_ is set before close() so that closeEvent accepts the close.
  void finish() {
    finished_ = true;
    close();
  }
  // Escape ends in reject; ignoring it before finish keeps the dialog open.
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

}  // namespace

// Counts the import as started only when the state is busy afterwards, so returningFocus waits for
// idleness only when an import is still running through its own dialogs and pages.
void EditorPage::importMedia(const ImportRequest& request) {
  returningFocus([&] {
    import_->start(request);
    return state_->busy();
  });
}

// With no workspace, or with the editor already busy, start runs without any focus bookkeeping.
// Otherwise the focused control is noted first and handed back when the state goes idle, but only
// if start reports success and the state is busy; a refused or instant start leaves focus alone.
bool EditorPage::returningFocus(const std::function<bool()>& start) {
  if (!workspace_ || state_->busy()) return start();
  const EditorWorkspace::FocusReturn from = workspace_->focusNow();
  const bool started = start();
  if (started && workspace_ && state_->busy()) workspace_->returnFocusWhenIdle(from);
  return started;
}

// Builds the hooks for import_, which this page owns, each capturing this. chooseFiles is set only
// when an openFiles service exists.
EditorImport::Services EditorPage::importServices() {
  EditorImport::Services services;
  if (services_.openFiles)
    services.chooseFiles = [this](const FileRequest& request) { return services_.openFiles(this, request); };
  // Opens the progress dialog and returns its closer. The QPointer makes the closer do nothing
  // once the dialog is gone.
  services.showProgress = [this](bool video, const QString& name) -> std::function<void()> {
    auto* progress = new ImportProgress(this, video, name);
    progress->show();
    return [progress = QPointer<ImportProgress>(progress)] {
      if (progress) progress->finish();
    };
  };
  // Import trims have no fixed aspect.
  services.trim = [this](const Clip& clip) { return openTrimPage(clip, std::nullopt); };
  services.askPhoto = [this](const Clip& photo, int number, int count) { return askPhoto(photo, number, count); };
  services.crop = [this](const Clip& photo) {
    return cropImageFile(this, services_.messages, photo.path, QStringLiteral("photo"), CropShape::rectangle);
  };
  services.askDuration = [this](const Clip& photo) { return askDuration(photo); };
  return services;
}

// Without a navigator, the future fails at once with a Failure. Otherwise the pushed page's result
// becomes the clip when it holds a Clip, and none for any other value. Players fall back to
// platformMediaPlayers() when none were handed in.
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

QFuture<PhotoChoice> EditorPage::askPhoto(const Clip& photo, int number, int count) {
  auto* sheet = new ew::Sheet(this);
  sheet->setObjectName(QStringLiteral("photoSheet"));
  // The photo it asks about, by its picture, its name and its place among several.
  const QString place = count > 1 ? QStringLiteral("Photo %1 of %2").arg(number).arg(count) : QString();
  sheet->setAccessibleName(place.isEmpty() ? photo.name : photo.name + QStringLiteral(", ") + place);
  auto* about = new QHBoxLayout;
  about->setSpacing(12);
  about->setContentsMargins(0, 0, 0, 8);
  auto* picture = new MediaThumbnail(photo, *services_.pictures, sheet);
  picture->setFixedSize(56, 56);
  about->addWidget(picture);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addStretch();
  auto* name = new OneLineLabel(photo.name, sheet);
  name->setObjectName(QStringLiteral("photoName"));
  look::setRole(name, look::Role::Title);
  texts->addWidget(name);
  if (!place.isEmpty()) texts->addWidget(parts::text(place, look::Role::Caption, sheet));
  texts->addStretch();
  about->addLayout(texts, 1);
  sheet->body()->addLayout(about);
  auto answer = promises::make<PhotoChoice>();
  // The choice starts as Skip, so a sheet closed without one of its buttons settles as Skip.
  auto choice = std::make_shared<PhotoChoice>(PhotoChoice::Skip);
  const std::pair<const char*, PhotoChoice> options[] = {
      {"Use original photo", PhotoChoice::Original}, {"Crop photo", PhotoChoice::Crop}, {"Cancel", PhotoChoice::Skip}};
  for (const auto& [text, result] : options) {
    auto* b =
        parts::fittingButton(QString(), QString::fromUtf8(text),
                             result == PhotoChoice::Original ? look::Role::TonalButton : look::Role::TextButton, sheet);
    sheet->body()->addWidget(b);
    connect(b, &QPushButton::clicked, sheet, [sheet, choice, value = result] {
      *choice = value;
      sheet->accept();
    });
  }
  // The promise is settled from finished, which follows accept as well as any other close, using
  // the last choice made.
  connect(sheet, &QDialog::finished, sheet, [answer, choice] { promises::settle(answer, [choice] { return *choice; }); });
  sheet->open();
  return answer->future();
}

// The field starts at 4. Add accepts only when photoDuration parses a value; otherwise the dialog
// stays open. Skip or closing leaves seconds empty, so the future gives none.
QFuture<std::optional<double>> EditorPage::askDuration(const Clip& clip) {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("photoDuration"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QString(es::kPhotoDurationOf) + clip.name);
  dialog->setMinimumWidth(360);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(parts::text(QString(es::kPhotoDurationOf) + clip.name, look::Role::Title, dialog));
  layout->addWidget(parts::text(QString(es::kSecondsRange), look::Role::Caption, dialog));
  auto* field = new QLineEdit(QStringLiteral("4"), dialog);
  field->setAccessibleName(QString(es::kSecondsRange));
  field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  layout->addWidget(field);
  const auto buttons = parts::dialogButtons(QStringLiteral("Skip photo"), QStringLiteral("Add photo"), layout, dialog);
  QPushButton* skip = buttons.first;
  QPushButton* add = buttons.second;
  auto seconds = std::make_shared<std::optional<double>>();
  connect(skip, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(add, &QPushButton::clicked, dialog, [dialog, field, seconds] {
    *seconds = mi::photoDuration(field->text());
    if (*seconds) dialog->accept();
  });
  auto answer = promises::make<std::optional<double>>();
  connect(dialog, &QDialog::finished, dialog, [answer, seconds] { promises::settle(answer, [seconds] { return *seconds; }); });
  dialog->open();
  // Focus goes to the field after open, so the seconds can be typed at once.
  field->setFocus();
  return answer->future();
}

void EditorPage::closeEvent(QCloseEvent* event) {
  if (const QString why = leaveRefusal(); !why.isEmpty()) {
    event->ignore();
    showMessage(why);
    return;
  }
  import_->stop();
  // The pages above were opened from this one (its trim, crop and preview pages): they go first.
  if (Navigator* navigator = Navigator::of(this)) {
    const QList<QWidget*> pages = navigator->pages();
    // Pages above this one are closed from the top down to just above it. When this page is first
    // in the stack (index 0) or is not found (-1), nothing is closed.
    const qsizetype at = pages.indexOf(this);
    for (qsizetype i = pages.size() - 1; at > 0 && i > at; --i) navigator->close(pages[i]);
  }
  QWidget::closeEvent(event);
}

// Sorts dropped desktop files by the state's drop target: a target equal to the label of the logo,
// reporter photo or advertisement selects that kind, and anything else means media. Only files
// with the extensions accepted for that kind and theme remain; if none do, the unsupported message
// shows.
void EditorPage::receiveDesktopFiles(const QStringList& paths) {
  const Scene& s = state_->scene();
  const QString target = state_->dropTarget();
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
  // A brand image takes only the first file, and an advertisement also needs a layout field keyed
  // sponsor.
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
  // A layout without media slots cannot take media. With one frame the files go straight to the
  // import; with two, a sheet asks for left or right, and only the first file goes into the chosen
  // frame.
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
  // -1 means no frame was chosen, so closing the sheet without a button imports nothing.
  auto chosen = std::make_shared<int>(-1);
  for (int i = 0; i < 2; ++i) {
    auto* b = parts::fittingButton(QString(), i == 0 ? QStringLiteral("Left frame") : QStringLiteral("Right frame"),
                                   look::Role::TonalButton, sheet);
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

// When the brand image workflow refuses to begin, nothing is cropped. An advertisement is cropped
// as a rectangle to the slot's aspect, and a logo or reporter photo as a square. The cropped bytes
// go to brandImages_ under the matching kind.
void EditorPage::dropBrandImage(const QString& file, const QString& target) {
  if (!returningFocus([this] { return brandImages_->begin(); })) return;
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

// Does nothing while busy or not loaded. With two frames the clip is the frame's own; otherwise it
// is the preview clip. act looks the clip up again when it runs, because the sheet may be answered
// after the scene has changed.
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
      // The element is named media0 or media1 by frame; a scene without two frames uses media0.
      st.positionElement(QStringLiteral("media%1").arg(twoFrames ? frame : 0));
    } else if (action == QLatin1String("replace")) {
      ImportRequest request;
      // A replacement targets the frame when there are two frames, otherwise the clip being
      // replaced.
      if (twoFrames)
        request.frame = frame;
      else
        request.replaceClip = current;
      importMedia(request);
    } else if (action == QLatin1String("trim") && current) {
      // Trim passes the frame as 0 or 1, or, with one frame, the clip itself. The slot's aspect is
      // passed only when adjust is set, which happens when trim arrives as the initial action, as
      // from adjustCrop.
      trimClip(twoFrames ? std::optional<int>(frame == 0 ? 0 : 1) : std::nullopt, twoFrames ? nullptr : current,
                     adjust ? mi::slotAspect(sc, frame) : std::nullopt);
    }
  };
  // An initial action skips the sheet.
  if (!initialAction.isEmpty()) {
    act(initialAction, initialAction == QLatin1String("trim"));
    return;
  }
  auto* sheet = new ew::Sheet(this, twoFrames ? QString(es::kFrameNumber).arg(frame + 1) : QStringLiteral("Photo / video"));
  sheet->setObjectName(QStringLiteral("slotSheet"));
  auto add = [&](const QString& text, const QString& action) {
    parts::sheetAction(QString(), text, sheet, [act, action] { act(action, false); });
  };
  add(clip ? QStringLiteral("Replace photo / video") : QStringLiteral("Add photo / video"), QStringLiteral("replace"));
  // Trim is offered only for a video clip.
  if (clip && clip->video) add(QString(es::kTrimCrop), QStringLiteral("trim"));
  add(QString(es::kPositionSize), QStringLiteral("position"));
  sheet->open();
}

void EditorPage::adjustCrop(int frame) { mediaOptions(frame, QStringLiteral("trim")); }

// Finds the clip to trim, either in a frame slot or by address among the scene's clips, and stops
// unless it is a video. The scene index, clip index and a copy of the clip are kept so the trimmed
// result can be placed after the page closes.
void EditorPage::trimClip(std::optional<int> frame, const Clip* clip, std::optional<double> aspect) {
  if (state_->busy() || !state_->loaded) return;
  const Scene& s = state_->scene();
  const int part = state_->activeScene();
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
  // The trim page's way back lands on the control that opened it, not on the page's first.
  const EditorWorkspace::FocusReturn from = workspace_ ? workspace_->focusNow() : EditorWorkspace::FocusReturn{};
  auto apply = [this, part, frame, index, before](const std::optional<Clip>& trimmed) {
    // The result is dropped when the trim gave no clip or the scene no longer exists.
    if (!trimmed || part >= int(state_->project().scenes.size())) return;
    const Scene& current = state_->project().scenes[size_t(part)];
    // The clip that was opened, where it stood, if it is still there.
    if (!frame && (index >= int(current.clips.size()) || !(current.clips[size_t(index)] == before))) return;
    state_->edit(part, [&](Scene& target) {
      if (frame) {
        (*frame == 0 ? target.leftFrame : target.rightFrame) = *trimmed;
        return;
      }
      target.clips[size_t(index)] = *trimmed;
      // The preview follows the clip when it pointed at the old file.
      if (target.previewPath == before.path) target.previewPath = trimmed->path;
    });
  };
  // Whether the trim page succeeded or failed, focus goes back to the control that opened it.
  whenSettled(openTrimPage(before, aspect), this, [this, apply, from](Settled<std::optional<Clip>> done) {
    if (done.ok()) apply(*done.value);
    if (workspace_) workspace_->returnFocus(from);
  });
}

}  // namespace vantrel
