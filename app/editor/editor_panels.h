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
};

// The panel of the current step: hint, arrange card, the step's controls and the next button.
StepPanel buildStepPanel(EditorState& state, EditorOps& ops, PreviewImages& images, const EditorLinks& links,
                         PanelMemory& memory, QWidget* parent);

}  // namespace vantrel
