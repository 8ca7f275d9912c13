/*
 * Gives each page-tour entry a shared window and a way to capture it. Entries add themselves by
 * name to a map that lives inside a function. A Tour builds one top-level widget on first use: a
 * Navigator laid out in a column, with a MessageBar parented to the same window. navigator() and
 * messages() create that window first. shoot() runs events for the settle time, then either passes
 * the widget to the camera or saves it as a PNG and records the path.
 */
#include "tour.h"

#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <map>

namespace vantrel::tour {

// The map is a static inside the function, so Entry objects in other source files can register
// during static initialization whatever order those files are set up in.
std::map<QString, Run>& registry() {
  static std::map<QString, Run> entries;
  return entries;
}

// emplace leaves an existing key alone, so a second Entry with the same name is dropped and the
// first run stays.
Entry::Entry(const char* name, Run run) { registry().emplace(QString::fromLatin1(name), std::move(run)); }

Tour::Tour(QString outFolder, QString entry) : outFolder_(std::move(outFolder)), entry_(std::move(entry)) {}

Tour::~Tour() { delete window_; }

QWidget& Tour::window() {
  if (!window_) {
    window_ = new QWidget;
    window_->setWindowTitle(QStringLiteral("Vantrel"));
    auto* column = new QVBoxLayout(window_);
    column->setContentsMargins(0, 0, 0, 0);
    navigator_ = new Navigator(window_);
    column->addWidget(navigator_);
    messages_ = new MessageBar(window_);
    window_->resize(1280, 800);
    window_->show();
  }
  return *window_;
}

Navigator& Tour::navigator(QSize size) {
  window();
  // Resizes only on a real change, so repeated calls at the same size do not set off layout work.
  if (window_->size() != size) window_->resize(size);
  return *navigator_;
}

MessageBar& Tour::messages() {
  window();
  return *messages_;
}

void Tour::wait(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  do {
    // Each pass handles events for at most 5 ms. Deferred deletions are then sent explicitly. The
    // do-while makes at least one pass, even when milliseconds is zero or negative.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  } while (clock.elapsed() < milliseconds);
}

void Tour::shoot(const QString& state, QWidget* widget, int settleMs) {
  QWidget* target = widget ? widget : &window();
  if (!target->isVisible()) target->show();
  wait(settleMs);
  if (camera_) {
    camera_(state, target);
    return;
  }
  // For entry "crop" and state "rectangle" this is <outFolder>/crop-rectangle.png. Only files that
  // saved are added to written().
  const QString file = QDir(outFolder_).filePath(entry_ + QLatin1Char('-') + state + QStringLiteral(".png"));
  if (target->grab().toImage().save(file)) written_.push_back(file);
  else qWarning("could not write %s", qPrintable(file));
}

}  // namespace vantrel::tour
