/*
 * Fits text and controls into narrow room. fitText breaks a paragraph at spaces into at most a
 * given number of lines and elides the rest. The buttons paint that result at their current width
 * while their own text stays whole. FittingButton derives its height for a width from how many
 * line breaks fitting adds, and both button kinds reset a full-text tooltip on each resize.
 * FlowLayout uses one placing pass both to measure a height and to set item geometries.
 * OneLineLabel keeps the full text apart from the elided text QLabel shows.
 */
#include "app/ui/fitting.h"

#include "app/ui/page_parts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

namespace vantrel {

QString fitText(const QString& text, const QFontMetrics& metrics, int width, int lines) {
  QStringList out;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    // A paragraph that fits, empty ones included, passes unchanged.
    if (metrics.horizontalAdvance(paragraph) <= width) {
      out << paragraph;
      continue;
    }
    const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString line;
    int used = 0;
    int next = 0;
    // At most lines - 1 lines are filled here; the last line takes all that is left, elided. With
    // lines = 1 the loop never runs and the whole paragraph is elided on one line.
    while (next < words.size() && used < lines - 1) {
      const QString longer = line.isEmpty() ? words[next] : line + QLatin1Char(' ') + words[next];
      if (metrics.horizontalAdvance(longer) <= width) {
        line = longer;
        ++next;
      } else if (line.isEmpty()) {
        break;  // a word wider than a line: cut below
      } else {
        // Example: words "aa bb cc", width fitting only "aa bb", lines = 2. "aa bb" is emitted and
        // used becomes 1, so the loop ends and "cc" is elided alone on the last line.
        out << line;
        line.clear();
        ++used;
      }
    }
    // The unplaced words, behind any partly filled line, make up the last line.
    QStringList last = words.mid(next);
    if (!line.isEmpty()) last.prepend(line);
    out << metrics.elidedText(last.join(QLatin1Char(' ')), Qt::ElideRight, width, Qt::TextShowMnemonic);
  }
  return out.join(QLatin1Char('\n'));
}

namespace {

// How much narrower than its hint a button may get: all of its text but a few letters.
int shrinkable(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  // The widest line's width less that of "Abc…", never negative, so a button keeps room for about
  // that much text.
  return std::max(0, widest - metrics.horizontalAdvance(QStringLiteral("Abc…")));
}

// Whether `shown` is all of `text`, maybe broken into other lines.
bool whole(const QString& shown, const QString& text) {
  // Line breaks compare as spaces, so text that fitText only wrapped counts as whole.
  const auto oneLine = [](QString t) { return t.replace(QLatin1Char('\n'), QLatin1Char(' ')); };
  return oneLine(shown) == oneLine(text);
}

// The whole text as a tooltip while it is cut, unless the button has a tooltip of its own.
void tipWhenCut(QAbstractButton* button, const QString& shown) {
  // "&&" becomes "&", which is how the label reads.
  const QString full = QString(button->text()).replace(QLatin1String("&&"), QLatin1String("&"));
  // A tooltip that is neither empty nor the full text was set elsewhere and is left alone.
  if (!button->toolTip().isEmpty() && button->toolTip() != full) return;
  button->setToolTip(whole(shown, button->text()) ? QString() : parts::plainToolTip(full));
}

}  // namespace

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items. takeAt returns null once the list is empty, which ends the loop.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const { return index >= 0 && index < items_.size() ? items_[index] : nullptr; }

QLayoutItem* FlowLayout::takeAt(int index) { return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr; }

// Measures without moving anything. The origin is 0, so place returns the height itself.
int FlowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

// Every item may end up on a line of its own, so the minimum is the largest single minimum plus
// the margins.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (QLayoutItem* item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// Everything on one line.
QSize FlowLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    // The gap goes only between visible items, never before the first.
    width += (width ? gap_ : 0) + item->sizeHint().width();
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  place(rect, true);
}

int FlowLayout::place(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x();
  int y = area.y();
  int lineHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    // An item is capped at the area's width but never made smaller than its minimum.
    QSize size = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX)).expandedTo(item->minimumSize());
    // A line wraps only when the item is not first on it, so an item wider than the area still
    // gets placed. Example: width 100, gap 8, items 60 and 50. The second starts at x = 68, and 68
    // + 50 > 100, so it wraps to y = 60 + 8.
    if (x > area.x() && x + size.width() > area.x() + area.width()) {
      x = area.x();
      y += lineHeight + gap_;
      lineHeight = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), size));
    x += size.width() + gap_;
    lineHeight = std::max(lineHeight, size.height());
  }
  // The top margin is already in area.y(). Subtracting rect.y() makes the result a height,
  // whatever the rect's position.
  return y + lineHeight - rect.y() + contentsMargins().bottom();
}

FittingButton::FittingButton(const QString& text, QWidget* parent, int lines)
    : QPushButton(text, parent), lines_(std::max(1, lines)) {
  // A push button would otherwise never be laid out narrower than its hint, nor taller.
  QSizePolicy policy = sizePolicy();
  // Preferred lets a layout shrink the button down to minimumSizeHint.
  policy.setHorizontalPolicy(QSizePolicy::Preferred);
  if (lines_ > 1) {
    policy.setVerticalPolicy(QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
  }
  setSizePolicy(policy);
}

int FittingButton::heightForWidth(int width) const {
  // The hint holds the text's own lines; wrapping adds the others.
  const qsizetype added = shownAt(width).count(QLatin1Char('\n')) - text().count(QLatin1Char('\n'));
  // Example: a one-line text wrapped into two lines adds one lineSpacing to the hint's height.
  return sizeHint().height() + int(added) * fontMetrics().lineSpacing();
}

bool FittingButton::showsWholeText() const { return whole(shownAt(width()), text()); }

QString FittingButton::shownAt(int width) const {
  // Only the width affects the contents rectangle here, so the hint's height serves.
  return fitText(text(), fontMetrics(), textRoom(QRect(0, 0, width, sizeHint().height())), lines_);
}

QSize FittingButton::minimumSizeHint() const {
  // The style's least width for a text button counts as text room too.
  const QSize hint = sizeHint();
  const int keep = fontMetrics().horizontalAdvance(QStringLiteral("Abc…"));
  // Example: hint 120 wide, text room 90, keep 30. The minimum width is 120 - 60 = 60.
  return {hint.width() - std::max(0, textRoom(QRect(QPoint(), hint)) - keep), hint.height()};
}

int FittingButton::textRoom(const QRect& rect) const {
  QStyleOptionButton option;
  initStyleOption(&option);
  option.rect = rect;
  int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
  // The icon and 4 pixels beside it come out of the text's room.
  if (!icon().isNull()) room -= iconSize().width() + 4;
  return room;
}

void FittingButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // Only the painted copy of the text is fitted; text() stays whole for measuring and tooltips.
  option.text = shownAt(width());
  painter.drawControl(QStyle::CE_PushButton, option);
}

void FittingButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  // The tooltip follows every resize, because what is cut depends on the width.
  tipWhenCut(this, shownAt(width()));
}

FittingToolButton::FittingToolButton(int lines, QWidget* parent) : QToolButton(parent), lines_(lines) {}

QSize FittingToolButton::minimumSizeHint() const {
  const QSize hint = sizeHint();
  return {hint.width() - shrinkable(fontMetrics(), text()), hint.height()};
}

int FittingToolButton::textRoom() const {
  // The frame and padding the look gives tool buttons, and the icon beside the text.
  int room = width() - 16;
  if (toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !icon().isNull()) room -= iconSize().width() + 6;
  return room;
}

void FittingToolButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // Fitted to the current width on every paint, as in resizeEvent.
  option.text = fitText(text(), fontMetrics(), textRoom(), lines_);
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

void FittingToolButton::resizeEvent(QResizeEvent* event) {
  QToolButton::resizeEvent(event);
  tipWhenCut(this, fitText(text(), fontMetrics(), textRoom(), lines_));
}

OneLineLabel::OneLineLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  // Ignored lets a layout make it narrower than its text, while sizeHint still asks for the full
  // width.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setAccessibleName(text);
  // Fitted once it has its size: measuring now would load its font before anything is shown.
  QLabel::setText(text);
}

void OneLineLabel::setFullText(const QString& text) {
  // The accessible name follows the text only while it is empty or equal to the old full text, so
  // a name set elsewhere stays.
  if (accessibleName().isEmpty() || accessibleName() == full_) setAccessibleName(text);
  full_ = text;
  setToolTip(QString());
  elide();
  // The size hint depends on full_, so layouts must ask again.
  updateGeometry();
}

// Three ellipsis widths wide, however long the text is.
QSize OneLineLabel::minimumSizeHint() const { return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, QLabel::minimumSizeHint().height()}; }

QSize OneLineLabel::sizeHint() const {
  return {fontMetrics().horizontalAdvance(full_) + contentsMargins().left() + contentsMargins().right() + 2,
          QLabel::sizeHint().height()};
}

void OneLineLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

void OneLineLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // Before a layout gave it its size there is nothing to fit yet (and measuring would load a font).
  if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) && testAttribute(Qt::WA_Resized)) {
    elide();
  }
}

void OneLineLabel::elide() {
  const int room = contentsRect().width();
  // With no room yet (zero or negative width), the full text is shown unchanged.
  const QString shown = room > 0 ? fontMetrics().elidedText(full_, Qt::ElideRight, room) : full_;
  if (shown != text()) QLabel::setText(shown);
  // The tooltip holds the full text only while the shown text is cut.
  setToolTip(shown == full_ ? QString() : parts::plainToolTip(full_));
}

}  // namespace vantrel
