/*
 * Carries the audio panel's edits to music, original sound and voiceover into the work. The
 * setters return early when the work is locked, otherwise write content keys and call change.
 * Importing runs as one work_.run task: it picks a file, copies it off the UI thread to a
 * time-named path under the audio folder, and reads its length through the audio service. Only
 * then does it store the copy as the music or the voice. A PendingCopy shared by the callbacks
 * deletes the copy unless finishImport kept it, including when the panel closes midway.
 */
#include "app/media/music_state.h"

#include "app/core/clock.h"
#include "app/core/paths.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/media/media_sentences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

namespace vantrel {

using Map = VantrelAudio::Map;

namespace {

using media_sentences::kCannotOpenAudio;

// A copy of a picked file that belongs to the panel until a part refers to it: it is deleted
// unless kept, once the last answer that could have kept it is gone (the panel went first).
class PendingCopy {
 public:
  explicit PendingCopy(QString path) : path_(std::move(path)) {}
  PendingCopy(const PendingCopy&) = delete;
  PendingCopy& operator=(const PendingCopy&) = delete;
  ~PendingCopy() {
    // The destructor runs when the last callback holding the shared pointer is gone, so an
    // abandoned import leaves no file behind.
    if (!kept_) QFile::remove(path_);
  }
  const QString& path() const { return path_; }
  // Must be called before the path is stored, or the destructor would delete a file the part
  // refers to.
  const QString& keep() {
    kept_ = true;
    return path_;
  }

 private:
  QString path_;
  bool kept_ = false;
};

// Where a picked audio file is copied: "<time>.<extension as written>" in the audio folder. The
// extension comes from the file's name only, never from a folder above it.
QString copyPath(const QString& source) {
  const QString name = QFileInfo(source).fileName();
  const qsizetype dot = name.lastIndexOf('.');
  // A name without a dot becomes its own extension, so "song" copies to "<time>.song". For
  // "a.b.mp3" only "mp3" is kept.
  const QString extension = dot < 0 ? name : name.mid(dot + 1);
  return paths::documents() + "/vantrel/audio/" + Clock::timestamp() + '.' + extension;
}

// Copies `source` to `copy` off the UI thread.
QFuture<QString> copyAudio(const QString& source, const QString& copy) {
  // Each failure throws the same "cannot open audio" Failure. A failed copy removes whatever it
  // left at the target.
  return promises::onWorker<QString>(*QThreadPool::globalInstance(), [source, copy] {
    if (!QFileInfo(source).isFile()) throw Failure(kCannotOpenAudio);
    if (!QDir().mkpath(QFileInfo(copy).path())) throw Failure(kCannotOpenAudio);
    if (!QFile::copy(source, copy)) {
      QFile::remove(copy);
      throw Failure(kCannotOpenAudio);
    }
    return copy;
  });
}

}  // namespace

MusicState::MusicState(AudioPanelWork& work, ListeningState& listening, QObject* parent)
    : QObject(parent), work_(work), listening_(listening) {}

void MusicState::importAudio(bool voiceover) {
  work_.run([this, voiceover](AudioPanelWork::Done done) {
    const FileChooser& choose = work_.services().chooseAudioFile;
    // With no chooser, the task ends without an error.
    if (!choose) return done(nullptr);
    // The panel that shows this state parents the dialog.
    const FileRequest request{.title = QStringLiteral("Choose audio"),
                              .filter = QStringLiteral("Audio (*.mp3 *.m4a *.aac *.wav *.ogg *.flac)"),
                              .start = paths::documents()};
    whenSettled(firstFile(choose(nullptr, request)), this, [this, voiceover, done](const Settled<QString>& picked) {
      if (!picked.ok()) return done(picked.failure);
      // An empty pick means the dialog was dismissed. A closed panel also ends the task quietly.
      if (picked.value->isEmpty() || work_.closed()) return done(nullptr);
      import(*picked.value, voiceover, done);
    });
  });
}

void MusicState::import(const QString& source, bool voiceover, AudioPanelWork::Done done) {
  const QString name = QFileInfo(source).fileName();
  // The copy is shared by both callbacks so it lives until the last of them is done.
  auto copy = std::make_shared<PendingCopy>(copyPath(source));
  whenSettled(copyAudio(source, copy->path()), this, [this, copy, name, voiceover, done](const Settled<QString>& copied) {
    if (!copied.ok()) return done(copied.failure);
    // When the panel has closed, done is not called and the copy is deleted along with the
    // callbacks.
    if (work_.closed()) return;
    whenSettled(work_.audio().metadata(copy->path()), this,
                [this, copy, name, voiceover, done](const Settled<std::optional<Map>>& answer) {
                  // A failed or empty answer counts as zero seconds.
                  const double seconds = answer.ok() && *answer.value ? answerNumber(**answer.value, "seconds") : 0;
                  std::exception_ptr failure = answer.failure;
                  // !(seconds > 0) also rejects NaN, so only a positive length is stored.
                  if (!failure && !(seconds > 0)) failure = std::make_exception_ptr(Failure("Empty audio"));
                  if (failure) {
                    QFile::remove(copy->path());
                    return done(failure);
                  }
                  if (work_.closed()) return;
                  // keep() runs before finishImport so the destructor leaves the stored file
                  // alone.
                  finishImport(copy->keep(), name, seconds, voiceover);
                  done(nullptr);
                });
  });
}

void MusicState::finishImport(const QString& copy, const QString& name, double seconds, bool voiceover) {
  if (voiceover) {
    // Playback stops and is cleared first, so nothing keeps playing the voice that is being
    // replaced.
    work_.audio().stop();
    listening_.clearPlaying();
    work_.storeVoice(Map{{"path", copy.toStdString()}, {"seconds", seconds}}, QString::fromUtf8("Imported audio · ") + name);
    return;
  }
  work_.setContent("musicPath", copy);
  work_.setContent("musicName", name);
  work_.change();
}

void MusicState::chooseLevel(const QString& level) {
  if (work_.locked()) return;
  work_.setContent("musicLevel", level);
  work_.change();
}

void MusicState::remove() {
  if (work_.locked()) return;
  work_.removeContent("musicPath");
  work_.removeContent("musicName");
  work_.change();
}

void MusicState::setMuteOriginal(bool muted) {
  if (work_.locked()) return;
  work_.setContent("muteOriginal", muted ? "true" : "false");
  work_.change();
}

void MusicState::chooseFrameAudio(const QString& key) {
  if (work_.locked()) return;
  work_.setContent("frameAudio", key);
  // Choosing a frame source unmutes, so a "none" chip cleared this way turns the mute off again.
  work_.setContent("muteOriginal", "false");
  work_.change();
}

void MusicState::chooseVoiceVideoEnd(const QString& key) {
  if (work_.locked()) return;
  work_.setContent("voiceVideoEnd", key);
  // "repeat" forces the original sound off, as the repeat note in the recording section says;
  // "freeze" leaves the mute as it was.
  if (key == "repeat") work_.setContent("muteOriginal", "true");
  work_.change();
}

}  // namespace vantrel
