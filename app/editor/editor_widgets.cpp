#include "app/editor/editor_widgets.h"

#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/navigator.h"
#include "app/ui/ui_settings.h"

#include <QResizeEvent>
#include <QPlainTextDocumentLayout>
#include <QLayout>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace vantrel::ew {

double textScale() { return UiSettings::textScale(); }

QIcon icon(const QString& name, const QColor& color) { return icons::icon(name, color); }

QWidget* wrapRow(const QList<QWidget*>& controls, int spacing, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* flow = new FlowLayout(spacing, row);
  for (QWidget* c : controls) flow->addWidget(c);
  return row;
}

void card(QWidget* widget) { look::setRole(widget, look::Role::Card); }

GrowingTextEdit::GrowingTextEdit(int minLines, int maxLines, QWidget* parent)
    : QPlainTextEdit(parent), minLines_(minLines), maxLines_(maxLines) {
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The style's padding keeps the text off the border, as in a line edit.
  document()->setDocumentMargin(0);
  connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextEdit::fit);
  fit();
}

void GrowingTextEdit::setTextQuietly(const QString& text) {
  if (toPlainText() == text) return;
  const QSignalBlocker blocker(this);
  setPlainText(text);
  // Typing goes on at the end of the new text.
  moveCursor(QTextCursor::End);
  fit();
}

void GrowingTextEdit::fit() {
  // Lines as laid out, wrapped ones included: a long line grows the box like a new one.
  int lines = std::max(1, blockCount());
  if (auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout()))
    lines = std::max(lines, int(std::ceil(layout->documentSize().height())));
  lines = std::max(lines, minLines_);
  if (maxLines_ > 0) lines = std::min(lines, maxLines_);
  // One line is as high as an idle line edit of the same style. More lines add a line each as the
  // document lays them out (rounded up), but never fewer pixels than they need: a box a pixel
  // short would scroll by a whole line.
  const QFontMetrics fm(font());
  const int line = int(std::ceil(QFontMetricsF(font()).lineSpacing()));
  QStyleOptionFrame option;
  initStyleOption(&option);
  option.state &= ~QStyle::State_HasFocus;
  const int single = style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(100, fm.height() + 2), this).height();
  int wanted = single + (lines - 1) * line;
  if (lines > 1) {
    const int chrome = single - fm.height() - 2;
    wanted = std::max(wanted, chrome + lines * line + 2 * int(std::ceil(document()->documentMargin())) + 1);
  }
  setFixedHeight(wanted);
  placeTrailing();
}

bool GrowingTextEdit::event(QEvent* event) {
  const bool handled = QPlainTextEdit::event(event);
  if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
    fit();
    placeTrailing();
  } else if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
    placeTrailing();
  }
  return handled;
}

void GrowingTextEdit::setTrailingButton(QToolButton* button) {
  Q_ASSERT(button && button->parentWidget() == this);
  trailing_ = button;
  placeTrailing();
}

// The viewport moves and resizes with the input and when the scroll bar comes and goes.
bool GrowingTextEdit::viewportEvent(QEvent* event) {
  const bool handled = QPlainTextEdit::viewportEvent(event);
  if (event->type() == QEvent::Resize) {
    placeTrailing();
    // A new width wraps the text anew.
    if (static_cast<QResizeEvent*>(event)->oldSize().width() != viewport()->width()) fit();
  }
  return handled;
}

// The button sits in a right margin of the viewport, so the text wraps before it and scrolls
// under nothing; as a child of the frame it stays put while the text scrolls.
void GrowingTextEdit::placeTrailing() {
  if (!trailing_) return;
  constexpr int gap = 2;
  // Within the border (the frame width of a styled input also counts its padding).
  const QSize hint = trailing_->sizeHint();
  const QSize size(hint.width(), std::max(0, std::min(hint.height(), height() - 4)));
  if (viewportMargins().right() != size.width() + gap) setViewportMargins(0, 0, size.width() + gap, 0);
  const QRect view = viewport()->geometry();
  trailing_->setGeometry(view.right() + 1 + gap, (height() - size.height()) / 2, size.width(), size.height());
}

void clearLayout(QLayout* layout) {
  if (!layout) return;
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    if (QLayout* inner = item->layout()) clearLayout(inner);
    delete item;
  }
}

QWidget* pageOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (qobject_cast<Navigator*>(w->parentWidget())) return w;
  return widget->window();
}

}  // namespace vantrel::ew
