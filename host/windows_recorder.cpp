/*
 * Records mono 16-bit PCM from the default audio input into a WAV file. start makes the partial
 * file path + ".recording" through a Sink, opens the microphone through the
 * Microphones/MicrophoneInput seam and points it at the Sink; stop halts the input first, then the
 * Sink writes the real header and renames the file into place. Each refusal throws RecorderFailure
 * with a user-facing sentence. Any Sink destroyed before a successful finish removes its partial
 * file, so failed or abandoned recordings leave nothing behind.
 */
#include "host/windows_recorder.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QStringDecoder>
#include <QtEndian>

#include <cstring>

#include <filesystem>
#include <optional>

namespace vantrel::host {
namespace {

constexpr char kAlreadyActive[] = "Recording is already active. Stop it first.";
constexpr char kNoMicrophone[] = "No microphone was found. Connect a microphone and select it in your sound settings.";
constexpr char kInvalidPath[] = "The recording file path is invalid.";
constexpr char kCouldNotOpen[] =
    "Could not open the microphone. Allow microphone access for desktop apps, and check your default input device.";
constexpr char kFormat[] =
    "The microphone could not use the recording format. Select another default input device in your sound settings.";
constexpr char kCouldNotStart[] =
    "Could not start recording. Allow microphone access for desktop apps, and close other apps using the microphone.";
constexpr char kNotActive[] = "No microphone recording is active.";
constexpr char kEmpty[] = "The recording was empty. Record for a little longer and try again.";
constexpr char kCouldNotSave[] = "Could not save the recording. Check free disk space and try again.";

constexpr qint64 kHeaderBytes = 44;

std::optional<QString> pathFromUtf8(const std::string& bytes) {
  // An empty path and an embedded NUL are refused before decoding, so the path cannot be cut short
  // when handed to the file system.
  if (bytes.empty() || bytes.find('\0') != std::string::npos) return std::nullopt;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (decoder.hasError()) return std::nullopt;
  return text;
}

QByteArray wavHeader(quint32 dataBytes) {
  QByteArray h(kHeaderBytes, '\0');
  char* p = h.data();
  auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, p + at); };
  auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, p + at); };
  memcpy(p, "RIFF", 4);
  // The RIFF size counts everything after its first 8 bytes: the 36 remaining header bytes plus
  // the samples, so 32000 data bytes give 32036.
  put32(4, 36 + dataBytes);
  memcpy(p + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);  // PCM
  put16(22, 1);  // mono
  put32(24, WindowsRecorder::kSampleRate);
  put32(28, WindowsRecorder::kBytesPerSecond);
  // Block align 2 and 16 bits per sample: one 16-bit mono sample per frame.
  put16(32, 2);
  put16(34, 16);
  memcpy(p + 36, "data", 4);
  put32(40, dataBytes);
  return h;
}

class QtMicrophoneInput : public MicrophoneInput {
 public:
  explicit QtMicrophoneInput(QAudioDevice device) : device_(std::move(device)) {}

  Start start(QIODevice* sink) override {
    QAudioFormat format;
    format.setSampleRate(WindowsRecorder::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // Checked before building the source, so an unsupported device gives its own failure rather
    // than a generic start error.
    if (!device_.isFormatSupported(format)) return Start::FormatUnsupported;
    source_ = std::make_unique<QAudioSource>(device_, format);
    source_->start(sink);
    if (source_->error() == QAudio::OpenError) return Start::OpenFailed;
    // A source that stopped right after start counts as failed even without an error code.
    if (source_->error() != QAudio::NoError || source_->state() == QAudio::StoppedState) return Start::StartFailed;
    return Start::Running;
  }

  void stop() override {
    if (source_) source_->stop();
  }

 private:
  QAudioDevice device_;
  std::unique_ptr<QAudioSource> source_;
};

class QtMicrophones : public Microphones {
 public:
  bool present() const override { return !QMediaDevices::audioInputs().isEmpty(); }
  // present asks whether any input exists, while open takes only the default one, so a null
  // default yields nullptr and start reports it as unable to open.
  std::unique_ptr<MicrophoneInput> open() override {
    QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) return nullptr;
    return std::make_unique<QtMicrophoneInput>(std::move(device));
  }
};

}  // namespace

std::shared_ptr<Microphones> Microphones::system() { return std::make_shared<QtMicrophones>(); }

// Takes the samples as the microphone delivers them and appends them to the partial file behind
// room for the header; past the hour it keeps accepting and drops them, so the stream stays calm.
class WindowsRecorder::Sink : public QIODevice {
 public:
  explicit Sink(const QString& partialPath) : file_(partialPath) {}
  ~Sink() override { discard(); }

  bool create() {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The 44 zero bytes reserve room for the header, written only once the data length is known.
    if (file_.write(QByteArray(kHeaderBytes, '\0')) != kHeaderBytes) return false;
    // Opens the Sink itself, unbuffered and write-only, so the audio source's writes reach
    // writeData at once.
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }

  bool isSequential() const override { return true; }
  // Clearing the low bit drops a dangling half sample: 1001 bytes count as 1000.
  qint64 dataBytes() const { return bytes_ & ~qint64{1}; }

  // Completes the header and moves the file to `target`.
  bool finish(const QString& target) {
    close();
    const qint64 data = dataBytes();
    // The resize trims the odd byte dataBytes left out, then the header is rewritten at offset 0;
    // any earlier failed write makes the whole save fail.
    const bool written = !failed_ && file_.resize(kHeaderBytes + data) && file_.seek(0) &&
                         file_.write(wavHeader(static_cast<quint32>(data))) == kHeaderBytes && file_.flush();
    file_.close();
    if (!written) return false;
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(file_.fileName()).toStdString(), QFile::encodeName(target).toStdString(),
                            ec);
    if (ec) return false;
    // With the file renamed, later discards no longer remove anything.
    moved_ = true;
    return true;
  }

  void discard() {
    close();
    if (file_.isOpen()) file_.close();
    if (!moved_) file_.remove();
    // Setting moved_ makes a second discard, as from the destructor after a failed finish, do
    // nothing.
    moved_ = true;
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  // bytes_ never passes the cap, so room reaches zero and later samples are dropped; bytes_ still
  // advances after a failed write, and failed_ stops further writing.
  qint64 writeData(const char* data, qint64 length) override {
    const qint64 room = kMaxSeconds * kBytesPerSecond - bytes_;
    const qint64 take = std::min(room, length);
    if (take > 0 && !failed_) {
      if (file_.write(data, take) != take) failed_ = true;
      bytes_ += take;
    }
    // Reporting the full length even when dropping keeps the audio source from treating the sink
    // as broken.
    return length;
  }

 private:
  QFile file_;
  qint64 bytes_ = 0;
  bool failed_ = false;
  bool moved_ = false;
};

WindowsRecorder::WindowsRecorder(std::shared_ptr<Microphones> microphones) : microphones_(std::move(microphones)) {}

WindowsRecorder::~WindowsRecorder() { close(); }

void WindowsRecorder::start(const std::string& utf8Path) {
  if (recording()) throw RecorderFailure(kAlreadyActive);
  if (!microphones_ || !microphones_->present()) throw RecorderFailure(kNoMicrophone);
  const std::optional<QString> path = pathFromUtf8(utf8Path);
  if (!path) throw RecorderFailure(kInvalidPath);
  // Stored before the file exists, so they hold this path even if a later step refuses.
  utf8Path_ = utf8Path;
  path_ = *path;

  // The file is made first: a recording that could never be saved is refused before anyone speaks.
  auto sink = std::make_unique<Sink>(path_ + ".recording");
  // A throw from here on destroys the local Sink, whose discard removes the partial file.
  if (!sink->create()) throw RecorderFailure(kCouldNotSave);
  std::unique_ptr<MicrophoneInput> input = microphones_->open();
  if (!input) throw RecorderFailure(kCouldNotOpen);
  // The source writes into the Sink's address, which moving it into sink_ afterwards leaves
  // unchanged.
  switch (input->start(sink.get())) {
    case MicrophoneInput::Start::Running:
      break;
    case MicrophoneInput::Start::FormatUnsupported:
      throw RecorderFailure(kFormat);
    case MicrophoneInput::Start::OpenFailed:
      throw RecorderFailure(kCouldNotOpen);
    case MicrophoneInput::Start::StartFailed:
      throw RecorderFailure(kCouldNotStart);
  }
  // Only a fully started recording is kept; before this point the members stay empty.
  sink_ = std::move(sink);
  input_ = std::move(input);
}

double WindowsRecorder::stop() {
  if (!recording()) throw RecorderFailure(kNotActive);
  input_->stop();
  // The input goes first so nothing writes into the Sink while it finishes.
  input_.reset();
  std::unique_ptr<Sink> sink = std::move(sink_);
  // Whole samples are bytes / 2, turned into milliseconds and truncated; anything under one
  // millisecond of samples is refused as empty, and the local Sink then deletes its file.
  const qint64 milliseconds = sink->dataBytes() / 2 * 1000 / kSampleRate;
  if (milliseconds == 0) throw RecorderFailure(kEmpty);
  if (!sink->finish(path_)) throw RecorderFailure(kCouldNotSave);
  return static_cast<double>(milliseconds) / 1000.0;
}

void WindowsRecorder::close() {
  // Stopping the input before resetting the Sink keeps it from writing into a destroyed device;
  // the reset also discards an unfinished partial file.
  if (input_) input_->stop();
  input_.reset();
  sink_.reset();
}

}  // namespace vantrel::host
