#pragma once

#include <QMetaType>
#include <QWidget>

#include <memory>
#include <optional>

#include "app/model/project.h"
#include "app/render/media_player.h"

class QLabel;
class QLayout;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTimer;
class QToolButton;

Q_DECLARE_METATYPE(vantrel::Clip)

namespace vantrel {

class LifecycleWatcher;
class TrimRange;

// "Trim & crop video" for one video clip. It closes through its navigator with a Clip in its result
// QVariant: the trimmed and cropped clip on "Apply & Continue", the given clip on "Skip", nothing
// when left by back. `aspect` is the proportions of the slot the clip must fill, if any.
class VideoEditPage : public QWidget {
  Q_OBJECT

 public:
  VideoEditPage(Clip clip, std::optional<double> aspect, MediaPlayerFactory players = platformMediaPlayers(),
                QWidget* parent = nullptr);
  ~VideoEditPage() override;

  bool isReady() const { return ready_; }
  bool hasFailed() const { return failed_; }
  double duration() const { return duration_; }
  double start() const { return start_; }
  double end() const { return end_; }
  double zoom() const { return zoom_; }
  QPointF offset() const { return offset_; }
  std::optional<double> cropAspect() const { return cropAspect_; }
  Rect crop() const;
  Clip resultClip() const;

  // What the controls do; public so tests and the range slider share one path.
  bool setRange(double start, double end);
  void rangeDragFinished();
  // One handle put at a time within the video, as a drag that ends there; the keyboard steps it
  // to the next whole tenth of a second either way.
  bool moveHandle(bool end, double seconds);
  bool stepHandle(bool end, int tenths);
  void chooseAspect(std::optional<double> aspect);
  void setZoom(double zoom);
  void setOffset(QPointF offset);
  void togglePreview();
  void applyAndContinue();
  void skip();
  void applicationStateChanged(Qt::ApplicationState state);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The page's parts, in the order it shows them (and Tab reaches them).
  QWidget* buildAppBar();
  QWidget* buildLoading();
  QWidget* buildFailure();
  QWidget* buildEditor();
  QWidget* buildControls();
  QLayout* buildApplyRow();
  void pauseWhenLeft();
  void openVideo();
  void opened(bool ok);
  void pictureKnown();
  void fail();
  void seek(double seconds);
  void checkRange();
  void refresh();

  Clip clip_;
  std::optional<double> aspect_;
  MediaPlayerFactory players_;
  std::unique_ptr<MediaPlayer> player_;
  QTimer* openLimit_ = nullptr;
  bool ready_ = false;
  bool failed_ = false;
  bool opened_ = false;
  bool seeking_ = false;
  double duration_ = 1;
  double start_ = 0;
  double end_ = 1;
  double zoom_ = 1;
  std::optional<double> cropAspect_;
  QPointF offset_{0.5, 0.5};
  double videoAspect_ = 1;

  QPushButton* skip_ = nullptr;
  QStackedWidget* views_ = nullptr;
  QWidget* videoArea_ = nullptr;
  QToolButton* playButton_ = nullptr;
  QWidget* controls_ = nullptr;
  QLabel* trimLabel_ = nullptr;
  TrimRange* range_ = nullptr;
  QList<std::pair<QPushButton*, std::optional<double>>> aspectChips_;
  QSlider* zoomSlider_ = nullptr;
  QSlider* xSlider_ = nullptr;
  QSlider* ySlider_ = nullptr;
  LifecycleWatcher* lifecycle_ = nullptr;
};

}  // namespace vantrel
