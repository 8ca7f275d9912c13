#include "app/ui/icons.h"

#include "app/core/promises.h"
#include "app/ui/accessible_roles.h"
#include "app/ui/look.h"

#include <QFile>
#include <QFontDatabase>
#include <QIconEngine>
#include <QLabel>
#include <QCoreApplication>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPromise>
#include <QThread>
#include <QThreadPool>

#include <memory>

namespace vantrel::icons {

namespace {

constexpr const char* fontFiles[] = {
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf",
    "/usr/share/fonts/opentype/material-design-icons-iconfont/MaterialIcons-Regular.otf",
};

QString loadFamily() {
  // The installed list is read first: a file registered before it would lose to the same family's
  // web-font copies (woff2), which every thread drawing a glyph would then decompress again.
  QFontDatabase::families();
  // fontconfig usually knows the font already; registering the file makes it certain.
  for (const char* file : fontFiles) {
    if (!QFile::exists(QString::fromLatin1(file))) continue;
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) return families.front();
  }
  return QFontDatabase::families().contains(QStringLiteral("Material Icons")) ? QStringLiteral("Material Icons")
                                                                              : QString();
}

void paintGlyph(QPainter& painter, const QRect& rect, const QString& name, const QColor& color) {
  QFont font(family());
  font.setPixelSize(rect.height());
  font.setStyleStrategy(QFont::PreferAntialias);
  painter.save();
  painter.setFont(font);
  painter.setPen(color);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.drawText(rect, Qt::AlignCenter, name);
  painter.restore();
}

// An icon's glyph is placed as QIcon centres it, a pixmap's at its corner: they are kept apart.
QString keyOf(bool icon, const QString& name, QSize size, const QColor& color, qreal ratio) {
  return QStringLiteral("vantrel-%1/%2/%3x%4/%5/%6")
      .arg(icon ? QStringLiteral("icon") : QStringLiteral("glyph"))
      .arg(name)
      .arg(size.width())
      .arg(size.height())
      .arg(color.rgba(), 0, 16)
      .arg(ratio);
}

// Glyphs drawn ahead on a worker, taken by the UI thread when it first asks for them.
struct Prepared {
  QMutex mutex;
  QHash<QString, QImage> images;
  QHash<QString, QFuture<void>> pending;  // the batch that is drawing a glyph
};

Prepared& prepared() {
  static Prepared store;
  return store;
}

// A glyph drawn once per name, size, colour and scale: buttons ask for their icon at every paint.
template <typename Draw>
QPixmap cached(bool icon, const QString& name, QSize size, const QColor& color, qreal ratio, Draw draw) {
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return draw();
  const QString key = keyOf(icon, name, size, color, ratio);
  QPixmap pm;
  if (QPixmapCache::find(key, &pm)) return pm;
  for (;;) {
    QMutexLocker lock(&prepared().mutex);
    if (auto it = prepared().images.find(key); it != prepared().images.end()) {
      pm = QPixmap::fromImage(*it);
      prepared().images.erase(it);
      break;
    }
    QFuture<void> drawing = prepared().pending.value(key);
    lock.unlock();
    if (!drawing.isValid() || drawing.isFinished()) {
      pm = draw();
      break;
    }
    drawing.waitForFinished();
  }
  QPixmapCache::insert(key, pm);
  return pm;
}

// Where an icon's glyph goes in its rectangle.
QRect iconSquare(const QRect& rect) {
  const int side = std::min(rect.width(), rect.height());
  return QRect(rect.center() - QPoint(side / 2, side / 2), QSize(side, side));
}

class GlyphEngine : public QIconEngine {
 public:
  GlyphEngine(QString name, QColor color) : name_(std::move(name)), color_(std::move(color)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    QColor c = color_.isValid() ? color_ : look::scheme().onSurfaceVariant;
    if (mode == QIcon::Disabled) c.setAlphaF(0.38f);
    paintGlyph(*painter, iconSquare(rect), name_, c);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QColor c = color_.isValid() ? color_ : look::scheme().onSurfaceVariant;
    if (mode == QIcon::Disabled) c.setAlphaF(0.38f);
    return cached(true, name_, size, c, 1, [&] {
      QPixmap pm(size);
      pm.fill(Qt::transparent);
      QPainter painter(&pm);
      paint(&painter, QRect(QPoint(), size), mode, state);
      return pm;
    });
  }

  QIconEngine* clone() const override { return new GlyphEngine(name_, color_); }
  QString key() const override { return QStringLiteral("vantrel-glyph"); }

 private:
  QString name_;
  QColor color_;
};

}  // namespace

QString family() {
  static const QString name = loadFamily();
  return name;
}

QIcon icon(const QString& name, const QColor& color) { return QIcon(new GlyphEngine(name, color)); }

QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio) {
  const QColor c = color.isValid() ? color : look::scheme().onSurfaceVariant;
  return cached(false, name, QSize(size, size), c, devicePixelRatio, [&] {
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    paintGlyph(painter, QRect(0, 0, size, size), name, c);
    return pm;
  });
}

namespace {

// Shows its glyph from the first time it is shown: a hidden one draws nothing.
class GlyphLabel : public QLabel {
 public:
  GlyphLabel(QString name, int size, QColor color, QWidget* parent)
      : QLabel(parent), name_(std::move(name)), size_(size), color_(std::move(color)) {}

 protected:
  void showEvent(QShowEvent* event) override {
    if (!drawn_) {
      drawn_ = true;
      if (pixmap().isNull()) setPixmap(icons::pixmap(name_, size_, color_, devicePixelRatioF()));
    }
    QLabel::showEvent(event);
  }

 private:
  QString name_;
  int size_;
  QColor color_;
  bool drawn_ = false;
};

}  // namespace

QLabel* label(const QString& name, int size, const QColor& color, QWidget* parent) {
  auto* glyph = new GlyphLabel(name, size, color, parent);
  glyph->setFixedSize(size, size);
  // Its ligature is no word to hear: unnamed, it is passed over beside its text.
  accessible::picture(glyph);
  return glyph;
}

void prepare(const QList<Glyph>& glyphs) {
  auto promise = promises::make<void>();
  QList<Glyph> wanted;
  {
    QMutexLocker lock(&prepared().mutex);
    for (const Glyph& glyph : glyphs) {
      const QString key = keyOf(glyph.icon, glyph.name, QSize(glyph.size, glyph.size), glyph.color, 1);
      if (prepared().images.contains(key) || prepared().pending.contains(key) || QPixmapCache::find(key, nullptr)) continue;
      prepared().pending.insert(key, promise->future());
      wanted.push_back(glyph);
    }
  }
  if (wanted.isEmpty()) return;
  QThreadPool::globalInstance()->start([promise, wanted] {
    for (const Glyph& glyph : wanted) {
      // As a pixmap is drawn on the UI thread: the same format, so the same pixels.
      QImage image(glyph.size, glyph.size, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      {
        QPainter painter(&image);
        const QRect whole(0, 0, glyph.size, glyph.size);
        paintGlyph(painter, glyph.icon ? iconSquare(whole) : whole, glyph.name, glyph.color);
      }
      const QString key = keyOf(glyph.icon, glyph.name, QSize(glyph.size, glyph.size), glyph.color, 1);
      QMutexLocker lock(&prepared().mutex);
      prepared().images.insert(key, image);
      prepared().pending.remove(key);
    }
    promise->finish();
  });
}

}  // namespace vantrel::icons
