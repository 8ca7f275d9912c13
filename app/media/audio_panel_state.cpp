#include "app/media/audio_panel_state.h"

#include "app/core/clock.h"
#include "app/core/numbers.h"
#include "app/core/paths.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/model/project.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <cmath>

namespace vantrel {

using Value = VantrelAudio::Value;
using Map = VantrelAudio::Map;
using List = VantrelAudio::List;

namespace {

using promises::whenDone;  // the sites left move to whenSettled with the panel's split


constexpr char kCannotOpen[] = "Could not open audio. Please try another file.";
constexpr char kLoadFailed[] = "Could not load voices. Check that espeak-ng is installed, then refresh.";
constexpr char kSaved[] = "Recording saved and added to this scene. Export video to include your voice.";
constexpr char kHourReached[] = "Recordings stop after one hour. Your recording was saved and added to this scene.";

QString textOf(const Map& map, const char* key) {
  const Value* v = map.find(Value(key));
  const std::string* s = v ? v->as<std::string>() : nullptr;
  return s ? QString::fromStdString(*s) : QString();
}

double numberOf(const Map& map, const char* key) {
  const Value* v = map.find(Value(key));
  if (!v) return 0;
  if (const double* d = v->as<double>()) return *d;
  return static_cast<double>(v->toInt64().value_or(0));
}

bool isTableLanguage(const QString& code) { return voiceLanguageTable().contains(code); }

// The first `limit` code points, never splitting a surrogate pair.
QString firstCodePoints(const QString& text, int limit) {
  qsizetype units = 0;
  for (int points = 0; points < limit && units < text.size(); ++points)
    units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
  return text.left(units);
}

// Copies a picked audio file into the audio folder as "<time>.<extension as written>" off the UI
// thread. The extension comes from the file's name only, never from a folder above it.
QFuture<QString> copyAudio(const QString& source) {
  const QString name = QFileInfo(source).fileName();
  const qsizetype dot = name.lastIndexOf('.');
  const QString extension = dot < 0 ? name : name.mid(dot + 1);
  const QString folder = paths::documents() + "/vantrel/audio";
  const QString copy = folder + '/' + Clock::timestamp() + '.' + extension;
  return promises::onWorker<QString>(*QThreadPool::globalInstance(), [source, folder, copy] {
    if (!QFileInfo(source).isFile()) throw Failure(kCannotOpen);
    if (!QDir().mkpath(folder)) throw Failure(kCannotOpen);
    if (!QFile::copy(source, copy)) {
      QFile::remove(copy);
      throw Failure(kCannotOpen);
    }
    return copy;
  });
}

}  // namespace

AudioPanelState::AudioPanelState(AudioPanelServices services, AudioPanelBinding binding, QObject* parent)
    : QObject(parent), services_(std::move(services)), binding_(std::move(binding)) {
  listenTimer_.setSingleShot(true);
  connect(&listenTimer_, &QTimer::timeout, this, [this] {
    playingPath_.reset();
    Q_EMIT redraw();
  });
  recordTimer_.setInterval(1000);
  connect(&recordTimer_, &QTimer::timeout, this, [this] {
    ++elapsedSeconds_;
    Q_EMIT redraw();
    // A recording is capped at an hour (the host keeps no more); it is saved, not lost.
    if (elapsedSeconds_ >= kRecordingLimitSeconds && recording_ && !busy_) toggleRecording();
  });
  if (const Scene* scene = part()) {
    const QString stored = content("voiceLanguage");
    if (isTableLanguage(stored)) language_ = stored;
    const QString* script = scene->content.find("voiceScript");
    script_ = script ? *script : scene->headlineMessages().join('\n');
  }
}

AudioPanelState::~AudioPanelState() { close(); }

Scene* AudioPanelState::part() const { return binding_.owner && binding_.part ? binding_.part() : nullptr; }

QString AudioPanelState::content(const QString& key) const {
  const Scene* scene = part();
  return scene ? scene->content.value(key) : QString();
}

void AudioPanelState::setContent(const QString& key, const QString& value) {
  if (Scene* scene = part()) scene->content.set(key, value);
}

void AudioPanelState::removeContent(const QString& key) {
  if (Scene* scene = part()) scene->content.remove(key);
}

StringMap AudioPanelState::availableLanguages() const { return availableVoiceLanguages(voices_); }

std::vector<VoiceRecord> AudioPanelState::languageVoices() const {
  std::vector<VoiceRecord> out;
  if (!isTableLanguage(language_)) return out;
  for (const VoiceRecord& v : voices_)
    if (v.language == language_ && v.installed) out.push_back(v);
  return out;
}

std::vector<VoiceRecord> AudioPanelState::filteredVoices() const {
  std::vector<VoiceRecord> out = languageVoices();
  if (genderFilter_ != "all")
    std::erase_if(out, [&](const VoiceRecord& v) { return voiceGender(v.id) != genderFilter_; });
  return out;
}

StringMap AudioPanelState::genderOptions() const { return availableVoiceGenders(languageVoices()); }

bool AudioPanelState::voiceChosen() const {
  const Scene* scene = part();
  const QString* id = scene ? scene->content.find("voiceId") : nullptr;
  if (!id) return false;
  const std::vector<VoiceRecord> filtered = filteredVoices();
  return std::any_of(filtered.begin(), filtered.end(), [&](const VoiceRecord& v) { return v.id == *id; });
}

QString AudioPanelState::timeLabel(double seconds) {
  const qint64 whole = std::isfinite(seconds) ? std::max<qint64>(0, static_cast<qint64>(std::ceil(seconds))) : 0;
  return QString("%1:%2").arg(whole / 60, 2, 10, QChar('0')).arg(whole % 60, 2, 10, QChar('0'));
}

double AudioPanelState::voiceSeconds() const { return parseFiniteDecimal(content("voiceSeconds")).value_or(0); }

void AudioPanelState::run(std::function<void(Done)> action) {
  if (busy_ || closed_) return;
  busy_ = true;
  Q_EMIT redraw();
  if (binding_.onBusy) binding_.onBusy(true);
  QPointer<AudioPanelState> self(this);
  action([self](std::exception_ptr failure) {
    if (!self || self->closed_) return;
    if (failure) self->error(failure);
    self->busy_ = false;
    Q_EMIT self->redraw();
    if (self->binding_.onBusy) self->binding_.onBusy(self->recording_);
  });
}

void AudioPanelState::error(std::exception_ptr failure) {
  if (closed_ || !services_.message) return;
  try {
    std::rethrow_exception(failure);
  } catch (const PlatformFailure& e) {
    services_.message(e.sentence().isEmpty() ? QStringLiteral("Audio action failed") : e.sentence());
  } catch (...) {
    services_.message(kCannotOpen);
  }
}

void AudioPanelState::change() {
  if (closed_) return;
  Q_EMIT redraw();
  if (binding_.owner && binding_.onChanged) binding_.onChanged();
}

void AudioPanelState::voice(const Map& result, const QString& name) {
  setContent("voicePath", textOf(result, "path"));
  setContent("voiceSeconds", formatDecimal(numberOf(result, "seconds")));
  setContent("voiceName", name);
  change();
}

void AudioPanelState::clearPlaying() {
  listenTimer_.stop();
  playingPath_.reset();
}

void AudioPanelState::setMode(const QString& mode) {
  if (busy_ || recording_ || mode_ == mode) return;
  mode_ = mode;
  Q_EMIT redraw();
  if (mode_ == "ai") loadVoices();
}

void AudioPanelState::setScript(const QString& text) {
  script_ = text.left(kScriptLimit);
  setContent("voiceScript", script_);
  if (binding_.owner && binding_.onChanged) binding_.onChanged();
}

void AudioPanelState::toggleRecording() {
  run([this](Done done) {
    if (recording_) stopRecording(std::move(done));
    else startRecording(std::move(done));
  });
}

void AudioPanelState::startRecording(Done done) {
  setContent("voiceScript", script_);
  if (const Scene* scene = part()) targetSeconds_ = scene->seconds();
  if (binding_.owner && binding_.onChanged) binding_.onChanged();
  services_.audio.invokeMethod("stop");
  clearPlaying();
  starting_ = services_.audio.invokeMethod("recordStart");
  whenSettled(starting_, this, [this, done](const Settled<Value>& started) {
    starting_ = {};
    if (!started.ok()) return done(started.failure);
    recording_ = true;
    elapsedSeconds_ = 0;
    recordTimer_.start();
    change();
    done(nullptr);
  });
}

void AudioPanelState::stopRecording(Done done) {
  whenSettled(services_.audio.invokeMapMethod("recordStop"), this,
              [this, done](const Settled<std::optional<Map>>& stopped) {
             if (stopped.ok() && *stopped.value) {
               voice(**stopped.value, "Recorded voice");
               if (services_.message) services_.message(elapsedSeconds_ >= kRecordingLimitSeconds ? kHourReached : kSaved);
             }
             recordTimer_.stop();
             listenTimer_.stop();
             recording_ = false;
             done(stopped.failure);
           });
}

void AudioPanelState::loadVoices() {
  if (loadingVoices_ || closed_) return;
  loadingVoices_ = true;
  voiceError_.reset();
  Q_EMIT redraw();
  auto finish = [this](const Settled<std::optional<List>>& listed) {
    std::exception_ptr failure = listed.failure;
    if (!failure) {
      try {
        applyVoiceList(listed.value->value_or(List{}));
      } catch (...) {
        failure = std::current_exception();
      }
    }
    if (failure) {
      voices_.clear();
      removeContent("voiceId");
      voiceError_ = QString(kLoadFailed);
    }
    loadingVoices_ = false;
    Q_EMIT redraw();
  };
  whenSettled(services_.audio.invokeListMethod("listVoices"), this, [this, finish](const Settled<std::optional<List>>& first) {
    if (!first.ok() || !VantrelAudio::voiceRecords(first.value->value_or(List{})).empty()) return finish(first);
    // Voices can take a moment to appear after an install; ask once more.
    QTimer::singleShot(500, this, [this, finish] {
      whenSettled(services_.audio.invokeListMethod("listVoices"), this, finish);
    });
  });
}

void AudioPanelState::applyVoiceList(const List& list) {
  voices_ = VantrelAudio::voiceRecords(list);
  const StringMap available = availableLanguages();
  if (!available.contains(language_)) language_ = available.empty() ? QString() : available.begin()->first;
  genderFilter_ = "all";
  selectAvailableVoice();
  Q_EMIT redraw();
  if (binding_.owner && binding_.onChanged) binding_.onChanged();
}

void AudioPanelState::selectAvailableVoice() {
  const std::vector<VoiceRecord> filtered = filteredVoices();
  const QString id = content("voiceId");
  const bool kept = std::any_of(filtered.begin(), filtered.end(), [&](const VoiceRecord& v) { return v.id == id; });
  if (!kept) {
    if (filtered.empty()) removeContent("voiceId");
    else setContent("voiceId", filtered.front().id);
  }
  setContent("voiceLanguage", language_);
}

void AudioPanelState::chooseLanguage(const QString& code) {
  if (busy_) return;
  language_ = code;
  genderFilter_ = "all";
  selectAvailableVoice();
  setContent("voiceLanguage", code);
  change();
}

void AudioPanelState::chooseGender(const QString& key) {
  if (busy_) return;
  genderFilter_ = key;
  selectAvailableVoice();
  change();
}

void AudioPanelState::chooseVoice(const QString& id) {
  if (busy_) return;
  setContent("voiceId", id);
  change();
}

void AudioPanelState::generate() {
  run([this](Done done) {
    const QString text = script_.trimmed();
    if (text.isEmpty()) return done(std::make_exception_ptr(PlatformFailure("EMPTY", "Enter the voice script first.")));
    setContent("voiceScript", text);
    setContent("voiceLanguage", language_);
    change();
    const Map request{{"text", text.toStdString()},
                      {"language", language_.toStdString()},
                      {"voiceId", content("voiceId").toStdString()}};
    whenSettled(services_.audio.invokeMapMethod("speakFile", request), this,
                [this, done](const Settled<std::optional<Map>>& spoken) {
                  if (spoken.ok() && *spoken.value) {
                    const QString label = availableLanguages().value(language_, language_);
                    voice(**spoken.value, QString::fromUtf8("AI voice · ") + label);
                  }
                  done(spoken.failure);
                });
  });
}

void AudioPanelState::testVoice() {
  run([this](Done done) {
    const QString text = script_.trimmed();
    if (text.isEmpty())
      return done(std::make_exception_ptr(PlatformFailure("EMPTY", "Enter a short script to test this voice.")));
    const Map request{{"text", firstCodePoints(text, kSampleCodePoints).toStdString()},
                      {"language", language_.toStdString()},
                      {"voiceId", content("voiceId").toStdString()},
                      {"sample", true}};
    whenSettled(services_.audio.invokeMapMethod("speakFile", request), this,
                [this, done](const Settled<std::optional<Map>>& spoken) {
                  if (!spoken.ok() || !*spoken.value) return done(spoken.failure);
                  const Map play{{"path", textOf(**spoken.value, "path").toStdString()}, {"volume", 1.0}};
                  whenSettled(services_.audio.invokeMethod("play", play), this,
                              [done](const Settled<Value>& played) { done(played.failure); });
                });
  });
}

void AudioPanelState::stopSample() { services_.audio.invokeMethod("stop"); }

void AudioPanelState::testVoiceover() {
  const QString path = content("voicePath");
  if (playingPath_ && *playingPath_ == path) {
    run([this](Done done) {
      whenSettled(services_.audio.invokeMethod("stop"), this, [this, done](const Settled<Value>& stopped) {
        clearPlaying();
        done(stopped.failure);
      });
    });
    return;
  }
  listen(path, 1.0);
}

void AudioPanelState::deleteVoiceover() {
  if (busy_ || recording_) return;
  whenSettled(services_.audio.invokeMethod("stop"), this, [this](const Settled<Value>& stopped) {
    if (!stopped.ok()) return error(stopped.failure);
    clearPlaying();
    removeContent("voicePath");
    removeContent("voiceSeconds");
    removeContent("voiceName");
    change();
  });
}

void AudioPanelState::importMusic(bool voiceover) {
  run([this, voiceover](Done done) {
    const std::optional<QString> picked = services_.chooseAudioFile ? services_.chooseAudioFile() : std::nullopt;
    if (!picked || closed_) return done(nullptr);
    const QString name = QFileInfo(*picked).fileName();
    // The copy is the panel's until a part refers to it: when the panel goes first, it is deleted.
    QPointer<AudioPanelState> self(this);
    const VantrelAudio audio = services_.audio;
    whenDone(copyAudio(*picked), qApp, [self, audio, done, name, voiceover](const QString& copy, std::exception_ptr failure) {
      if (failure) return done(failure);
      if (!self || self->closed_) return void(QFile::remove(copy));
      whenDone(audio.invokeMapMethod("metadata", Map{{"path", copy.toStdString()}}), qApp,
               [self, done, name, voiceover, copy](const std::optional<Map>& answer, std::exception_ptr failure) {
                 const double seconds = answer ? numberOf(*answer, "seconds") : 0;
                 if (!failure && !(seconds > 0)) failure = std::make_exception_ptr(Failure("Empty audio"));
                 if (failure || !self || self->closed_) QFile::remove(copy);
                 if (failure) return done(failure);
                 if (!self || self->closed_) return;
                 self->finishImport(copy, name, seconds, voiceover);
                 done(nullptr);
               });
    });
  });
}

void AudioPanelState::finishImport(const QString& copy, const QString& name, double seconds, bool voiceover) {
  if (voiceover) {
    services_.audio.invokeMethod("stop");
    clearPlaying();
    voice(Map{{"path", copy.toStdString()}, {"seconds", seconds}}, QString::fromUtf8("Imported audio · ") + name);
    return;
  }
  setContent("musicPath", copy);
  setContent("musicName", name);
  change();
}

void AudioPanelState::listen(const QString& path, double volume) {
  run([this, path, volume](Done done) {
    const Map request{{"path", path.toStdString()}, {"volume", volume}};
    whenDone(services_.audio.invokeMethod("play", request), this,
             [this, done, path](const Value&, std::exception_ptr failure) {
               if (failure) return done(failure);
               clearPlaying();
               playingPath_ = path;
               Q_EMIT redraw();
               if (path == content("voicePath")) {
                 if (const std::optional<double> seconds = parseFiniteDecimal(content("voiceSeconds"))) {
                   const double ms = std::ceil(*seconds * 1000.0 - 1e-6);
                   listenTimer_.start(static_cast<int>(std::clamp(ms, 0.0, 2147483647.0)));
                 }
               }
               done(nullptr);
             });
  });
}

void AudioPanelState::stopListening() {
  run([this](Done done) {
    whenDone(services_.audio.invokeMethod("stop"), this, [this, done](const Value&, std::exception_ptr failure) {
      clearPlaying();
      done(failure);
    });
  });
}

void AudioPanelState::chooseMusicLevel(const QString& level) {
  if (busy_ || recording_) return;
  setContent("musicLevel", level);
  change();
}

void AudioPanelState::removeMusic() {
  if (busy_ || recording_) return;
  removeContent("musicPath");
  removeContent("musicName");
  change();
}

void AudioPanelState::setMuteOriginal(bool muted) {
  if (busy_ || recording_) return;
  setContent("muteOriginal", muted ? "true" : "false");
  change();
}

void AudioPanelState::chooseFrameAudio(const QString& key) {
  if (busy_ || recording_) return;
  setContent("frameAudio", key);
  setContent("muteOriginal", "false");
  change();
}

void AudioPanelState::chooseVoiceVideoEnd(const QString& key) {
  if (busy_ || recording_) return;
  setContent("voiceVideoEnd", key);
  if (key == "repeat") setContent("muteOriginal", "true");
  change();
}

void AudioPanelState::applicationStateChanged(Qt::ApplicationState state) {
  if (closed_) return;
  if (state == Qt::ApplicationActive && mode_ == "ai" && !busy_) loadVoices();
  // Only hiding or minimising ends a recording: clicking into another window must not.
  if ((state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) && recording_ && !busy_)
    toggleRecording();
}

void AudioPanelState::close() { close(false); }

void AudioPanelState::closeWithEditor() { close(true); }

void AudioPanelState::close(bool storeAtOnce) {
  if (closed_) return;
  closed_ = true;
  recordTimer_.stop();
  listenTimer_.stop();
  const AudioPanelBinding binding = binding_;
  VantrelAudio audio = services_.audio;
  if (recording_ && binding.owner) {
    recording_ = false;
    // The answer outlives this panel: it is stored through the editor's state, or dropped with it.
    auto store = [binding](const std::optional<Map>& answer, std::exception_ptr failure) {
      Scene* scene = !failure && answer && binding.owner && binding.part ? binding.part() : nullptr;
      if (!scene) return;
      scene->content.set("voicePath", textOf(*answer, "path"));
      scene->content.set("voiceSeconds", formatDecimal(numberOf(*answer, "seconds")));
      scene->content.set("voiceName", "Recorded voice");
      if (binding.onChanged) binding.onChanged();
    };
    QFuture<std::optional<Map>> stopped = audio.invokeMapMethod("recordStop");
    if (storeAtOnce && stopped.isFinished()) {
      std::exception_ptr failure;
      std::optional<Map> answer;
      try {
        answer = stopped.result();
      } catch (...) {
        failure = std::current_exception();
      }
      store(answer, failure);
    } else {
      whenDone(stopped, binding.owner.data(), store);
    }
  } else if (recording_) {
    recording_ = false;
    audio.invokeMethod("recordStop");
  } else if (starting_.isValid()) {
    // A recording that starts after the panel went is stopped at once and dropped.
    starting_.then(QtFuture::Launch::Sync, [audio](QFuture<Value> started) {
      try {
        started.result();
        audio.invokeMethod("recordStop");
      } catch (...) {
      }
    });
  }
  if (binding.owner && binding.onBusy)
    QTimer::singleShot(0, binding.owner.data(), [onBusy = binding.onBusy] { onBusy(false); });
  audio.invokeMethod("stop");
}

}  // namespace vantrel
