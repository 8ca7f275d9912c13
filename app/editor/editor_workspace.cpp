/*
 * Builds the editor's workspace from an EditorState and rebuilds it whenever the window's size or
 * the preview pin calls for another arrangement. A rebuild signal from the state either triggers a
 * full build() when the arrangement must change, or a refresh() that updates the header, tools,
 * side panel and step strip in place. refreshPanel() then either refills the step panel's existing
 * inputs or makes a new panel, carrying the keyboard focus and the scroll position across. build()
 * resets the remembered panel, steps and scroll key, so the refresh it ends with always makes
 * everything anew.
 */
#include "app/editor/editor_workspace.h"

#include "app/editor/editor_navigation.h"
#include "app/editor/editor_panels.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/editor_state.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/scene_preview.h"
#include "app/editor/theme_choice.h"
#include "app/ui/fitting.h"
#include "app/ui/look.h"
#include "app/ui/page_parts.h"
#include "app/ui/tab_stops.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace vantrel {

WorkspaceMode workspaceMode(double width, double height, bool pinned, bool keyboardOpen, double scaled14) {
  if (width >= 1100) return WorkspaceMode::Wide;
  if (pinned && !keyboardOpen && height >= 600 && scaled14 <= 19) return WorkspaceMode::Pinned;
  return WorkspaceMode::Scroll;
}

// Wide takes 0.65 of the height within 220..560, so an 800-high window gives 520. Otherwise the
// share is 0.34, or 0.22 while the keyboard is open (176 at 800 high), bounded by 80 and 270.
double previewBoxHeight(WorkspaceMode mode, double height, bool keyboardOpen) {
  if (mode == WorkspaceMode::Wide) return clampLowWins(0.65 * height, 220, 560);
  return clampLowWins((keyboardOpen ? 0.22 : 0.34) * height, 80, 270);
}


namespace {

// The side panel stays 220 wide, so the preview keeps the rest of the window; a label too long for it
// takes a second line.
constexpr int kSideLines = 2;

// A plain one-pixel rule with a fixed colour set through the style sheet, vertical between columns
// and horizontal between side-panel groups.
QFrame* divider(QWidget* parent, bool vertical) {
  auto* line = new QFrame(parent);
  line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setStyleSheet(QStringLiteral("color:#e2e2e8;"));
  return line;
}

// Resizable, so the content takes the area's width; with no horizontal bar, wide content wraps
// instead of scrolling sideways.
QScrollArea* scrollOf(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFocusPolicy(Qt::NoFocus);  // what it holds are the Tab stops, and it scrolls to them
  scroll->setWidget(content);
  return scroll;
}
}  // namespace

EditorWorkspace::EditorWorkspace(EditorState& state, EditorOps& ops, PreviewImages& images,
                                 const EditorPageServices& services, QWidget* parent)
    : QWidget(parent), state_(state), ops_(ops), images_(images), services_(services) {
  // Answers the state's rebuild signal. It is ignored while build() runs, because build() sets
  // built_ false until the new widgets exist.
  connect(&state_, &EditorState::rebuild, this, [this](EditorState::Changes what) {
    if (!built_) return;
    // The mode can change with the pin; everything else refreshes in place.
    const WorkspaceMode next = workspaceMode(width(), height(), state_.previewPinned(), false, 14 * ew::textScale());
    if (next != mode_) {
      mode_ = next;
      build();
      return;
    }
    refresh(what);
  });
  // The widget has no size yet, so a 1280 by 800 window is assumed, which gives Wide. The first
  // resizeEvent corrects the mode once the real size is known.
  mode_ = workspaceMode(1280, 800, state_.previewPinned(), false, 14 * ew::textScale());
  build();
}

void EditorWorkspace::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The keyboard is always taken as closed here, as it is in the rebuild handler, so both pick the
  // same mode for the same size.
  const WorkspaceMode next = workspaceMode(width(), height(), state_.previewPinned(), false, 14 * ew::textScale());
  // "Change design" is a text button from 600 wide and an icon below, also within one layout.
  const bool textDesignButton = qobject_cast<QPushButton*>(changeDesign_.data()) != nullptr;
  // A rebuild also follows when the design button's kind no longer matches the width: a
  // QPushButton means it was built with text.
  if (next != mode_ || (changeDesign_ && textDesignButton != designButtonHasText())) {
    mode_ = next;
    build();
  }
  // Only the height changes on a plain resize; the arrangement stays as it is.
  if (previewBox_) previewBox_->setFixedHeight(int(previewBoxHeight(mode_, height(), false)));
}

void EditorWorkspace::build() {
  // Held false until the end, so refresh() and the rebuild handler skip the half-made widgets.
  built_ = false;
  // Widgets of the previous arrangement go; the preview keeps nothing that the state does not hold.
  if (QLayout* old = layout()) {
    // The old layout must go before a new one is installed on this widget. Its widgets are hidden
    // and deleted later, because one may still be running the handler that caused this rebuild.
    ew::clearLayout(old);
    delete old;
  }
  // An empty scroll key, no panel and stepsShown_ -1 make the closing refresh() build the steps
  // and the panel anew, with no refill of the deleted one.
  scrollKey_.clear();
  panel_ = nullptr;
  panelRefresh_ = nullptr;
  panelRefill_ = nullptr;
  stepsShown_ = -1;
  sideControls_.clear();

  QWidget* header = buildHeader();
  previewBox_ = new QWidget(this);
  auto* boxLayout = new QHBoxLayout(previewBox_);
  boxLayout->setContentsMargins(16, 0, 16, 0);
  preview_ = new ScenePreview(state_, ops_, images_, previewBox_);
  boxLayout->addWidget(preview_);
  // Before the first resize the height is 0, so 800 stands in for it.
  previewBox_->setFixedHeight(int(previewBoxHeight(mode_, height() > 0 ? height() : 800, false)));
  QWidget* tools = buildTools();
  auto* steps = new QWidget(this);
  stepsHolder_ = new QVBoxLayout(steps);
  stepsHolder_->setContentsMargins(16, 0, 16, 0);
  auto* panelBox = new QWidget(this);
  panelHolder_ = new QVBoxLayout(panelBox);
  panelHolder_->setContentsMargins(16, 8, 16, 24);

  // Wide: a 220-wide side panel, then the preview column and the panel column sharing the rest 5
  // to 4, each scrolling on its own.
  if (mode_ == WorkspaceMode::Wide) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QWidget* side = buildSidePanel();
    side->setFixedWidth(220);
    row->addWidget(side);
    row->addWidget(divider(this, true));
    auto* left = new QWidget(this);
    auto* l = new QVBoxLayout(left);
    l->addWidget(header);
    l->addWidget(previewBox_);
    l->addWidget(tools);
    l->addStretch(1);
    row->addWidget(scrollOf(left, this), 5);
    row->addWidget(divider(this, true));
    auto* right = new QWidget(this);
    auto* r = new QVBoxLayout(right);
    r->setContentsMargins(0, 8, 0, 0);
    r->addWidget(steps);
    r->addSpacing(8);
    r->addWidget(panelBox);
    r->addStretch(1);
    panelScroll_ = scrollOf(right, this);
    row->addWidget(panelScroll_, 4);
  } else if (mode_ == WorkspaceMode::Pinned) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header);
    column->addWidget(previewBox_);
    column->addWidget(tools);
    column->addWidget(steps);
    column->addSpacing(8);
    auto* holder = new QWidget(this);
    auto* h = new QVBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(panelBox);
    h->addStretch(1);
    panelScroll_ = scrollOf(holder, this);
    column->addWidget(panelScroll_, 1);
  } else {
    auto* all = new QWidget(this);
    auto* column = new QVBoxLayout(all);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header);
    column->addWidget(previewBox_);
    column->addWidget(tools);
    column->addWidget(steps);
    column->addSpacing(8);
    column->addWidget(panelBox);
    column->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    panelScroll_ = scrollOf(all, this);
    outer->addWidget(panelScroll_);
  }
  built_ = true;
  refresh();
}

// Text from 600 wide, and always in Wide mode whatever the width; the same rule decides in
// resizeEvent whether a rebuild is due.
bool EditorWorkspace::designButtonHasText() const { return width() >= 600 || mode_ == WorkspaceMode::Wide; }

QWidget* EditorWorkspace::buildHeader() {
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(16, 8, 16, 4);
  auto* texts = new QVBoxLayout;
  designName_ = new OneLineLabel(QString(), header);
  look::setRole(designName_, look::Role::Title);
  statusLine_ = new OneLineLabel(QString(), header);
  look::setRole(statusLine_, look::Role::Caption);
  statusLine_->setAccessibleName(QStringLiteral("Status"));
  texts->addWidget(designName_);
  texts->addWidget(statusLine_);
  row->addLayout(texts, 1);
  // copySize_ and changeDesign_ are enabled in refresh() only while a matching service is set; the
  // click checks it again.
  copySize_ = parts::iconButton(QStringLiteral("aspect_ratio"), QString(editor_sentences::kCopyInAnotherSize), header);
  connect(copySize_, &QToolButton::clicked, this, [this] {
    if (services_.copyInAnotherSize) services_.copyInAnotherSize(state_);
  });
  row->addWidget(copySize_);
  if (designButtonHasText()) {
    auto* b = parts::fittingButton(QStringLiteral("dashboard"), QString(editor_sentences::kChangeDesign),
                                   look::Role::TextButton, header);
    connect(b, &QPushButton::clicked, this, [this] {
      if (services_.chooseTheme) services_.chooseTheme(state_);
    });
    changeDesign_ = b;
  } else {
    auto* b = parts::iconButton(QStringLiteral("dashboard"), QString(editor_sentences::kChangeDesign), header);
    connect(b, &QToolButton::clicked, this, [this] {
      if (services_.chooseTheme) services_.chooseTheme(state_);
    });
    changeDesign_ = b;
  }
  row->addWidget(changeDesign_);
  // No pin in Wide mode, where the preview is always shown beside the panels.
  if (mode_ != WorkspaceMode::Wide) {
    pin_ = parts::iconButton(QStringLiteral("push_pin"), QString(), header);
    connect(pin_, &QToolButton::clicked, this, [this] {
      state_.setPreviewPinned(!state_.previewPinned());
    });
    row->addWidget(pin_);
  }
  return header;
}

QWidget* EditorWorkspace::buildTools() {
  auto* tools = new QWidget(this);
  auto* row = new QHBoxLayout(tools);
  row->setContentsMargins(16, 4, 16, 4);
  row->addStretch(1);
  previewButton_ =
      parts::fittingButton(QStringLiteral("play_arrow"), QStringLiteral("Preview"), look::Role::TonalButton, tools);
  // Enabled in refresh() only while idle and when the project lasts more than zero seconds.
  connect(previewButton_, &QPushButton::clicked, this, [this] { state_.playFullVideo(); });
  arrangeButton_ =
      parts::fittingButton(QStringLiteral("open_with"), QStringLiteral("Arrange"), look::Role::TonalButton, tools);
  connect(arrangeButton_, &QPushButton::clicked, this, [this] {
    state_.setArrangeMode(!state_.arrangeMode());
  });
  undo_ = parts::iconButton(QStringLiteral("undo"), QStringLiteral("Undo"), tools);
  connect(undo_, &QToolButton::clicked, this, [this] { state_.restoreHistory(false); });
  redo_ = parts::iconButton(QStringLiteral("redo"), QStringLiteral("Redo"), tools);
  connect(redo_, &QToolButton::clicked, this, [this] { state_.restoreHistory(true); });
  row->addWidget(previewButton_);
  row->addWidget(arrangeButton_);
  row->addWidget(undo_);
  row->addWidget(redo_);
  row->addStretch(1);
  return tools;
}

QWidget* EditorWorkspace::buildSidePanel() {
  auto* content = new QWidget(this);
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(12, 12, 12, 12);
  list->setSpacing(8);
  list->addWidget(parts::text(QStringLiteral("Media & branding"), look::Role::Title, content));
  auto* add = parts::fittingButton(QStringLiteral("add_photo_alternate"), QStringLiteral("Add media"),
                                   look::Role::FilledButton, content, kSideLines);
  connect(add, &QPushButton::clicked, this, [this] { ops_.importMedia({}); });
  list->addWidget(add);
  auto* theme = parts::fittingButton(QStringLiteral("dashboard"), QStringLiteral("Choose theme"),
                                     look::Role::OutlinedButton, content, kSideLines);
  connect(theme, &QPushButton::clicked, this, [this] {
    if (services_.chooseTheme) services_.chooseTheme(state_);
  });
  // refresh() reads this property and enables the button only while services_.chooseTheme is set;
  // side controls without the property depend only on being idle.
  theme->setProperty("needsLink", QStringLiteral("chooseTheme"));
  list->addWidget(theme);
  list->addWidget(divider(content, false));
  list->addWidget(parts::text(QStringLiteral("Drop files into the editor"), look::Role::Title, content));
  list->addWidget(parts::text(QString(editor_sentences::kUseDroppedFilesAs), look::Role::Caption, content));
  auto* target = new QComboBox(content);
  target->setAccessibleName(QString(editor_sentences::kUseDroppedFilesAs));
  target->addItems({QStringLiteral("Media"), QStringLiteral("Logo"), QString(editor_sentences::kReporterPhoto),
                    QStringLiteral("Advertisement")});
  // Starts on the state's current target, and every choice goes straight back to the state.
  target->setCurrentText(state_.dropTarget());
  connect(target, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    state_.setDropTarget(text);
  });
  list->addWidget(target);
  list->addWidget(
      parts::text(QStringLiteral("Drag files from your file manager. Photos and videos use the usual import steps."),
                  look::Role::Caption, content));
  list->addWidget(divider(content, false));
  list->addWidget(parts::text(QStringLiteral("Channel presets"), look::Role::Title, content));
  auto* savePreset = parts::fittingButton(QStringLiteral("bookmark_add"), QStringLiteral("Save current branding"),
                                          look::Role::TextButton, content, kSideLines);
  auto* applyPreset = parts::fittingButton(QStringLiteral("bookmarks"), QStringLiteral("Apply saved preset"),
                                           look::Role::TextButton, content, kSideLines);
  connect(savePreset, &QPushButton::clicked, this, [this] { ops_.channelPreset(true); });
  connect(applyPreset, &QPushButton::clicked, this, [this] { ops_.channelPreset(false); });
  list->addWidget(savePreset);
  list->addWidget(applyPreset);
  list->addWidget(divider(content, false));
  sideStatus_ = parts::text(QString(), look::Role::Caption, content);
  list->addWidget(sideStatus_);
  auto* saveNow = parts::fittingButton(QStringLiteral("save"), QStringLiteral("Save now"), look::Role::TextButton,
                                       content, kSideLines);
  // Saves with notify set, unlike the autosave.
  connect(saveNow, &QPushButton::clicked, this, [this] { state_.persist(true); });
  list->addWidget(saveNow);
  list->addWidget(
      parts::text(QStringLiteral("Changes save automatically. Your previous saved copy is kept for recovery."),
                  look::Role::Caption, content));
  list->addStretch(1);
  // Every side control that refresh() disables while the editor is busy.
  sideControls_ = {add, theme, target, savePreset, applyPreset, saveNow};
  return scrollOf(content, this);
}

void EditorWorkspace::refresh(EditorState::Changes what) {
  // Nothing is shown before the project has loaded or while build() is running.
  if (!state_.loaded || !built_) return;
  const bool busy = state_.busy();
  const Scene& s = state_.scene();
  if (designName_) designName_->setFullText(editorThemeName(s.theme));
  // The canvas format's label and the state's status, joined by " · " in the header; the side
  // panel shows the status alone.
  const QString status = formatLabel(state_.project().canvasAspect) + QStringLiteral(" · ") + state_.status;
  if (statusLine_) statusLine_->setFullText(status);
  if (sideStatus_) sideStatus_->setText(state_.status);
  if (copySize_) copySize_->setEnabled(!busy && bool(services_.copyInAnotherSize));
  if (changeDesign_) changeDesign_->setEnabled(!busy && bool(services_.chooseTheme));
  if (pin_) {
    pin_->setEnabled(!busy);
    pin_->setCheckable(true);
    pin_->setChecked(state_.previewPinned());
    // The icon name is the same in both states; the colour and the tooltip tell pinned from
    // unpinned.
    pin_->setIcon(ew::icon(state_.previewPinned() ? QStringLiteral("push_pin") : QStringLiteral("push_pin"),
                           state_.previewPinned() ? QColor(0xCE, 0x35, 0x35) : QColor(0x30, 0x30, 0x38)));
    pin_->setToolTip(state_.previewPinned() ? QStringLiteral("Unpin preview") : QStringLiteral("Keep preview visible"));
    pin_->setAccessibleName(pin_->toolTip());
  }
  if (previewButton_) previewButton_->setEnabled(!busy && state_.project().seconds() > 0);
  if (arrangeButton_) {
    arrangeButton_->setText(state_.arrangeMode() ? QStringLiteral("Done") : QStringLiteral("Arrange"));
    arrangeButton_->setIcon(ew::icon(state_.arrangeMode() ? QStringLiteral("check") : QStringLiteral("open_with")));
    arrangeButton_->setAccessibleName(arrangeButton_->text());
    arrangeButton_->setEnabled(!busy);
  }
  // Undo and redo follow whether the history holds a step each way, and both stay off while busy.
  if (undo_) undo_->setEnabled(!busy && !state_.history().undoStack.isEmpty());
  if (redo_) redo_->setEnabled(!busy && !state_.history().redoStack.isEmpty());
  for (const auto& w : sideControls_) {
    if (!w) continue;
    const QString need = w->property("needsLink").toString();
    const bool linked = need.isEmpty() || (need == QLatin1String("chooseTheme") && services_.chooseTheme);
    w->setEnabled(!busy && linked);
  }
  placeSteps();
  refreshPanel(what);
  if (panelRefresh_) panelRefresh_();
  // A focus kept aside while busy goes back once the editor is idle; std::exchange clears it, so
  // it returns only once.
  if (idleReturn_ && !busy) returnFocus(*std::exchange(idleReturn_, std::nullopt));
}

void EditorWorkspace::placeSteps() {
  if (!stepsHolder_) return;
  // The step strip is remade only when the step or the busy flag changed since it was last built.
  if (stepsShown_ == state_.step() && stepsBusy_ == state_.busy()) return;
  stepsShown_ = state_.step();
  stepsBusy_ = state_.busy();
  ew::clearLayout(stepsHolder_);
  std::function<void(int)> select;
  // While busy the strip gets an empty callback, so it has no way to switch steps.
  if (!state_.busy()) {
    EditorState* st = &state_;
    select = [st](int i) {
      // The focused control lets go before setStep rebuilds the panel it may belong to.
      if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
      st->setStep(i);
    };
  }
  stepsHolder_->addWidget(new EditorSteps(state_.step(), select));
}

void EditorWorkspace::refreshPanel(EditorState::Changes what, bool force) {
  if (!panelHolder_) return;
  // The token and the step, such as "3|1". A new key means another step or a restored project, and
  // the panel then starts at the top.
  const QString scrollKey = QStringLiteral("%1|%2").arg(state_.rebuildToken).arg(state_.step());
  // The selected element is left out: the arrange card follows it in place.
  using Change = EditorState::Change;
  const bool remake = what & (Change::PartShape | Change::PartList | Change::ActivePart | Change::Step | Change::Mode);
  // Same key and no change the panel lists: the panel stays, and refresh() then runs its own
  // refresh callback.
  if (!force && !remake && scrollKey == scrollKey_) return;
  const bool freshScroll = scrollKey != scrollKey_;
  if (freshScroll) {
    PanelMemory fresh;
    // A new key starts a new panel memory; only the cards already read carry over.
    fresh.cardsRead = std::move(memory_.cardsRead);
    memory_ = std::move(fresh);
  }
  // An undo or redo: the panel shows the restored values in the inputs it has when they still fit,
  // which costs far less than making, styling and laying out a new one. It starts at the top as a
  // new one would.
  if (!force && freshScroll && panel_ && panelRefill_ && panelRefill_()) {
    scrollKey_ = scrollKey;
    if (panelScroll_) panelScroll_->verticalScrollBar()->setValue(0);
    return;
  }
  // The old scroll position is kept so the same step reopens where it was.
  const int keep = panelScroll_ ? panelScroll_->verticalScrollBar()->value() : 0;
  scrollKey_ = scrollKey;
  panelRefresh_ = nullptr;
  panelRefill_ = nullptr;
  std::optional<QString> focusName;
  if (panel_) {
    // The focused control's accessible name is the only way to find its counterpart in the new
    // panel, since the control itself is deleted.
    QWidget* focused = window()->focusWidget();
    if (focused && panel_->isAncestorOf(focused)) {
      focusName = focused->accessibleName();
      focused->clearFocus();
    }
  }
  ew::clearLayout(panelHolder_);
  // Made in its place: a panel moved in from outside would have its whole style worked out twice.
  StepPanel built = buildStepPanel(state_, ops_, images_, services_, memory_, panelHolder_->parentWidget());
  panel_ = built.widget;
  panelRefresh_ = std::move(built.refresh);
  panelRefill_ = std::move(built.refill);
  panelHolder_->addWidget(panel_);
  if (focusName) carryFocus(focusName);
  // A new step: the keyboard goes on in its panel, where the step button or "Next" sent it.
  if (what & Change::Step)
    if (QWidget* first = firstPanelControl()) first->setFocus(Qt::OtherFocusReason);
  if (panelScroll_) {
    QPointer<QScrollArea> scroll = panelScroll_;
    const int value = freshScroll ? 0 : keep;
    // Deferred to the next event-loop turn, so the new panel has been laid out and its full height
    // counts before the value is set. The QPointer skips the step if a rebuild deleted the area
    // meanwhile.
    QTimer::singleShot(0, this, [scroll, value] {
      if (scroll) scroll->verticalScrollBar()->setValue(value);
    });
  }
}

void EditorWorkspace::carryFocus(const std::optional<QString>& focusName) {
  if (!panel_) return;
  // Shown now rather than when the layout gets to it, so that it can take the focus.
  panel_->show();
  // A part of the new panel took it on showing (the parts strip keeps it on the card moved to).
  if (QWidget* focused = window()->focusWidget(); focused && panel_->isAncestorOf(focused)) return;
  // No match, or no name: the workspace itself holds the focus, so it does not fall outside the
  // editor.
  QWidget* match = focusName ? tabStopNamed(panel_, *focusName) : nullptr;
  if (!match) {
    setFocus(Qt::OtherFocusReason);
    return;
  }
  match->setFocus(Qt::OtherFocusReason);
  // The caret goes to the end of the text, so typing goes on after what is already there.
  if (auto* text = qobject_cast<QPlainTextEdit*>(match)) text->moveCursor(QTextCursor::End);
  if (auto* line = qobject_cast<QLineEdit*>(match)) line->end(false);
}

QWidget* EditorWorkspace::tabStopNamed(const QWidget* area, const QString& name) {
  // An empty name would match every control that has none.
  if (name.isEmpty()) return nullptr;
  // The first control in findChildren order that is named so, takes focus, is enabled and visible
  // within the area.
  for (QWidget* w : area->findChildren<QWidget*>())
    if (w->accessibleName() == name && w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisibleTo(area)) return w;
  return nullptr;
}

EditorWorkspace::FocusReturn EditorWorkspace::focusNow() const {
  QWidget* focus = window()->focusWidget();
  // Only a control inside the workspace that takes Tab focus is worth returning to; otherwise the
  // answer is empty.
  if (!focus || !isAncestorOf(focus) || !(focus->focusPolicy() & Qt::TabFocus)) return {};
  // The name is kept beside the pointer, so that returnFocus can find a same-named control if this
  // one is deleted by a rebuild.
  return {focus, focus->accessibleName()};
}

void EditorWorkspace::returnFocus(const FocusReturn& to) {
  // The same control when it is still shown and enabled, else one with its name, else the panel's
  // first control; with none of these the focus stays where it is.
  QWidget* target = to.control && to.control->isVisible() && to.control->isEnabled() ? to.control.data() : nullptr;
  if (!target) target = tabStopNamed(this, to.name);
  if (!target) target = firstPanelControl();
  if (target) target->setFocus(Qt::OtherFocusReason);
}

QWidget* EditorWorkspace::firstPanelControl() {
  if (!panel_) return nullptr;
  // Shown now rather than when the layout gets to it, so that its controls count.
  panel_->show();
  // The panel's first Tab stop, or none when it has no focusable control.
  const QList<QWidget*> stops = tabStops(panel_);
  return stops.isEmpty() ? nullptr : stops.front();
}

}  // namespace vantrel
