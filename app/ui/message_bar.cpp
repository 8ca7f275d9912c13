#include "app/ui/message_bar.h"

#include "app/ui/icons.h"
#include "app/ui/look.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace vantrel {

namespace {
constexpr int maxWidth = 560;
constexpr int margin = 16;
}  // namespace

MessageBar::MessageBar(QWidget* host) : QWidget(host) {
  setObjectName(QStringLiteral("messageBar"));
  setAttribute(Qt::WA_StyledBackground, true);
  setAccessibleName(QStringLiteral("Message"));
  const look::Scheme& k = look::scheme();
  setStyleSheet(QStringLiteral("QWidget#messageBar { background: %1; border-radius: 6px; }"
                               "QWidget#messageBar QLabel { color: %2; background: transparent; }"
                               "QWidget#messageBar QPushButton { color: %3; background: transparent; border: none;"
                               " font-weight: 600; padding: 6px 8px; }")
                    .arg(k.inverseSurface.name(), k.onInverseSurface.name(), k.inversePrimary.name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 10, 8, 10);
  label_ = new QLabel(this);
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  row->addWidget(label_, 1);
  action_ = new QPushButton(this);
  action_->hide();
  row->addWidget(action_);
  connect(action_, &QPushButton::clicked, this, [this] {
    std::function<void()> run = std::move(onAction_);
    hideMessage();
    if (run) run();
  });
  dismiss_ = new QPushButton(this);
  dismiss_->setIcon(icons::icon(QStringLiteral("close"), k.onInverseSurface));
  dismiss_->setToolTip(QStringLiteral("Dismiss"));
  dismiss_->setAccessibleName(QStringLiteral("Dismiss"));
  dismiss_->hide();
  row->addWidget(dismiss_);
  connect(dismiss_, &QPushButton::clicked, this, &MessageBar::hideMessage);
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &MessageBar::hideMessage);
  host->installEventFilter(this);
  hide();
}

void MessageBar::showMessage(const QString& text, std::chrono::milliseconds duration, const QString& actionLabel,
                             std::function<void()> onAction) {
  label_->setText(text);
  action_->setText(actionLabel);
  action_->setVisible(!actionLabel.isEmpty());
  onAction_ = std::move(onAction);
  duration_ = duration;
  dismiss_->setVisible(duration == untilDismissed);
  place();
  show();
  raise();
  if (duration == untilDismissed)
    timer_->stop();
  else
    timer_->start(duration);
}

void MessageBar::hideMessage() {
  timer_->stop();
  onAction_ = nullptr;
  label_->clear();
  duration_ = std::chrono::milliseconds(0);
  hide();
}

QString MessageBar::text() const { return isVisibleTo(parentWidget()) ? label_->text() : QString(); }

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden()) place();
  if (watched == parentWidget() && event->type() == QEvent::ChildAdded && !isHidden()) raise();
  return QWidget::eventFilter(watched, event);
}

void MessageBar::place() {
  const QWidget* host = parentWidget();
  const int width = std::min(maxWidth, host->width() - 2 * margin);
  const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
  setGeometry((host->width() - width) / 2, host->height() - height - margin, width, height);
}

}  // namespace vantrel
