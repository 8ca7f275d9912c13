#pragma once

#include <QColor>
#include <QFont>
#include <QFuture>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/core/json_values.h"
#include "app/render/scrolling_ticker.h"

class QLabel;
class QPushButton;
class QTimer;

namespace vantrel {

class MessageBar;

// A support number the chat button may use: "+" and 8 to 15 digits, the first not 0.
bool isSupportNumber(const QString& number);
// "+" and the digits of a phone number's display form: what a chat link takes.
QString compactPhone(const QString& display);

// The server's app settings, shown as the home screen's notice banner or as the "Help & Support"
// card. Each shown instance loads on its own (at once, the banner after its window's next frame,
// every 120 s and when the program returns to the foreground); all share the last good answer in "vantrel-public-settings.json" in the
// Documents folder, read while nothing is known yet. Only the server's number is offered: staff
// withdraw the chat by clearing it.
class RemoteAppSettings : public QWidget {
  Q_OBJECT

 public:
  // Opens a chat with the support number; fails when that is not possible.
  using OpenSupport = std::function<QFuture<void>(const QString& phone)>;

  RemoteAppSettings(bool banner, OpenSupport openSupport, MessageBar* messages, QWidget* parent = nullptr);

  bool banner() const { return banner_; }
  const QString& supportNumber() const { return supportNumber_; }
  // The number the card offers: the server's when usable, else empty.
  QString shownSupportNumber() const;
  const QString& notice() const { return notice_; }
  bool loading() const { return loading_; }
  const std::optional<QString>& refreshError() const { return refreshError_; }

  QFuture<void> load();
  void apply(const Json& settings);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void refresh();
  void showNotice();
  // The last good answer, while nothing is known yet.
  QFuture<void> readCache();
  // Asks the server and caches a good answer, also when the widget goes meanwhile; ends the load
  // under way.
  QFuture<void> fetch();
  void endLoad(bool ok);

  bool banner_;
  OpenSupport openSupport_;
  QPointer<MessageBar> messages_;
  QString supportNumber_;
  QString notice_;
  bool loading_ = false;
  std::optional<QString> refreshError_;
  QTimer* timer_;
  QTimer* crawl_ = nullptr;
  qint64 crawlStartMs_ = 0;  // a new notice crawls from its start
  QString shownLine_;        // the banner's bounded one-line form of the notice
  // shownLine_ laid out once for its band, moved by each step of the crawl; made again when what it was
  // made from changes.
  TickerCrawl crawlLine_;
  QRectF crawlBand_;
  QFont crawlFont_;
  QColor crawlInk_;
  // The support card's parts (none in the banner form).
  QLabel* number_ = nullptr;
  QPushButton* chat_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* error_ = nullptr;
  QPushButton* refresh_ = nullptr;
};

}  // namespace vantrel
