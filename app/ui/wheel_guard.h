#pragma once

class QApplication;
class QWidget;

namespace vantrel {

// A drop-down, slider or spin box takes the mouse wheel only while it has the keyboard focus;
// otherwise the wheel scrolls the scroll area around it, so scrolling a page never changes a
// setting that happens to pass under the pointer. One filter for the whole program, installed
// with the look; installing it again does nothing.
void installWheelGuard(QApplication& app);

// Whether the guard keeps the wheel from this widget while it lacks the focus.
bool wheelGuarded(const QWidget* widget);

}  // namespace vantrel
