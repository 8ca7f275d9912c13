/*
 * Shared core of an audio panel. It reaches the part only through the binding's callbacks, runs
 * one asynchronous action at a time, turns failures into messages, and writes voiceover answers
 * into the part's content. An action passed to run must call its Done; until then busy_ blocks
 * other actions, and onBusy keeps the editor informed.
 */
#include "app/media/audio_panel_work.h"

#include "app/core/numbers.h"
#include "app/media/media_sentences.h"
#include "app/model/project.h"

namespace vantrel {

using Value = VantrelAudio::Value;
using Map = VantrelAudio::Map;

// An absent key or a non-string value gives an empty string.
QString answerText(const Map& map, const char* key) {
  const Value* v = map.find(Value(key));
  const std::string* s = v ? v->as<std::string>() : nullptr;
  return s ? QString::fromStdString(*s) : QString();
}

double answerNumber(const Map& map, const char* key) {
  const Value* v = map.find(Value(key));
  if (!v) return 0;
  if (const double* d = v->as<double>()) return *d;
  // Integer values are widened to double; a value that gives no integer yields 0.
  return static_cast<double>(v->toInt64().value_or(0));
}

void putVoice(Scene& scene, const Map& answer, const QString& name) {
  scene.content.set("voicePath", answerText(answer, "path"));
  scene.content.set("voiceSeconds", formatDecimal(answerNumber(answer, "seconds")));
  scene.content.set("voiceName", name);
}

AudioPanelWork::AudioPanelWork(AudioPanelServices services, AudioPanelBinding binding, QObject* parent)
    : QObject(parent), services_(std::move(services)), binding_(std::move(binding)) {
  if (const Scene* scene = part()) {
    const QString* script = scene->content.find("voiceScript");
    // With no saved script, the starting script is the scene's headline messages, one per line.
    script_ = script ? *script : scene->headlineMessages().join('\n');
  }
}

// Both the owner and the part callback must be present; otherwise the part counts as gone.
const Scene* AudioPanelWork::part() const { return binding_.owner && binding_.part ? binding_.part() : nullptr; }

void AudioPanelWork::write(const std::function<void(Scene&)>& change) {
  if (part() && binding_.write) binding_.write(change);
}

QString AudioPanelWork::content(const QString& key) const {
  const Scene* scene = part();
  return scene ? scene->content.value(key) : QString();
}

void AudioPanelWork::setContent(const QString& key, const QString& value) {
  write([&](Scene& scene) { scene.content.set(key, value); });
}

void AudioPanelWork::removeContent(const QString& key) {
  write([&](Scene& scene) { scene.content.remove(key); });
}

void AudioPanelWork::setScript(const QString& text) {
  // Text beyond 3500 characters is cut off before it is saved.
  script_ = text.left(kScriptLimit);
  setContent("voiceScript", script_);
  tellEditor();
}

void AudioPanelWork::run(std::function<void(Done)> action) {
  if (busy_ || closed_) return;
  busy_ = true;
  Q_EMIT redraw();
  if (binding_.onBusy) binding_.onBusy(true);
  // Every answer that calls this comes through a part of this panel, so it is gone with it.
  action([this](std::exception_ptr failure) {
    // A Done that arrives after close leaves busy_ set and signals nothing.
    if (closed_) return;
    if (failure) error(failure);
    busy_ = false;
    Q_EMIT redraw();
    // The editor stays busy while a recording still runs, even after the action itself ends.
    if (binding_.onBusy) binding_.onBusy(recording_);
  });
}

void AudioPanelWork::error(std::exception_ptr failure) {
  if (closed_ || !services_.message) return;
  try {
    std::rethrow_exception(failure);
  } catch (const PlatformFailure& e) {
    // A platform failure without a sentence falls back to a general message; any other exception
    // shows the cannot-open-audio sentence.
    services_.message(e.sentence().isEmpty() ? QStringLiteral("Audio action failed") : e.sentence());
  } catch (...) {
    services_.message(media_sentences::kCannotOpenAudio);
  }
}

void AudioPanelWork::change() {
  if (closed_) return;
  Q_EMIT redraw();
  tellEditor();
}

void AudioPanelWork::tellEditor() {
  if (binding_.owner && binding_.onChanged) binding_.onChanged();
}

void AudioPanelWork::storeVoice(const Map& result, const QString& name) {
  write([&](Scene& scene) { putVoice(scene, result, name); });
  change();
}

}  // namespace vantrel
