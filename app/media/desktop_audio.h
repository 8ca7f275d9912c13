#pragma once

#include "app/core/failure.h"
#include "app/media/voice_choices.h"
#include "engine/encodable_value.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vantrel {

namespace engine {
class Messenger;
}

// A failure the platform reports with a code: the audio service's own ("WINDOWS_UNSUPPORTED",
// "WINDOWS_SPEECH") and the host's, which pass through unchanged. Pages show its sentence.
class PlatformFailure : public Failure {
 public:
  PlatformFailure(QString code, QString message) : Failure(std::move(message)), code_(std::move(code)) {}
  const QString& code() const { return code_; }

 private:
  QString code_;
};

// A player of one sound file. Destroying it stops and releases it.
class SoundPlayer {
 public:
  using Opened = std::function<void(std::exception_ptr failure)>;
  virtual ~SoundPlayer() = default;
  // Opens the file and calls `done` once, on the UI thread: with null when it can play, else with
  // the failure (a time-out after `limitMs`).
  virtual void open(const QString& path, int limitMs, Opened done) = 0;
  virtual void setVolume(double volume) = 0;
  virtual void play() = 0;

  // Qt Multimedia; sound reaches a speaker only where an output device exists.
  static std::unique_ptr<SoundPlayer> system();
};

// What the audio service reaches outside the module, handed in by the root.
struct AudioServices {
  // The link whose "vantrel/session" channel reaches the host; none: the module's own link.
  engine::Messenger* host = nullptr;
  // The length in seconds of an audio file, by the media tools (blocking; run off the UI thread).
  // Throws their failures.
  std::function<double(const QString& path)> audioLength = nullptr;
  // Makes the listening player.
  std::function<std::unique_ptr<SoundPlayer>()> players = &SoundPlayer::system;
  // The speech program (espeak-ng), looked up on the PATH.
  QString speechProgram = QStringLiteral("espeak-ng");
};

// The module's audio service: an action name and an argument map in, a future out. It plays
// sound through one listening player, records the microphone through the host, reads audio
// lengths and speaks scripts to WAV files. Call it on the UI thread; the root makes one and hands
// it to the pages, so the listening player is the program's one.
class VantrelAudio {
 public:
  using Value = engine::EncodableValue;
  using Map = engine::EncodableMap;
  using List = engine::EncodableList;

  explicit VantrelAudio(AudioServices services = {});

  QFuture<Value> invokeMethod(const QString& action, const Map& arguments = {}) const;
  // The result as a map; null stays an empty optional.
  QFuture<std::optional<Map>> invokeMapMethod(const QString& action, const Map& arguments = {}) const;
  // The result as a list; null stays an empty optional.
  QFuture<std::optional<List>> invokeListMethod(const QString& action) const;

  // The voices of a "listVoices" answer that can be offered: maps with "installed" true and text
  // "id" and "language".
  static std::vector<VoiceRecord> voiceRecords(const List& answer);

  // The length of a 16-bit PCM WAV file in whole milliseconds, from its header. Throws Failure.
  static qint64 wavMilliseconds(const QString& path);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace vantrel
