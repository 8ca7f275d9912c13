#include "app/shell/theme_favorite_button.h"

#include "app/core/settled.h"
#include "app/model/theme_catalogue.h"
#include "app/model/theme_favorites.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace vantrel {

ThemeFavoriteButton::ThemeFavoriteButton(int themeId, MessageBar* messages, QWidget* parent)
    : QToolButton(parent), themeId_(themeId), messages_(messages) {
  setObjectName(QStringLiteral("favoriteButton"));
  setCheckable(false);
  setFixedSize(40, 40);
  setIconSize(QSize(25, 25));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  connect(this, &QToolButton::clicked, this, &ThemeFavoriteButton::press);
  connect(&ThemeFavorites::changes(), &ChangeCounter::changed, this, [this] { refresh(); });
  display();
  refresh();
}

void ThemeFavoriteButton::setThemeId(int themeId) {
  if (themeId == themeId_) return;
  themeId_ = themeId;
  display();
  refresh();
}

QFuture<void> ThemeFavoriteButton::refresh() {
  return whenSettled(ThemeFavorites::shared(), this, latest_.next(), [this](const Settled<QList<int>>& outcome) {
    if (outcome.value) {
      isFavorite_ = outcome.value->contains(themeId_);
      display();
    }
  });
}

void ThemeFavoriteButton::press() {
  if (busy_) return;
  busy_ = true;
  display();
  whenSettled(ThemeFavorites::toggle(themeId_), this, [this](const Settled<bool>& outcome) {
    if (messages_) {
      if (outcome.value) {
        // The store's answer, not the heart: a press before the heart's first read would
        // otherwise report the opposite of what happened.
        messages_->showMessage(*outcome.value ? tr("Saved to favorites") : tr("Removed from favorites"),
                               MessageBar::favourite);
      } else {
        messages_->showMessage(tr("Could not save favorite. Please retry."), MessageBar::standard);
      }
    }
    busy_ = false;
    display();
  });
}

void ThemeFavoriteButton::display() {
  setEnabled(!busy_);
  const QString tip = isFavorite_ ? tr("Remove from favorites") : tr("Save to favorites");
  // Heard apart from the card, a heart says which theme it keeps.
  const GalleryTheme* theme = galleryTheme(themeId_);
  setAccessibleName(!theme         ? tip
                    : isFavorite_ ? tr("Remove %1 from favorites").arg(theme->title)
                                  : tr("Save %1 to favorites").arg(theme->title));
  // Every card's heart is told when the favourites were read: only a heart that changed is
  // styled again.
  if (shown_ == isFavorite_) return;
  shown_ = isFavorite_;
  setIcon(icons::icon(isFavorite_ ? QStringLiteral("favorite") : QStringLiteral("favorite_border"),
                      isFavorite_ ? look::scheme().primary : look::scheme().onSurfaceVariant));
  setToolTip(tip);
  update();
}

bool ThemeFavoriteButton::event(QEvent* event) {
  // It draws its own disc: styled by the style sheet, each card's heart cost the first frame.
  if (event->type() == QEvent::Polish) return true;
  if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
  return QToolButton::event(event);
}

void ThemeFavoriteButton::paintEvent(QPaintEvent*) {
  const look::Scheme& k = look::scheme();
  const QColor disc = !isEnabled()   ? k.surfaceContainer
                      : isFavorite_  ? k.secondaryContainer
                      : underMouse() ? k.surfaceContainerHigh
                                     : k.surfaceContainerHighest;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(disc);
  painter.drawEllipse(QRectF(rect()));
  const QRect square = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, iconSize(), rect());
  painter.drawPixmap(square, icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled));
}

}  // namespace vantrel
