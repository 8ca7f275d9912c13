#pragma once

#include "app/model/project.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace vantrel {

class ClipPictures;

// What a part's small picture shows of its media: two frames side by side for a two-frame part,
// else its first clip; none where a frame or the first clip is missing.
std::vector<std::optional<Clip>> thumbnailTiles(const Scene& scene);

// A part's small picture, without its theme's layout so long lists stay cheap: the backdrop
// covering the box, a row of equal clip thumbnails, and the headline on one line along the
// bottom on a translucent black strip, all inside corners of radius 8. Pictures that are not
// there yet are left out; `pictures` gives them (and asks for the missing ones for `receiver`).
void paintSceneThumbnail(QPainter& painter, const QRectF& box, const Scene& scene, ClipPictures& pictures,
                         QObject* receiver, const std::function<void()>& arrived);

// The widget of that picture, filling the box its parent gives it. It paints from a cached
// picture of its size. Pictures that arrive are put in a few at a time per turn of the event loop,
// so a burst of them never lands in one frame; until then the older picture stays.
class SceneThumbnail : public QWidget {
  Q_OBJECT

 public:
  // Pictures put in per turn of the event loop, over all part pictures of the program.
  static constexpr int arrivalsPerTurn = 2;

  SceneThumbnail(const Scene& scene, ClipPictures& pictures, QWidget* parent = nullptr);
  ~SceneThumbnail() override;

  void setScene(const Scene& scene);
  const Scene& scene() const { return scene_; }

  // Makes the picture at the present size before it first shows, asking for what it lacks behind
  // everything on screen; false when it was there already.
  bool prepare();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void compose(bool ahead = false);
  void arrived();
  static void putInArrivals();

  Scene scene_;
  ClipPictures& pictures_;
  QPixmap cached_;      // the picture at this size
  bool stale_ = false;         // a picture arrived since it was made
  bool complete_ = false;      // it was made with every picture it shows
  bool askedOnScreen_ = false;  // what it lacks was asked for since it first showed
};

}  // namespace vantrel
