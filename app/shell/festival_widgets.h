#pragma once

#include "app/shell/shell_context.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace vantrel {

class LazyArea;

using ThemeChoice = std::function<void(int theme)>;

// A festival's picture with its greeting.
class FestivalBanner : public QWidget {
  Q_OBJECT

 public:
  FestivalBanner(const QString& festival, const QString& asset, QWidget* parent = nullptr);

  // Greeting and Material icon name of a festival.
  static QString greeting(const QString& festival);
  static QString iconName(const QString& festival);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString festival_;
  QImage picture_;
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
