/*
 * Builds the side panel for the editor's current step: a hint, an arrange card while arrange mode
 * is on, the controls of the step chosen by its number, and a next button. Widgets that must
 * follow later state changes push a refresher into one shared list, and the returned panel's
 * refresh runs them all, so captions and enabled states update in place without a rebuild. Every
 * lambda holds a QPointer to the EditorState and returns early once that state is gone.
 */
#include "app/editor/editor_panels.h"

#include "app/editor/editor_navigation.h"
#include "app/editor/editor_state.h"
#include "app/editor/editor_steps.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/layout_handles.h"
#include "app/editor/media_import_rules.h"
#include "app/editor/option_help.h"
#include "app/editor/text_options.h"
#include "app/ui/page_parts.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// With a selection the caption is "Selected: " plus the element's label from the scene; otherwise
// it asks for a tap.
QString arrangeCaption(EditorState& state) {
  return state.selectedElement() ? QStringLiteral("Selected: ") + elementLabel(state.scene(), *state.selectedElement())
                               : QStringLiteral("Tap an element in the preview to select it");
}

// The card and what keeps it current: selecting another element changes its caption and buttons in
// place, so the first step of a drag does not build the whole panel again.
QWidget* arrangeCard(EditorState& state, QWidget* parent, std::vector<std::function<void()>>& refreshers) {
  auto* card = new QFrame(parent);
  ew::card(card);
  auto* v = new QVBoxLayout(card);
  QPointer<QLabel> caption = parts::text(arrangeCaption(state), look::Role::Body, card);
  v->addWidget(caption);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  struct Nudge {
    const char* tooltip;
    const char* icon;
    double dx, dy, factor;
  };
  // Moves step by 0.01 on one axis with factor 1; the size buttons keep dx and dy at 0 and scale
  // by 0.95 or 1.05. Static, so the table is built once for all cards.
  static const Nudge nudges[] = {{"Move left", "arrow_back", -0.01, 0, 1},   {"Move right", "arrow_forward", 0.01, 0, 1},
                                 {"Move up", "arrow_upward", 0, -0.01, 1},   {"Move down", "arrow_downward", 0, 0.01, 1},
                                 {"Reduce size", "remove", 0, 0, 0.95},      {"Increase size", "add", 0, 0, 1.05}};
  QPointer<EditorState> guard(&state);
  // Shared so the refresher below, which outlives this function, sees the same buttons; QPointer
  // entries let it skip any button already destroyed.
  auto buttons = std::make_shared<std::vector<QPointer<QToolButton>>>();
  for (const Nudge& n : nudges) {
    auto* b = parts::iconButton(QString::fromLatin1(n.icon), QString::fromLatin1(n.tooltip), card);
    b->setEnabled(state.selectedElement().has_value());
    const Nudge nudge = n;
    QObject::connect(b, &QToolButton::clicked, card, [guard, nudge] {
      if (!guard) return;
      // handles is locked at click time; with no live handle layer the click does nothing.
      if (auto layer = guard->handles.lock()) layer->adjust(nudge.dx, nudge.dy, nudge.factor);
    });
    row->addWidget(b);
    buttons->push_back(b);
  }
  row->addStretch(1);
  v->addLayout(row);
  // Re-reads the selection on each refresh, and sets the caption only when its text differs.
  refreshers.push_back([guard, caption, buttons] {
    if (!guard) return;
    const QString text = arrangeCaption(*guard);
    if (caption && caption->text() != text) caption->setText(text);
    for (const auto& b : *buttons)
      if (b) b->setEnabled(guard->selectedElement().has_value());
  });
  return card;
}

// The step's last control: on to the next step, or the whole video from the last one.
QPushButton* nextButton(EditorState& state, QWidget* parent, std::vector<std::function<void()>>& refreshers) {
  const EditorStep& info = editorStep(state.step());
  // Step 3 is treated as the last step, so it gets a play icon, and its click plays the full video
  // instead of advancing.
  auto* next = parts::fittingButton(state.step() == 3 ? QStringLiteral("play_arrow") : QStringLiteral("arrow_forward"),
                                    info.nextText, look::Role::FilledButton, parent);
  next->setObjectName(QStringLiteral("nextButton"));
  next->setMinimumHeight(56);
  QPointer<QPushButton> nextRef(next);
  QPointer<EditorState> guard(&state);
  auto nextEnabled = [nextRef, guard] {
    if (!nextRef || !guard) return;
    // Disabled while busy; on step 3 it also needs a project with more than zero seconds, e.g. an
    // empty project leaves it greyed out there.
    nextRef->setEnabled(!guard->busy() && (guard->step() < 3 || guard->project().seconds() > 0));
  };
  // Run once now for the starting state, then kept so each refresh repeats it.
  nextEnabled();
  refreshers.push_back(nextEnabled);
  QObject::connect(next, &QPushButton::clicked, parent, [guard] {
    if (!guard) return;
    if (guard->step() == 3) {
      guard->playFullVideo();
      return;
    }
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    // Steps 0 to 2 advance by one; step 3 returned above and never gets here.
    guard->setStep(guard->step() + 1);
  });
  return next;
}

}  // namespace

// The panel's widgets live under root, while refresh stays with the caller and can run long after
// this returns.
StepPanel buildStepPanel(EditorState& state, EditorOps& ops, PreviewImages& images, const EditorPageServices& services,
                         PanelMemory& memory, QWidget* parent) {
  StepPanel panel;
  auto* root = new QWidget(parent);
  root->setObjectName(QStringLiteral("stepPanel"));
  auto* column = new QVBoxLayout(root);
  column->setContentsMargins(0, 0, 0, 0);
  panel.widget = root;
  const Scene& s = state.scene();
  // Shared, so the arrange card, the step builder and the next button fill one list that
  // panel.refresh later owns through its copy.
  auto refreshers = std::make_shared<std::vector<std::function<void()>>>();
  column->addWidget(
      new EditorStepHint(state.step(), media_import::isPhotoStory(s.theme), s.hasTwoFrames(), !s.clips.empty(), root));
  if (state.arrangeMode()) {
    column->addWidget(arrangeCard(state, root, *refreshers));
    column->addWidget(new OptionHelp(QStringLiteral("Arrange elements"),
                                     QStringLiteral("Tap an element, drag to move, or pull a corner to resize. Guides "
                                                    "snap to the centre."),
                                     root));
  }
  // The step builders add their widgets to column under root and may push their own refreshers.
  StepContext context{state, ops, images, services, memory, root, column, refreshers};
  // Steps 0 to 2 each have a builder; any other number gets the branding step.
  switch (state.step()) {
    case 0: buildMediaStep(context); break;
    case 1: buildTextStep(context, panel); break;
    case 2: buildAudioStep(context); break;
    default: buildBrandingStep(context); break;
  }
  column->addSpacing(20);
  column->addWidget(nextButton(state, root, *refreshers));
  // Refreshers run in the order they were added: arrange card, step controls, then the next
  // button.
  panel.refresh = [refreshers] {
    for (const auto& r : *refreshers) r();
  };
  return panel;
}

}  // namespace vantrel
