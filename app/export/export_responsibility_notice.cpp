/*
 * Builds the modal confirmation that must be answered before an export, together with the
 * channel's verification status. ask() creates the dialog, deletes it on close and turns its
 * finish code into a future of true, false or none. While the dialog is open, requestStatus()
 * fetches the status through the supplied function. showStatus() then turns that answer into a
 * sentence and hides the verify button once the channel is approved. The verify button hides the
 * dialog while the verification page is open, then shows it again and asks for the status afresh.
 */
#include "app/export/export_responsibility_notice.h"

#include "app/core/json_values.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/export/export_sentences.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

ExportResponsibilityNotice::ExportResponsibilityNotice(QWidget* parent, ChannelStatus channelStatus,
                                                       OpenVerification openVerification)
    : QDialog(parent), channelStatus_(std::move(channelStatus)), openVerification_(std::move(openVerification)) {
  setWindowTitle(export_sentences::kBeforeYouExport);
  setModal(true);
  setMinimumWidth(480);
  setMaximumWidth(560);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 16);
  column->setSpacing(14);

  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(10);
  titleRow->addWidget(icons::label("info_outline", 24, look::scheme().primary, this));
  auto* title = new QLabel(export_sentences::kBeforeYouExport, this);
  look::setRole(title, look::Role::Title);
  titleRow->addWidget(title, 1);
  column->addLayout(titleRow);

  auto* text = new QLabel(
      "Make sure you are authorized to publish for this channel and hold any registration or permissions required "
      "for your activity. Use only video, images, music and logos you own or have permission to use. Check facts and "
      "avoid misleading or unlawful content.",
      this);
  text->setWordWrap(true);
  look::setRole(text, look::Role::Body);
  column->addWidget(text);

  statusLabel_ = new QLabel(this);
  statusLabel_->setWordWrap(true);
  statusLabel_->setTextFormat(Qt::PlainText);
  look::setRole(statusLabel_, look::Role::Caption);
  column->addWidget(statusLabel_);

  verify_ = new QPushButton(icons::icon("verified"), "Verify registration details", this);
  look::setRole(verify_, look::Role::OutlinedButton);
  column->addWidget(verify_, 0, Qt::AlignLeft);
  connect(verify_, &QPushButton::clicked, this, [this] {
    if (!openVerification_) return;
    // Shown, the modal notice would take every click and key meant for the page opened behind it:
    // it steps aside until that page closes.
    hide();
    // However the verification page ends, success or failure, the notice comes back and the status
    // is fetched again, since it may have changed meanwhile.
    whenSettled(openVerification_(), this, [this](Settled<void>) {
      show();
      requestStatus();
    });
  });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = new QPushButton("Cancel", this);
  look::setRole(cancel, look::Role::TextButton);
  auto* confirm = new QPushButton("I understand · Export", this);
  look::setRole(confirm, look::Role::FilledButton);
  confirm->setDefault(true);
  // Polishing first makes sizeHint reflect the style's font and padding. The extra 24 pixels widen
  // the filled button beyond its text.
  confirm->ensurePolished();
  confirm->setMinimumWidth(confirm->sizeHint().width() + 24);
  buttons->addWidget(cancel);
  buttons->addWidget(confirm);
  column->addLayout(buttons);
  // done() ends the dialog with that code, which ask() maps to false or true.
  connect(cancel, &QPushButton::clicked, this, [this] { done(Cancel); });
  connect(confirm, &QPushButton::clicked, this, [this] { done(Export); });

  requestStatus();
}

bool ExportResponsibilityNotice::approved(const std::optional<Json>& answer) {
  if (!answer) return false;
  const Json* channel = jsonField(*answer, "channel");
  // A channel counts as approved only when the answer has a channel object whose
  // verification_status is exactly "approved".
  return channel && jsonString(*channel, "verification_status") == QStringLiteral("approved");
}

QString ExportResponsibilityNotice::statusText(const std::optional<Json>& answer, bool failed) {
  // The order of checks matters. An approved answer wins even when flagged failed, a failure beats
  // pending, and only an answered, unapproved status reads as not verified.
  if (approved(answer))
    return "Channel verified by our team. Verification does not replace required permissions or approval of this "
           "video.";
  if (failed) return "Verification status could not be checked.";
  if (!answer) return "Checking channel verification…";
  return "Your channel is not yet verified by our team.";
}

void ExportResponsibilityNotice::requestStatus() {
  // Clearing the old answer first shows the checking sentence and the verify button until the new
  // answer arrives.
  status_.reset();
  failed_ = false;
  showStatus();
  if (!channelStatus_) {
    failed_ = true;
    showStatus();
    return;
  }
  // The ticket from statusRequests_ ties the answer to this request, so after a re-check only the
  // newest answer updates the label.
  whenSettled(channelStatus_(), this, statusRequests_.next(), [this](Settled<Json> answer) {
    if (answer.ok()) status_ = std::move(*answer.value);
    else failed_ = true;
    showStatus();
  });
}

void ExportResponsibilityNotice::showStatus() {
  statusLabel_->setText(statusText(status_, failed_));
  verify_->setVisible(!approved(status_));
}

QFuture<std::optional<bool>> ExportResponsibilityNotice::ask(QWidget* parent, ChannelStatus channelStatus,
                                                             OpenVerification openVerification) {
  auto promise = promises::make<std::optional<bool>>();
  auto* notice = new ExportResponsibilityNotice(parent, std::move(channelStatus), std::move(openVerification));
  notice->setAttribute(Qt::WA_DeleteOnClose);
  // A reject, as from the Escape key or closing the window, finishes with 0, which matches
  // Dismissed and so becomes none.
  connect(notice, &QDialog::finished, notice, [promise](int result) {
    promise->addResult(result == Export   ? std::optional<bool>(true)
                       : result == Cancel ? std::optional<bool>(false)
                                          : std::nullopt);
    promise->finish();
  });
  // open() shows the dialog window-modal and returns at once, so the caller waits on the future
  // instead of a blocking exec().
  notice->open();
  return promise->future();
}

}  // namespace vantrel
