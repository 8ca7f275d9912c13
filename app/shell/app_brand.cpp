#include "app/shell/app_brand.h"

#include "app/core/paths.h"
#include "app/ui/look.h"
#include "app/ui/ui_settings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>

namespace vantrel {

QPixmap brandLogo(int size, qreal devicePixelRatio) {
  static const QImage source = [] {
    QImageReader reader(paths::asset(QStringLiteral("assets/branding/vantrel-square.png")));
    reader.setScaledSize(QSize(144, 144));  // never shown larger; a smaller decode is quicker
    return reader.read();
  }();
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

OneLineLabel::OneLineLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setAccessibleName(text);
  elide();
}

void OneLineLabel::setFullText(const QString& text) {
  full_ = text;
  setAccessibleName(text);
  setToolTip(QString());
  elide();
  updateGeometry();
}

QSize OneLineLabel::minimumSizeHint() const { return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, QLabel::minimumSizeHint().height()}; }

QSize OneLineLabel::sizeHint() const {
  return {fontMetrics().horizontalAdvance(full_) + contentsMargins().left() + contentsMargins().right() + 2,
          QLabel::sizeHint().height()};
}

void OneLineLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

void OneLineLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) elide();
}

void OneLineLabel::elide() {
  const int room = contentsRect().width();
  const QString shown = room > 0 ? fontMetrics().elidedText(full_, Qt::ElideRight, room) : full_;
  if (shown != text()) QLabel::setText(shown);
  setToolTip(shown == full_ ? QString() : full_);
}

AppBrandTitle::AppBrandTitle(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("appBrandTitle"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(7);
  auto* logo = new QLabel(this);
  logo->setPixmap(brandLogo(34, devicePixelRatioF()));
  logo->setFixedSize(34, 34);
  logo->setAccessibleName(QString());  // decoration: the name beside it says it
  row->addWidget(logo);
  auto* name = new OneLineLabel(QStringLiteral("Vantrel"), this);
  name->setFont(look::font(18, QFont::DemiBold));
  name->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 600;").arg(qRound(18 * UiSettings::textScale())));
  row->addWidget(name, 1);
}

}  // namespace vantrel
