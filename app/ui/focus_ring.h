#pragma once

class QApplication;
class QPainter;
class QRectF;
class QWidget;

namespace vantrel {

// The one focus ring of the program: a ring round the widget that has the keyboard focus, drawn
// outside it so that it takes nothing from the widget's own room (a focused button keeps its whole
// label), and over the widget's edge on a side with no room outside (a full-width button). Its
// primary line runs between two white ones, so it reads on any ground. It shows while the keyboard moves the focus (Tab, Shift+Tab, a shortcut) and goes at a
// click, as desktop programs do. Text inputs and drop-downs show their focus in their own border,
// and widgets that paint their own ring say so with paintsOwnFocus(). Installed with the look;
// installing it again does nothing.
void installFocusRing(QApplication& app);

// The widget draws its own focus mark, so the ring leaves it alone.
void paintsOwnFocus(QWidget* widget);
// Whether such a widget shows its mark now: it has the focus, and the ring would show.
bool showsOwnFocus(const QWidget* widget);
// The ring's lines, drawn just inside `outline` (a rounded rectangle with corners of `radius`),
// for a widget that draws its own mark where the ring cannot show round it.
void paintFocusLines(QPainter& painter, const QRectF& outline, double radius);

// The widget the ring is shown round now, or nullptr.
QWidget* focusRingTarget();

}  // namespace vantrel
