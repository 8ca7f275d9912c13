#pragma once

#include <QString>

namespace vantrel {

// One animation of a text block at a phase of its cycle. Shifts are in pixels except `slideFraction`,
// which the caller multiplies by its reference width (the block's own width on screen, the text box's
// width on an export canvas).
struct TextEffect {
  double slideFraction = 0;  // shift right by this fraction of the reference width
  double dy = 0;             // shift down (negative: up)
  double scale = 1;          // about the reference centre
  double opacity = 1;

  bool isIdentity() const { return slideFraction == 0 && dy == 0 && scale == 1 && opacity == 1; }
};

// The seven animations ("None", "Fade", "Slide", "Rise", "Drop", "Pulse", "Bounce") at phase t in [0, 1)
// for frame scale `scale`; any other name, also in another case, is "None".
TextEffect animateTextEffect(const QString& name, double phase, double scale);

// The phase of a cycle of `period` seconds at time t: the non-negative remainder divided by the period.
double animationPhase(double t, double period);

// True for the names that move or fade (everything but "None" and unknown names).
bool isAnimated(const QString& name);

}  // namespace vantrel
