#pragma once

#include <QWidget>

namespace vantrel {

class EditorOps;
class EditorState;
class PreviewImages;

// The logo (true) or reporter-photo tile of the Branding step: the image or an icon, a tap to
// change it, and a remove button.
QWidget* brandImageControl(EditorState& state, EditorOps& ops, PreviewImages& images, bool logo, QWidget* parent);

// The inside of the "Watermark" section: the switch, text or image, opacity.
QWidget* watermarkOptions(EditorState& state, EditorOps& ops, QWidget* parent);

// The inside of the "City, reporter & news badge" section.
QWidget* optionalLabels(EditorState& state, EditorOps& ops, QWidget* parent);

// The opacity slider's 12 steps from 0.1 to 0.7, and the step that shows a value.
double watermarkOpacityAt(int step);
int watermarkOpacityStep(double opacity);

}  // namespace vantrel
