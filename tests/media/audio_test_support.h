#pragma once

#include "app/media/desktop_audio.h"
#include "tests/support/test_support.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace vantrel::test {

// How an audio action ended.
struct AudioOutcome {
  bool finished = false;
  bool failed = false;
  bool platform = false;  // a PlatformFailure, with its code
  QString code;
  QString message;
  VantrelAudio::Value value;

  bool ok() const { return finished && !failed; }
};

// Runs the event loop until the future is done (at most `limit`) and says how it ended.
AudioOutcome outcomeOf(QFuture<VantrelAudio::Value> future, std::chrono::milliseconds limit = kHangLimit);

// A listening player the test opens or fails by hand.
struct FakeSoundPlayer {
  QString path;
  double volume = -1;
  bool playing = false;
  bool alive = true;
  SoundPlayer::Opened done;

  void opened();
  void fails();
};

// Makes fake players and keeps each one's record after the service disposed of it.
class FakeSoundPlayers {
 public:
  std::function<std::unique_ptr<SoundPlayer>()> factory();
  FakeSoundPlayer& last() { return *records_.back(); }
  int alive() const;
  QStringList playingPaths() const;
  // Opens every pending player at once, as a quick device would.
  void openAll();

 private:
  std::vector<std::shared_ptr<FakeSoundPlayer>> records_;
};

// Runs ffmpeg quietly; throws with its error output when it fails.
void runFfmpeg(const QStringList& arguments);
// A sine tone of `seconds` written to `path` (the format follows the extension); returns the path.
QString makeTone(const QString& path, double seconds);
// The length ffprobe reads for a file's format, 0 when it cannot.
double probedSeconds(const QString& path);

}  // namespace vantrel::test
