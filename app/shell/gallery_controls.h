#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

namespace vantrel {

// A button label shows "&" as itself, not as a shortcut mark.
QString buttonText(QString text);

// Controls of the home screen that draw themselves. They take nothing from the style sheet: the
// styled buttons and frames of the first screen cost its first frame their styling, each one.

// A button (focus, keys, clicks, its accessible name from its text) that paints itself.
class PaintedButton : public QAbstractButton {
 public:
  explicit PaintedButton(QWidget* parent);

 protected:
  bool event(QEvent* event) override;
  // The look's focus ring, inside the button's rectangle.
  void paintFocus(QPainter& painter, double radius) const;
};

// A category's chip: its name on a tint of the category's colour.
class CategoryChip : public PaintedButton {
 public:
  CategoryChip(const QString& category, QColor colour, QWidget* parent);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor text_, fill_, border_;
  mutable QSize hint_;
};

// A section header's "View all": a pill of the brand's tint.
class ViewAllButton : public PaintedButton {
 public:
  ViewAllButton(const QString& text, QWidget* parent);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A destination of the bottom navigation bar: its glyph over its 11-point label, the bar's share of
// width each.
class BarDestination : public PaintedButton {
 public:
  BarDestination(const QString& label, const QIcon& icon, int iconSide, QColor colour, QWidget* parent);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
};

// A plain painted shape: the bottom bar's white ground under its top rule, a section's colour mark.
class PaintedPanel : public QWidget {
 public:
  enum class Kind { BottomBar, SectionMark };
  PaintedPanel(Kind kind, QColor colour, QWidget* parent);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Kind kind_;
  QColor colour_;
};

}  // namespace vantrel
