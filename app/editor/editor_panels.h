#pragma once

#include "app/editor/editor_ops.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace vantrel {

class EditorState;
class PreviewImages;
struct PanelMemory;

// The two-column group of action buttons the step panels use.
QWidget* editorActions(const QList<QWidget*>& controls, QWidget* parent);

struct StepPanel {
  QWidget* widget = nullptr;
  // Updates what changes while the user types (lengths, enabled states) without rebuilding.
  std::function<void()> refresh;
  // After an undo or redo: shows the restored values in the existing inputs and closes the open
  // sections, as a panel made afresh would. False (and nothing changed) when the panel's widgets no
  // longer fit the state; unset when the panel has no such path. Either way it must then be made again.
  std::function<bool()> refill;
};

// The panel of the current step: hint, arrange card, the step's controls and the next button.
StepPanel buildStepPanel(EditorState& state, EditorOps& ops, PreviewImages& images, const EditorPageServices& links,
                         PanelMemory& memory, QWidget* parent);

}  // namespace vantrel
