#include "app/shell/app_brand.h"

#include "app/core/paths.h"
#include "app/core/promises.h"
#include "app/ui/look.h"

#include <QEvent>
#include <QFuture>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QThreadPool>

namespace vantrel {

namespace {

// The logo's source, decoded once on a worker from the first time it is asked for.
QFuture<QImage> logoSource() {
  static const QFuture<QImage> source = [] {
    const QString file = paths::asset(QStringLiteral("assets/branding/vantrel-square.png"));
    return promises::onWorker<QImage>(*QThreadPool::globalInstance(), [file] {
      // Named, the format is read by the built-in reader: asked to find it, the reader would load every
      // image plugin while the first screen is built, which held up the UI thread for several ms.
      QImageReader reader(file, "png");
      reader.setAutoDetectImageFormat(false);
      return reader.read();
    });
  }();
  return source;
}

// The logo where a label would show its picture, painted once the worker has it (by the first
// paint it has long had it).
class LogoMark : public QWidget {
 public:
  LogoMark(int size, QWidget* parent) : QWidget(parent), size_(size) {
    setFixedSize(size, size);
    logoSource();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawPixmap(0, 0, brandLogo(size_, devicePixelRatioF()));
  }

 private:
  int size_;
};

}  // namespace

QPixmap brandLogo(int size, qreal devicePixelRatio) {
  const QImage source = logoSource().result();
  static QHash<int, QPixmap> scaled;
  const int pixels = qRound(size * devicePixelRatio);
  auto it = scaled.find(pixels);
  if (it == scaled.end()) {
    QPixmap pixmap = source.isNull() ? QPixmap(pixels, pixels) : QPixmap::fromImage(source.scaled(
                                                                      pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (source.isNull()) pixmap.fill(Qt::transparent);
    it = scaled.insert(pixels, pixmap);
  }
  QPixmap result = it.value();
  result.setDevicePixelRatio(devicePixelRatio);
  return result;
}

AppBrandTitle::AppBrandTitle(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("appBrandTitle"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(7);
  auto* logo = new LogoMark(34, this);
  logo->setAccessibleName(QString());  // decoration: the name beside it says it
  row->addWidget(logo);
  auto* name = new OneLineLabel(QStringLiteral("Vantrel"), this);
  look::setFont(name, 18, QFont::DemiBold);
  row->addWidget(name, 1);
}

}  // namespace vantrel
