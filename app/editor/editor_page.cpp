#include "app/editor/editor_page.h"

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/editor/editor_parts.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/editor_workspace.h"
#include "app/editor/preview_images.h"
#include "app/editor/scene_preview.h"
#include "app/editor/text_options.h"
#include "app/media/media_storage.h"
#include "app/model/background_task.h"
#include "app/model/placement_preferences.h"
#include "app/model/project_store.h"
#include "app/ui/app_bar.h"
#include "app/ui/lifecycle.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel {

struct ImportRun {
  QStringList files;
  ImportRequest request;
  int part = 0;
  std::optional<Clip> replaced;  // the clip to replace, as it was when the import started
  int replacedIndex = -1;
  QString folder;
  int next = 0;
  bool placedAny = false;
};

namespace {

const QStringList kPhotoExtensions = {"jpg", "jpeg", "png", "webp"};
const QStringList kVideoExtensions = {"mp4", "mov", "webm"};

QString extensionOf(const QString& name) {
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return (dot < 0 ? name : name.mid(dot + 1)).toLower();
}

QString displayName(const QString& path) {
  const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(cut + 1);
}

bool isPhotoStory(int theme) { return theme >= 84 && theme <= 86; }

bool inTextInput(QObject* object) {
  for (QObject* o = object; o; o = o->parent()) {
    if (qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o) ||
        qobject_cast<QAbstractSpinBox*>(o))
      return true;
    if (auto* combo = qobject_cast<QComboBox*>(o); combo && combo->isEditable()) return true;
    if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) break;
  }
  return false;
}

// Decodes a picture and writes it as PNG into the media folder under a new timestamp name.
QString storeAsPng(const QString& file, const QString& folder, const QString& prefix) {
  const QFileInfo info(file);
  if (!info.isAbsolute() || !info.isFile()) throw Failure(QStringLiteral("missing"));
  QImageReader reader(file);
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  if (image.isNull()) throw Failure(QStringLiteral("unreadable"));
  if (!QDir().mkpath(folder)) throw Failure(QStringLiteral("folder"));
  const QString target = folder + QStringLiteral("/") + prefix + Clock::timestamp() + QStringLiteral(".png");
  if (!image.save(target, "PNG")) throw Failure(QStringLiteral("write"));
  return target;
}

}  // namespace

EditorPage::EditorPage(EditorServices services, EditorLinks links, std::optional<QString> path,
                       std::optional<int> theme, QWidget* parent)
    : QWidget(parent), links_(std::move(links)), images_(std::make_unique<PreviewImages>()) {
  setObjectName(QStringLiteral("editorPage"));
  state_ = std::make_unique<EditorState>(std::move(services), std::move(path), theme);
  state_->isCurrentPage = [this] { return isVisible() && (!isCurrentPage || isCurrentPage()); };
  state_->receiveDesktopFiles = [this](const QStringList& paths) { receiveDesktopFiles(paths); };
  connect(state_.get(), &EditorState::messageShown, this, &EditorPage::showMessage);
  connect(state_.get(), &EditorState::rebuild, this, &EditorPage::rebuild);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pages_ = new QStackedWidget(this);
  outer->addWidget(pages_);

  loading_ = new QWidget(pages_);
  auto* l = new QVBoxLayout(loading_);
  l->addStretch(1);
  auto* spinner = new QProgressBar(loading_);
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedWidth(160);
  spinner->setAccessibleName(QStringLiteral("Opening project"));
  l->addWidget(spinner, 0, Qt::AlignCenter);
  l->addStretch(1);
  pages_->addWidget(loading_);

  failure_ = new QWidget(pages_);
  auto* f = new QVBoxLayout(failure_);
  f->setContentsMargins(0, 0, 0, 0);
  f->addWidget(new AppBar(QStringLiteral("Vantrel"), this));
  failureText_ = ew::label(QString(), QString(), failure_);
  failureText_->setObjectName(QStringLiteral("failureText"));
  failureText_->setContentsMargins(24, 24, 24, 24);
  failureText_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  f->addWidget(failureText_, 1);
  pages_->addWidget(failure_);

  qApp->installEventFilter(this);
  new LifecycleWatcher(this, [this](Lifecycle now) { state_->lifecycleChanged(now); });
  state_->start();
  rebuild();
}

EditorPage::~EditorPage() {
  qApp->removeEventFilter(this);
  // The workspace's widgets read the state while they go; they go first.
  delete pages_;
  pages_ = nullptr;
}

void EditorPage::rebuild() {
  if (!pages_) return;
  if (state_->loadError) {
    failureText_->setText(QStringLiteral("Unable to open your project. Existing files have not been changed.\n\n") +
                          *state_->loadError);
    pages_->setCurrentWidget(failure_);
    return;
  }
  if (!state_->loaded) {
    pages_->setCurrentWidget(loading_);
    return;
  }
  if (!loaded_) buildLoaded();
  pages_->setCurrentWidget(loaded_);
  if (saveButton_) saveButton_->setEnabled(true);
  if (exportButton_) exportButton_->setEnabled(!state_->busy() && bool(links_.exportProject));
  if (state_->placementMode != placementShown_) {
    placementShown_ = state_->placementMode;
    if (placementShown_) {
      placementPage_ = buildPlacementPage();
      body_->addWidget(placementPage_);
      body_->setCurrentWidget(placementPage_);
    } else {
      body_->setCurrentWidget(workspace_);
      if (placementPage_) {
        body_->removeWidget(placementPage_);
        placementPage_->deleteLater();
      }
    }
  }
}

void EditorPage::buildLoaded() {
  loaded_ = new QWidget(pages_);
  auto* v = new QVBoxLayout(loaded_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* bar = new AppBar(QStringLiteral("Edit video"), this);
  QToolButton* save = bar->addIconAction(QStringLiteral("save"), QStringLiteral("Save project"));
  connect(save, &QToolButton::clicked, this, [this] { state_->persist(true); });
  auto* exportButton = ew::button(QStringLiteral("Export"), QStringLiteral("upload"), QStringLiteral("filled"), bar);
  connect(exportButton, &QPushButton::clicked, this, [this] {
    if (links_.exportProject && !state_->busy()) links_.exportProject(*state_);
  });
  bar->addAction(exportButton);
  saveButton_ = save;
  exportButton_ = exportButton;
  v->addWidget(bar);
  body_ = new QStackedWidget(loaded_);
  workspace_ = new EditorWorkspace(*state_, *this, *images_, links_, body_);
  body_->addWidget(workspace_);
  v->addWidget(body_, 1);
  pages_->addWidget(loaded_);
}

QWidget* EditorPage::buildPlacementPage() {
  auto* page = new QWidget(body_);
  auto* v = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(ew::label(QStringLiteral("Move & resize images"), QStringLiteral("title"), page), 1);
  auto* done = ew::button(QStringLiteral("Done"), QString(), QStringLiteral("text"), page);
  connect(done, &QPushButton::clicked, this, [this] {
    state_->placementMode = false;
    state_->touch();
    state_->persist();
  });
  top->addWidget(done);
  v->addLayout(top);
  placementPreview_ = new ScenePreview(*state_, *this, *images_, page);
  v->addWidget(placementPreview_, 1);
  auto* scroll = new QScrollArea(page);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  const int h = std::clamp(int(0.5 * std::max(1, height() - 60)), 180, 310);
  scroll->setFixedHeight(h);
  auto* controls = new QWidget(scroll);
  auto* c = new QVBoxLayout(controls);
  // The placement sliders of the chosen picture.
  auto* chips = new QHBoxLayout;
  auto* logoChip = ew::button(QStringLiteral("Logo"), QString(), QStringLiteral("chip"), controls);
  auto* reporterChip = ew::button(QStringLiteral("Reporter photo"), QString(), QStringLiteral("chip"), controls);
  logoChip->setCheckable(true);
  reporterChip->setCheckable(true);
  chips->addWidget(logoChip);
  chips->addWidget(reporterChip);
  chips->addStretch(1);
  c->addLayout(chips);
  auto* note = ew::label(QString(), QStringLiteral("small"), controls);
  c->addWidget(note);
  struct PlacementSlider {
    const char* name;
    double lo, hi;
    double ImagePlacement::*field;
  };
  static const PlacementSlider placementSliders[] = {{"Size", 0.08, 0.45, &ImagePlacement::size},
                                                     {"Left / right", 0, 1, &ImagePlacement::x},
                                                     {"Up / down", 0, 1, &ImagePlacement::y}};
  std::vector<QSlider*> sliders;
  std::vector<QLabel*> values;
  EditorState* st = state_.get();
  auto placementChanged = [st] {
    Scene& s = st->scene();
    s.content.remove(st->placementTargetIsLogo ? QStringLiteral("layout.logo") : QStringLiteral("layout.reporter"));
    if (auto* prefs = st->placementPrefs()) prefs->remember(s);
    st->changed();
  };
  for (const PlacementSlider& range : placementSliders) {
    auto* row = new QHBoxLayout;
    row->addWidget(ew::label(QString::fromLatin1(range.name), QString(), controls));
    auto* slider = new QSlider(Qt::Horizontal, controls);
    slider->setRange(0, 1000);
    slider->setAccessibleName(QString::fromLatin1(range.name));
    row->addWidget(slider, 1);
    auto* value = ew::label(QString(), QString(), controls);
    value->setMinimumWidth(44);
    row->addWidget(value);
    c->addLayout(row);
    sliders.push_back(slider);
    values.push_back(value);
    const PlacementSlider s = range;
    connect(slider, &QSlider::valueChanged, page, [st, s, placementChanged](int v) {
      ImagePlacement& p = st->placementTargetIsLogo ? st->scene().logoPlacement : st->scene().reporterPlacement;
      p.*(s.field) = s.lo + (s.hi - s.lo) * v / 1000.0;
      placementChanged();
    });
  }
  auto* reset = ew::button(QStringLiteral("Reset position & size"), QStringLiteral("restart_alt"), QStringLiteral("text"), controls);
  connect(reset, &QPushButton::clicked, page, [st, placementChanged] {
    if (st->placementTargetIsLogo)
      st->scene().logoPlacement = defaultLogoPlacement();
    else
      st->scene().reporterPlacement = defaultReporterPlacement();
    placementChanged();
  });
  c->addWidget(reset);
  c->addStretch(1);
  auto show = [st, logoChip, reporterChip, note, sliders, values, reset] {
    const Scene& s = st->scene();
    const bool logo = st->placementTargetIsLogo;
    const bool hasImage = logo ? (s.logoPath && !s.logoPath->isEmpty()) : (s.reporterPath && !s.reporterPath->isEmpty());
    logoChip->setChecked(logo);
    reporterChip->setChecked(!logo);
    note->setText(hasImage ? QStringLiteral("Drag the image in the preview, or use the sliders.")
                           : QStringLiteral("Upload this image to move and resize it."));
    const ImagePlacement& p = logo ? s.logoPlacement : s.reporterPlacement;
    for (size_t i = 0; i < sliders.size(); ++i) {
      const double value = p.*(placementSliders[i].field);
      const QSignalBlocker blocker(sliders[i]);
      sliders[i]->setValue(int(std::lround((value - placementSliders[i].lo) / (placementSliders[i].hi - placementSliders[i].lo) * 1000)));
      sliders[i]->setEnabled(hasImage);
      values[i]->setText(QString::number(std::lround(value * 100)) + QStringLiteral("%"));
    }
    reset->setEnabled(hasImage);
  };
  connect(logoChip, &QPushButton::clicked, page, [st] {
    st->placementTargetIsLogo = true;
    st->touch();
  });
  connect(reporterChip, &QPushButton::clicked, page, [st] {
    st->placementTargetIsLogo = false;
    st->touch();
  });
  connect(state_.get(), &EditorState::rebuild, page, show);
  show();
  scroll->setWidget(controls);
  v->addWidget(scroll);
  return page;
}

void EditorPage::showMessage(const QString& text) {
  Q_EMIT messageShown(text);
  if (links_.showMessage) {
    links_.showMessage(text);
    return;
  }
  if (!localMessage_) {
    localMessage_ = new QLabel(this);
    localMessage_->setTextFormat(Qt::PlainText);
    localMessage_->setWordWrap(true);
    localMessage_->setStyleSheet(QStringLiteral("background:#323238;color:white;padding:10px 14px;border-radius:6px;"));
  }
  localMessage_->setText(text);
  localMessage_->adjustSize();
  localMessage_->setFixedWidth(std::min(width() - 32, 560));
  localMessage_->adjustSize();
  localMessage_->move((width() - localMessage_->width()) / 2, height() - localMessage_->height() - 16);
  localMessage_->show();
  localMessage_->raise();
  QPointer<QLabel> bar = localMessage_;
  const QString shown = text;
  QTimer::singleShot(4000, this, [bar, shown] {
    if (bar && bar->text() == shown) bar->hide();
  });
}

bool EditorPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !workspace_ || !state_->loaded || state_->placementMode) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !(widget == workspace_ || workspace_->isAncestorOf(widget)) || !workspace_->isVisible()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const EditorShortcut shortcut =
      editorShortcut(key->key(), key->modifiers(), key->isAutoRepeat(), inTextInput(watched));
  return state_->handleShortcut(shortcut);
}

void EditorPage::importMedia(const ImportRequest& request) {
  if (state_->busy() || !state_->loaded) return;
  const Scene& s = state_->scene();
  QStringList extensions = kPhotoExtensions;
  if (!isPhotoStory(s.theme)) extensions = request.videoOnly ? kVideoExtensions : kPhotoExtensions + kVideoExtensions;
  QStringList patterns;
  for (const QString& e : extensions) patterns << QStringLiteral("*.") + e;
  const QString filter = QStringLiteral("Photos and videos (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
  const bool multiple = !request.frame && !request.replaceClip;
  state_->setBusy(true);
  QPointer<EditorPage> self(this);
  state_->persist().then(this, [this, self, request, filter, multiple](bool) {
    if (!self) return;
    const QStringList files =
        links_.openFiles ? links_.openFiles(this, QStringLiteral("Select photos or videos"), filter, multiple) : QStringList();
    if (!self) return;
    if (files.isEmpty()) {
      state_->setBusy(false);
      return;
    }
    state_->setBusy(false);
    importFiles(files, request);
  });
}

void EditorPage::importFiles(const QStringList& paths, const ImportRequest& request) {
  if (state_->busy() || !state_->loaded || paths.isEmpty()) return;
  auto run = std::make_shared<ImportRun>();
  run->files = paths;
  run->request = request;
  run->part = state_->activeScene;
  run->folder = state_->store()->directory() + QStringLiteral("/media");
  if (request.replaceClip) {
    const auto& clips = state_->scene().clips;
    for (size_t i = 0; i < clips.size(); ++i)
      if (&clips[i] == request.replaceClip) {
        run->replaced = clips[i];
        run->replacedIndex = int(i);
      }
    if (!run->replaced) return;
    run->request.replaceClip = nullptr;
  }
  state_->setBusy(true);
  if (!QDir().mkpath(run->folder)) {
    finishImport(run, true);
    return;
  }
  importNext(run);
}

void EditorPage::importNext(std::shared_ptr<ImportRun> run) {
  if (run->next >= run->files.size()) {
    finishImport(run, false);
    return;
  }
  const QString file = run->files[run->next++];
  const QString name = displayName(file);
  const QString ext = extensionOf(name);
  const bool video = kVideoExtensions.contains(ext);

  auto* progress = new QDialog(this);
  progress->setModal(true);
  progress->setAttribute(Qt::WA_DeleteOnClose);
  auto* v = new QVBoxLayout(progress);
  auto* spinner = new QProgressBar(progress);
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  v->addWidget(spinner);
  v->addWidget(ew::label(video ? QStringLiteral("Preparing your video…") : QStringLiteral("Preparing your photo…"),
                         QStringLiteral("title"), progress));
  auto* fileName = ew::label(name, QString(), progress);
  fileName->setAlignment(Qt::AlignCenter);
  v->addWidget(fileName);
  v->addWidget(ew::label(video ? QStringLiteral("Please wait. Crop and trim will open shortly.")
                               : QStringLiteral("Please wait while your photo loads."),
                         QStringLiteral("small"), progress));
  progress->show();
  QPointer<QDialog> progressRef(progress);
  storeMediaCopy(file, run->folder, ext).then(this, [this, run, name, video, progressRef](QFuture<QString> copied) {
    if (progressRef) progressRef->close();
    QString stored;
    try {
      stored = copied.result();
    } catch (const Failure& e) {
      state_->message(QStringLiteral("Could not read ") + name + QStringLiteral(". ") + e.sentence());
      return importNext(run);
    } catch (...) {
      state_->message(QStringLiteral("Could not read ") + name + QStringLiteral(". The file could not be copied."));
      return importNext(run);
    }
    if (video) {
      // Videos need their length and the trim page, which come with video import.
      state_->message(QStringLiteral("Could not read ") + name + QStringLiteral(". Videos cannot be imported yet."));
      return importNext(run);
    }
    askPhoto(run, Clip{.path = stored, .name = name, .video = false, .seconds = 4});
  });
}

void EditorPage::askPhoto(std::shared_ptr<ImportRun> run, Clip clip) {
  auto* sheet = new ew::Sheet(this);
  auto choice = std::make_shared<bool>(false);
  for (const QString& option : {QStringLiteral("Use original photo"), QStringLiteral("Cancel")}) {
    const bool original = option != QLatin1String("Cancel");
    auto* b = ew::button(option, QString(), original ? QStringLiteral("tonal") : QStringLiteral("text"), sheet);
    sheet->body()->addWidget(b);
    connect(b, &QPushButton::clicked, sheet, [sheet, choice, original] {
      *choice = original;
      sheet->accept();
    });
  }
  QPointer<EditorPage> self(this);
  connect(sheet, &QDialog::finished, this, [this, self, run, clip, choice] {
    if (!self) return;
    if (!*choice) return importNext(run);
    const bool story = run->part < int(state_->project.scenes.size()) &&
                       isPhotoStory(state_->project.scenes[size_t(run->part)].theme);
    if (story)
      askDuration(run, clip);
    else
      placeClip(run, clip);
  });
  sheet->open();
}

void EditorPage::askDuration(std::shared_ptr<ImportRun> run, Clip clip) {
  auto* dialog = new QDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Photo duration · ") + clip.name);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(ew::label(QStringLiteral("Photo duration · ") + clip.name, QStringLiteral("title"), dialog));
  layout->addWidget(ew::label(QStringLiteral("Seconds (1–600)"), QStringLiteral("small"), dialog));
  auto* field = new QLineEdit(QStringLiteral("4"), dialog);
  field->setAccessibleName(QStringLiteral("Seconds (1–600)"));
  layout->addWidget(field);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* skip = ew::button(QStringLiteral("Skip photo"), QString(), QStringLiteral("text"), dialog);
  auto* add = ew::button(QStringLiteral("Add photo"), QString(), QStringLiteral("filled"), dialog);
  row->addWidget(skip);
  row->addWidget(add);
  layout->addLayout(row);
  auto seconds = std::make_shared<std::optional<double>>();
  connect(skip, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(add, &QPushButton::clicked, dialog, [dialog, field, seconds] {
    *seconds = parts::photoSeconds(field->text());
    if (*seconds) dialog->accept();
  });
  QPointer<EditorPage> self(this);
  connect(dialog, &QDialog::finished, this, [this, self, run, clip, seconds]() mutable {
    if (!self) return;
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
  if (run->request.frame) {
    (*run->request.frame == 0 ? target.leftFrame : target.rightFrame) = clip;
  } else if (run->replaced) {
    // Only while the clip being replaced is still in the list.
    if (run->replacedIndex >= int(target.clips.size()) || !(target.clips[size_t(run->replacedIndex)] == *run->replaced))
      return importNext(run);
    target.clips[size_t(run->replacedIndex)] = clip;
    target.previewPath = clip.path;
    run->replaced = clip;
  } else {
    target.clips.push_back(clip);
    target.previewPath = clip.path;
  }
  run->placedAny = true;
  state_->changed();
  importNext(run);
}

void EditorPage::finishImport(std::shared_ptr<ImportRun> run, bool failed) {
  if (failed) state_->message(QStringLiteral("Import failed. Check available storage and try again."));
  state_->setBusy(false);
  if (run->placedAny) state_->persist();
}

void EditorPage::receiveDesktopFiles(const QStringList& paths) {
  const Scene& s = state_->scene();
  const QString target = state_->dropTarget;
  const bool media = target == QLatin1String("Media");
  const QStringList accepted = media && !isPhotoStory(s.theme) ? kPhotoExtensions + kVideoExtensions : kPhotoExtensions;
  QStringList files;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (accepted.contains(extensionOf(displayName(path))) && info.isAbsolute() && info.isFile()) files << path;
  }
  if (files.isEmpty()) {
    state_->message(QStringLiteral("Drop a supported photo or MP4, MOV or WebM video."));
    return;
  }
  if (!media) {
    const bool logo = target == QLatin1String("Logo");
    const bool advertisement = target == QLatin1String("Advertisement");
    if (advertisement) {
      bool slot = false;
      for (const LayoutField& f : s.layout().fields) slot = slot || f.key == QLatin1String("sponsor");
      if (!slot) {
        state_->message(QStringLiteral("This theme has no advertisement slot."));
        return;
      }
    }
    brandImageFrom(files.first(), logo, advertisement, QStringLiteral("sponsor"));
    return;
  }
  if (s.layout().media.empty()) {
    state_->message(QStringLiteral("This is a headline-only theme. Choose a media theme to add photos or video."));
    return;
  }
  if (s.hasTwoFrames()) {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Choose a video frame"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(ew::label(QStringLiteral("Choose a video frame"), QStringLiteral("title"), &dialog));
    int chosen = -1;
    for (int i = 0; i < 2; ++i) {
      auto* b = ew::button(i == 0 ? QStringLiteral("Left frame") : QStringLiteral("Right frame"), QString(),
                           QStringLiteral("tonal"), &dialog);
      connect(b, &QPushButton::clicked, &dialog, [&dialog, &chosen, i] {
        chosen = i;
        dialog.accept();
      });
      layout->addWidget(b);
    }
    QPointer<EditorPage> self(this);
    dialog.exec();
    if (!self || chosen < 0) return;
    ImportRequest request;
    request.frame = chosen;
    importFiles({files.first()}, request);
    return;
  }
  importFiles(files, {});
}

void EditorPage::mediaOptions(int frame) {
  if (state_->busy()) return;
  const Scene& s = state_->scene();
  const bool twoFrames = s.hasTwoFrames();
  const Clip* clip = twoFrames ? (frame == 0 ? (s.leftFrame ? &*s.leftFrame : nullptr) : (s.rightFrame ? &*s.rightFrame : nullptr))
                               : state_->previewClip();
  auto* sheet = new ew::Sheet(this, twoFrames ? QStringLiteral("Frame %1").arg(frame + 1) : QStringLiteral("Photo / video"));
  auto add = [&](const QString& text, std::function<void()> run) {
    auto* b = ew::button(text, QString(), QStringLiteral("text"), sheet);
    sheet->body()->addWidget(b);
    connect(b, &QPushButton::clicked, sheet, [sheet, run] {
      sheet->accept();
      run();
    });
  };
  QPointer<EditorPage> self(this);
  add(clip ? QStringLiteral("Replace photo / video") : QStringLiteral("Add photo / video"), [self, twoFrames, frame] {
    if (!self) return;
    ImportRequest request;
    if (twoFrames)
      request.frame = frame;
    else
      request.replaceClip = self->state_->previewClip();
    self->importMedia(request);
  });
  add(QStringLiteral("Position / size"), [self, frame] {
    if (self) self->state_->positionElement(QStringLiteral("media%1").arg(frame));
  });
  sheet->open();
}

void EditorPage::editPreviewText(const QString& key) { openTextEditSheet(*state_, *this, this, key); }

void EditorPage::labelSheet(const QString& key) { openLabelSheet(*state_, this, key); }

void EditorPage::textOptions(const QString& key, const QString& label, bool scrolling) {
  openTextOptions(*state_, this, key, label, scrolling);
}

void EditorPage::brandOptions(bool logo) {
  if (state_->placementMode) {
    state_->placementTargetIsLogo = logo;
    state_->touch();
    return;
  }
  auto* sheet = new ew::Sheet(this, logo ? QStringLiteral("Logo") : QStringLiteral("Reporter photo"));
  QPointer<EditorPage> self(this);
  auto* change = ew::button(logo ? QStringLiteral("Change logo") : QStringLiteral("Change reporter photo"), QString(),
                            QStringLiteral("text"), sheet);
  change->setEnabled(!state_->busy());
  auto* position = ew::button(QStringLiteral("Position / size"), QString(), QStringLiteral("text"), sheet);
  sheet->body()->addWidget(change);
  sheet->body()->addWidget(position);
  connect(change, &QPushButton::clicked, sheet, [sheet, self, logo] {
    sheet->accept();
    if (self) self->importBrandImage(logo, false, QString());
  });
  connect(position, &QPushButton::clicked, sheet, [sheet, self, logo] {
    sheet->accept();
    if (self) self->state_->positionElement(logo ? QStringLiteral("logo") : QStringLiteral("reporter"));
  });
  sheet->open();
}

void EditorPage::addScene() {
  auto* sheet = new ew::Sheet(this, QStringLiteral("Add a scene"));
  auto* same = ew::button(QStringLiteral("Same theme"), QStringLiteral("content_copy"), QStringLiteral("text"), sheet);
  auto* other = ew::button(QStringLiteral("Choose another theme"), QStringLiteral("design_services"), QStringLiteral("text"), sheet);
  other->setEnabled(bool(links_.chooseThemeForNewPart));
  sheet->body()->addWidget(same);
  sheet->body()->addWidget(other);
  QPointer<EditorPage> self(this);
  connect(same, &QPushButton::clicked, sheet, [sheet, self] {
    sheet->accept();
    if (self) parts::appendScene(*self->state_, self->state_->scene().theme);
  });
  connect(other, &QPushButton::clicked, sheet, [sheet, self] {
    sheet->accept();
    if (self && self->links_.chooseThemeForNewPart) self->links_.chooseThemeForNewPart(*self->state_);
  });
  sheet->open();
}

void EditorPage::importBrandImage(bool logo, bool advertisement, const QString& adKey) {
  if (state_->busy() || !state_->loaded) return;
  const QStringList files =
      links_.openFiles ? links_.openFiles(this, QStringLiteral("Choose an image"),
                                          QStringLiteral("Images (*.png *.jpg *.jpeg *.webp)"), false)
                       : QStringList();
  if (files.isEmpty()) return;
  brandImageFrom(files.first(), logo, advertisement, adKey.isEmpty() ? QStringLiteral("sponsor") : adKey);
}

void EditorPage::brandImageFrom(const QString& file, bool logo, bool advertisement, const QString& adKey) {
  if (state_->busy() || !state_->loaded) return;
  state_->setBusy(true);
  const int part = state_->activeScene;
  const QString folder = state_->store()->directory() + QStringLiteral("/media");
  QPointer<EditorPage> self(this);
  runInBackground([file, folder] { return storeAsPng(file, folder, QString()); })
      .then(this, [this, self, part, logo, advertisement, adKey](QFuture<QString> stored) {
        QString path;
        try {
          path = stored.result();
        } catch (...) {
          state_->message(QStringLiteral("Could not open this image. Try a PNG or JPG file."));
          state_->setBusy(false);
          return;
        }
        state_->setBusy(false);
        if (part >= int(state_->project.scenes.size())) return;
        Scene& s = state_->project.scenes[size_t(part)];
        if (advertisement) {
          if (adKey == QLatin1String("sponsorRight"))
            s.content.set(QStringLiteral("sponsorRightPath"), path);
          else
            s.advertisementPath = path;
        } else if (logo) {
          s.logoPath = path;
          s.showLogo = true;
        } else {
          s.reporterPath = path;
          s.showReporterPhoto = true;
        }
        state_->changed();
        state_->persist();
      });
}

}  // namespace vantrel
