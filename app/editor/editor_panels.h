#pragma once

#include "app/editor/editor_ops.h"
#include "app/editor/step_controls.h"

#include <QWidget>

namespace vantrel {

class EditorState;
class PreviewImages;

// The panel of the current step: hint, arrange card, the step's controls and the next button.
StepPanel buildStepPanel(EditorState& state, EditorOps& ops, PreviewImages& images, const EditorPageServices& services,
                         PanelMemory& memory, QWidget* parent);

}  // namespace vantrel
