#pragma once

#include "app/media/desktop_audio.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace vantrel {

// What the audio panel asks of the audio service, typed: the one place that names its actions
// and the keys of their arguments. Answers keep the service's shapes and failures.
class AudioClient {
 public:
  using Value = VantrelAudio::Value;
  using Map = VantrelAudio::Map;
  using List = VantrelAudio::List;

  explicit AudioClient(VantrelAudio audio) : audio_(std::move(audio)) {}

  // Plays `path` on the one listening player, ending what it played before.
  QFuture<Value> play(const QString& path, double volume) const;
  QFuture<Value> stop() const;
  QFuture<Value> recordStart() const;
  // The recording's "path" and "seconds"; none when the host had nothing to stop.
  QFuture<std::optional<Map>> recordStop() const;
  // The file's "path" and its length in "seconds".
  QFuture<std::optional<Map>> metadata(const QString& path) const;
  QFuture<std::optional<List>> listVoices() const;
  // Speaks `text` to a new WAV file: its "path" and "seconds". A sample is a short try-out.
  QFuture<std::optional<Map>> speakFile(const QString& text, const QString& language, const QString& voiceId,
                                        bool sample = false) const;

 private:
  VantrelAudio audio_;
};

}  // namespace vantrel
