#pragma once

#include <QPointer>
#include <QScrollArea>

#include <climits>
#include <functional>
#include <vector>

namespace vantrel {

// Content of a LazyBox that can get ready for its first paint before it is seen (lay out its
// texts, ask for its pictures), so the frame that first shows it only draws.
class Preparable {
 public:
  virtual ~Preparable() = default;
  virtual void prepare() = 0;
};

// A box of a fixed size whose content is built the first time it comes near the screen, so a
// long gallery costs only what is seen. Its content may come in parts (the cards of a row), so
// that building it ahead of the view takes one part per event-loop turn.
//
// A box can also take its content's height once built, and follow it (`fitting`): until then its
// height is a guess. For a section whose height only its texts tell, and whose texts are worth not
// measuring before it comes near; the area keeps what is in view in place when such a box above it
// changes.
class LazyBox : public QWidget {
  Q_OBJECT

 public:
  using Part = std::function<void(QWidget* box)>;
  LazyBox(QSize size, Part build, QWidget* parent = nullptr);
  LazyBox(QSize size, std::vector<Part> parts, QWidget* parent = nullptr);
  // A box `width` wide whose one part builds one widget: the box is `guessedHeight` high until it
  // is built, then as high as that widget at its width.
  static LazyBox* fitting(int width, int guessedHeight, Part build, QWidget* parent = nullptr);
  bool built() const { return next_ == parts_.size(); }
  // Builds up to `parts` of the parts left (all by default) and tells how many it built.
  int materialize(int parts = INT_MAX);
  // Prepares the next of the built content that waits for it; false when none waits.
  bool prepareNext();

 protected:
  bool event(QEvent* event) override;

 private:
  void fitContent();
  void takeTabPlace(const QList<QWidget*>& made);

  std::vector<Part> parts_;
  size_t next_ = 0;
  bool fitting_ = false;
  std::vector<QPointer<QWidget>> unprepared_;
};

// A scroll area that builds the LazyBoxes inside it as they come within a screen of view, on
// scrolling, resizing and showing. Nested areas (a row inside the page) do the same for theirs,
// counting only what their outer areas show.
//
// What is in view is built at once, so a box never shows empty; the screen of boxes around it is
// built after the next paint, one box per event-loop turn, and then made ready for painting, one
// Preparable per turn, so neither the first paint nor a scroll frame waits for boxes it does not
// show, and a frame that scrolls a box into view only draws it.
class LazyArea : public QScrollArea {
  Q_OBJECT

 public:
  explicit LazyArea(QWidget* parent = nullptr);
  // Builds what is in view now and what is near it soon (also after the content changed).
  void materializeVisible();
  // Builds everything near the view now, without waiting for a paint.
  void materializeNear();
  // Where the view opens: asked once, when the content is first laid out for showing, so that only
  // the boxes there are built.
  void startAt(std::function<QPoint()> position) { start_ = std::move(position); }
  // Whether boxes near the view still wait to be built or made ready.
  bool buildingAhead() const { return nearPending_ || nearQueued_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Builds the boxes within `margin` screens of the view (at most `limit` of them) and tells
  // whether one is left to build.
  bool build(double margin, int limit);
  // Prepares one Preparable within `margin` screens of the view and tells whether there was one.
  bool prepareNext(double margin);
  bool prepareNextLoose(const QRect& near);
  // This area's own boxes within `margin` screens of the view (not those of inner areas).
  std::vector<LazyBox*> boxesNear(double margin) const;
  std::vector<LazyArea*> innerAreas() const;
  // The part of the view, grown by `margin` screens, that the outer areas show too.
  QRect reach(double margin) const;
  void layOutContent();
  void buildInView();
  void buildNearSoon();
  void buildNextNear();

  QPointer<QWidget> watched_;  // the content whose paints are watched
  // The content's Preparables outside boxes, not prepared yet; looked for again when the content
  // changed.
  std::vector<QPointer<QWidget>> loose_;
  bool looseFound_ = false;
  std::function<QPoint()> start_;
  bool nearPending_ = false;  // boxes near the view wait for the next paint
  bool nearQueued_ = false;   // one of them is queued to build
};

}  // namespace vantrel
