#pragma once

// Checks that text from outside reaches a widget as plain text: a hostile text names a probe
// image, and the probe tells whether anything opened that file.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include <stdexcept>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace vantrel::test {

class MarkupProbe {
 public:
  MarkupProbe() {
    path_ = folder_.path() + QStringLiteral("/probe.png");
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    if (!pixel.save(path_)) throw std::runtime_error("probe image not written");
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ < 0 || ::inotify_add_watch(watch_, QFile::encodeName(path_).constData(), IN_OPEN | IN_ACCESS) < 0)
      throw std::runtime_error("probe not watched");
  }
  ~MarkupProbe() {
    if (watch_ >= 0) ::close(watch_);
  }
  MarkupProbe(const MarkupProbe&) = delete;
  MarkupProbe& operator=(const MarkupProbe&) = delete;

  // Text that Qt would render as rich text, loading the probe.
  QString hostile() const { return QStringLiteral("<img src=\"%1\">Hover me <b>now</b> &amp; here").arg(path_); }

  // Whether the probe was opened since the last call.
  bool opened() {
    char events[4096];
    bool any = false;
    while (::read(watch_, events, sizeof events) > 0) any = true;
    return any;
  }

 private:
  QTemporaryDir folder_;
  QString path_;
  int watch_ = -1;
};

// Shows the widget's tooltip as hovering would, and gives the text a person reads in it; empty
// when no tooltip showed.
inline QString shownToolTip(QWidget* widget) {
  const QPoint at = widget->rect().center();
  QHelpEvent hover(QEvent::ToolTip, at, widget->mapToGlobal(at));
  QCoreApplication::sendEvent(widget, &hover);
  QString shown;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* tip = qobject_cast<QLabel*>(top);
    if (!tip || !tip->inherits("QTipLabel") || !tip->isVisible()) continue;
    if (tip->textFormat() == Qt::PlainText || (tip->textFormat() == Qt::AutoText && !Qt::mightBeRichText(tip->text()))) {
      shown = tip->text();
    } else {
      QTextDocument document;
      document.setHtml(tip->text());
      shown = document.toPlainText();
    }
  }
  QToolTip::hideText();
  return shown;
}

}  // namespace vantrel::test
