#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

class QPainter;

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

// The sample beside an animation's name in a chooser: a forward arrow in `color`, moving with the
// animation at `phase`, centred in `box` (28 × 30).
void paintAnimationSample(QPainter& painter, const QRectF& box, const QString& name, double phase, const QColor& color);

// A chooser of the seven animations whose entries, and its own face, show each name beside its
// moving sample; the samples run on one 3-second cycle while the chooser is shown.
class AnimationChooser : public QComboBox {
 public:
  explicit AnimationChooser(QWidget* parent = nullptr);
  double phase() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QElapsedTimer clock_;
  QTimer frames_;
};

}  // namespace vantrel
