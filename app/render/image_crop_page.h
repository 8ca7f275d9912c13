#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/render/image_crop.h"

class QLabel;
class QPushButton;
class QSlider;

namespace vantrel {

class MessageBar;

// The page that crops one still picture: shape and aspect chips, a draggable view, zoom and reset.
// It closes through its navigator with the PNG bytes (a QByteArray) after "Use image", or with
// nothing when left any other way. Pushed by cropImageFile; it never writes a file.
class ImageCropPage : public QWidget {
  Q_OBJECT

 public:
  ImageCropPage(QImage image, QString label, CropShape shape, std::optional<double> aspect,
                bool allowShapeSelection, MessageBar* messages, QWidget* parent = nullptr);

  CropShape shape() const { return shape_; }
  double zoom() const { return zoom_; }
  QPointF offset() const { return offset_; }
  double aspect() const { return aspect_; }
  bool saving() const { return saving_; }
  QRectF source() const;
  const QImage& image() const { return image_; }

  void chooseShape(CropShape shape);
  void chooseAspect(double aspect);
  void setZoom(double zoom);
  void resetCrop();
  // A drag of the view by delta pixels, on a view of viewSize pixels.
  void dragBy(QPointF delta, QSizeF viewSize);
  void useImage();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void refresh();
  void resetToShape(CropShape shape);

  QImage image_;
  QString label_;
  std::optional<double> pageAspect_;
  bool allowShapeSelection_;
  QPointer<MessageBar> messages_;

  CropShape shape_;
  double zoom_ = 1;
  QPointF offset_{0.5, 0.5};
  double aspect_ = 1;
  bool saving_ = false;

  QPushButton* use_ = nullptr;
  QList<QPushButton*> shapeChips_;
  QList<std::pair<QPushButton*, double>> aspectChips_;
  QWidget* aspectRow_ = nullptr;
  QWidget* view_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* zoomLabel_ = nullptr;
  QPushButton* reset_ = nullptr;
};

// Decodes the file off the UI thread and pushes the crop page over context's navigator. The future
// gives the PNG bytes, or empty bytes when the user left without "Use image" or context is gone;
// it fails with the decoding's Failure when the file cannot be read.
QFuture<QByteArray> cropImageFile(QWidget* context, MessageBar* messages, const QString& path, const QString& label,
                                  CropShape shape = CropShape::rectangle, std::optional<double> aspect = {},
                                  bool allowShapeSelection = false);

// The file dialog for one picture: the chosen path, or empty when cancelled.
using OpenImageDialog = std::function<QFuture<QString>(QWidget* parent)>;
// The system's dialog, filtered to "png", "jpg", "jpeg", "webp".
OpenImageDialog systemOpenImageDialog();

// Asks for a picture and crops it: square without an aspect, rectangle of that aspect with one.
// Empty bytes when cancelled; a chosen file of another kind fails with a sentence.
QFuture<QByteArray> pickCroppedImage(QWidget* context, MessageBar* messages, const OpenImageDialog& openImage,
                                     bool allowShapeSelection, const QString& label,
                                     std::optional<double> aspect = {});

}  // namespace vantrel
