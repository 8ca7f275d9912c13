#pragma once

#include <QWidget>

#include "app/account/channel_verification_state.h"
#include "app/core/settled.h"

class QLabel;

namespace vantrel {

// One row with the channel's verification state; a click opens the verification page and asks
// again when it closes.
class ChannelVerificationTile : public QWidget {
  Q_OBJECT

 public:
  ChannelVerificationTile(std::function<QFuture<Json>()> channelStatus, std::function<QFuture<void>()> openPage,
                          QWidget* parent = nullptr);

  const channelrules::TileText& text() const { return text_; }
  // True while a status request runs.
  bool checking() const { return checking_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void request();
  void show(const std::optional<Json>& answer, bool failed);
  void open();

  std::function<QFuture<Json>()> channelStatus_;
  std::function<QFuture<void>()> openPage_;
  channelrules::TileText text_;
  bool checking_ = false;
  Latest requests_;
  QLabel* icon_;
  QLabel* title_;
  QLabel* subtitle_;
};

}  // namespace vantrel
