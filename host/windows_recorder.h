#pragma once

#include <QFile>
#include <QString>

#include <memory>
#include <stdexcept>
#include <string>

class QIODevice;

namespace vantrel::host {

// A sentence for the user about the microphone; the session channel passes it on as its message.
class RecorderFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One capture stream of the default microphone, delivering 16-bit mono 44.1 kHz samples.
class MicrophoneInput {
 public:
  enum class Start { Running, FormatUnsupported, OpenFailed, StartFailed };
  virtual ~MicrophoneInput() = default;
  // Pushes the samples into `sink` as they arrive, until stop() or destruction.
  virtual Start start(QIODevice* sink) = 0;
  virtual void stop() = 0;
};

// The machine's microphones: the one seam tests replace, since most machines here have none.
class Microphones {
 public:
  virtual ~Microphones() = default;
  virtual bool present() const = 0;
  // None when the default input cannot be opened.
  virtual std::unique_ptr<MicrophoneInput> open() = 0;

  // The system's inputs through Qt Multimedia.
  static std::shared_ptr<Microphones> system();
};

// Records the default microphone into a WAV file (PCM, mono, 44.1 kHz, 16-bit) for a part's
// narration. The samples are streamed to a file beside the target as they come, so a long
// recording never sits in memory, and the file is completed and moved into place on stop.
class WindowsRecorder {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kBytesPerSecond = kSampleRate * 2;
  // A recording keeps at most this much; later samples are dropped.
  static constexpr qint64 kMaxSeconds = 3600;

  explicit WindowsRecorder(std::shared_ptr<Microphones> microphones = Microphones::system());
  ~WindowsRecorder();
  WindowsRecorder(const WindowsRecorder&) = delete;
  WindowsRecorder& operator=(const WindowsRecorder&) = delete;

  // Begins a recording to be saved at `utf8Path`. Throws RecorderFailure.
  void start(const std::string& utf8Path);
  // Ends the recording, saves it and returns its length in seconds. Throws RecorderFailure.
  double stop();
  // Ends a running recording without saving it. Never fails.
  void close();

  bool recording() const { return input_ != nullptr; }
  // The path exactly as start() received it.
  const std::string& path() const { return utf8Path_; }

 private:
  class Sink;

  std::shared_ptr<Microphones> microphones_;
  std::unique_ptr<MicrophoneInput> input_;
  std::unique_ptr<Sink> sink_;
  std::string utf8Path_;
  QString path_;
};

}  // namespace vantrel::host
