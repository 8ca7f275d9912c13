#pragma once

#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace vantrel {

// The product's square logo at size × size (device pixels follow the screen), decoded once.
QPixmap brandLogo(int size, qreal devicePixelRatio = 1.0);

// Plain text on one line, cut with an ellipsis when it does not fit.
class OneLineLabel : public QLabel {
  Q_OBJECT

 public:
  explicit OneLineLabel(const QString& text, QWidget* parent = nullptr);

  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void elide();
  QString full_;
};

// The title of the home screen's bar: the logo at 34 × 34, a gap of 7 and "Vantrel".
class AppBrandTitle : public QWidget {
  Q_OBJECT

 public:
  explicit AppBrandTitle(QWidget* parent = nullptr);
};

}  // namespace vantrel
