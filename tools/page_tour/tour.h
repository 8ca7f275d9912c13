#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QWidget;

namespace vantrel {

class MessageBar;
class Navigator;

namespace tour {

// What an entry of the page tour gets: a place to build its pages and a camera.
class Tour {
 public:
  explicit Tour(QString outFolder, QString entry);
  ~Tour();

  // A window like the program's: a navigator with a message bar over it, at the given size.
  // Made on first use; an entry may resize it between shots.
  Navigator& navigator(QSize size = {1280, 800});
  MessageBar& messages();
  QWidget& window();

  // Lets the widget settle (layouts, deferred work, timers up to settleMs) and writes
  // "<entry>-<state>.png". A null widget means the window.
  void shoot(const QString& state, QWidget* widget = nullptr, int settleMs = 100);
  // What shoot() does in place of writing the picture, so a test can walk every page of the tour.
  using Camera = std::function<void(const QString& state, QWidget* shown)>;
  void setCamera(Camera camera) { camera_ = std::move(camera); }
  // Runs the event loop for a while (loads that finish asynchronously).
  void wait(int milliseconds);

  const QStringList& written() const { return written_; }

 private:
  QString outFolder_;
  QString entry_;
  QWidget* window_ = nullptr;
  Navigator* navigator_ = nullptr;
  MessageBar* messages_ = nullptr;
  QStringList written_;
  Camera camera_;
};

using Run = std::function<void(Tour&)>;

// One entry per source file of this folder (tour_shell.cpp, tour_editor.cpp, ...):
//
//   static const tour::Entry home("home", [](tour::Tour& t) { ...; t.shoot("top"); });
struct Entry {
  Entry(const char* name, Run run);
};

// Every entry by name.
std::map<QString, Run>& registry();

}  // namespace tour
}  // namespace vantrel
