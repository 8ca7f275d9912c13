/*
 * Builds a frameless modal dialog drawn as a sheet with rounded top corners in the look's colours.
 * Its column holds a handle bar, a heading row of title and close button, and the body the caller
 * fills. On each show it places itself along the bottom of its parent's window, centred, with
 * width and height capped.
 */
#include "app/ui/bottom_sheet.h"

#include "app/ui/icons.h"
#include "app/ui/look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {
constexpr int maxWidth = 640;
}

BottomSheet::BottomSheet(QWidget* parent, const QString& title) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setModal(true);
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("bottomSheet"));
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("QDialog#bottomSheet { background: %1; border-top-left-radius: 16px;"
                               " border-top-right-radius: 16px; border: 1px solid %2; }")
                    .arg(look::scheme().surfaceContainerLow.name(), look::scheme().outlineVariant.name()));
  if (!title.isEmpty()) setWindowTitle(title);
  // Set even when empty, while the window title stays unset and the heading hidden.
  setAccessibleName(title);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 8, 24, 24);
  auto* handle = new QFrame(this);
  handle->setFixedSize(32, 4);
  handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(look::scheme().onSurfaceVariant.name()));
  column->addWidget(handle, 0, Qt::AlignHCenter);
  auto* head = head_ = new QHBoxLayout;
  auto* heading = heading_ = new QLabel(title, this);
  heading->setTextFormat(Qt::PlainText);
  look::setRole(heading, look::Role::Title);
  heading->setVisible(!title.isEmpty());
  head->addWidget(heading, 1);
  auto* close = close_ = new QToolButton(this);
  close->setIcon(icons::icon(QStringLiteral("close")));
  close->setIconSize(QSize(24, 24));
  close->setToolTip(tr("Close"));
  close->setAccessibleName(tr("Close"));
  look::setRole(close, look::Role::IconButton);
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  head->addWidget(close);
  column->addLayout(head);
  body_ = new QVBoxLayout;
  body_->setSpacing(8);
  column->addLayout(body_, 1);
}

void BottomSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Without a parent the sheet is not placed here and Qt's placement stands.
  if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
    const QRect area = owner->geometry();
    const int width = std::min(maxWidth, area.width());
    // As tall as its contents ask, up to nine tenths of the window: a window 800 high gives
    // content asking 900 only 720.
    const int height = std::min(sizeHint().height(), area.height() * 9 / 10);
    // bottom() + 1 is the window's lower edge, so the sheet ends on it; a window at x 100 and 1000
    // wide, with the width capped at 640, puts the sheet at x 100 + 180 = 280.
    setGeometry(area.x() + (area.width() - width) / 2, area.bottom() + 1 - height, width, height);
  }
}

}  // namespace vantrel
