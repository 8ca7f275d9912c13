#pragma once

#include "app/model/project.h"
#include "app/render/direct_player.h"
#include "app/render/live_project_preview_page.h"
#include "app/render/media_player.h"
#include "app/render/preview_canvas.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTimer;

namespace vantrel {

// "Scene 1 of 3 · 13 / 47 seconds": the part (0-based) of the parts, and the position and the length
// rounded to whole seconds.
QString previewStatusLine(int part, int parts, double position, double total);

// The music's level from the part's "musicLevel" (20 when absent or not a number), as a volume 0..1.
double previewMusicVolume(const Scene& scene);

// A stopwatch over a millisecond source, so tests can move time by hand.
class PreviewStopwatch {
 public:
  using Source = std::function<qint64()>;
  explicit PreviewStopwatch(Source source);
  qint64 elapsedMillis() const;
  bool isRunning() const { return running_; }
  void start();
  void stop();
  void reset();  // back to 0, running or stopped as before

 private:
  Source source_;
  bool running_ = false;
  qint64 startedAt_ = 0;
  qint64 banked_ = 0;
};

// The live preview's clock and players. Time advances only while the clock is active: the user wants
// playback and no player is still opening its file. Every change (a 50 ms tick, play and pause, a seek,
// a player's busy report) rebuilds the frame: the part and time shown, and the players of that part's
// media slots, narration and music, kept by key so they survive rebuilds and seek only on jumps.
class LiveProjectPreviewState : public QObject {
  Q_OBJECT
 public:
  LiveProjectPreviewState(Project project, MediaPlayerFactory players, DirectPlayer::Announce announce,
                          QObject* parent = nullptr, PreviewStopwatch::Source clock = {});
  ~LiveProjectPreviewState() override;

  const Project& project() const { return project_; }
  double position() const { return position_; }
  double total() const { return total_; }
  bool playing() const { return playing_; }
  bool clockActive() const { return playing_ && busyPlayers_.isEmpty(); }
  int seekGeneration() const { return seekGeneration_; }
  PreviewPosition shown() const { return shown_; }
  const std::vector<PreviewSlot>& slots() const { return slots_; }
  // The part's hidden sound player of a kind ("voice", "music"); none when the part has no such track.
  DirectPlayer* track(const QString& kind) const;
  QString statusLine() const;

  // Play or pause; Play at the end starts again from the beginning.
  void toggle();
  // A jump of the position (the slider, the restart button); playing or paused as before.
  void seek(double time);
  // A player's report that it is opening its file (true) or done (false).
  void busy(quint64 player, bool isBusy);
  // The 50 ms clock; also called by tests.
  void tick();
  // The application went out of the foreground: pause (it does not resume by itself).
  void leftForeground();

  static constexpr int kTickMillis = 50;

 Q_SIGNALS:
  // The frame changed (position, part, state or a player's picture): the page repaints.
  void changed();

 private:
  void restartStopwatch();
  void rebuild();
  DirectPlayer* keep(const QString& key, const DirectPlayer::Description& description,
                     std::map<QString, std::unique_ptr<DirectPlayer>>& kept);

  Project project_;
  MediaPlayerFactory players_;
  DirectPlayer::Announce announce_;
  PreviewStopwatch stopwatch_;
  QTimer* timer_ = nullptr;
  double position_ = 0;
  double base_ = 0;
  double total_ = 0;
  int seekGeneration_ = 0;
  bool playing_ = true;
  QSet<quint64> busyPlayers_;
  PreviewPosition shown_;
  std::vector<PreviewSlot> slots_;
  std::map<QString, std::unique_ptr<DirectPlayer>> live_;  // by key
  bool rebuilding_ = false;
  bool rebuildAgain_ = false;
};

}  // namespace vantrel
