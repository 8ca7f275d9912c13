/*
 * Resolves a sign-in that hit the device limit. The dialog lists the signed-in devices as cards
 * with radio marks; confirming sends the login again with the chosen device's id to replace.
 * showDevices() builds the list, and refresh() derives every enabled state, label and focus from
 * busy_ and selected_. confirm() holds busy_ while the request runs. Success accepts the dialog,
 * and a renewed device-limit answer brings a new list that is rebuilt.
 */
#include "app/account/device_limit_dialog.h"

#include "app/account/server_time.h"
#include "app/core/settled.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {
namespace {

constexpr int kDevicesMaxHeight = 360;

// A missing or null name gives empty text, which deviceTitle turns into "Older login"; a non-text
// value shows as its JSON text.
QString deviceName(const Json& device) {
  const Json name = device.value("device_name", Json());
  if (name.is_null()) return {};
  return name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString::fromStdString(name.dump());
}

// A non-string id is dumped, so 42 becomes "42"; this text is sent back as replace_session_id.
std::string idOf(const Json& device) {
  const Json id = device.value("id", Json());
  return id.is_string() ? id.get<std::string>() : id.dump();
}

// A device's card: a click anywhere on it picks the device, as its round mark does.
class DeviceCard : public QFrame {
 public:
  // mark must be set before the card gets a release; showDevices sets it right after construction.
  DeviceCard() { setCursor(Qt::PointingHandCursor); }
  QRadioButton* mark = nullptr;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) return event->accept();
    QFrame::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // While busy the mark is disabled, so clicks on the card are ignored too.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && mark->isEnabled()) {
      // The keyboard goes on from the chosen device: Enter then confirms it.
      mark->setFocus(Qt::MouseFocusReason);
      mark->click();
    }
    QFrame::mouseReleaseEvent(event);
  }
};

}  // namespace

// An empty name, or one containing the legacy placeholder, reads as "Older login".
QString DeviceLimitDialog::deviceTitle(const Json& device) {
  const QString name = deviceName(device);
  if (name.isEmpty()) return QStringLiteral("Older login");
  return QString(name).replace(QStringLiteral("Unknown device (older login)"), QStringLiteral("Older login"));
}

DeviceLimitDialog::DeviceLimitDialog(AccountApi& api, std::vector<Json> devices, QString mobile, QString password,
                                     QWidget* parent)
    : QDialog(parent), api_(api), devices_(std::move(devices)), mobile_(std::move(mobile)),
      password_(std::move(password)) {
  setWindowTitle(QStringLiteral("Sign in on this computer"));
  setModal(true);
  setMinimumWidth(440);
  auto* column = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Sign in on this computer"));
  look::setRole(title, look::Role::Title);
  column->addWidget(title);
  auto* text = new QLabel(QStringLiteral(
      "Your password is correct. Your account has reached its limit of 3 signed-in devices. Select one below to "
      "sign out, then continue on this computer. Saved projects will stay on that device."));
  text->setWordWrap(true);
  look::setRole(text, look::Role::Body);
  column->addWidget(text);
  olderNote_ = new QLabel(
      QStringLiteral("Older login means the device name was not recorded by an earlier app version."));
  olderNote_->setWordWrap(true);
  look::setRole(olderNote_, look::Role::Caption);
  column->addWidget(olderNote_);
  // However many devices the server lists, they scroll inside the dialog and its buttons stay in reach.
  devicesArea_ = new QScrollArea;
  devicesArea_->setWidgetResizable(true);
  devicesArea_->setFrameShape(QFrame::NoFrame);
  devicesArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  devicesArea_->setFocusPolicy(Qt::NoFocus);  // its devices take the keyboard
  auto* list = new QWidget;
  cards_ = new QVBoxLayout(list);
  cards_->setContentsMargins(0, 0, 0, 0);
  devicesArea_->setWidget(list);
  column->addWidget(devicesArea_, 1);
  group_ = new QButtonGroup(this);
  error_ = new QLabel;
  error_->setWordWrap(true);
  error_->setTextFormat(Qt::PlainText);
  look::setRole(error_, look::Role::Error);
  column->addWidget(error_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancel_ = new QPushButton(QStringLiteral("Cancel"));
  look::setRole(cancel_, look::Role::TextButton);
  // The text comes from refresh(), which picks it by busy_.
  confirm_ = new QPushButton(icons::icon(QStringLiteral("login"), look::scheme().onPrimary), QString());
  look::setRole(confirm_, look::Role::FilledButton);
  // Enter confirms the chosen device (nothing while none is chosen), never "Cancel".
  confirm_->setDefault(true);
  buttons->addWidget(cancel_);
  buttons->addWidget(confirm_);
  column->addLayout(buttons);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(confirm_, &QPushButton::clicked, this, &DeviceLimitDialog::confirm);
  showDevices();
}

// When not busy, Escape reaches QDialog and rejects, as Cancel does.
void DeviceLimitDialog::keyPressEvent(QKeyEvent* event) {
  // Escape would dismiss it without the Cancel button's busy rule.
  if (event->key() == Qt::Key_Escape && busy_) return;
  QDialog::keyPressEvent(event);
}

void DeviceLimitDialog::showDevices() {
  // Old cards and their marks are deleted first, so a list rebuilt after a second device-limit
  // answer keeps no stale entries; a deleted button also leaves group_.
  while (QLayoutItem* item = cards_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  bool older = false;
  for (const Json& device : devices_) {
    // One name starting with "Unknown device" is enough to show the note.
    older = older || deviceName(device).startsWith(QStringLiteral("Unknown device"));
    auto* card = new DeviceCard;
    look::setRole(card, look::Role::Card);
    auto* row = new QHBoxLayout(card);
    auto* radio = new QRadioButton;
    card->mark = radio;
    radio->setAccessibleName(deviceTitle(device));
    group_->addButton(radio);
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(deviceTitle(device));
    name->setTextFormat(Qt::PlainText);
    look::setRole(name, look::Role::Body);
    auto* when = new QLabel(QStringLiteral("Last login: ") +
                            serverTimeText(device.value("signed_in_at", Json())).value_or(QStringLiteral("Not recorded")));
    when->setTextFormat(Qt::PlainText);
    look::setRole(when, look::Role::Caption);
    texts->addWidget(name);
    texts->addWidget(when);
    row->addWidget(radio);
    row->addLayout(texts, 1);
    cards_->addWidget(card);
    // At once rather than on the next turn of the event loop, so the list's height counts it.
    card->show();
    const std::string id = idOf(device);
    // Each card captures its own id. A choice is taken only while not busy, and refresh() runs on
    // every toggle so the confirm button follows.
    connect(radio, &QRadioButton::toggled, this, [this, id](bool on) {
      if (on && !busy_) selected_ = id;
      refresh();
    });
  }
  // The devices come before the buttons for Tab, as they are seen.
  QWidget* previous = nullptr;
  for (QAbstractButton* radio : group_->buttons()) {
    if (previous) setTabOrder(previous, radio);
    previous = radio;
  }
  if (previous) setTabOrder(previous, cancel_);
  setTabOrder(cancel_, confirm_);
  olderNote_->setVisible(older);
  // As tall as the cards up to a limit, so a few devices need no scrolling.
  devicesArea_->setFixedHeight(std::min(devicesArea_->widget()->sizeHint().height(), kDevicesMaxHeight));
  refresh();
}

void DeviceLimitDialog::refresh() {
  for (QAbstractButton* radio : group_->buttons()) radio->setEnabled(!busy_);
  error_->setVisible(!error_->text().isEmpty());
  cancel_->setEnabled(!busy_);
  // Confirm needs a chosen device, and nothing the user could change stays enabled while a sign-in
  // runs.
  confirm_->setEnabled(selected_.has_value() && !busy_);
  const QString label = busy_ ? QStringLiteral("Signing in…") : QStringLiteral("Sign out selected device & continue");
  // QPushButton reads a single & as a shortcut marker, so it is doubled to show literally; the
  // accessible name keeps the plain label.
  confirm_->setText(QString(label).replace('&', QStringLiteral("&&")));
  confirm_->setAccessibleName(label);
  // A new list, or the end of a sign-in that disabled the focused device: the keyboard goes on from
  // the chosen device, else the first.
  if (!busy_ && (!focusWidget() || !focusWidget()->isEnabled())) {
    QAbstractButton* mark = group_->checkedButton();
    if (!mark && !group_->buttons().isEmpty()) mark = group_->buttons().first();
    if (mark) mark->setFocus(Qt::OtherFocusReason);
  }
}

void DeviceLimitDialog::confirm() {
  // Blocks a second send while one runs, or a send before any choice.
  if (!selected_ || busy_) return;
  busy_ = true;
  // Clearing first lets refresh() hide the error label during the request.
  error_->clear();
  refresh();
  whenSettled(api_.request(QStringLiteral("login"), {{"mobile", mobile_.toStdString()},
                                                     {"password", password_.toStdString()},
                                                     {"replace_session_id", *selected_}}),
              this, [this](Settled<Json> reply) {
                try {
                  // get() either returns or throws, and the handlers below sort what it throws by
                  // type.
                  reply.get();
                  accept();
                  return;
                } catch (const AccountFailure& failure) {
                  // busy_ is cleared first so that showDevices() and refresh() below re-enable the
                  // controls.
                  busy_ = false;
                  error_->setText(failure.error());
                  if (failure.code() == QStringLiteral("DEVICE_LIMIT")) {
                    // The failure's fresh list replaces the old one, and the old choice is dropped
                    // because its id may no longer be listed. The advice text then replaces the
                    // server's error.
                    devices_ = failure.devices();
                    selected_.reset();
                    error_->setText(QStringLiteral(
                        "The server did not replace the selected login. Try again; if this repeats, contact "
                        "support to update the login service."));
                    showDevices();
                  }
                } catch (...) {
                  busy_ = false;
                  error_->setText(QStringLiteral("Could not finish sign-in on this computer. Please try again."));
                }
                // Runs on every failure path to re-enable controls, show the error and restore
                // focus.
                refresh();
              });
}

}  // namespace vantrel
