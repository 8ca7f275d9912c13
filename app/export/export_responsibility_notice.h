#pragma once

#include "app/core/json_values.h"
#include "app/core/settled.h"

#include <QDialog>
#include <QFuture>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace vantrel {

// The confirmation shown before every export, with the channel's verification status.
class ExportResponsibilityNotice : public QDialog {
  Q_OBJECT

 public:
  // The account action "channel_status"; its answer is a JSON object.
  using ChannelStatus = std::function<QFuture<Json>()>;
  // Opens the channel verification page; completes when it is closed.
  using OpenVerification = std::function<QFuture<void>()>;

  enum Answer { Dismissed = 0, Export = 1, Cancel = 2 };

  ExportResponsibilityNotice(QWidget* parent, ChannelStatus channelStatus, OpenVerification openVerification);

  // Opens the notice over `parent`: true for "I understand · Export", false for "Cancel", none when
  // it was closed any other way.
  static QFuture<std::optional<bool>> ask(QWidget* parent, ChannelStatus channelStatus,
                                          OpenVerification openVerification);

  // The status sentence for an answer: none while it is pending, a failure as an empty object
  // flagged failed.
  static QString statusText(const std::optional<Json>& answer, bool failed);
  static bool approved(const std::optional<Json>& answer);

 private:
  void requestStatus();
  void showStatus();

  ChannelStatus channelStatus_;
  OpenVerification openVerification_;
  std::optional<Json> status_;
  bool failed_ = false;
  Latest statusRequests_;
  QLabel* statusLabel_;
  QPushButton* verify_;
};

}  // namespace vantrel
