/*
 * Turns an animation name and a cycle phase into a TextEffect (shift, scale and opacity), and uses
 * that effect to draw a small moving arrow beside each name in a combo box. AnimationChooser owns
 * one clock and one frame timer. The timer runs only between show and hide; on each tick it
 * repaints the chooser's face and, while the popup list is open, the list too. Every repaint reads
 * phase() from that one clock, so all samples on screen are at the same point of a 3-second cycle.
 * The popup rows and the face both draw through paintAnimationSample.
 */
#include "app/render/text_animation_option.h"

#include "app/model/project.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel {

TextEffect animateTextEffect(const QString& name, double phase, double scale) {
  // k ramps from 0 to 1 over the first fifth of the cycle and then holds, so Slide, Rise and Drop
  // are at rest from phase 0.2 on; at phase 0.1, k is 0.5 and Rise sits 6 × scale below rest.
  const double k = std::clamp(phase / 0.2, 0.0, 1.0);
  TextEffect e;
  if (name == QLatin1String("Fade")) {
    // Faintest (0.35) at phase 0, fully opaque at 0.5, then fading back, so the cycle ends where
    // it began.
    e.opacity = 0.35 + 0.65 * std::sin(std::numbers::pi * phase);
  } else if (name == QLatin1String("Slide")) {
    e.slideFraction = (1 - k) * 0.2;
  } else if (name == QLatin1String("Rise")) {
    e.dy = (1 - k) * 12 * scale;
  } else if (name == QLatin1String("Drop")) {
    e.dy = -(1 - k) * 12 * scale;
  } else if (name == QLatin1String("Pulse")) {
    // Grows from 94% at phase 0 to full size at 0.5 and shrinks back.
    e.scale = 0.94 + 0.06 * std::sin(std::numbers::pi * phase);
  } else if (name == QLatin1String("Bounce")) {
    // Two hops a cycle, highest (6 × scale up) at phases 0.25 and 0.75, and at rest at 0, 0.5 and
    // 1.
    e.dy = -6 * scale * std::abs(std::sin(2 * std::numbers::pi * phase));
  }
  return e;
}

double animationPhase(double t, double period) {
  // A period that is zero, negative or NaN, or a time that is infinite or NaN, gives phase 0
  // instead of a division by zero or a NaN.
  if (!(period > 0) || !std::isfinite(t)) return 0;
  double r = std::fmod(t, period);
  // fmod keeps the sign of t, so a negative remainder is moved up by one period: t = -0.5 with
  // period 3 gives r = 2.5 and phase 0.833.
  if (r < 0) r += period;
  const double f = r / period;
  // Adding the period to a tiny negative remainder can round to exactly the period; mapping 1 to 0
  // keeps the result in [0, 1).
  return f >= 1 ? 0 : f;
}

bool isAnimated(const QString& name) {
  static const QLatin1String names[] = {QLatin1String("Fade"), QLatin1String("Slide"), QLatin1String("Rise"),
                                        QLatin1String("Drop"), QLatin1String("Pulse"), QLatin1String("Bounce")};
  return std::any_of(std::begin(names), std::end(names), [&](QLatin1String n) { return name == n; });
}

namespace {

constexpr double kSampleWidth = 28;
constexpr double kSampleHeight = 30;
constexpr int kSampleGap = 8;
constexpr double kCycleSeconds = 3;

// An entry: the name as the style draws it, the sample after it.
class AnimationOptionDelegate : public QStyledItemDelegate {
 public:
  AnimationOptionDelegate(const AnimationChooser* chooser, QObject* parent)
      : QStyledItemDelegate(parent), chooser_(chooser) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, option.widget);
    const QString name = index.data().toString();
    const int textWidth = option.fontMetrics.horizontalAdvance(name);
    // The sample starts a gap after the name's drawn width and is centred on the row's height.
    const QRectF box(text.left() + 4 + textWidth + kSampleGap,
                     option.rect.center().y() - kSampleHeight / 2 + 0.5, kSampleWidth, kSampleHeight);
    // On the highlighted row the sample takes the row's text colour, as the name does.
    const bool highlighted = option.state & QStyle::State_Selected;
    // Every row reads the chooser's one clock, so all open entries move in step.
    paintAnimationSample(*painter, box, name, chooser_->phase(),
                         highlighted ? look::scheme().onPrimary : look::scheme().primary);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Widens the row to make room for the sample and keeps it at least as tall as the sample box.
    return {size.width() + kSampleGap + int(kSampleWidth), std::max(size.height(), int(kSampleHeight))};
  }

 private:
  const AnimationChooser* chooser_;
};

}  // namespace

void paintAnimationSample(QPainter& painter, const QRectF& box, const QString& name, double phase, const QColor& color) {
  static const int kIcon = 18;
  // Scale 0.6 shrinks the pixel shifts for the small sample: Rise and Drop start 7.2 pixels off,
  // and Bounce rises 3.6.
  const TextEffect e = animateTextEffect(name, phase, 0.6);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setClipRect(box);
  // Multiplies rather than sets, so a painter that is already faded keeps its fade.
  painter.setOpacity(painter.opacity() * e.opacity);
  // The sample's own width is the icon's, not its box's.
  const QPointF centre = box.center() + QPointF(e.slideFraction * kIcon, e.dy);
  // Translating before scaling makes Pulse scale about the icon's centre; at phase 0, Slide starts
  // 0.2 × 18 = 3.6 pixels to the right.
  painter.translate(centre);
  painter.scale(e.scale, e.scale);
  painter.drawPixmap(QRectF(-kIcon / 2.0, -kIcon / 2.0, kIcon, kIcon), icons::pixmap(QStringLiteral("arrow_forward"), kIcon, color),
                     QRectF());
  painter.restore();
}

AnimationChooser::AnimationChooser(QWidget* parent) : QComboBox(parent) {
  addItems(TextSettings::animations());
  // The delegate reads phase() from this chooser and is owned by it.
  setItemDelegate(new AnimationOptionDelegate(this, this));
  clock_.start();
  // About 30 frames a second while shown; the open list is a window of its own.
  frames_.setInterval(33);
  connect(&frames_, &QTimer::timeout, this, [this] {
    update();
    if (view()->isVisible()) view()->viewport()->update();
  });
  // Leaves room for the sample after the widest name.
  setMinimumWidth(sizeHint().width() + kSampleGap + int(kSampleWidth));
}

double AnimationChooser::phase() const { return animationPhase(clock_.elapsed() / 1000.0, kCycleSeconds); }

void AnimationChooser::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
  const QRect text = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  const int textWidth = fontMetrics().horizontalAdvance(currentText());
  const QRectF box(text.left() + textWidth + kSampleGap, text.center().y() - kSampleHeight / 2 + 0.5, kSampleWidth,
                   kSampleHeight);
  // The face always draws its sample in the scheme's primary colour, never in the highlighted
  // colour.
  paintAnimationSample(painter, box, currentText(), phase(), look::scheme().primary);
}

void AnimationChooser::showEvent(QShowEvent* event) {
  QComboBox::showEvent(event);
  // Frames run only while the chooser is shown; hideEvent stops them, so a hidden chooser causes
  // no repaints.
  frames_.start();
}

void AnimationChooser::hideEvent(QHideEvent* event) {
  QComboBox::hideEvent(event);
  frames_.stop();
}

}  // namespace vantrel
