/*
 * Shows the channel's verification state as one clickable card. request() asks the injected status
 * function, and show() turns the answer into TileText through channelrules::tileText and paints
 * icon, title and subtitle. open() runs the page and asks again once it settles. Mouse, keyboard
 * and accessibility actions all end in open().
 */
#include "app/account/channel_verification_tile.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/account/plain_label.h"
#include "app/ui/accessible_roles.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/page_parts.h"

namespace vantrel {

ChannelVerificationTile::ChannelVerificationTile(std::function<QFuture<Json>()> channelStatus,
                                                 std::function<QFuture<void>()> openPage, QWidget* parent)
    : QWidget(parent), channelStatus_(std::move(channelStatus)), openPage_(std::move(openPage)) {
  setFocusPolicy(Qt::StrongFocus);
  accessible::actsAsButton(this, [this] { open(); });
  setCursor(Qt::PointingHandCursor);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new QFrame;
  look::setRole(card, look::Role::Card);
  outer->addWidget(card);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 12, 12, 12);
  row->setSpacing(16);
  icon_ = new QLabel;
  icon_->setFixedSize(24, 24);
  row->addWidget(icon_);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = parts::text(QString(), look::Role::Body);
  look::setFont(title_, 16, QFont::Medium);
  subtitle_ = parts::text(QString(), look::Role::Caption);
  texts->addWidget(title_);
  texts->addWidget(subtitle_);
  row->addLayout(texts, 1);
  row->addWidget(icons::label(QStringLiteral("chevron_right"), 24, look::scheme().onSurfaceVariant));
  // The first status request starts as soon as the card is built.
  request();
}

void ChannelVerificationTile::request() {
  // Each request takes a new ticket from requests_ and hands it to whenSettled. Until the answer
  // comes, the tile shows the no-answer text, "Submit registration details"; checking() tells that
  // apart.
  const Latest::Ticket ticket = requests_.next();
  checking_ = true;
  show(std::nullopt, false);
  // Without a status function the tile goes straight to its failed text, "Tap to check status".
  if (!channelStatus_) {
    checking_ = false;
    return show(std::nullopt, true);
  }
  whenSettled(channelStatus_(), this, ticket, [this](Settled<Json> answer) {
    checking_ = false;
    show(answer.value, !answer.ok());
  });
}

void ChannelVerificationTile::show(const std::optional<Json>& answer, bool failed) {
  text_ = channelrules::tileText(answer, failed);
  const QColor tint = text_.approved ? QColor(0xFF1E88E5) : look::scheme().primary;
  icon_->setPixmap(icons::pixmap(text_.approved ? QStringLiteral("verified") : QStringLiteral("checklist"), 24, tint,
                                 devicePixelRatioF()));
  title_->setText(text_.title);
  subtitle_->setText(text_.subtitle);
  subtitle_->setVisible(!text_.subtitle.isEmpty());
  setAccessibleName(text_.title);
  setAccessibleDescription(text_.subtitle);
}

void ChannelVerificationTile::open() {
  if (!openPage_) return;
  // The status is asked again whether the page's future succeeds or fails.
  whenSettled(openPage_(), this, [this](Settled<void>) { request(); });
}

// Accepting the left press makes the release come here. The release opens the page only inside the
// tile, so dragging off cancels.
void ChannelVerificationTile::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) return event->accept();
  QWidget::mousePressEvent(event);
}

void ChannelVerificationTile::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open();
  QWidget::mouseReleaseEvent(event);
}

void ChannelVerificationTile::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) return open();
  QWidget::keyPressEvent(event);
}

}  // namespace vantrel
