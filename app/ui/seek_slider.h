#pragma once

#include <QSlider>

namespace vantrel {

// The position bar of a player: a click on the track jumps to that point and goes on as a drag,
// as media players do, instead of stepping a page towards it.
class SeekSlider : public QSlider {
  Q_OBJECT

 public:
  explicit SeekSlider(QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The value under a point of the track, as the handle's centre would have it there.
  int valueAt(QPoint point) const;
};

}  // namespace vantrel
