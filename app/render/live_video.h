#pragma once

#include "app/model/project.h"
#include "app/render/media_player.h"
#include "app/render/scene_painter.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QTimer;
class QToolButton;

namespace vantrel {

// A video file shown in a box: looping over a clip's trimmed range, cropped to the clip's crop, scaled by
// a fit, with a round play/pause button in the middle. It opens paused at the trim start and plays only
// when the button is pressed; it pauses whenever the application stops being the active one and stays
// paused when it comes back. The editor's preview and the clip preview show video clips through it.
//
// One widget is one player: the path is read once. Callers that show another file, or the same file for
// another purpose, make a new widget (the editor keys them by clip path and compatibility flag); a new
// trim, crop, fit or mute goes through `configure`.
//
// States: loading (a spinner), ready (the picture and the button), failed ("Video unavailable" in white,
// final for this widget). A trim that can never be reached (no positive length, or a start at or past the
// end of the file) plays the whole file from its start instead of seeking again and again.
class LiveVideo : public QWidget {
  Q_OBJECT
 public:
  // `clip` none: the whole file, uncropped. The player is made by `players` (the platform's by default).
  LiveVideo(const QString& path, std::optional<Clip> clip, bool muted, ImageFit fit, QWidget* parent = nullptr,
            MediaPlayerFactory players = {});
  ~LiveVideo() override;

  // A new trim range applies at the next check of the position; the first seek is not repeated. A new
  // mute setting changes the volume at once (0 or 1) without a pause or a seek.
  void configure(std::optional<Clip> clip, bool muted, ImageFit fit);

  bool isReady() const { return ready_; }
  bool hasFailed() const { return failed_; }
  bool isPlaying() const;
  // What the button does: play when paused, pause when playing.
  void togglePlayback();
  // The picture being shown (null before the first); for callers that paint the video themselves.
  QImage picture() const;
  // Leaves the picture, the spinner and "Video unavailable" to the owner, who paints them under its
  // other layers (the editor's preview lays panels and texts over the video): the widget then takes
  // input only on its round button and paints nothing else.
  void setOwnerPainted(bool ownerPainted);
  const std::optional<Clip>& clip() const { return clip_; }
  ImageFit fit() const { return fit_; }

  // Called for every change of the application's state; public so tests can drive it.
  void applicationStateChanged(Qt::ApplicationState state);

 Q_SIGNALS:
  // A new picture, or the widget became ready or failed: an owner that paints repaints.
  void changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void initialise();
  void checkTrim();
  void refreshButton();
  void placeButton();
  bool trimReachable() const;

  MediaPlayerFactory players_;
  std::unique_ptr<MediaPlayer> player_;
  std::optional<Clip> clip_;
  bool muted_ = false;
  ImageFit fit_ = ImageFit::Contain;
  bool ready_ = false;
  bool failed_ = false;
  bool seeking_ = false;
  bool ownerPainted_ = false;
  QToolButton* button_ = nullptr;
  QTimer* spinner_ = nullptr;  // repaints while loading
  QElapsedTimer loadingTime_;
};

}  // namespace vantrel
