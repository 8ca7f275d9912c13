#include "host/host_window.h"

#include "host/session_channel.h"
#include "host/window_placement.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

namespace vantrel::host {

HostWindow::HostWindow(engine::Messenger& messenger, QWidget* parent)
    : QMainWindow(parent),
      content_(new QWidget(this)),
      session_(openSessionChannel(messenger)),
      drop_(std::make_unique<engine::MethodChannel>(messenger, kDropChannel)) {
  setWindowTitle(QStringLiteral("Vantrel"));
  setMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
  // The origin is the window's outer corner: a moved window is placed by its frame, where
  // setGeometry would place its inside and push the title bar off the top of the screen.
  resize(1280, 720);
  move(10, 10);
  setCentralWidget(content_);
  setAcceptDrops(true);
}

HostWindow::~HostWindow() = default;

void HostWindow::bringToFront() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void HostWindow::closeEvent(QCloseEvent* event) {
  saveWindowPlacement(*this);
  QMainWindow::closeEvent(event);
}

void HostWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); }))
    event->acceptProposedAction();
}

void HostWindow::dropEvent(QDropEvent* event) {
  sendDroppedFiles(event->mimeData()->urls());
  event->acceptProposedAction();
}

void HostWindow::sendDroppedFiles(const QList<QUrl>& urls) {
  engine::EncodableList paths;
  for (const QUrl& url : urls)
    if (url.isLocalFile()) paths.emplace_back(url.toLocalFile().toStdString());
  if (paths.empty()) return;
  drop_->invokeMethod("filesDropped", paths);
}

}  // namespace vantrel::host
