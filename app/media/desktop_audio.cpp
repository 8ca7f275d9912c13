/*
 * Serves the desktop audio actions. invokeMethod sends each action name to a worker thread, the
 * host's session channel or the shared listening player, and always answers with a future, turning
 * any thrown failure into a failed future. Speech runs the speech program as a child process: it
 * lists the voices first, so only a listed voice id goes onto the command line, then reads the
 * written WAV header for its length. One Shared object, held through a shared_ptr by every copy of
 * the service, owns the listening player and the promise of the play still opening; each play or
 * stop supersedes the one before. The map and list forms chain onto invokeMethod and check the
 * shape of its answer.
 */
#include "app/media/desktop_audio.h"

#include "app/core/channel_arguments.h"
#include "app/core/clock.h"
#include "app/core/host_channel.h"
#include "app/core/paths.h"
#include "app/core/process.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/media/media_sentences.h"
#include "engine/method_channel.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSet>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace vantrel {

using namespace std::chrono_literals;
using Value = VantrelAudio::Value;
using Map = VantrelAudio::Map;
using List = VantrelAudio::List;
using channel::argument;
using channel::requireText;

namespace {

constexpr char kUnsupported[] = "This audio feature is not available on Linux yet.";
constexpr char kSpeechFailed[] = "Speech failed. Install a compatible espeak-ng voice, then refresh.";
// Each speech program run, listing or speaking, is bounded by this limit; a player that has not
// loaded its file within kPlayerLimitMs fails the play with a time-out.
constexpr auto kSpeechLimit = 120s;
constexpr int kPlayerLimitMs = 20000;

using media_sentences::kCannotOpenAudio;
using media_sentences::kCannotReadAudioFile;
using promises::fail;
using promises::Promise;
using promises::settle;

template <typename F>
QFuture<Value> onWorker(F produce) {
  // Every blocking action (lengths, voice lists, speech) goes through here, off the UI thread.
  return promises::onWorker<Value>(*QThreadPool::globalInstance(), std::move(produce));
}

QFuture<Value> ready(Value value = Value()) { return promises::ready<Value>(std::move(value)); }
QFuture<Value> failed(std::exception_ptr failure) { return promises::failed<Value>(std::move(failure)); }

QString optionalText(const Map& arguments, const char* key) {
  const Value* v = argument(arguments, key);
  // An absent or null argument reads as empty text; any other value goes through requireText's
  // checks.
  if (!v || v->isNull()) return {};
  return requireText(arguments, key);
}

// "volume": a number, 1.0 when absent, kept within 0..1.
double volumeOf(const Map& arguments) {
  const Value* v = argument(arguments, "volume");
  double volume = 1.0;
  if (v && !v->isNull()) {
    if (const double* d = v->as<double>()) volume = *d;
    else if (const auto i = v->toInt64()) volume = static_cast<double>(*i);
    else throw Failure("The argument \"volume\" must be a number.");
  }
  // Worked: 1.7 gives 1.0, -0.2 gives 0.0, integer 0 gives 0.0; NaN or infinity falls back to full
  // volume instead of reaching clamp.
  return std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0;
}

bool usableFile(const QString& path) {
  // Only an absolute path to an existing regular file is accepted; relative paths, folders and
  // missing files are refused before Qt Multimedia sees them.
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

// The table's languages by their bare code ("hi" for "hi-IN").
const QSet<QString>& bareTableCodes() {
  // Built once, on first use; only the part before the first dash is kept, lower-cased.
  static const QSet<QString> codes = [] {
    QSet<QString> set;
    for (const auto& [code, label] : voiceLanguageTable()) set.insert(code.section('-', 0, 0).toLower());
    return set;
  }();
  return codes;
}

// espeak-ng names languages by bare codes ("hi") and keeps each language's main voice in a file
// named by it ("gmw/en" is English's, listed as "en-gb"): those voices speak the table's forms.
QString speechLanguage(const QString& code, const QString& file) {
  // Three tries in order: a bare code in the table ("hi" gives "hi-IN"), an "-in" form whose bare
  // part is in the table ("hi-in" gives "hi-IN"), then the voice file's last segment ("gmw/en"
  // gives "en-IN" when "en" is in the table). Otherwise the code stays as the program gave it.
  const QString lower = code.toLower();
  if (bareTableCodes().contains(lower)) return lower + "-IN";
  if (lower.endsWith("-in") && bareTableCodes().contains(lower.section('-', 0, 0)))
    return lower.section('-', 0, 0) + "-IN";
  const QString fileName = file.section('/', -1).toLower();
  if (bareTableCodes().contains(fileName)) return fileName + "-IN";
  return code;
}

struct SpeechVoice {
  QString id;
  QString language;
};

// The voices espeak-ng lists; each is selected by its voice file's name.
std::vector<SpeechVoice> listSpeechVoices(const QString& program) {
  ProcessCommand command;
  command.program = program;
  command.arguments = {"--voices"};
  command.timeLimit = kSpeechLimit;
  // Output is captured for parsing; the time limit keeps a hung program from holding the worker.
  command.output = ProcessCommand::Output::Capture;
  const ProcessResult run = runProcess(command);
  if (run.timedOut) throw TimeoutFailure("Listing the speech voices took too long.");
  if (!run.succeeded()) throw PlatformFailure("WINDOWS_SPEECH", kSpeechFailed);
  // Stateless decoding sets hasError on malformed bytes, so such output is refused rather than
  // parsed with replacement characters.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder(run.output);
  if (decoder.hasError()) throw Failure("The speech voices could not be read.");
  std::vector<SpeechVoice> voices;
  const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
  for (qsizetype i = 1; i < lines.size(); ++i) {  // the first line names the columns
    // simplified() collapses runs of spaces, so columns split cleanly; column 1 is the language
    // code and column 4 the voice file, which becomes the id.
    const QStringList columns = lines[i].simplified().split(' ');
    if (columns.size() < 5) continue;
    voices.push_back({columns[4], speechLanguage(columns[1], columns[4])});
  }
  return voices;
}

Value voiceList(const QString& program) {
  List list;
  // Every listed voice is reported installed and local, the shape voiceRecords accepts.
  for (const SpeechVoice& v : listSpeechVoices(program))
    list.push_back(Map{{"id", v.id.toStdString()},
                       {"language", v.language.toStdString()},
                       {"installed", true},
                       {"network", false}});
  return list;
}

// Speaks `text` with the voice `voiceId` into `path`. The voice must be one the engine lists, so
// nothing from the user can reach the engine as an option; the text goes on standard input.
Value speak(const QString& program, const QString& text, const QString& voiceId, const QString& path) {
  bool known = false;
  // The voices are listed again on each call. simplified() leaves no empty column, so an empty
  // voiceId from optionalText never matches and fails here.
  for (const SpeechVoice& v : listSpeechVoices(program)) known = known || v.id == voiceId;
  if (!known) throw PlatformFailure("WINDOWS_SPEECH", kSpeechFailed);
  ProcessCommand command;
  command.program = program;
  // "-b 1" reads the input as UTF-8, "-w" writes the WAV to `path` and "--stdin" takes the text
  // from the pipe, so the script never appears among the arguments.
  command.arguments = {"-b", "1", "-v", voiceId, "-w", path, "--stdin"};
  command.timeLimit = kSpeechLimit;
  command.input = ProcessCommand::Input::Pipe;
  const ProcessResult run = runProcess(command, text.toUtf8());
  if (run.timedOut) throw TimeoutFailure("Speaking the script took too long.");
  if (!run.succeeded()) throw PlatformFailure("WINDOWS_SPEECH", kSpeechFailed);
  qint64 milliseconds = 0;
  try {
    milliseconds = VantrelAudio::wavMilliseconds(path);
    // A voice without sound would make a part of no length; it fails as an empty file does.
    if (milliseconds <= 0) throw Failure("The audio file is empty.");
  } catch (...) {
    // Any failure reading the header, or a zero length, removes the written file before
    // rethrowing, so no unusable WAV stays in the application folder.
    QFile::remove(path);
    throw;
  }
  // Worked: 2500 ms of audio answers "seconds" 2.5.
  return Map{{"path", path.toStdString()}, {"seconds", static_cast<double>(milliseconds) / 1000.0}};
}

class QtSoundPlayer : public SoundPlayer {
 public:
  QtSoundPlayer() {
    // With no output device no QAudioOutput is attached: files still load and open still answers,
    // but setVolume does nothing.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
      output_ = new QAudioOutput(&player_);
      player_.setAudioOutput(output_);
    }
  }

  void open(const QString& path, int limitMs, Opened done) override {
    if (!usableFile(path)) {
      done(std::make_exception_ptr(Failure(kCannotOpenAudio)));
      return;
    }
    // done_ waits for the first of loaded, invalid, error or time-out; finishOpening lets only
    // that first one through.
    done_ = std::move(done);
    // The handlers and the timer use player_ as context, so they go away with this player when a
    // newer play or stop destroys it. Both loaded and buffered count as ready.
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_, [this](QMediaPlayer::MediaStatus s) {
      if (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia) finishOpening({});
      if (s == QMediaPlayer::InvalidMedia) finishOpening(std::make_exception_ptr(Failure(kCannotOpenAudio)));
    });
    QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                     [this] { finishOpening(std::make_exception_ptr(Failure(kCannotOpenAudio))); });
    QTimer::singleShot(limitMs, &player_, [this] {
      finishOpening(std::make_exception_ptr(TimeoutFailure("Opening the audio took too long.")));
    });
    // The source is set last, so a status change emitted while setting it already finds its
    // handler.
    player_.setSource(QUrl::fromLocalFile(path));
  }

  void setVolume(double volume) override {
    if (output_) output_->setVolume(static_cast<float>(volume));
  }
  void play() override { player_.play(); }

 private:
  void finishOpening(std::exception_ptr failure) {
    if (!done_) return;
    // done_ is emptied before the call, and explicitly, since a moved-from std::function need not
    // be empty; a later signal, even one raised while `done` runs, then returns at once.
    Opened done = std::move(done_);
    done_ = nullptr;
    done(std::move(failure));
  }

  QMediaPlayer player_;
  QAudioOutput* output_ = nullptr;
  Opened done_;
};

}  // namespace

std::unique_ptr<SoundPlayer> SoundPlayer::system() { return std::make_unique<QtSoundPlayer>(); }

// What every copy of the service shares: its services and the listening player. Each "play" and
// "stop" supersedes the plays before it, so a player that finishes opening after a newer action
// came is dropped instead of playing beside the newer one.
struct VantrelAudio::Shared {
  AudioServices services;
  std::unique_ptr<SoundPlayer> player;
  Promise<Value> opening;  // the "play" whose player is still opening
  Latest plays;

  void dispose() {
    // The ticket turns over first, so the outgoing player's callback, if it still comes, fails its
    // current() check.
    plays.supersede();
    // A "play" overtaken while its player opens is answered now, without sound.
    if (Promise<Value> waiting = std::exchange(opening, nullptr)) settle(waiting, [] { return Value(); });
    // Destroying the player stops its sound and drops its pending handlers.
    player.reset();
  }

  QFuture<Value> play(const QString& path, double volume) {
    dispose();
    // Taken after dispose, so this play holds the newest ticket.
    const Latest::Ticket mine = plays.current();
    player = services.players();
    opening = promises::make<Value>();
    // The answer settles once the file has opened and play has started, not when playback ends.
    QFuture<Value> answer = opening->future();
    SoundPlayer* current = player.get();
    current->open(path, kPlayerLimitMs, [this, mine, current, volume](std::exception_ptr failure) {
      // A superseded play returns here and leaves the newer promise in `opening` alone.
      if (!mine.current()) return;
      Promise<Value> promise = std::exchange(opening, nullptr);
      if (failure) return fail(promise, failure);
      // The volume is applied just before play, so a play that fails to open never sets it.
      current->setVolume(volume);
      current->play();
      settle(promise, [] { return Value(); });
    });
    return answer;
  }

  // Asks the host's session channel; the answer's failures keep the host's code.
  QFuture<Value> askHost(const std::string& method, const Value& arguments) {
    // An injected messenger wins over the module's own link; with neither, the call fails at once
    // with the unsupported code.
    engine::Messenger* host = services.host ? services.host : hostchannel::messenger();
    if (!host) return failed(std::make_exception_ptr(PlatformFailure("WINDOWS_UNSUPPORTED", kUnsupported)));
    Promise<Value> promise = promises::make<Value>();
    engine::MethodChannel(*host, "vantrel/session").invokeMethod(method, arguments, [promise](const engine::MethodReply& reply) {
      // Error replies keep the host's code and message as they came; any other reply kind becomes
      // the unsupported failure.
      settle(promise, [&]() -> Value {
        switch (reply.kind) {
          case engine::MethodReply::Kind::Success:
            return reply.value;
          case engine::MethodReply::Kind::Error:
            throw PlatformFailure(QString::fromStdString(reply.errorCode), QString::fromStdString(reply.errorMessage));
          default:
            throw PlatformFailure("WINDOWS_UNSUPPORTED", kUnsupported);
        }
      });
    });
    return promise->future();
  }
};

// Copies of VantrelAudio share this one Shared through shared_ptr copying.
VantrelAudio::VantrelAudio(AudioServices services) : shared_(std::make_shared<Shared>()) {
  shared_->services = std::move(services);
}

QFuture<Value> VantrelAudio::invokeMethod(const QString& action, const Map& arguments) const {
  // Every branch returns a future or throws; the catch turns throws, argument errors from
  // requireText and volumeOf included, into a failed future.
  try {
    Shared& s = *shared_;
    if (action == "metadata") {
      const QString path = requireText(arguments, "path");
      auto length = s.services.audioLength;
      if (!length) throw PlatformFailure("WINDOWS_UNSUPPORTED", kUnsupported);
      // The length function is copied into the worker, so the worker never touches Shared.
      return onWorker([path, length] { return Value(Map{{"path", path.toStdString()}, {"seconds", length(path)}}); });
    }
    if (action == "recordStart") {
      const QString folder = paths::appSupport() + "/recordings";
      if (!QDir().mkpath(folder)) throw Failure("Could not create the recordings folder.");
      // Worked: appSupport()/recordings/recording-<timestamp>.wav, made on this side and handed to
      // the host to record into.
      const QString path = folder + "/recording-" + Clock::timestamp() + ".wav";
      return s.askHost("recordStart", Map{{"path", path.toStdString()}});
    }
    if (action == "recordStop") return s.askHost("recordStop", Value());
    if (action == "stop") {
      // Answers null at once, after any play still opening has been answered.
      s.dispose();
      return ready();
    }
    if (action == "play") return s.play(requireText(arguments, "path"), volumeOf(arguments));
    // The program name is copied at the call, so the worker never reads the services later.
    if (action == "listVoices") return onWorker([program = s.services.speechProgram] { return voiceList(program); });
    if (action == "speakFile") {
      const QString text = requireText(arguments, "text");
      const QString voiceId = optionalText(arguments, "voiceId");
      const QString folder = paths::appSupport();
      if (!QDir().mkpath(folder)) throw Failure("Could not create the application folder.");
      // fromNativeSeparators turns backslashes into '/' so the folder joins with the file name.
      const QString path = QDir::fromNativeSeparators(folder) + "/voice-" + Clock::timestamp() + ".wav";
      return onWorker([program = s.services.speechProgram, text, voiceId, path] { return speak(program, text, voiceId, path); });
    }
    // "voiceSettings" included: this platform has no speech settings page to open.
    throw PlatformFailure("WINDOWS_UNSUPPORTED", kUnsupported);
  } catch (...) {
    return failed(std::current_exception());
  }
}

QFuture<std::optional<Map>> VantrelAudio::invokeMapMethod(const QString& action, const Map& arguments) const {
  Promise<std::optional<Map>> promise = promises::make<std::optional<Map>>();
  // Sync runs the continuation on the thread that finished the source future; a failed source
  // makes result() rethrow inside settle, so its failure carries over.
  invokeMethod(action, arguments).then(QtFuture::Launch::Sync, [promise](QFuture<Value> done) {
    settle(promise, [&]() -> std::optional<Map> {
      const Value v = done.result();
      // Null answers, such as those of play and stop, become an empty optional; any other non-map
      // fails.
      if (v.isNull()) return std::nullopt;
      if (const Map* m = v.as<Map>()) return *m;
      throw Failure("The answer is not a map.");
    });
  });
  return promise->future();
}

QFuture<std::optional<List>> VantrelAudio::invokeListMethod(const QString& action) const {
  Promise<std::optional<List>> promise = promises::make<std::optional<List>>();
  invokeMethod(action).then(QtFuture::Launch::Sync, [promise](QFuture<Value> done) {
    settle(promise, [&]() -> std::optional<List> {
      const Value v = done.result();
      // As with maps: null becomes an empty optional, any other non-list fails.
      if (v.isNull()) return std::nullopt;
      if (const List* l = v.as<List>()) return *l;
      throw Failure("The answer is not a list.");
    });
  });
  return promise->future();
}

std::vector<VoiceRecord> VantrelAudio::voiceRecords(const List& answer) {
  std::vector<VoiceRecord> voices;
  for (const Value& item : answer) {
    const Map* m = item.as<Map>();
    if (!m) continue;
    const Value* installed = m->find(Value("installed"));
    const Value* id = m->find(Value("id"));
    const Value* language = m->find(Value("language"));
    const Value* network = m->find(Value("network"));
    // Non-maps and entries without "installed" exactly true, a text "id" or a text "language" are
    // skipped; "network" counts only when exactly true.
    if (!installed || *installed != Value(true) || !id || !id->as<std::string>() || !language ||
        !language->as<std::string>())
      continue;
    voices.push_back({QString::fromStdString(*id->as<std::string>()),
                      QString::fromStdString(*language->as<std::string>()), true,
                      network && *network == Value(true)});
  }
  return voices;
}

qint64 VantrelAudio::wavMilliseconds(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw Failure(kCannotReadAudioFile);
  const QByteArray head = file.read(12);
  // The 12-byte RIFF header: "RIFF", a size that is not checked, then "WAVE".
  if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") throw Failure(kCannotReadAudioFile);
  quint32 byteRate = 0;
  // Chunks follow one another; the length is the data chunk's bytes at the format's byte rate.
  while (true) {
    const QByteArray chunk = file.read(8);
    if (chunk.size() < 8) throw Failure(kCannotReadAudioFile);
    // Each chunk header is a four-byte id and a little-endian four-byte size; an odd-sized body
    // carries one pad byte, hence the extra read or skip.
    const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
    const QByteArray id = chunk.left(4);
    if (id == "fmt ") {
      const QByteArray format = file.read(size);
      if (format.size() < 16) throw Failure(kCannotReadAudioFile);
      // The byte rate sits 8 bytes into the fmt body; a data chunk met before any fmt chunk finds
      // it 0 and fails.
      byteRate = qFromLittleEndian<quint32>(format.constData() + 8);
      if (size % 2) file.read(1);
    } else if (id == "data") {
      if (byteRate == 0) throw Failure(kCannotReadAudioFile);
      // espeak-ng leaves the size open (0xFFFFFFFF) when it cannot go back; the file's end tells.
      const qint64 available = file.size() - file.pos();
      const qint64 bytes = size == 0xFFFFFFFFu ? available : std::min<qint64>(size, available);
      // Worked: 88200 bytes at byte rate 44100 give 2000 ms; division truncates, so 44099 bytes
      // give 999 ms. The size is capped by the bytes left, so a cut-off file reports what it
      // holds.
      return bytes * 1000 / byteRate;
    } else if (!file.seek(file.pos() + size + (size % 2))) {
      throw Failure(kCannotReadAudioFile);
    }
  }
}

}  // namespace vantrel
