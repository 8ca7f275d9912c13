/*
 * Shows one transient message floating at the bottom of its host, coloured from the look's scheme,
 * and copies it onto any open modal window. build makes the icon, text, action and close-button
 * row for a bar widget, fill dresses that row for one message, and place centres it above the
 * host's bottom edge. present stores the message state, times it out with a single-shot timer and
 * makes the modal copy. hideMessage clears all of that, and the event filter keeps both bars sized
 * and on top as their hosts change.
 */
#include "app/ui/message_bar.h"

#include "app/ui/accessible_roles.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace vantrel {

namespace {
constexpr int maxWidth = 560;
constexpr int margin = 16;
constexpr int iconSize = 20;

// Success messages are green with white text and action; any other message uses the scheme's
// inverse surface colours. The object-name selector keeps these rules to the bar and its own
// children.
QString barStyle(bool success) {
  const look::Scheme& k = look::scheme();
  const QColor background = success ? QColor(look::successColor) : k.inverseSurface;
  const QColor ink = success ? QColor(Qt::white) : k.onInverseSurface;
  const QColor action = success ? QColor(Qt::white) : k.inversePrimary;
  return QStringLiteral("QWidget#messageBar { background: %1; border-radius: 6px; }"
                        "QWidget#messageBar QLabel { color: %2; background: transparent; }"
                        "QWidget#messageBar QPushButton { color: %3; background: transparent; border: none;"
                        " font-weight: 600; padding: 6px 8px; }")
      .arg(background.name(), ink.name(), action.name());
}
}  // namespace

MessageBar::MessageBar(QWidget* host) : QWidget(host) {
  parts_ = build(this);
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &MessageBar::hideMessage);
  host->installEventFilter(this);
  hide();
}

MessageBar::Parts MessageBar::build(QWidget* bar) {
  bar->setObjectName(QStringLiteral("messageBar"));
  bar->setAttribute(Qt::WA_StyledBackground, true);
  accessible::alert(bar);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 10, 8, 10);
  row->setSpacing(10);
  Parts parts;
  parts.bar = bar;
  parts.label = new QLabel(bar);
  parts.label->setTextFormat(Qt::PlainText);
  parts.label->setWordWrap(true);
  parts.icon = new QLabel(bar);
  // The check pixmap is drawn at the bar's device pixel ratio so it stays sharp on high-density
  // screens; only fill shows it, for a success.
  parts.icon->setPixmap(icons::pixmap(QStringLiteral("check_circle"), iconSize, Qt::white, bar->devicePixelRatioF()));
  parts.icon->setFixedSize(iconSize, iconSize);
  parts.icon->hide();
  row->addWidget(parts.icon);
  row->addWidget(parts.label, 1);
  parts.action = new QPushButton(bar);
  parts.action->hide();
  row->addWidget(parts.action);
  // build runs for the modal copy too, so the buttons of both bars act on this MessageBar's
  // callback and timer.
  connect(parts.action, &QPushButton::clicked, this, &MessageBar::runAction);
  parts.dismiss = new QPushButton(bar);
  parts.dismiss->setIcon(icons::icon(QStringLiteral("close"), look::scheme().onInverseSurface));
  parts.dismiss->setToolTip(QStringLiteral("Dismiss"));
  parts.dismiss->setAccessibleName(QStringLiteral("Dismiss"));
  parts.dismiss->hide();
  row->addWidget(parts.dismiss);
  connect(parts.dismiss, &QPushButton::clicked, this, &MessageBar::hideMessage);
  return parts;
}

void MessageBar::fill(const Parts& parts, const QString& text, const QString& actionLabel, bool dismissable,
                      bool success) {
  // The sheet is set again for each message because a success and a plain message differ in
  // colour.
  parts.bar->setStyleSheet(barStyle(success));
  parts.icon->setVisible(success);
  parts.label->setText(text);
  parts.bar->setAccessibleName(text);
  parts.action->setText(actionLabel);
  // An empty action label hides the action button.
  parts.action->setVisible(!actionLabel.isEmpty());
  parts.dismiss->setVisible(dismissable);
}

void MessageBar::runAction() {
  // The callback is taken out before hideMessage clears onAction_. Running it after the hide means
  // a message the callback shows is not then cleared.
  std::function<void()> run = std::move(onAction_);
  hideMessage();
  if (run) run();
}

void MessageBar::showMessage(const QString& text, std::chrono::milliseconds duration, const QString& actionLabel,
                             std::function<void()> onAction) {
  present(text, duration, actionLabel, std::move(onAction), false);
}

void MessageBar::showSuccess(const QString& text, std::chrono::milliseconds duration) {
  present(text, duration, {}, {}, true);
}

void MessageBar::present(const QString& text, std::chrono::milliseconds duration, const QString& actionLabel,
                         std::function<void()> onAction, bool success) {
  // Only the untilDismissed value (the largest duration) shows the close button and stops the
  // timer. Every other duration hides the close button and starts the timer.
  const bool dismissable = duration == untilDismissed;
  const bool wasShown = isVisible();
  fill(parts_, text, actionLabel, dismissable, success);
  onAction_ = std::move(onAction);
  duration_ = duration;
  success_ = success;
  // The bar is placed before it is shown, so it first appears at its final size.
  place(this, parentWidget());
  show();
  raise();
  showOverModal(text, actionLabel, dismissable, success);
  // Said once, where the user is looking.
  if (overModal_)
    accessible::announce(overModal_, false);
  else
    accessible::announce(this, wasShown);
  // Restarting the timer gives a replacing message its own full duration.
  if (dismissable)
    timer_->stop();
  else
    timer_->start(duration);
}

void MessageBar::showOverModal(const QString& text, const QString& actionLabel, bool dismissable, bool success) {
  hideOverModal();
  // A sheet or dialog covers the window's own bar: the message goes on it as well.
  QWidget* modal = QApplication::activeModalWidget();
  // No copy is made when no modal is open or visible, or when the modal is this bar's own window
  // or contains it, because this bar is then already in view.
  if (!modal || !modal->isVisible() || modal == window() || modal->isAncestorOf(this)) return;
  overModal_ = new QWidget(modal);
  fill(build(overModal_), text, actionLabel, dismissable, success);
  // The filter lets eventFilter follow the modal's resizes and new children for the copy.
  modal->installEventFilter(this);
  place(overModal_, modal);
  overModal_->show();
  overModal_->raise();
}

void MessageBar::hideOverModal() {
  if (!overModal_) return;
  overModal_->parentWidget()->removeEventFilter(this);
  // Its own buttons may be what hides it.
  overModal_->hide();
  overModal_->deleteLater();
  overModal_ = nullptr;
}

void MessageBar::hideMessage() {
  timer_->stop();
  onAction_ = nullptr;
  parts_.label->clear();
  // The zero duration and cleared success flag make duration() and success() report that nothing
  // is showing.
  duration_ = std::chrono::milliseconds(0);
  success_ = false;
  hideOverModal();
  hide();
}

// isVisibleTo the host reports the text even while the window itself is not on screen.
QString MessageBar::text() const { return isVisibleTo(parentWidget()) ? parts_.label->text() : QString(); }

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden()) place(this, parentWidget());
  // Raising on each new child keeps pages added later from covering the bar.
  if (watched == parentWidget() && event->type() == QEvent::ChildAdded && !isHidden()) raise();
  if (overModal_ && watched == overModal_->parentWidget()) {
    if (event->type() == QEvent::Resize) place(overModal_, overModal_->parentWidget());
    if (event->type() == QEvent::ChildAdded) overModal_->raise();
  }
  return QWidget::eventFilter(watched, event);
}

void MessageBar::place(QWidget* bar, const QWidget* host) {
  // For example, a host 400 wide gives width min(560, 368) = 368 at x 16, and a host 1000 wide
  // gives 560 at x 220. The bar's bottom edge sits 16 above the host's bottom edge.
  const int width = std::min(maxWidth, host->width() - 2 * margin);
  // The height follows the wrapped label through heightForWidth. When that gives no positive
  // value, the size hint's height is used.
  const int height = bar->heightForWidth(width) > 0 ? bar->heightForWidth(width) : bar->sizeHint().height();
  bar->setGeometry((host->width() - width) / 2, host->height() - height - margin, width, height);
}

}  // namespace vantrel
