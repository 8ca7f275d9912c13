#include "app/ui/icons.h"

#include "app/ui/look.h"

#include <QFile>
#include <QFontDatabase>
#include <QIconEngine>
#include <QLabel>
#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QThread>

namespace vantrel::icons {

namespace {

constexpr const char* fontFiles[] = {
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf",
    "/usr/share/fonts/opentype/material-design-icons-iconfont/MaterialIcons-Regular.otf",
};

QString loadFamily() {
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

// A glyph drawn once per name, size, colour and scale: buttons ask for their icon at every paint.
template <typename Draw>
QPixmap cached(const QString& name, QSize size, const QColor& color, qreal ratio, Draw draw) {
  const bool uiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
  const QString key = QStringLiteral("vantrel-glyph/%1/%2x%3/%4/%5")
                          .arg(name)
                          .arg(size.width())
                          .arg(size.height())
                          .arg(color.rgba(), 0, 16)
                          .arg(ratio);
  QPixmap pm;
  if (uiThread && QPixmapCache::find(key, &pm)) return pm;
  pm = draw();
  if (uiThread) QPixmapCache::insert(key, pm);
  return pm;
}

class GlyphEngine : public QIconEngine {
 public:
  GlyphEngine(QString name, QColor color) : name_(std::move(name)), color_(std::move(color)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    QColor c = color_.isValid() ? color_ : look::scheme().onSurfaceVariant;
    if (mode == QIcon::Disabled) c.setAlphaF(0.38f);
    const int side = std::min(rect.width(), rect.height());
    paintGlyph(*painter, QRect(rect.center() - QPoint(side / 2, side / 2), QSize(side, side)), name_, c);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QColor c = color_.isValid() ? color_ : look::scheme().onSurfaceVariant;
    if (mode == QIcon::Disabled) c.setAlphaF(0.38f);
    return cached(name_, size, c, 1, [&] {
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
  return cached(name, QSize(size, size), c, devicePixelRatio, [&] {
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    paintGlyph(painter, QRect(0, 0, size, size), name, c);
    return pm;
  });
}

QLabel* label(const QString& name, int size, const QColor& color, QWidget* parent) {
  auto* glyph = new QLabel(parent);
  glyph->setFixedSize(size, size);
  glyph->setPixmap(pixmap(name, size, color, glyph->devicePixelRatioF()));
  glyph->setAccessibleName(name);
  return glyph;
}

}  // namespace vantrel::icons
