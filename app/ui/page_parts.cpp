/*
 * Builds the small widgets that pages are made from (labels, buttons, bars, centring holders and
 * scroll areas), each created under the given parent and styled through a look role. Buttons all
 * pass through dress(), which sets the icon, role, accessible name and pointing cursor, while
 * shownText() keeps the visible label literal. SpacedText keeps the raw text and rebuilds a fixed
 * line-height HTML paragraph from it each time its font changes. scrollingColumn is scrollingArea
 * plus adding the area to the page's column.
 */
#include "app/ui/page_parts.h"

#include "app/ui/bottom_sheet.h"
#include "app/ui/fitting.h"
#include "app/ui/icons.h"
#include "app/ui/spinner.h"

#include <QEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vantrel::parts {

QLabel* sizedText(const QString& text, double size, int weight, QWidget* parent, const QColor& colour) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  // The size is rounded to whole pixels (13.6 gives "font-size: 14px"), and a color rule is
  // appended only for a valid colour, so the default QColor adds none.
  label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2;%3")
                           .arg(std::lround(size))
                           .arg(weight)
                           .arg(colour.isValid() ? QStringLiteral(" color: %1;").arg(colour.name()) : QString()));
  return label;
}

QLabel* text(const QString& text, look::Role role, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  look::setRole(label, role);
  return label;
}

namespace {

// The text is kept as written and shown as rich text only for the line height.
class SpacedText : public QLabel {
 public:
  // plain_ keeps the text as given, so the accessible name and every rebuild use it rather than
  // the generated HTML.
  SpacedText(const QString& text, double lineHeight, QWidget* parent)
      : QLabel(parent), plain_(text), lineHeight_(lineHeight) {
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAccessibleName(text);
    compose();
  }

 protected:
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    // The base class handles the change first; a new font means a new pixel size, so the fixed
    // line height is recomputed.
    if (event->type() == QEvent::FontChange) compose();
  }

 private:
  void compose() {
    // QFontInfo reports the pixel size of the font actually resolved, even when the font was set
    // in points.
    const QFontInfo shown(font());
    // With lineHeight_ 1.4 and a 12-pixel font this is 16.8, written into the HTML as "16.80px".
    const double line = lineHeight_ * shown.pixelSize();
    // Escaping comes before newlines become <br>, so markup typed in the text shows as characters
    // while line breaks survive; in the other order the <br> would itself be escaped.
    const QString html = QStringLiteral("<p style=\"margin: 0; line-height: %1px; -qt-line-height-type: fixed;\">%2</p>")
                             .arg(line, 0, 'f', 2)
                             .arg(plain_.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")));
    // Setting the same HTML again is skipped, so a font change that keeps the pixel size causes no
    // new layout.
    if (html != text()) setText(html);
  }

  QString plain_;
  double lineHeight_;
};

}  // namespace

QLabel* spacedText(const QString& text, look::Role role, double lineHeight, QWidget* parent) {
  auto* label = new SpacedText(text, lineHeight, parent);
  look::setRole(label, role);
  return label;
}

QString plainToolTip(const QString& text) {
  // The same test QToolTip's label applies, so text it would show plainly stays untouched.
  if (!Qt::mightBeRichText(text)) return text;
  return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

namespace {

// "Save & exit" becomes "Save && exit", which a button shows as one "&" with no mnemonic.
QString shownText(const QString& text) { return QString(text).replace(QLatin1Char('&'), QLatin1String("&&")); }

QPushButton* dress(QPushButton* b, const QString& icon, const QString& text, look::Role role) {
  // Only a filled button's icon is tinted onPrimary; every other role passes an invalid QColor.
  if (!icon.isEmpty())
    b->setIcon(icons::icon(icon, role == look::Role::FilledButton ? look::scheme().onPrimary : QColor()));
  look::setRole(b, role);
  // The accessible name takes the unescaped text, with its single "&".
  if (!text.isEmpty()) b->setAccessibleName(text);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

QPushButton* button(const QString& icon, const QString& text, look::Role role, QWidget* parent) {
  return dress(new QPushButton(shownText(text), parent), icon, text, role);
}

QPushButton* fittingButton(const QString& icon, const QString& text, look::Role role, QWidget* parent, int lines) {
  return dress(new FittingButton(shownText(text), parent, lines), icon, text, role);
}

QToolButton* iconButton(const QString& icon, const QString& text, QWidget* parent, int iconSize) {
  auto* b = new QToolButton(parent);
  b->setIcon(icons::icon(icon));
  b->setIconSize(QSize(iconSize, iconSize));
  b->setToolTip(text);
  b->setAccessibleName(text);
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  look::setRole(b, look::Role::IconButton);
  return b;
}

std::pair<QPushButton*, QPushButton*> dialogButtons(const QString& dismiss, const QString& confirm, QBoxLayout* column,
                                                    QWidget* dialog) {
  // The leading stretch pushes both buttons to the right end of the row.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* first = fittingButton(QString(), dismiss, look::Role::TextButton, dialog);
  auto* second = fittingButton(QString(), confirm, look::Role::FilledButton, dialog);
  // The confirm button is the default one, which a QDialog activates on Enter.
  second->setDefault(true);
  row->addWidget(first);
  row->addWidget(second);
  column->addLayout(row);
  return {first, second};
}

QPushButton* sheetAction(const QString& icon, const QString& text, BottomSheet* sheet, std::function<void()> action) {
  auto* b = fittingButton(icon, text, look::Role::TextButton, sheet);
  sheet->body()->addWidget(b);
  // The sheet is the connection's context, so the lambda goes with the sheet; accept() runs first,
  // so the action runs after the sheet has closed.
  QObject::connect(b, &QPushButton::clicked, sheet, [sheet, action = std::move(action)] {
    sheet->accept();
    action();
  });
  return b;
}

QProgressBar* busyBar(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  // A 0..0 range makes QProgressBar show its busy animation instead of a value.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedHeight(4);
  bar->setAccessibleName("Loading");
  return bar;
}

QWidget* spinner(QWidget* parent) { return new Spinner(parent); }

QWidget* centred(QWidget* inner, QWidget* parent) {
  auto* holder = new QWidget(parent);
  auto* column = new QVBoxLayout(holder);
  column->addStretch();
  auto* label = qobject_cast<QLabel*>(inner);
  // Only a word-wrapping label fills the width; any other widget, including a label that does not
  // wrap, is centred at its own width.
  column->addWidget(inner, 0, label && label->wordWrap() ? Qt::Alignment() : Qt::AlignHCenter);
  column->addStretch();
  return holder;
}

QScrollArea* scrollingArea(QWidget* page, int maxWidth, QVBoxLayout*& rows, int spacing) {
  auto* scroll = new QScrollArea(page);
  // Resizable content follows the viewport's width, which lets the stretches either side of the
  // body centre it.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // What it holds are the Tab stops, and it scrolls to them; the page's keys scroll it from anywhere.
  scroll->setFocusPolicy(Qt::NoFocus);
  // The content starts without a parent; setWidget() below gives it to the scroll area.
  auto* content = new QWidget;
  auto* centre = new QHBoxLayout(content);
  auto* body = new QWidget(content);
  body->setMaximumWidth(maxWidth);
  centre->addStretch();
  // The body has stretch 1 against two stretches of 0, so it takes the free width up to maxWidth
  // and the side stretches split whatever is left.
  centre->addWidget(body, 1);
  centre->addStretch();
  rows = new QVBoxLayout(body);
  // Margins are 16 on the left, top and right, and 24 at the bottom.
  rows->setContentsMargins(16, 16, 16, 24);
  rows->setSpacing(spacing);
  scroll->setWidget(content);
  return scroll;
}

QVBoxLayout* scrollingColumn(QWidget* page, QVBoxLayout* pageColumn, int maxWidth, int spacing) {
  // scrollingArea fills rows through its reference parameter before this returns.
  QVBoxLayout* rows = nullptr;
  // Stretch 1 gives the scroll area the page's remaining height.
  pageColumn->addWidget(scrollingArea(page, maxWidth, rows, spacing), 1);
  return rows;
}

}  // namespace vantrel::parts
