/*
 * Builds the editor page for one project and keeps it in step with an EditorState. The constructor
 * creates the state and the workflows that hold a reference to it, then sets up a stack of pages:
 * loading, failure, and the loaded editor, which is built only when first needed. Each rebuild
 * signal from the state picks the visible page from loadError and loaded, and adds or removes a
 * placement page in the loaded body when placement mode changes. An application-wide event filter
 * turns key presses inside the workspace into editor shortcuts and lets the audio panels refuse a
 * window close.
 */
#include "app/editor/editor_page.h"

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/editor/brand_images.h"
#include "app/editor/channel_presets_workflow.h"
#include "app/editor/editor_parts.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/editor_workspace.h"
#include "app/editor/export_hand_over.h"
#include "app/editor/preview_images.h"
#include "app/editor/scene_preview.h"
#include "app/editor/text_options.h"
#include "app/media/audio_panel.h"
#include "app/media/media_storage.h"
#include "app/model/background_task.h"
#include "app/model/placement_preferences.h"
#include "app/model/project_store.h"
#include "app/render/media_thumbnail.h"
#include "app/ui/app_bar.h"
#include "app/ui/lifecycle.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"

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

namespace es = editor_sentences;

namespace {

// Walks from the object up through its parents and answers true when one of them takes typed text:
// a line edit, a plain or rich text edit, a spin box, or an editable combo box. The key filter
// passes the answer to editorShortcut, so a key typed into a field can be told apart from a
// shortcut.
bool inTextInput(QObject* object) {
  for (QObject* o = object; o; o = o->parent()) {
    if (qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o) ||
        qobject_cast<QAbstractSpinBox*>(o))
      return true;
    if (auto* combo = qobject_cast<QComboBox*>(o); combo && combo->isEditable()) return true;
    // The walk ends at the first window, after checking it, so a field in an owning window never
    // counts for a widget inside a dialog.
    if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) break;
  }
  return false;
}

}  // namespace

EditorPage::EditorPage(EditorServices stateServices, EditorPageServices services, std::optional<QString> path,
                       std::optional<int> theme, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), images_(std::make_unique<PreviewImages>()) {
  setObjectName(QStringLiteral("editorPage"));
  // With no shared picture cache handed in, the page makes and owns one, and services_.pictures
  // points into ownPictures_, so that pointer is valid only while this page lives.
  if (!services_.pictures) {
    ownPictures_ = std::make_unique<ClipPictures>(VideoFrames());
    services_.pictures = ownPictures_.get();
  }
  state_ = std::make_unique<EditorState>(std::move(stateServices), std::move(path), theme);
  brandImages_ = std::make_unique<BrandImages>(*state_);
  presets_ = std::make_unique<ChannelPresetsWorkflow>(*state_);
  exportHandOver_ = std::make_unique<ExportHandOver>(
      *state_, ExportHandOver::Services{.exportProject = services_.exportProject,
                                        .accountPage = services_.accountPage,
                                        .signedIn = services_.signedIn});
  import_ = std::make_unique<EditorImport>(*state_, importServices());
  // The state asks this whether the page is on top. The page must be visible and, when the root
  // has set isCurrentPage, that must agree too; an unset hook counts as current.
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
  // A range of 0 to 0 makes the bar an endless busy indicator rather than a percentage.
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
  // The margins belong to a box of their own: the look's label style resets a label's own margins.
  auto* failureBox = new QWidget(failure_);
  auto* box = new QVBoxLayout(failureBox);
  box->setContentsMargins(24, 24, 24, 24);
  failureText_ = parts::text(QString(), look::Role::Body, failureBox);
  failureText_->setObjectName(QStringLiteral("failureText"));
  failureText_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  box->addWidget(failureText_);
  box->addStretch(1);
  f->addWidget(failureBox, 1);
  pages_->addWidget(failure_);

  // The filter is installed on the whole application, not just this widget, so it sees key presses
  // on any child of the workspace and the Close of the top-level window. The destructor removes
  // it.
  qApp->installEventFilter(this);
  new LifecycleWatcher(this, [this](Lifecycle now) { state_->lifecycleChanged(now); });
  // Starting comes after the hooks and connections above are in place. rebuild() then shows
  // loading, failure or the editor according to what start left in the state.
  state_->start();
  rebuild();
}

EditorPage::~EditorPage() {
  qApp->removeEventFilter(this);
  // The workspace's widgets read the state while they go; they go first. Whatever the state
  // announces meanwhile reaches no widget half torn down. A recording still running is stored in
  // the project before the state's last save.
  const QSignalBlocker quiet(state_.get());
  for (AudioPanel* panel : findChildren<AudioPanel*>()) panel->state().closeWithEditor();
  // Deleting the page stack here, while state_ is still alive, takes the workspace and its widgets
  // down before the unique_ptr members go. Setting pages_ to null makes any later rebuild() return
  // at once.
  delete pages_;
  pages_ = nullptr;
}

// Asks each audio panel under this page in turn and returns the first non-empty reason. Both the
// window-close filter and closeEvent rely on an empty answer meaning the page may be left.
QString EditorPage::leaveRefusal() const {
  for (const AudioPanel* panel : findChildren<AudioPanel*>())
    if (QString why = panel->leaveRefusal(); !why.isEmpty()) return why;
  return {};
}

// Pushes a clip preview onto the navigator above this page; without a navigator nothing opens.
void EditorPage::openClip(const Clip& clip) {
  if (Navigator* navigator = Navigator::of(this))
    navigator->push(new ClipPreview(clip, nullptr, services_.players));
}

// Runs on each rebuild signal. A load error takes precedence and shows its text under a fixed
// sentence; until the state is loaded, the spinner shows. After that, the editor is built once and
// shown, Export is enabled only while the state is not busy, and the placement page follows
// placement mode.
void EditorPage::rebuild() {
  // pages_ is null once the destructor has started, so nothing is shown or built then.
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
  if (exportButton_) exportButton_->setEnabled(!state_->busy());
  // Work is done only on a change of mode. Entering placement mode builds a fresh placement page
  // every time; leaving it switches back to the workspace and discards the old page.
  if (state_->placementMode() != placementShown_) {
    placementShown_ = state_->placementMode();
    if (placementShown_) {
      placementPage_ = buildPlacementPage();
      body_->addWidget(placementPage_);
      body_->setCurrentWidget(placementPage_);
    } else {
      body_->setCurrentWidget(workspace_);
      if (placementPage_) {
        body_->removeWidget(placementPage_);
        // deleteLater keeps the page alive until control returns to the event loop, so a slot of
        // that page which led here can still finish.
        placementPage_->deleteLater();
      }
    }
  }
}

// Built on the first loaded rebuild: an app bar with Save, which calls persist(true), and Export,
// above a stack holding the workspace and, in placement mode, the placement page.
void EditorPage::buildLoaded() {
  loaded_ = new QWidget(pages_);
  auto* v = new QVBoxLayout(loaded_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* bar = new AppBar(QStringLiteral("Edit video"), this);
  QToolButton* save = bar->addIconAction(QStringLiteral("save"), QStringLiteral("Save project"));
  connect(save, &QToolButton::clicked, this, [this] { state_->persist(true); });
  auto* exportButton =
      parts::fittingButton(QStringLiteral("upload"), QStringLiteral("Export"), look::Role::FilledButton, bar);
  connect(exportButton, &QPushButton::clicked, this, [this] { exportProject(); });
  bar->addAction(exportButton);
  saveButton_ = save;
  exportButton_ = exportButton;
  v->addWidget(bar);
  body_ = new QStackedWidget(loaded_);
  workspace_ = new EditorWorkspace(*state_, *this, *images_, services_, body_);
  body_->addWidget(workspace_);
  v->addWidget(body_, 1);
  pages_->addWidget(loaded_);
}

// Builds the page for moving and resizing the logo or the reporter photo: a title with Done, a
// scene preview, and a scroll area of chips, three sliders and a reset button. Sliders write into
// the chosen ImagePlacement through placementChanged, and show() reads it back on each rebuild
// signal.
QWidget* EditorPage::buildPlacementPage() {
  auto* page = new QWidget(body_);
  auto* v = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(parts::text(QString(es::kMoveAndResizeImages), look::Role::Title, page), 1);
  auto* done = parts::fittingButton(QString(), QStringLiteral("Done"), look::Role::TextButton, page);
  // Leaving placement mode is what removes this page, in rebuild.
  connect(done, &QPushButton::clicked, this, [this] {
    state_->setPlacementMode(false);
    state_->persist();
  });
  top->addWidget(done);
  v->addLayout(top);
  placementPreview_ = new ScenePreview(*state_, *this, *images_, page);
  v->addWidget(placementPreview_, 1);
  auto* scroll = new QScrollArea(page);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // Half of the page height less 60, clamped between 180 and 310: a 700-pixel page gives 320, cut
  // to 310, and a 400-pixel page gives 170, raised to 180. The max with 1 keeps the base positive
  // on a page shorter than 60.
  const int h = std::clamp(int(0.5 * std::max(1, height() - 60)), 180, 310);
  scroll->setFixedHeight(h);
  auto* controls = new QWidget(scroll);
  auto* c = new QVBoxLayout(controls);
  // The placement sliders of the chosen picture.
  auto* chips = new QHBoxLayout;
  auto* logoChip = parts::fittingButton(QString(), QString(es::kLogo), look::Role::Chip, controls);
  auto* reporterChip = parts::fittingButton(QString(), QString(es::kReporterPhoto), look::Role::Chip, controls);
  logoChip->setCheckable(true);
  reporterChip->setCheckable(true);
  chips->addWidget(logoChip);
  chips->addWidget(reporterChip);
  chips->addStretch(1);
  c->addLayout(chips);
  auto* note = parts::text(QString(), look::Role::Caption, controls);
  c->addWidget(note);
  struct PlacementSlider {
    const char* name;
    double lo, hi;
    double ImagePlacement::*field;
  };
  // Each slider maps 0..1000 linearly onto its field's range through a pointer to member: size
  // runs from 0.08 to 0.45, and the two positions from 0 to 1.
  static const PlacementSlider placementSliders[] = {{"Size", 0.08, 0.45, &ImagePlacement::size},
                                                     {"Left / right", 0, 1, &ImagePlacement::x},
                                                     {"Up / down", 0, 1, &ImagePlacement::y}};
  std::vector<QSlider*> sliders;
  std::vector<QLabel*> values;
  EditorState* st = state_.get();
  // Changes the placement of the chosen picture: its arranged rectangle goes, and the defaults
  // remember the placement.
  auto placementChanged = [st](const std::function<void(ImagePlacement&)>& change) {
    st->edit(st->activeScene(), [&](Scene& s) {
      const bool logo = st->placementTargetIsLogo();
      change(logo ? s.logoPlacement : s.reporterPlacement);
      s.content.remove(logo ? QStringLiteral("layout.logo") : QStringLiteral("layout.reporter"));
      if (auto* prefs = st->placementPrefs()) prefs->remember(s);
    });
  };
  for (const PlacementSlider& range : placementSliders) {
    auto* row = new QHBoxLayout;
    row->addWidget(parts::text(QString::fromLatin1(range.name), look::Role::Body, controls));
    auto* slider = new QSlider(Qt::Horizontal, controls);
    slider->setRange(0, 1000);
    slider->setAccessibleName(QString::fromLatin1(range.name));
    row->addWidget(slider, 1);
    auto* value = parts::text(QString(), look::Role::Body, controls);
    value->setMinimumWidth(44);
    row->addWidget(value);
    c->addLayout(row);
    sliders.push_back(slider);
    values.push_back(value);
    const PlacementSlider s = range;
    connect(slider, &QSlider::valueChanged, page, [s, placementChanged](int v) {
      // Example: Size at slider value 500 gives 0.08 + 0.37 × 500 / 1000 = 0.265.
      placementChanged([&](ImagePlacement& p) { p.*(s.field) = s.lo + (s.hi - s.lo) * v / 1000.0; });
    });
  }
  auto* reset = parts::fittingButton(QStringLiteral("restart_alt"), QStringLiteral("Reset position & size"),
                                     look::Role::TextButton, controls);
  // Reset restores the default placement of whichever picture is chosen, through the same edit
  // path as the sliders.
  connect(reset, &QPushButton::clicked, page, [st, placementChanged] {
    const bool logo = st->placementTargetIsLogo();
    placementChanged([logo](ImagePlacement& p) { p = logo ? defaultLogoPlacement() : defaultReporterPlacement(); });
  });
  c->addWidget(reset);
  c->addStretch(1);
  // The vectors are copied into the lambda because it outlives this function as a slot. Sliders
  // and reset are disabled when the chosen picture has no non-empty path.
  auto show = [st, logoChip, reporterChip, note, sliders, values, reset] {
    const Scene& s = st->scene();
    const bool logo = st->placementTargetIsLogo();
    const bool hasImage = logo ? (s.logoPath && !s.logoPath->isEmpty()) : (s.reporterPath && !s.reporterPath->isEmpty());
    logoChip->setChecked(logo);
    reporterChip->setChecked(!logo);
    note->setText(hasImage ? QStringLiteral("Drag the image in the preview, or use the sliders.")
                           : QStringLiteral("Upload this image to move and resize it."));
    const ImagePlacement& p = logo ? s.logoPlacement : s.reporterPlacement;
    for (size_t i = 0; i < sliders.size(); ++i) {
      const double value = p.*(placementSliders[i].field);
      // The blocker keeps setValue from firing valueChanged, which would otherwise write the value
      // back into the scene as an edit.
      const QSignalBlocker blocker(sliders[i]);
      // This is the inverse of the slider mapping: a size of 0.265 gives (0.265 − 0.08) / 0.37 ×
      // 1000 = 500. The label shows the field itself as a percentage, so that size reads 27%.
      sliders[i]->setValue(int(std::lround((value - placementSliders[i].lo) / (placementSliders[i].hi - placementSliders[i].lo) * 1000)));
      sliders[i]->setEnabled(hasImage);
      values[i]->setText(QString::number(std::lround(value * 100)) + QStringLiteral("%"));
    }
    reset->setEnabled(hasImage);
  };
  connect(logoChip, &QPushButton::clicked, page, [st] { st->setPlacementTarget(true); });
  connect(reporterChip, &QPushButton::clicked, page, [st] { st->setPlacementTarget(false); });
  // With the page as context, this refresh stops when the placement page is deleted.
  connect(state_.get(), &EditorState::rebuild, page, show);
  show();
  scroll->setWidget(controls);
  v->addWidget(scroll);
  return page;
}

// Re-emits every message, then hands it to the service when one is given. Otherwise it shows a
// label at the bottom centre, at most 560 pixels wide and 32 narrower than the page, and hides it
// after four seconds.
void EditorPage::showMessage(const QString& text) {
  Q_EMIT messageShown(text);
  if (services_.showMessage) {
    services_.showMessage(text);
    return;
  }
  if (!localMessage_) {
    localMessage_ = new QLabel(this);
    localMessage_->setTextFormat(Qt::PlainText);
    localMessage_->setWordWrap(true);
    localMessage_->setStyleSheet(QStringLiteral("background:#323238;color:white;padding:10px 14px;border-radius:6px;"));
  }
  localMessage_->setText(text);
  // Sizes twice: the first adjustSize fits the new text, and after the width is fixed the second
  // lets word wrap find the height for that width.
  localMessage_->adjustSize();
  localMessage_->setFixedWidth(std::min(width() - 32, 560));
  localMessage_->adjustSize();
  localMessage_->move((width() - localMessage_->width()) / 2, height() - localMessage_->height() - 16);
  localMessage_->show();
  localMessage_->raise();
  QPointer<QLabel> bar = localMessage_;
  const QString shown = text;
  // The label is hidden only if it still shows this text, so a newer message gets its own full
  // four seconds. The QPointer covers a label that is already gone.
  QTimer::singleShot(4000, this, [bar, shown] {
    if (bar && bar->text() == shown) bar->hide();
  });
}

// When the page is itself the window, watched equals this and the Close is left to closeEvent.
// Ignoring the event and returning true keeps the window open and shows why.
bool EditorPage::eventFilter(QObject* watched, QEvent* event) {
  // Closing the window leaves this page too: it asks first, as the back button does.
  if (event->type() == QEvent::Close && watched != this && watched == window()) {
    const QString why = leaveRefusal();
    if (why.isEmpty()) return false;
    event->ignore();
    showMessage(why);
    return true;
  }
  // Key presses count only while the loaded workspace is showing and placement mode is off;
  // everything else passes through.
  if (event->type() != QEvent::KeyPress || !workspace_ || !state_->loaded || state_->placementMode()) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // The key must land on the workspace or on one of its descendants.
  if (!widget || !(widget == workspace_ || workspace_->isAncestorOf(widget)) || !workspace_->isVisible()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const EditorShortcut shortcut =
      editorShortcut(key->key(), key->modifiers(), key->isAutoRepeat(), inTextInput(watched));
  // The state's answer becomes the filter's: true consumes the key.
  return state_->handleShortcut(shortcut);
}

void EditorPage::editPreviewText(const QString& key) { openTextEditSheet(*state_, *this, this, key); }

void EditorPage::labelSheet(const QString& key) { openLabelSheet(*state_, this, key); }

void EditorPage::textOptions(const QString& key, const QString& label, bool scrolling) {
  openTextOptions(*state_, this, key, label, scrolling);
}

// Offers two ways to add a scene: with the current scene's theme, appended at once, or with a
// theme chosen through the service. The second entry is disabled when that service is missing.
void EditorPage::addScene() {
  auto* sheet = new ew::Sheet(this, QStringLiteral("Add a scene"));
  parts::sheetAction(QStringLiteral("content_copy"), QStringLiteral("Same theme"), sheet,
                     [this] { parts::appendScene(*state_, state_->scene().theme); });
  auto* other = parts::sheetAction(QStringLiteral("design_services"), QStringLiteral("Choose another theme"), sheet, [this] {
    if (services_.chooseThemeForNewPart) services_.chooseThemeForNewPart(*state_);
  });
  other->setEnabled(bool(services_.chooseThemeForNewPart));
  sheet->open();
}

}  // namespace vantrel
