#include "app/editor/editor_widgets.h"

#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace vantrel::ew {

double textScale() { return 1.0; }

QIcon icon(const QString& name, const QColor& color) {
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QFont font(QStringLiteral("Material Icons"));
  font.setPixelSize(44);
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, name);
  painter.end();
  return QIcon(pixmap);
}

QPushButton* button(const QString& text, const QString& iconName, const QString& role, QWidget* parent) {
  auto* b = new QPushButton(QString(text).replace(QLatin1Char('&'), QLatin1String("&&")), parent);
  if (!iconName.isEmpty()) b->setIcon(icon(iconName, role == QLatin1String("filled") ? Qt::white : QColor(0x30, 0x30, 0x38)));
  b->setProperty("role", role);
  b->setAccessibleName(text);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

QToolButton* iconButton(const QString& iconName, const QString& tooltip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setIcon(icon(iconName));
  b->setIconSize(QSize(22, 22));
  b->setToolTip(tooltip);
  b->setAccessibleName(tooltip);
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

QLabel* label(const QString& text, const QString& role, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  if (!role.isEmpty()) l->setProperty("role", role);
  if (role == QLatin1String("title")) {
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    l->setFont(f);
  } else if (role == QLatin1String("small")) {
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    l->setFont(f);
  }
  return l;
}

Sheet::Sheet(QWidget* parent, const QString& title) : QDialog(parent) {
  setModal(true);
  setProperty("role", "sheet");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 8, 16, 16);
  auto* handle = new QWidget(this);
  handle->setFixedSize(32, 4);
  handle->setStyleSheet(QStringLiteral("background:#c4c4cc;border-radius:2px;"));
  outer->addWidget(handle, 0, Qt::AlignHCenter);
  if (!title.isEmpty()) {
    setWindowTitle(title);
    outer->addWidget(label(title, QStringLiteral("title"), this));
  }
  body_ = new QVBoxLayout;
  outer->addLayout(body_);
}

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
  fit();
}

void GrowingTextEdit::fit() {
  int lines = std::max(1, blockCount());
  lines = std::max(lines, minLines_);
  if (maxLines_ > 0) lines = std::min(lines, maxLines_);
  const int height = lines * fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + 2 * frameWidth() + 4;
  setFixedHeight(height);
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
