#pragma once

#include "app/editor/layout_handles.h"
#include "app/model/project.h"
#include "app/render/live_video.h"
#include "app/render/scene_painter.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QToolButton>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace vantrel {

class EditorOps;
class EditorState;
class PreviewImages;


// The frame of a part of `aspect` in a box: as large as fits, centred.
QRectF previewFrame(QSizeF box, double aspect);

// A logo or reporter-photo drag by (dx, dy) pixels in a frame of w × h pixels whose picture is p pixels
// wide. The placement is a fraction of the free room; an axis without free room is left alone.
ImagePlacement dragPlacement(ImagePlacement placement, double dx, double dy, double w, double h, double p);

// The clip each media slot of the part shows: the two frames of a two-frame part, else the preview clip
// (the clip at `previewPath`, else the first) in every slot.
std::vector<const Clip*> slotClips(const Scene& scene);

// The identity of the video player of a slot: a new identity starts a new player, any other change keeps
// the running one.
QString slotVideoIdentity(const Scene& scene, size_t slot, const Clip& clip);

// The elements arrange mode offers, in drawing order, with their rectangles, for a frame drawn at
// `scale` pixels per frame unit. Reads a copy of the part, since the headline card's rectangle fills in
// default text settings.
LayoutHandles::Rects arrangeRects(const Scene& scene, double headlineTick, double scale = 1);

// The interactive picture of the active part: the part as the live preview draws it, with tap areas
// that open the element's sheets, a draggable logo and reporter photo, and the arrange layer.
class ScenePreview : public QWidget {
  Q_OBJECT
 public:
  ScenePreview(EditorState& state, EditorOps& ops, PreviewImages& images, QWidget* parent = nullptr);
  ~ScenePreview() override;

  // The frame inside the widget.
  QRectF frame() const;
  // Paints the current state at time t into an image of the widget's size (tools and tests).
  QImage render(double t);
  // Milliseconds the last paint took (tools).
  double lastPaintMs() const { return lastPaintMs_; }
  // The video player of each media slot; null for a slot without a video.
  std::vector<LiveVideo*> videos() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Escape during an arrange drag.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void stateChanged();
  void ensurePainter();
  // The size the painter draws the frame at, and the headline card as it draws it.
  QSize paintedSize() const;
  Rect headlineCard() const;
  void paintFrame(QPainter& painter, const FrameTimes& times);
  void placeFrameButtons();
  void placeNamedAreas();
  void syncHandles();
  void syncVideos();
  // The clocks of the frame on show: the headline by the editor's counter, each text and the ticker on
  // the clocks of their own, brought up to the part as it is now.
  FrameTimes now();
  double seconds() const;

  struct Press {
    enum Kind { None, Arrange, Drag, Tap } kind = None;
    bool logo = false;
    QString key{};
    QPointF last{};
    QPointF origin{};
    bool moved = false;
  };
  // What a tap reaches, in drawing order: the element's name to the keyboard and assistive technology,
  // its rectangle, and what a tap does (none: shown only, and taps pass through it). The mouse's hit test
  // and the keyboard's buttons are both made from it.
  struct Target {
    QString name;
    Rect rect;
    std::optional<Press> press;
    bool enabled = true;
  };
  std::vector<Target> targets() const;
  // What a tap at a frame point reaches, top-most first.
  Press hit(QPointF point);
  void tap(const Press& press);

  EditorState& state_;
  EditorOps& ops_;
  PreviewImages& images_;
  std::optional<ScenePainter> painter_;
  bool painterFresh_ = false;  // false once a picture it may use has been decoded, or the text size changed, since
  std::shared_ptr<LayoutHandles> handles_;
  std::vector<QToolButton*> frameButtons_;
  struct SlotVideo {
    QString identity;
    QPointer<LiveVideo> video;
  };
  std::vector<SlotVideo> videos_;  // per media slot
  QElapsedTimer loading_;          // turns the spinner of videos still opening
  Press press_;
  bool cancelling_ = false;  // Escape is ending the arrange drag
  // What assistive technology and the keyboard find in the picture: a button per element a tap reaches,
  // pressed as a tap on it would be and kept by what it does, and a named, empty area per element that
  // only shows.
  std::vector<std::pair<QString, QWidget*>> tapAreas_;
  std::vector<QWidget*> namedAreas_;
  QTimer animation_;
  QElapsedTimer steady_;  // when no clock was handed in
  qint64 startMs_ = 0;
  ElementClocks clocks_;
  double lastPaintMs_ = 0;
};

}  // namespace vantrel
