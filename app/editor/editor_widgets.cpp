#include "app/editor/editor_widgets.h"

#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/ui_settings.h"

#include <QLabel>
#include <QBoxLayout>
#include <QLayout>

namespace vantrel::ew {

double textScale() { return UiSettings::textScale(); }

QIcon icon(const QString& name, const QColor& color) { return icons::icon(name, color); }

QPushButton* button(const QString& text, const QString& iconName, const QString& role, QWidget* parent) {
  auto* b = new QPushButton(QString(text).replace(QLatin1Char('&'), QLatin1String("&&")), parent);
  if (!iconName.isEmpty())
    b->setIcon(icons::icon(iconName, role == QLatin1String("filled") ? look::scheme().onPrimary : QColor()));
  if (role == QLatin1String("filled"))
    look::setRole(b, look::Role::FilledButton);
  else if (role == QLatin1String("tonal"))
    look::setRole(b, look::Role::TonalButton);
  else if (role == QLatin1String("outlined"))
    look::setRole(b, look::Role::OutlinedButton);
  else if (role == QLatin1String("chip"))
    look::setRole(b, look::Role::Chip);
  else
    look::setRole(b, look::Role::TextButton);
  b->setAccessibleName(text);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

QToolButton* iconButton(const QString& iconName, const QString& tooltip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setIcon(icons::icon(iconName));
  b->setIconSize(QSize(22, 22));
  b->setToolTip(tooltip);
  b->setAccessibleName(tooltip);
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  look::setRole(b, look::Role::IconButton);
  return b;
}

QLabel* label(const QString& text, const QString& role, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  if (role == QLatin1String("title"))
    look::setRole(l, look::Role::Title);
  else if (role == QLatin1String("small"))
    look::setRole(l, look::Role::Caption);
  else
    look::setRole(l, look::Role::Body);
  return l;
}

std::pair<QPushButton*, QPushButton*> dialogButtons(QLayout* into, const QString& dismiss, const QString& confirm,
                                                    QWidget* dialog) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* first = button(dismiss, QString(), QStringLiteral("text"), dialog);
  auto* second = button(confirm, QString(), QStringLiteral("filled"), dialog);
  second->setDefault(true);
  row->addWidget(first);
  row->addWidget(second);
  if (auto* box = qobject_cast<QBoxLayout*>(into)) box->addLayout(row);
  return {first, second};
}

void card(QWidget* widget) { look::setRole(widget, look::Role::Card); }

GrowingTextEdit::GrowingTextEdit(int minLines, int maxLines, QWidget* parent)
    : QPlainTextEdit(parent), minLines_(minLines), maxLines_(maxLines) {
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
  int lines = std::max(1, blockCount());
  lines = std::max(lines, minLines_);
  if (maxLines_ > 0) lines = std::min(lines, maxLines_);
  // Frame and the look's padding: whatever lies between the widget's edge and its contents.
  const int chrome = std::max(2 * frameWidth(), height() - contentsRect().height());
  const int wanted = lines * fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + chrome + 2;
  setFixedHeight(wanted);
}

bool GrowingTextEdit::event(QEvent* event) {
  const bool handled = QPlainTextEdit::event(event);
  if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
    fit();
  return handled;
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

}  // namespace vantrel::ew
