#pragma once

#include "engine/method_channel.h"

#include <QList>
#include <QMainWindow>
#include <QUrl>

#include <memory>

namespace vantrel::host {

inline constexpr char kDropChannel[] = "vantrel/desktop_drop";

// The program's one window: titled "Vantrel", 1280 x 720 inside with its frame's corner at (10, 10)
// until a saved placement says otherwise, never smaller than 800 x 600. It opens the session and
// drop channels on the host's end of the link, hands the module its content area and remembers its
// placement on close.
class HostWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit HostWindow(engine::Messenger& messenger, QWidget* parent = nullptr);
  ~HostWindow() override;

  // The area the module fills.
  QWidget* content() const { return content_; }

  // Restores a minimised window and brings it forward (a second start asked for it).
  void bringToFront();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void sendDroppedFiles(const QList<QUrl>& urls);

  QWidget* content_;
  // Released in reverse: the drop channel goes before the session channel.
  std::unique_ptr<engine::MethodChannel> session_;
  std::unique_ptr<engine::MethodChannel> drop_;
};

}  // namespace vantrel::host
