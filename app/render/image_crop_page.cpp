/*
 * Runs the crop page and the two entry points that lead to it. cropImageFile decodes a file in the
 * background, pushes an ImageCropPage on the context's navigator and resolves its promise with the
 * page's close value. pickCroppedImage first asks for a file, checks its suffix, and then hands
 * over to cropImageFile. The page keeps shape, aspect, zoom and offset, derives the source
 * rectangle from them with cropSourceRect, and shows every change through refresh. While saving_
 * is set, the input handlers return early and closing is refused.
 */
#include "app/render/image_crop_page.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <memory>

#include "app/core/failure.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/render/render_sentences.h"
#include "app/ui/app_bar.h"
#include "app/ui/file_dialog.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"

namespace vantrel {
namespace {

constexpr double wide = 16.0 / 9.0;
// The slider's range of 100..500 therefore maps to zoom 1..5.
constexpr int sliderSteps = 100;  // slider units per 1× of zoom

// An empty result stands for no image chosen, as opposed to a failure.
void nothingChosen(const promises::Promise<QByteArray>& cropped) {
  cropped->addResult(QByteArray());
  cropped->finish();
}

// Hands `future`'s outcome to `step` while `context` lives; once it is gone, `cropped` answers that
// nothing was chosen.
template <typename T, typename F>
void continueWhileAlive(QFuture<T> future, QWidget* context, promises::Promise<QByteArray> cropped, F step) {
  // The flag records whether the step ran. If the future returned by whenSettled finishes without
  // the step having run, the promise gets the empty result, so the promise still finishes.
  auto ran = std::make_shared<bool>(false);
  whenSettled(std::move(future), context, [ran, step = std::move(step)](Settled<T> outcome) mutable {
    *ran = true;
    step(std::move(outcome));
  }).then(QtFuture::Launch::Sync, [ran, cropped] {
    if (!*ran) nothingChosen(cropped);
  });
}


// The view paints the source rectangle into a centred box of the output's aspect and turns drags
// and wheel turns into the page's pan and zoom.
class CropView : public QWidget {
 public:
  explicit CropView(ImageCropPage* page) : QWidget(page), page_(page) {
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::OpenHandCursor);
    setAccessibleName(QStringLiteral("Crop view"));
  }

  QRectF box() const {
    // Centres a box of cropViewSize's size in the widget.
    const QSizeF size = cropViewSize(QSizeF(width(), height()), page_->aspect());
    return QRectF((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRectF target = box();
    // A view too small for a box paints nothing, since cropViewSize clamps the width to 0.
    if (target.isEmpty()) return;
    const bool circle = page_->shape() == CropShape::circle;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    if (circle) {
      QPainterPath oval;
      oval.addEllipse(target);
      painter.setClipPath(oval);
    }
    // The grey underlay shows through wherever the image has transparent pixels.
    painter.fillRect(target, QColor(0xFFDDDDDD));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, page_->image(), page_->source());
    // Restoring drops the clip, so the white outline is drawn in full over the edge.
    painter.restore();
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    if (circle)
      painter.drawEllipse(target);
    else
      painter.drawRect(target);
  }

  void mousePressEvent(QMouseEvent* event) override {
    // A drag starts only with the left button and not while saving.
    if (event->button() != Qt::LeftButton || page_->saving()) return;
    last_ = event->position();
    dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!dragging_ || page_->saving()) return;
    // Deltas are taken between successive moves, so each move passes only its own step to dragBy.
    const QPointF delta = event->position() - last_;
    last_ = event->position();
    // Passes the box size, not the widget size, because the image is shown at the box's scale.
    page_->dragBy(delta, box().size());
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
  }
  void wheelEvent(QWheelEvent* event) override {
    if (page_->saving()) return;
    // A usual wheel notch is 120 units of angleDelta, so each notch changes zoom by 0.1; setZoom
    // clamps the result to 1..5.
    page_->setZoom(page_->zoom() + event->angleDelta().y() / 1200.0);
  }

 private:
  ImageCropPage* page_;
  QPointF last_;
  bool dragging_ = false;
};

QPushButton* chip(const QString& text, const QString& icon = {}) {
  auto* button = parts::button(icon, text, look::Role::Chip);
  // Chips are checkable so that refresh can mark the current choice.
  button->setCheckable(true);
  if (!icon.isEmpty()) button->setIconSize(QSize(18, 18));
  return button;
}

}  // namespace

ImageCropPage::ImageCropPage(QImage image, QString label, CropShape shape, std::optional<double> aspect,
                             bool allowShapeSelection, MessageBar* messages, QWidget* parent)
    : QWidget(parent),
      image_(std::move(image)),
      label_(std::move(label)),
      pageAspect_(aspect),
      allowShapeSelection_(allowShapeSelection),
      messages_(messages),
      shape_(shape) {
  look::setRole(this, look::Role::Page);
  // Sets shape, aspect, zoom and offset before the widgets exist; the refresh at the end of the
  // constructor shows them.
  resetToShape(shape);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new AppBar(QStringLiteral("Crop ") + label_, this);
  use_ = parts::button({}, QString(render_sentences::kUseImage), look::Role::TextButton);
  connect(use_, &QPushButton::clicked, this, &ImageCropPage::useImage);
  bar->addAction(use_);
  column->addWidget(bar);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 8, 16, 16);
  body->setSpacing(10);
  column->addLayout(body, 1);

  if (allowShapeSelection_) {
    auto* row = new QHBoxLayout;
    const std::pair<CropShape, const char*> shapes[] = {
        {CropShape::circle, "radio_button_unchecked"}, {CropShape::square, "crop_square"}, {CropShape::rectangle, "crop_16_9"}};
    // Chips are added in the enum's order, which refresh relies on when it compares a chip's index
    // with int(shape_).
    for (auto [each, icon] : shapes) {
      QPushButton* button = chip(cropShapeLabel(each), QString::fromLatin1(icon));
      connect(button, &QPushButton::clicked, this, [this, shape = each] { chooseShape(shape); });
      shapeChips_.append(button);
      row->addWidget(button);
    }
    row->addStretch();
    body->addLayout(row);
  }

  body->addWidget(parts::text(QStringLiteral("Drag to position · use the slider to zoom"), look::Role::Caption));

  view_ = new CropView(this);
  body->addWidget(view_, 1);

  aspectRow_ = new QWidget;
  auto* aspects = new QHBoxLayout(aspectRow_);
  aspects->setContentsMargins(0, 0, 0, 0);
  // Original is the image's own width over height, or 1 for an image with no height.
  const double original = image_.height() > 0 ? double(image_.width()) / image_.height() : 1.0;
  const std::pair<const char*, double> choices[] = {{"Wide", wide}, {"Portrait", 0.75}, {"Original", original}};
  for (auto [text, value] : choices) {
    QPushButton* button = chip(QString::fromLatin1(text));
    connect(button, &QPushButton::clicked, this, [this, aspect = value] { chooseAspect(aspect); });
    aspectChips_.append({button, value});
    aspects->addWidget(button);
  }
  aspects->addStretch();
  body->addWidget(aspectRow_);

  auto* zoomRow = new QHBoxLayout;
  auto* zoomOut = new QToolButton;
  look::setRole(zoomOut, look::Role::IconButton);
  zoomOut->setIcon(icons::icon(QStringLiteral("zoom_out")));
  zoomOut->setToolTip(QString(render_sentences::kZoomOut));
  zoomOut->setAccessibleName(QString(render_sentences::kZoomOut));
  connect(zoomOut, &QToolButton::clicked, this, [this] { setZoom(zoom_ - 0.5); });
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setRange(sliderSteps, 5 * sliderSteps);
  slider_->setAccessibleName(QStringLiteral("Zoom"));
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    // Only a slider value that differs from the current zoom rounded to slider steps changes the
    // zoom, so a zoom of 1.234 is not snapped to 1.23 by its own slider position.
    if (std::lround(zoom_ * sliderSteps) != value) setZoom(double(value) / sliderSteps);
  });
  zoomLabel_ = new QLabel;
  zoomLabel_->setMinimumWidth(40);
  auto* zoomIn = new QToolButton;
  look::setRole(zoomIn, look::Role::IconButton);
  zoomIn->setIcon(icons::icon(QStringLiteral("zoom_in")));
  zoomIn->setToolTip(QString(render_sentences::kZoomIn));
  zoomIn->setAccessibleName(QString(render_sentences::kZoomIn));
  connect(zoomIn, &QToolButton::clicked, this, [this] { setZoom(zoom_ + 0.5); });
  zoomRow->addWidget(zoomOut);
  zoomRow->addWidget(slider_, 1);
  zoomRow->addWidget(zoomLabel_);
  zoomRow->addWidget(zoomIn);
  body->addLayout(zoomRow);

  reset_ = new QPushButton(QStringLiteral("Reset crop"));
  look::setRole(reset_, look::Role::OutlinedButton);
  connect(reset_, &QPushButton::clicked, this, &ImageCropPage::resetCrop);
  body->addWidget(reset_, 0, Qt::AlignLeft);

  refresh();
}

QRectF ImageCropPage::source() const {
  return cropSourceRect(QSizeF(image_.size()), offset_, aspect_, zoom_);
}

void ImageCropPage::resetToShape(CropShape shape) {
  shape_ = shape;
  // Circle and square crop at aspect 1; a rectangle takes the page's fixed aspect or, without one,
  // 16:9.
  aspect_ = shape == CropShape::rectangle ? pageAspect_.value_or(wide) : 1.0;
  zoom_ = 1;
  offset_ = {0.5, 0.5};
}

void ImageCropPage::chooseShape(CropShape shape) {
  if (saving_) return;
  resetToShape(shape);
  refresh();
}

void ImageCropPage::chooseAspect(double aspect) {
  // Rejects zero, negative, NaN and infinite aspects, since cropSourceRect divides by the aspect.
  if (saving_ || !(aspect > 0) || !std::isfinite(aspect)) return;
  aspect_ = aspect;
  // A new aspect starts again from the full, centred crop.
  zoom_ = 1;
  offset_ = {0.5, 0.5};
  refresh();
}

void ImageCropPage::setZoom(double zoom) {
  if (saving_ || !std::isfinite(zoom)) return;
  // Zoom stays within 1..5, the slider's range; below 1 the crop would be larger than the picture
  // on at least one axis.
  zoom_ = std::clamp(zoom, 1.0, 5.0);
  refresh();
}

void ImageCropPage::resetCrop() {
  if (saving_) return;
  zoom_ = 1;
  offset_ = {0.5, 0.5};
  refresh();
}

void ImageCropPage::dragBy(QPointF delta, QSizeF viewSize) {
  if (saving_) return;
  // The offset is recomputed from the current source rectangle, so the picture stays under the
  // pointer at any zoom.
  offset_ = dragCropOffset(offset_, delta, source(), QSizeF(image_.size()), viewSize);
  refresh();
}

void ImageCropPage::useImage() {
  if (saving_) return;
  // Setting saving_ before rendering lets refresh disable the controls and makes every input
  // handler return early until the result arrives.
  saving_ = true;
  refresh();
  // Rendered on a worker; the page may be closed (Back) before it finishes.
  whenSettled(renderCroppedImage(image_, source(), shape_ == CropShape::circle), this, [this](Settled<QByteArray> png) {
    saving_ = false;
    if (png.ok()) {
      // On success the PNG bytes become the page's close value, which the push continuation in
      // cropImageFile turns into its result.
      if (Navigator* navigator = Navigator::of(this)) navigator->close(this, *png.value);
      return;
    }
    // On failure the controls come back so the user can try again.
    refresh();
    if (messages_) messages_->showMessage(QStringLiteral("Could not crop this image. Please try again."));
  });
}

void ImageCropPage::closeEvent(QCloseEvent* event) {
  // Leaving while the picture is rendered would drop a result the user asked for.
  if (saving_)
    event->ignore();
  else
    event->accept();
}

void ImageCropPage::refresh() {
  use_->setText(saving_ ? QString(render_sentences::kSaving) : QString(render_sentences::kUseImage));
  use_->setEnabled(!saving_);
  for (int i = 0; i < shapeChips_.size(); ++i) {
    // The chip index matches CropShape's value; without shape chips the loop does nothing.
    shapeChips_[i]->setChecked(int(shape_) == i);
    shapeChips_[i]->setEnabled(!saving_);
  }
  // Aspect chips are shown only for a rectangle that has no fixed aspect from the caller.
  aspectRow_->setVisible(shape_ == CropShape::rectangle && !pageAspect_);
  for (auto& [button, value] : aspectChips_) {
    // Exact comparison works because chooseAspect stores the chip's own value.
    button->setChecked(aspect_ == value);
    button->setEnabled(!saving_);
  }
  {
    // Blocked so that showing the zoom does not run the slider handler.
    const QSignalBlocker block(slider_);
    slider_->setValue(int(std::lround(zoom_ * sliderSteps)));
  }
  slider_->setEnabled(!saving_);
  zoomLabel_->setText(QString::number(zoom_, 'f', 1) + QStringLiteral("×"));
  reset_->setEnabled(!saving_);
  view_->update();
}

QFuture<QByteArray> cropImageFile(QWidget* context, MessageBar* messages, const QString& path, const QString& label,
                                  CropShape shape, std::optional<double> aspect, bool allowShapeSelection) {
  // Without a context there is nowhere to show the page, so the answer is an immediate empty
  // result.
  if (!context) return QtFuture::makeReadyFuture(QByteArray());
  auto cropped = promises::make<QByteArray>();
  // QPointer lets the bar become null if it is destroyed while decoding runs, and the page then
  // gets null.
  QPointer<MessageBar> bar(messages);
  continueWhileAlive(decodeForCropInBackground(path), context, cropped,
                     [cropped, context, bar, label, shape, aspect, allowShapeSelection](Settled<QImage> decoded) {
                       // A decode failure fails the promise with that failure instead of resolving
                       // it empty.
                       if (!decoded.ok()) return promises::fail(cropped, decoded.failure);
                       Navigator* navigator = Navigator::of(context);
                       // Without a navigator above the context, the outcome is treated as nothing
                       // chosen.
                       if (!navigator) return nothingChosen(cropped);
                       auto* page = new ImageCropPage(*decoded.value, label, shape, aspect, allowShapeSelection, bar);
                       // A close value that is invalid or not bytes turns into an empty array
                       // through toByteArray, meaning nothing chosen.
                       navigator->push(page).then(QtFuture::Launch::Sync, [cropped](const QVariant& value) {
                         cropped->addResult(value.toByteArray());
                         cropped->finish();
                       });
                     });
  return cropped->future();
}

OpenImageDialog systemOpenImageDialog() {
  return [](QWidget* parent) {
    return firstFile(askForFiles(parent, {.title = QStringLiteral("Choose an image"),
                                          .filter = QStringLiteral("Images (*.png *.jpg *.jpeg *.webp)")}));
  };
}

QFuture<QByteArray> pickCroppedImage(QWidget* context, MessageBar* messages, const OpenImageDialog& openImage,
                                     bool allowShapeSelection, const QString& label, std::optional<double> aspect) {
  if (!context) return QtFuture::makeReadyFuture(QByteArray());
  auto cropped = promises::make<QByteArray>();
  QPointer<MessageBar> bar(messages);
  continueWhileAlive(openImage(context), context, cropped,
                     [cropped, context, bar, allowShapeSelection, label, aspect](Settled<QString> chosen) {
                       if (!chosen.ok()) return promises::fail(cropped, chosen.failure);
                       const QString& path = *chosen.value;
                       // An empty path counts as nothing chosen rather than a failure.
                       if (path.isEmpty()) return nothingChosen(cropped);
                       // A typed name gets past the dialog's filter.
                       if (!stillImageSuffixes().contains(QFileInfo(path).suffix().toLower()))
                         return promises::fail(cropped, std::make_exception_ptr(
                                                            Failure(QStringLiteral("Choose a PNG, JPG or WEBP image."))));
                       // A caller's aspect opens the page as a rectangle of that aspect; otherwise
                       // the page starts square.
                       cropImageFile(context, bar, path, label, aspect ? CropShape::rectangle : CropShape::square,
                                     aspect, allowShapeSelection)
                           .then(QtFuture::Launch::Sync, [cropped](QFuture<QByteArray> done) {
                             // Hands the inner future's result, or whatever result() throws, to
                             // settle for the outer promise.
                             promises::settle(cropped, [&] { return done.result(); });
                           });
                     });
  return cropped->future();
}

}  // namespace vantrel
