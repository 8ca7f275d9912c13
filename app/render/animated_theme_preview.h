#pragma once

#include "app/core/settled.h"
#include "app/model/gallery_theme.h"

#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace vantrel {

// One theme as a small picture: its backdrop, the theme artwork and the sample advertisements. The
// gallery's cards show it still; the editor's theme chooser passes animate for an 8-second ticker
// loop (held still while "reduce motion" is on):
//
//   auto* preview = new AnimatedThemePreview(theme, /*animate=*/false, card);
//
// Pictures are decoded off the UI thread, each photo asset once per process and each backdrop once
// per asset, and shared by every preview. A still preview paints a cached picture and never
// repaints for time; moving previews share one clock.
class AnimatedThemePreview : public QWidget {
  Q_OBJECT

 public:
  AnimatedThemePreview(const GalleryTheme& theme, bool animate, QWidget* parent = nullptr);
  ~AnimatedThemePreview() override;

  void setTheme(const GalleryTheme& theme);
  void setAnimate(bool animate);
  const GalleryTheme& theme() const { return theme_; }
  bool animates() const { return animate_; }
  // The loop value shown now, 0..1.
  double loopValue() const { return t_; }
  bool hasPhoto() const { return !photo_.isNull(); }
  const QImage& photo() const { return photo_; }
  // Whether the shared clock is moving any preview now.
  static bool clockRunning();
  // Whether the still picture for the current size and pictures is on screen (not a stand-in).
  bool stillReady() const;
  // Composes the still picture before its first paint, as soon as the theme's pictures are
  // decoded (a card about to come into view), so that frame only copies it.
  void prepare();
  // Whether the pictures are decoded and the still picture of them is composed.
  bool prepared() const;
  // Rounds the top corners (a card's picture); the corners stay transparent.
  void setTopCornerRadius(double radius);

  // The theme's photo asset: its festival picture, else the shared sheet of four photos.
  static QString photoAsset(int theme);

  // Paints the whole picture at loop value t into a canvas (the page tour and the tests use it).
  static void paintPicture(QPainter& painter, QSizeF size, const GalleryTheme& theme, const QImage& photo,
                           const QImage& backdrop, const QImage& advert, double t);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  friend class PreviewClock;
  void load();
  void followClock();
  bool moving() const;
  void tick(double t);

  GalleryTheme theme_;
  bool animate_ = false;
  double t_ = 0;
  QImage photo_, backdrop_, advert_;
  void composeStill();

  QImage still_;          // everything for a still preview, composed off the UI thread
  QString stillKey_;      // what still_ shows (size and pictures)
  QString pendingKey_;    // what is being composed
  double cornerRadius_ = 0;
  QPixmap stillLayer_;    // backdrop and artwork without the ticker, for a moving one
  Latest pictureLoads_;   // a later theme's pictures replace an earlier one's
  int loading_ = 0;       // pictures still being decoded
  bool ahead_ = false;    // compose the still without waiting for a paint
};

}  // namespace vantrel
