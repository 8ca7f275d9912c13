#include "app/render/styled_text.h"

#include "app/model/project.h"
#include "app/render/paint_layer.h"
#include "app/render/text_animation_option.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel {

StudioTextStyle studioTextStyle(const TextSettings& settings, QColor color) {
  StudioTextStyle style;
  style.color = settings.color ? QColor::fromRgba(*settings.color) : color;
  style.size = settings.size;
  style.weight = settings.bold ? 700 : 400;
  style.family = settings.font;
  return style;
}

QFont studioFont(const StudioTextStyle& style, double pixelSize) {
  QFont font;
  const bool serif = style.family == QLatin1String("serif");
  const bool mono = style.family == QLatin1String("monospace");
  font.setStyleHint(serif ? QFont::Serif : mono ? QFont::Monospace : QFont::SansSerif);
  // Indic text needs a font that has the script; the generic family alone may not.
  font.setFamilies({style.family, serif ? QStringLiteral("Noto Serif Devanagari") : QStringLiteral("Noto Sans Devanagari")});
  font.setWeight(static_cast<QFont::Weight>(std::clamp(style.weight, 1, 1000)));
  font.setPointSizeF(std::max(pixelSize, 0.25));  // points are pixels on the 72-dpi metric device
  return font;
}

namespace {

constexpr double kUnbounded = 1e7;  // a line width no text reaches; QTextLayout has no "infinite"

QString withLineSeparators(QString text) {
  // QTextLayout breaks lines only at the Unicode line separator.
  text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  text.replace(QLatin1Char('\r'), QChar::LineSeparator);
  return text;
}

// One layout of a text at one size and width: kept lines plus, when asked, an ellipsis line in place of
// the last kept one.
class LaidText {
 public:
  LaidText(const QString& text, const QFont& font, double maxWidth, int maxLines, bool ellipsis)
      : layout_(std::make_unique<QTextLayout>(text, font, pixelMetricDevice())) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout_->setTextOption(option);
    const double width = std::isfinite(maxWidth) ? std::max(maxWidth, 0.0) : kUnbounded;
    layout_->beginLayout();
    double y = 0;
    for (;;) {
      QTextLine line = layout_->createLine();
      if (!line.isValid()) break;
      if (maxLines > 0 && kept_ == maxLines) {
        exceeded_ = true;
        break;
      }
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y));
      y += line.height();
      ++kept_;
    }
    layout_->endLayout();
    if (exceeded_ && ellipsis && kept_ > 0) {
      const QTextLine last = layout_->lineAt(kept_ - 1);
      QString rest = text.mid(last.textStart());
      rest.replace(QChar::LineSeparator, QLatin1Char(' '));
      const QFontMetricsF metrics(font, pixelMetricDevice());
      elided_ = std::make_unique<QTextLayout>(metrics.elidedText(rest, Qt::ElideRight, width), font, pixelMetricDevice());
      QTextOption single;
      single.setWrapMode(QTextOption::NoWrap);
      single.setUseDesignMetrics(true);
      elided_->setTextOption(single);
      elided_->beginLayout();
      QTextLine line = elided_->createLine();
      if (line.isValid()) {
        line.setLineWidth(kUnbounded);
        line.setPosition(last.position());
      }
      elided_->endLayout();
    }
    for (int i = 0; i < kept_; ++i) {
      const QTextLine line = lineAt(i);
      size_.setWidth(std::max(size_.width(), line.naturalTextWidth()));
      size_.setHeight(line.y() + line.height());
    }
  }

  QSizeF size() const { return size_; }
  int lines() const { return kept_; }
  bool exceeded() const { return exceeded_; }

  // Draws the kept lines with the block's top left at `topLeft`, each line centred in `blockWidth`
  // when `center` is set.
  void draw(QPainter& painter, QPointF topLeft, double blockWidth, bool center) const {
    for (int i = 0; i < kept_; ++i) {
      const QTextLine line = lineAt(i);
      const double dx = center ? (blockWidth - line.naturalTextWidth()) / 2 : 0;
      line.draw(&painter, topLeft + QPointF(dx, 0));
    }
  }

 private:
  QTextLine lineAt(int i) const {
    if (elided_ && i == kept_ - 1 && elided_->lineCount() > 0) return elided_->lineAt(0);
    return layout_->lineAt(i);
  }

  std::unique_ptr<QTextLayout> layout_;
  std::unique_ptr<QTextLayout> elided_;
  int kept_ = 0;
  bool exceeded_ = false;
  QSizeF size_;
};

bool fitsBox(const LaidText& laid, QSizeF box) { return laid.size().height() <= box.height() && !laid.exceeded(); }

struct Search {
  double fontSize = 0;
  bool fits = false;
  std::optional<LaidText> laid;  // the layout that fitted, when one did
};

// The sizes the shrink search may try, largest first, each one step below the one before (repeated
// subtraction, as the sizes have always been made), and the size taken when none of them fits.
struct Ladder {
  std::vector<double> sizes;
  double none = 0;
};

Ladder searchLadder(double start, double step, double floor, TextFit fit) {
  Ladder ladder;
  double size = start;
  if (fit == TextFit::Screen) {
    // Every size above the floor; nothing fitting takes one step below the last size measured.
    while (size > floor) {
      ladder.sizes.push_back(size);
      size -= step;
    }
    ladder.none = size;
    return ladder;
  }
  // At least the first size; nothing fitting keeps the last size laid out.
  ladder.sizes.push_back(size);
  while (size - step > floor) {
    size -= step;
    ladder.sizes.push_back(size);
  }
  ladder.none = size;
  return ladder;
}

// The shrink search of both fit rules: the largest size of the ladder that fits. A smaller font never
// needs more lines or height, so the sizes that fit are one run at the ladder's small end and the first
// of them is found by halving; a long text that has to shrink far is laid out a few times instead of
// once per step.
Search searchSize(const QString& text, const StudioTextStyle& style, QSizeF box, const TextBlockOptions& o) {
  const double step = 0.5 * o.scale;
  const double floor = 4 * o.scale;
  const double start = style.size * o.scale;
  if (o.fit == TextFit::Screen && (!std::isfinite(box.width()) || !std::isfinite(box.height()))) return {start, true, {}};
  if (!(step > 0)) {
    // A scale without a ladder to walk down: the first size alone, where the rule measures it at all.
    if (o.fit == TextFit::Screen && !(start > floor)) return {start, false, {}};
    LaidText laid(text, studioFont(style, start), box.width(), o.maxLines, false);
    if (fitsBox(laid, box)) return {start, true, std::move(laid)};
    return {start, false, {}};
  }
  const Ladder ladder = searchLadder(start, step, floor, o.fit);
  const std::vector<double>& sizes = ladder.sizes;
  if (sizes.empty()) return {ladder.none, false, {}};
  auto attempt = [&](size_t i) { return LaidText(text, studioFont(style, sizes[i]), box.width(), o.maxLines, false); };
  LaidText first = attempt(0);
  if (fitsBox(first, box)) return {sizes[0], true, std::move(first)};
  if (sizes.size() == 1) return {ladder.none, false, {}};
  size_t misses = 0;              // the largest index known not to fit
  size_t hit = sizes.size() - 1;  // the smallest index known to fit
  std::optional<LaidText> fitted(attempt(hit));
  if (!fitsBox(*fitted, box)) return {ladder.none, false, {}};
  while (hit - misses > 1) {
    const size_t middle = misses + (hit - misses) / 2;
    LaidText laid = attempt(middle);
    if (fitsBox(laid, box)) {
      hit = middle;
      fitted.emplace(std::move(laid));
    } else {
      misses = middle;
    }
  }
  return {sizes[hit], true, std::move(fitted)};
}

bool scalesAsBox(TextFit fit) { return fit == TextFit::ScaleDown || fit == TextFit::ScaleToFit; }

struct Fitted {
  TextFitResult result;
  std::optional<LaidText> laid;  // the block as it is drawn at the result's size
};

// The search of every fit rule and the layout it ends with (`text` has its line separators).
Fitted fitText(const QString& text, const StudioTextStyle& style, QSizeF box, const TextBlockOptions& options) {
  Fitted out;
  TextFitResult& result = out.result;
  if (scalesAsBox(options.fit)) {
    // Text widths are not quite proportional to the font size, so the factor is measured again at the
    // size it gave.
    const double natural = style.size * options.scale;
    double size = natural;
    for (int pass = 0; pass < 3; ++pass) {
      const QSizeF laid = LaidText(text, studioFont(style, size), kUnbounded, 0, false).size();
      if (!(laid.width() > 0) || !(laid.height() > 0)) break;
      size *= std::min(box.width() / laid.width(), box.height() / laid.height());
      if (options.fit == TextFit::ScaleDown) size = std::min(size, natural);
    }
    // The text engine rounds font sizes; step down until the rounding no longer overflows the box.
    for (int pass = 0; pass < 12 && size > 0.5; ++pass) {
      const QSizeF laid = LaidText(text, studioFont(style, size), kUnbounded, 0, false).size();
      if (laid.width() <= box.width() + 0.01 && laid.height() <= box.height() + 0.01) break;
      size *= 0.97;
    }
    result.fontSize = std::max(size, 0.0);
    result.fits = true;
    out.laid.emplace(text, studioFont(style, result.fontSize), kUnbounded, 0, false);
  } else {
    Search search = searchSize(text, style, box, options);
    result.fontSize = search.fontSize;
    result.fits = search.fits;
    // A layout that fitted kept every line, so it needs no ellipsis and is the one drawn.
    if (search.laid)
      out.laid = std::move(search.laid);
    else
      out.laid.emplace(text, studioFont(style, search.fontSize), box.width(), options.maxLines,
                       options.fit == TextFit::Screen);
  }
  result.size = out.laid->size();
  result.lines = out.laid->lines();
  return out;
}

}  // namespace

bool studioTextFits(const QString& text, const StudioTextStyle& style, double pixelSize, QSizeF box, int maxLines) {
  return fitsBox(LaidText(withLineSeparators(text), studioFont(style, pixelSize), box.width(), maxLines, false), box);
}

QSizeF measureStudioText(const QString& text, const StudioTextStyle& style, double pixelSize, double maxWidth,
                         int maxLines) {
  return LaidText(withLineSeparators(text), studioFont(style, pixelSize), maxWidth, maxLines, false).size();
}

TextFitResult fitStudioText(const QString& rawText, const StudioTextStyle& style, QSizeF box,
                            const TextBlockOptions& options) {
  return fitText(withLineSeparators(rawText), style, box, options).result;
}

TextBlock TextBlock::make(const QString& rawText, const StudioTextStyle& style, const QRectF& box,
                          const TextBlockOptions& options) {
  TextBlock block;
  if (rawText.isEmpty() || !(box.width() > 0) || !(box.height() > 0) || !(options.scale > 0)) return block;
  Fitted fitted = fitText(withLineSeparators(rawText), style, box.size(), options);
  block.fit_ = fitted.result;
  const bool screen = options.fit == TextFit::Screen;
  const LaidText& laid = *fitted.laid;
  const QSizeF size = laid.size();

  // Where the block rests: centred on the box, or from its left edge; always centred vertically.
  const bool centred = options.center || scalesAsBox(options.fit);
  const QSizeF shown = screen ? size.boundedTo(box.size()) : size;
  const double left = centred ? box.center().x() - shown.width() / 2 : box.left();
  const double top = box.center().y() - shown.height() / 2;
  block.block_ = QRectF(QPointF(left, top), size);
  block.clip_ = screen ? QRectF(QPointF(left, top), shown) : box;
  block.reference_ = screen ? block.clip_ : box;
  block.animation_ = options.animation;
  block.scale_ = options.scale;

  // Rasterise with the fractional part of the resting place baked in, so that the picture blitted at a
  // whole-pixel position is exactly the text drawn in place. Glyphs may reach past their line boxes.
  const int pad = static_cast<int>(std::ceil(block.fit_.fontSize * 0.6)) + 2;
  const QPoint origin(static_cast<int>(std::floor(left)) - pad, static_cast<int>(std::floor(top)) - pad);
  const QSize pixels(static_cast<int>(std::ceil(size.width())) + 2 * pad + 1,
                     static_cast<int>(std::ceil(size.height())) + 2 * pad + 1);
  block.image_ = newLayer(pixels, options.format);
  block.imagePos_ = origin;
  QPainter painter(&block.image_);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(style.color);
  laid.draw(painter, QPointF(left, top) - QPointF(origin), shown.width(), centred);
  return block;
}

void TextBlock::paint(QPainter& painter, double phase) const {
  if (image_.isNull()) return;
  const TextEffect effect = animateTextEffect(animation_, phase, scale_);
  painter.save();
  painter.setClipRect(clip_, Qt::IntersectClip);
  if (effect.opacity != 1) painter.setOpacity(painter.opacity() * effect.opacity);
  const QPointF shift(effect.slideFraction * reference_.width(), effect.dy);
  if (effect.scale != 1) {
    const QPointF c = reference_.center();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(c);
    painter.scale(effect.scale, effect.scale);
    painter.translate(-c);
    painter.drawImage(QPointF(imagePos_) + shift, image_);
  } else {
    // Whole-pixel moves keep the glyphs as sharp as they were rasterised.
    painter.drawImage(imagePos_ + QPoint(qRound(shift.x()), qRound(shift.y())), image_);
  }
  painter.restore();
}

}  // namespace vantrel
