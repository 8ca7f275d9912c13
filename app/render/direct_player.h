#pragma once

#include "app/core/rect.h"
#include "app/render/media_player.h"
#include "app/render/scene_painter.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vantrel {

// What one synchronisation of a time-driven player does, decided from the owner's time alone.
struct DirectSync {
  double playable = 0;                // seconds of the piece the file can play: min(duration, file - start)
  std::optional<qint64> seekTo;       // milliseconds of the file, when a seek is due
  bool ended = false;                 // the owner's time is at or past the piece's end (never when looping)
  bool shouldPlay = false;
};

// The piece runs from `start` seconds of a file of `fileMillis` for `duration` seconds. A seek is due when
// the generation moved on or the end is reached for the first time; it goes to the time (modulo the piece
// when looping), never later than 0.04 s before the piece's end.
DirectSync directSync(double time, double duration, double start, bool loop, bool play, qint64 fileMillis,
                      int seekGeneration, int lastGeneration, bool atEnd);

// Plays one video or sound file so that it follows a time its owner sets from outside, instead of running
// on its own. The owner (the live preview) hands it a new description every time its clock moves; the
// player plays freely and seeks only when the owner jumps (a new seek generation), when the time goes
// back, or once when the piece reaches its end, where it parks just before the end, paused.
//
// Opening starts on the next turn of the event loop and is reported to `onBusy` (true, then false), so
// the owner can hold its clock; it fails after 15 s. A failed player stays failed: only a new player
// opens the file again. Owners key their players by what the piece is and make a new one when the key
// changes: a new path, volume or looping in `update` is not applied.
//
// Destroying the player disposes the file player at once; `onBusy(id, false)` follows on the next turn
// of the event loop, so an owner never keeps a removed player in its busy set.
class DirectPlayer : public QObject {
  Q_OBJECT
 public:
  struct Description {
    QString path;           // the local media file
    double time = 0;        // seconds into the piece where playback should be now
    double duration = 0;    // seconds the piece lasts
    double start = 0;       // seconds into the file where the piece starts
    double volume = 1;      // 0..1, applied once when the file is open
    int seekGeneration = 0; // the owner's jump counter; a new value forces a seek
    bool play = false;      // the piece should be running now
    bool hidden = false;    // sound only: nothing is shown; a failure is announced instead
    bool loop = false;      // the piece repeats
    Rect crop{0, 0, 1, 1};  // the part of the picture shown
    ImageFit fit = ImageFit::Contain;
  };
  using Busy = std::function<void(quint64 player, bool busy)>;
  using Announce = std::function<void(const QString& sentence)>;

  DirectPlayer(Description description, const MediaPlayerFactory& players, Busy onBusy, Announce announce = {},
               QObject* parent = nullptr);
  ~DirectPlayer() override;

  // The owner's new description of the same piece; synchronises.
  void update(const Description& description);

  quint64 id() const { return id_; }
  const Description& description() const { return description_; }
  bool isReady() const { return ready_; }
  bool hasFailed() const { return failed_; }
  // The current picture; null while there is none.
  QImage picture() const;
  // Where the picture is shown: each new one is scaled there once, when it arrives.
  void setFitting(const SlotFitting& fitting);
  // The current picture scaled by that fitting; none while there is no such picture.
  std::optional<FittedPicture> fittedPicture() const;

  static constexpr int kOpenLimitMillis = 15000;
  static QString audioFailureSentence();

 Q_SIGNALS:
  // Ready, failed or a new picture: what the player shows has changed.
  void changed();

 private:
  void open();
  void openFinished(bool ok);
  void synchronise();
  void fail();

  quint64 id_;
  Description description_;
  std::unique_ptr<MediaPlayer> player_;
  Busy onBusy_;
  Announce announce_;
  bool opening_ = false;
  bool ready_ = false;
  bool failed_ = false;
  bool syncing_ = false;
  bool syncAgain_ = false;
  int lastGeneration_ = -1;
  int timeWentBack_ = 0;
  bool atEnd_ = false;
};

}  // namespace vantrel
