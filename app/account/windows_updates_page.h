#pragma once

#include <QString>
#include <QWidget>

namespace vantrel {

// The desktop platform this build runs on, as the updates page names it ("Linux").
QString desktopPlatformName();

// How the desktop release is updated: a static page under the title bar "<platform> updates".
class WindowsUpdatesPage : public QWidget {
  Q_OBJECT

 public:
  explicit WindowsUpdatesPage(QWidget* parent = nullptr);

  const QString& statusText() const { return statusText_; }

 private:
  const QString statusText_;
};

}  // namespace vantrel
