// The image crop page: a rectangle with its aspect chips, a zoomed and dragged circle logo.
#include "tour.h"

#include <QLinearGradient>
#include <QPainter>

#include "app/render/image_crop_page.h"
#include "app/ui/navigator.h"

namespace vantrel::tour {
namespace {

// Draws a 1600x1000 picture: a vertical gradient with two filled ellipses, giving the crop frame
// visible shapes.
QImage photo() {
  QImage image(1600, 1000, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, 1000);
  sky.setColorAt(0, QColor(0xFF2B6CB0));
  sky.setColorAt(1, QColor(0xFFF6AD55));
  painter.fillRect(image.rect(), sky);
  painter.setBrush(QColor(0xFF2F855A));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(500, 900), 700, 300);
  painter.setBrush(QColor(0xFFFFF5D6));
  painter.drawEllipse(QPointF(1200, 260), 110, 110);
  return image;
}

const Entry crop("crop", [](Tour& tour) {
  Navigator& navigator = tour.navigator({1000, 760});
  navigator.setHome(new QWidget);
  // The rectangle page is pushed and shot, then removed with back() before the circle page
  // replaces it.
  auto* rectangle = new ImageCropPage(photo(), QStringLiteral("photo"), CropShape::rectangle, std::nullopt, false,
                                      &tour.messages());
  navigator.push(rectangle);
  tour.shoot(QStringLiteral("rectangle"));
  navigator.back();
  auto* logo = new ImageCropPage(photo(), QStringLiteral("logo"), CropShape::circle, std::nullopt, true,
                                 &tour.messages());
  navigator.push(logo);
  // Zoom and drag are set in code before the shot. The window is then reduced to 700x420 to show
  // the same state at a small size.
  logo->setZoom(2.4);
  logo->dragBy({-120, 60}, {600, 600});
  tour.shoot(QStringLiteral("circle-zoomed"));
  tour.navigator({700, 420});
  tour.shoot(QStringLiteral("small-window"));
});

}  // namespace
}  // namespace vantrel::tour
