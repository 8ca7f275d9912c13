/*
 * Self-painted controls for the home screen, all built on PaintedButton or PaintedPanel. Both
 * bases return early on the Polish event, so the base class never polishes them, and each subclass
 * draws its own shape and text in paintEvent. The button subclasses call paintFocus last, so the
 * focus ring lies over their fill. PaintedButton also repaints on hover enter and leave, which is
 * what lets the chip and pill switch to their hover fills. Labels pass through buttonText so an
 * ampersand is drawn rather than taken as a shortcut mark.
 */
#include "app/shell/gallery_controls.h"

#include "app/ui/look.h"
#include "app/ui/focus_ring.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace vantrel {

namespace {

QColor mixTowardsWhite(QColor c, double amount) {
  return QColor::fromRgbF(float(c.redF() + (1 - c.redF()) * amount), float(c.greenF() + (1 - c.greenF()) * amount),
                          float(c.blueF() + (1 - c.blueF()) * amount));
}

// Padding and corner radii in pixels; chips and pills share the 14-pixel horizontal padding.
constexpr int chipPadX = 14, chipPadY = 8, chipRadius = 14;
constexpr int pillPadX = 14, pillPadY = 6, pillRadius = 15;
constexpr QRgb pillText = 0xFFAD3540, pillFill = 0xFFFFEDEF, pillHover = 0xFFFFDFE3;
constexpr QRgb barRule = 0xFFECE6E7;

}  // namespace

// Under Qt::TextShowMnemonic a doubled "&" is drawn as one literal ampersand, so "Reels & Shorts"
// is stored as "Reels && Shorts" and shown as typed.
QString buttonText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

PaintedButton::PaintedButton(QWidget* parent) : QAbstractButton(parent) {
  setAttribute(Qt::WA_Hover);
  paintsOwnFocus(this);
}

// Returning true for Polish keeps QAbstractButton from seeing it; hover enter and leave only
// schedule a repaint and still reach the base class.
bool PaintedButton::event(QEvent* event) {
  if (event->type() == QEvent::Polish) return true;
  if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
  return QAbstractButton::event(event);
}

// The 2-pixel pen is centred on a rectangle inset by 1, so the whole stroke lands inside the
// widget. The radius shrinks by the same 1 so the ring follows the shape's curve.
void PaintedButton::paintFocus(QPainter& painter, double radius) const {
  if (!hasFocus()) return;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(look::scheme().primary, 2));
  painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
}

// The text uses the colour itself; the fill is a 92% tint toward white and the border a stronger
// 78% tint.
CategoryChip::CategoryChip(const QString& category, QColor colour, QWidget* parent)
    : PaintedButton(parent), text_(colour), fill_(mixTowardsWhite(colour, 0.92)), border_(mixTowardsWhite(colour, 0.78)) {
  setText(buttonText(category));
  setFocusPolicy(Qt::StrongFocus);
  setFont(look::font(14, QFont::DemiBold));
}

QSize CategoryChip::sizeHint() const {
  // Cached because measuring text is a font-metrics pass. Each side gets one pixel beyond the
  // padding for the border: text of 60 × 17 gives 60 + 30 by 17 + 18 = 90 × 35.
  if (!hint_.isValid()) hint_ = fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(2 * (chipPadX + 1), 2 * (chipPadY + 1));
  return hint_;
}

void CategoryChip::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    // A font or style change makes the cached hint stale, so it is cleared and the layout is asked
    // to query the hint again.
    hint_ = QSize();
    updateGeometry();
  }
  PaintedButton::changeEvent(event);
}

void CategoryChip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the 1-pixel antialiased border on pixel centres, so it is not
  // clipped at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(border_);
  // A hovered or pressed chip fills with its border tint, so the outline merges into the darker
  // fill.
  painter.setBrush(underMouse() || isDown() ? border_ : fill_);
  painter.drawRoundedRect(box, chipRadius - 0.5, chipRadius - 0.5);
  painter.setPen(text_);
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
  paintFocus(painter, chipRadius);
}

ViewAllButton::ViewAllButton(const QString& text, QWidget* parent) : PaintedButton(parent) {
  setText(buttonText(text));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

QSize ViewAllButton::sizeHint() const {
  // The look's font at the text scale of now, as the page's other texts.
  return QFontMetrics(look::font(14, QFont::DemiBold)).size(Qt::TextShowMnemonic, text()) +
         QSize(2 * pillPadX, 2 * pillPadY);
}

void ViewAllButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(underMouse() || isDown() ? pillHover : pillFill));
  // The radius is capped at half the height so a short pill stays fully round: a 30-high pill uses
  // 15, a 24-high one 12.
  const double radius = std::min<double>(pillRadius, height() / 2.0);
  painter.drawRoundedRect(QRectF(rect()), radius, radius);
  // Paints with look::font rather than the widget's font, matching what sizeHint measured.
  painter.setFont(look::font(14, QFont::DemiBold));
  painter.setPen(QColor::fromRgba(pillText));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
  paintFocus(painter, radius);
}

BarDestination::BarDestination(const QString& label, const QIcon& icon, int iconSide, QColor colour, QWidget* parent)
    : PaintedButton(parent), colour_(colour) {
  setText(buttonText(label));
  setIcon(icon);
  setIconSize(QSize(iconSide, iconSide));
  // Tab focus only: a click does not take focus away from another widget.
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// One hint for all five: the bar gives each the same share.
QSize BarDestination::sizeHint() const { return {64, 64}; }

void BarDestination::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // As a tool button lays out its text under its icon: the glyph centred in a band 4 higher than
  // itself at the top, the label centred in what is left below.
  const QRect band(0, 0, width(), iconSize().height() + 4);
  const QRect glyph = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, iconSize(), band);
  painter.drawPixmap(glyph, icon().pixmap(iconSize()));
  const QFont font = look::font(11, QFont::Medium);
  // The label starts one pixel above the band's bottom edge and stops one pixel above the widget's
  // bottom.
  const QRect label = rect().adjusted(0, band.height() - 1, 0, -1);
  painter.setFont(font);
  painter.setPen(colour_);
  painter.drawText(label, Qt::AlignCenter | Qt::TextShowMnemonic,
                   QFontMetrics(font).elidedText(text(), Qt::ElideRight, label.width(), Qt::TextShowMnemonic));
  // Antialiasing is turned on only here, for the focus ring; the icon and label are drawn before
  // it without it.
  painter.setRenderHint(QPainter::Antialiasing);
  paintFocus(painter, 12);
}

PaintedPanel::PaintedPanel(Kind kind, QColor colour, QWidget* parent) : QWidget(parent), kind_(kind), colour_(colour) {}

bool PaintedPanel::event(QEvent* event) {
  if (event->type() == QEvent::Polish) return true;
  return QWidget::event(event);
}

void PaintedPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The bar is a flat fill with a 1-pixel rule along its top; every other kind is a rounded mark
  // with a radius of 3.
  if (kind_ == Kind::BottomBar) {
    painter.fillRect(rect(), colour_);
    painter.fillRect(QRect(0, 0, width(), 1), QColor::fromRgba(barRule));
    return;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour_);
  painter.drawRoundedRect(QRectF(rect()), 3, 3);
}

}  // namespace vantrel
