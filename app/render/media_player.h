#pragma once

#include "app/render/scene_painter.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vantrel {

// One local video or audio file played on the UI thread: the seam between the previews and the platform's
// player. The previews paint `picture()` themselves, so panels and texts can lie over the video.
//
// Completions (`open`, `seek`) are always called later from the event loop, never inside the call, and
// never after the player is destroyed: an owner that destroys its player needs no guard of its own.
class MediaPlayer : public QObject {
  Q_OBJECT
 public:
  using Done = std::function<void(bool ok)>;

  using QObject::QObject;
  ~MediaPlayer() override = default;

  // Opens the file once; `done` tells whether it can be played. Until then every other call is ignored.
  virtual void open(Done done) = 0;
  virtual void setVolume(double volume) = 0;  // 0..1
  virtual void setLooping(bool looping) = 0;
  // Moves to a position in milliseconds of the file; `done` when the player has arrived there.
  virtual void seek(qint64 milliseconds, Done done) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;

  virtual qint64 duration() const = 0;  // milliseconds; 0 while unknown
  virtual qint64 position() const = 0;  // milliseconds
  virtual bool isPlaying() const = 0;
  // True once playback broke down after opening; the player does nothing more then.
  virtual bool hasFailed() const = 0;
  // The current picture, converted once when it arrived; null before the first and for sound files.
  virtual QImage picture() const = 0;
  // Where the pictures are shown: each new picture is also scaled there once, when it arrives, so a
  // paint only blits it. A null fitting stops that. Players without a thread of their own ignore it.
  virtual void setFitting(const SlotFitting& fitting) { (void)fitting; }
  // The current picture scaled by the fitting in force; none while there is no such picture.
  virtual std::optional<FittedPicture> fittedPicture() const { return std::nullopt; }

 Q_SIGNALS:
  // Playing state, position, failure or picture changed.
  void changed();
  // A new picture arrived (also signalled through `changed`).
  void pictureChanged();
};

// Makes a player for a file; the previews take one so tests can hand in a fake.
using MediaPlayerFactory = std::function<std::unique_ptr<MediaPlayer>(const QString& path)>;

// Players of Qt Multimedia: frames through a video sink, sound only where an output device exists.
MediaPlayerFactory platformMediaPlayers();

// Video frames those players have converted to pictures in this process, and how many of them on the
// UI thread; benchmarks show the second stays 0.
struct PictureCounts {
  int converted = 0;
  int onUiThread = 0;
};
PictureCounts pictureCounts();

}  // namespace vantrel
