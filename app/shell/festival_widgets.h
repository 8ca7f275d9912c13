#pragma once

#include "app/ui/lazy_area.h"
#include "app/shell/shell_context.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace vantrel {

class LazyArea;

using ThemeChoice = std::function<void(int theme)>;

// A festival's picture with its greeting. It is drawn once for its size into a picture that its
// paints copy: the page prepares it before it scrolls into view.
class FestivalBanner : public QWidget, public Preparable {
  Q_OBJECT

 public:
  FestivalBanner(const QString& festival, const QString& asset, QWidget* parent = nullptr);

  // Greeting and Material icon name of a festival.
  static QString greeting(const QString& festival);
  static QString iconName(const QString& festival);

  void prepare() override;
  // Whether the banner's picture is drawn for its size with the decoded photo.
  bool prepared() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The picture a paint copies, drawn now if what it shows changed.
  const QPixmap& drawn();
  void draw(QPainter& painter) const;

  QString festival_;
  QImage picture_;
  QPixmap drawn_;
  bool drawnWithPicture_ = false;
  QFont drawnFont_;
  bool ahead_ = false;  // draw as soon as the photo arrives
};

// The card of one festival; opens its themes.
class FestivalCard : public QWidget {
  Q_OBJECT

 public:
  FestivalCard(const QString& festival, ShellContext context, ThemeChoice onSelect, QWidget* parent = nullptr);

  // The festival's own backdrop: that of its first theme in catalogue order.
  static QString pictureOf(const QString& festival);
  // How many catalogue themes belong to the festival.
  static int designCount(const QString& festival);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void open();

  QString festival_;
  ShellContext context_;
  ThemeChoice onSelect_;
};

// The home screen's festival block: heading, "Explore all festivals →" and a row of the six cards.
class FestivalHighlight : public QWidget {
  Q_OBJECT

 public:
  FestivalHighlight(ShellContext context, ThemeChoice onSelect, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The six festival cards in a grid of up to four columns.
class FestivalRows : public QWidget {
  Q_OBJECT

 public:
  FestivalRows(ShellContext context, ThemeChoice onSelect, QWidget* parent = nullptr);
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QList<FestivalCard*> cards_;
};

}  // namespace vantrel
