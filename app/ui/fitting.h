#pragma once

#include <QLabel>
#include <QLayout>
#include <QList>
#include <QPushButton>
#include <QToolButton>

class QFontMetrics;

namespace vantrel {

// Widgets that give way in a narrow column instead of pushing past its edge: a row that wraps,
// and buttons whose text wraps or is cut with an ellipsis (the whole text then shows as a tooltip).

// The text as it fits `width`: whole when it does; else broken at spaces into at most `lines`
// lines, the last cut with an ellipsis. Line breaks already in the text are kept, each paragraph
// fitted on its own line.
QString fitText(const QString& text, const QFontMetrics& metrics, int width, int lines = 1);

// Lays its items out left to right and starts a new line where the next one would not fit.
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(int spacing, QWidget* parent = nullptr);
  ~FlowLayout() override;
  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int place(const QRect& rect, bool apply) const;
  QList<QLayoutItem*> items_;
  int gap_;
};

// A push button that shrinks below its text, which then wraps into at most `lines` lines (the
// button growing to hold them), the last cut with an ellipsis.
class FittingButton : public QPushButton {
 public:
  explicit FittingButton(const QString& text, QWidget* parent = nullptr, int lines = 1);
  QSize minimumSizeHint() const override;
  int heightForWidth(int width) const override;
  // Whether it shows all of its text at its width, on one line or wrapped.
  bool showsWholeText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int textRoom(const QRect& rect) const;
  QString shownAt(int width) const;
  int lines_;
};

// A tool button that shrinks below its text, which then wraps into at most `lines` lines per
// paragraph.
class FittingToolButton : public QToolButton {
 public:
  explicit FittingToolButton(int lines, QWidget* parent = nullptr);
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int textRoom() const;
  int lines_;
};

// Plain text on one line, cut with an ellipsis when it does not fit; the whole text then shows as
// a tooltip. Its accessible name follows the text unless it was given one of its own.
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

}  // namespace vantrel
