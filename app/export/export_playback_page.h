#pragma once

#include "app/export/export_page.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;
class QToolButton;

namespace vantrel {

class ExportPlaybackState;
class MediaPlayer;

// Shows the current picture of a player, at the video's own aspect, centred.
class ExportVideoView : public QWidget {
  Q_OBJECT

 public:
  explicit ExportVideoView(QWidget* parent = nullptr);
  void setPicture(QImage picture);
  const QImage& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

// Plays one exported video inside the program, painted by our own painters.
class ExportPlayback : public QWidget {
  Q_OBJECT

 public:
  ExportPlayback(QString path, ExportPageServices services, QWidget* parent = nullptr);
  ~ExportPlayback() override;

  ExportPlaybackState& state() { return *state_; }
  MediaPlayer* player() const { return player_.get(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void refresh();
  void togglePlay();

  ExportPageServices services_;
  ExportPlaybackState* state_;
  std::unique_ptr<MediaPlayer> player_;
  bool initialised_ = false;
  QToolButton* share_;
  QStackedWidget* screens_;
  QLabel* failure_;
  ExportVideoView* video_;
  QSlider* position_;
  QToolButton* playPause_;
  QPushButton* save_;
  bool dragging_ = false;
};

}  // namespace vantrel
