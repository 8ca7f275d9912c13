/*
 * Turns each typed request of the audio panel into a named call on the audio service, with
 * arguments packed into a map under the service's keys. Record answers go through invokeMapMethod,
 * the voice list through invokeListMethod, and the rest through invokeMethod.
 */
#include "app/media/audio_client.h"

namespace vantrel {

QFuture<AudioClient::Value> AudioClient::play(const QString& path, double volume) const {
  return audio_.invokeMethod("play", Map{{"path", path.toStdString()}, {"volume", volume}});
}

QFuture<AudioClient::Value> AudioClient::stop() const { return audio_.invokeMethod("stop"); }

QFuture<AudioClient::Value> AudioClient::recordStart() const { return audio_.invokeMethod("recordStart"); }

QFuture<std::optional<AudioClient::Map>> AudioClient::recordStop() const { return audio_.invokeMapMethod("recordStop"); }

QFuture<std::optional<AudioClient::Map>> AudioClient::metadata(const QString& path) const {
  return audio_.invokeMapMethod("metadata", Map{{"path", path.toStdString()}});
}

QFuture<std::optional<AudioClient::List>> AudioClient::listVoices() const { return audio_.invokeListMethod("listVoices"); }

QFuture<std::optional<AudioClient::Map>> AudioClient::speakFile(const QString& text, const QString& language,
                                                                const QString& voiceId, bool sample) const {
  Map request{{"text", text.toStdString()}, {"language", language.toStdString()}, {"voiceId", voiceId.toStdString()}};
  // The "sample" key is sent only when true, so an ordinary request carries just text, language
  // and voiceId.
  if (sample) request.set("sample", true);
  return audio_.invokeMapMethod("speakFile", request);
}

}  // namespace vantrel
