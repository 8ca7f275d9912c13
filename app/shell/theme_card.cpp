#include "app/shell/theme_card.h"

#include "app/model/theme_layout.h"
#include "app/render/animated_theme_preview.h"
#include "app/render/paint_layer.h"
#include "app/shell/gallery_layout.h"
#include "app/model/theme_catalogue.h"
#include "app/ui/accessible_roles.h"
#include "app/ui/look.h"
#include "app/ui/ui_settings.h"
#include "app/ui/focus_ring.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QGlyphRun>
#include <QTextLayout>

#include <cmath>

namespace vantrel {

namespace {
constexpr double radius = 12;
constexpr QRgb requirementGrey = 0xFF6C7079;
// The texts beside the heart are never narrower than this: a narrower card (a reel in a row of
// landscape pictures) sets its heart on its picture's corner and gives the texts its whole width.
constexpr int narrowestTextsBesideHeart = 96;

// The card's focus mark, over the whole card: the picture is a widget of its own and would hide
// the part of a mark the card drew under it.
class FocusMark : public QWidget {
 public:
  explicit FocusMark(QWidget* card) : QWidget(card) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(card->rect());
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    paintFocusLines(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5), radius);
  }
};
}  // namespace

ThemeCard::ThemeCard(const GalleryTheme& theme, double width, const Routes* routes, std::function<void()> onTap,
                     QWidget* parent)
    : QWidget(parent), theme_(theme), requirements_(themeRequirements(theme)), onTap_(std::move(onTap)) {
  const double s = UiSettings::textScale();
  const double aspect = layoutFor(theme.id).aspect;
  pictureHeight_ = int(std::lround(width / aspect));
  setFixedSize(int(std::lround(width)), int(std::lround(gallery::cardHeight(width, aspect, s))));
  setFocusPolicy(Qt::StrongFocus);
  paintsOwnFocus(this);
  accessible::actsAsButton(this, [this] {
    if (onTap_) onTap_();
  });
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(theme.title);
  setAccessibleDescription(requirements_);
  setToolTip(theme.title);
  setAttribute(Qt::WA_Hover);

  preview_ = new AnimatedThemePreview(theme, false, this);
  preview_->setTopCornerRadius(radius);
  preview_->setGeometry(0, 0, this->width(), pictureHeight_);
  preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
  focusMark_ = new FocusMark(this);

  if (routes && routes->favouriteButton) {
    heart_ = routes->favouriteButton(this, theme.id).widget;
    if (heart_) {
      const QSize hint = heart_->sizeHint();
      heartOnPicture_ = this->width() - 12 - (hint.width() + 8) < narrowestTextsBesideHeart;
      const QPoint at = heartOnPicture_ ? QPoint(this->width() - hint.width() - 8, pictureHeight_ - hint.height() - 8)
                                        : QPoint(this->width() - hint.width() - 4,
                                                 pictureHeight_ + (height() - pictureHeight_ - hint.height()) / 2);
      heart_->setGeometry(QRect(at, hint));
    }
  }
}

namespace {

int textLayoutCount = 0;

// A line of text shaped once: its glyphs, and the origin a paint draws them from.
struct Line {
  QList<QGlyphRun> glyphs;
  QPointF at;
};

// Shapes text as one line.
QTextLine layOutLine(QTextLayout& layout) {
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  layout.endLayout();
  return line;
}

// A line drawn with its baseline where QPainter::drawText(QPointF) would put it; its ascent is the
// largest of the fonts the line uses (a Devanagari title's fallback font reaches higher than the
// Latin one).
Line placed(const QTextLine& line, QPointF baseline) {
  return {line.glyphRuns(), QPointF(baseline.x() - line.x(), baseline.y() - line.y() - line.ascent())};
}

Line placed(const QString& text, const QFont& font, QPointF baseline) {
  QTextLayout layout(text, font);
  return placed(layOutLine(layout), baseline);
}

// Text elided to a width, shaped once where it fits.
Line placedWithin(const QString& text, const QFont& font, double width, QPointF baseline) {
  QTextLayout layout(text, font);
  const QTextLine line = layOutLine(layout);
  if (line.naturalTextWidth() <= width) return placed(line, baseline);
  return placed(QFontMetricsF(font).elidedText(text, Qt::ElideRight, width), font, baseline);
}

}  // namespace

// The card's texts as a paint draws them: shaped and placed once for the card's width and fonts.
struct ThemeCard::Texts {
  QFont title, small, cta;
  Line titleLine, ctaLine;
  std::vector<Line> requirementLines;
};

ThemeCard::~ThemeCard() = default;

int ThemeCard::textLayouts() { return textLayoutCount; }

bool ThemeCard::prepared() const {
  return texts_ && texts_->title == look::font(14, QFont::DemiBold) && preview_->prepared();
}

void ThemeCard::prepare() {
  texts();
  preview_->prepare();
}

const ThemeCard::Texts& ThemeCard::texts() {
  const QFont title = look::font(14, QFont::DemiBold);
  // The fonts follow the text scale and the application font.
  if (texts_ && texts_->title == title) return *texts_;
  ++textLayoutCount;
  auto texts = std::make_unique<Texts>();
  texts->title = title;
  texts->small = look::font(12);
  texts->cta = look::font(13, QFont::Bold);
  const double s = UiSettings::textScale();
  const int right = heart_ && !heartOnPicture_ ? heart_->x() - 4 : width() - 12;
  const QRectF strip(12, pictureHeight_ + 8 * s, std::max(10, right - 12), height() - pictureHeight_ - 8 * s);
  const QFontMetricsF tm(texts->title), sm(texts->small);
  double y = strip.top();
  texts->titleLine = placedWithin(theme_.title, texts->title, strip.width(), QPointF(strip.left(), y + tm.ascent()));
  y += tm.height() + 2;
  // The requirement line, at most two lines.
  QTextLayout layout(requirements_, texts->small);
  layout.beginLayout();
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid() && lines < 2; line = layout.createLine(), ++lines) {
    line.setLineWidth(strip.width());
    const QPointF baseline(strip.left(), y + sm.ascent());
    if (lines == 1 && line.textStart() + line.textLength() < requirements_.size()) {
      texts->requirementLines.push_back(
          placed(sm.elidedText(requirements_.mid(line.textStart()), Qt::ElideRight, strip.width()), texts->small, baseline));
    } else {
      texts->requirementLines.push_back(placed(line, baseline));
    }
    y += sm.height();
  }
  layout.endLayout();
  y += 2;
  texts->ctaLine = placed(tr("Try this theme"), texts->cta, QPointF(strip.left(), y + QFontMetricsF(texts->cta).ascent()));
  texts_ = std::move(texts);
  return *texts_;
}

bool ThemeCard::event(QEvent* event) {
  // Drawn in the look's fonts and colours alone: styling each card cost the first frame its share
  // of the style sheet's matching, for nothing it shows.
  if (event->type() == QEvent::Polish) return true;
  return QWidget::event(event);
}

void ThemeCard::paintEvent(QPaintEvent*) {
  const Texts& texts = this->texts();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
  // A slight shadow under a white card.
  painter.setPen(Qt::NoPen);
  drawShadowUnderCard(painter, card, radius, 1.5, QColor(0, 0, 0, 22));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(card, radius, radius);

  auto draw = [&painter](const Line& line) {
    for (const QGlyphRun& run : line.glyphs) painter.drawGlyphRun(line.at, run);
  };
  painter.setPen(look::scheme().onSurface);
  draw(texts.titleLine);
  painter.setPen(QColor::fromRgba(requirementGrey));
  for (const Line& line : texts.requirementLines) draw(line);
  painter.setPen(look::scheme().primary);
  draw(texts.ctaLine);

  if (pressed_ || hovered_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, pressed_ ? 28 : 10));
    painter.drawRoundedRect(card, radius, radius);
  }
}

void ThemeCard::focusInEvent(QFocusEvent* event) {
  focusMark_->setVisible(showsOwnFocus(this));
  QWidget::focusInEvent(event);
}

void ThemeCard::focusOutEvent(QFocusEvent* event) {
  focusMark_->hide();
  QWidget::focusOutEvent(event);
}

void ThemeCard::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  update();
}

void ThemeCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  const bool inside = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  update();
  if (inside && onTap_) onTap_();
}

void ThemeCard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    if (onTap_) onTap_();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ThemeCard::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void ThemeCard::leaveEvent(QEvent* event) {
  hovered_ = false;
  pressed_ = false;
  update();
  QWidget::leaveEvent(event);
}

}  // namespace vantrel
