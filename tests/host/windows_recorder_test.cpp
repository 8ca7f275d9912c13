/*
 * Drives WindowsRecorder against a fake microphone and, where the machine allows, against a real
 * PulseAudio server. FakeMicrophones stands in for the device: the recorder opens an input, starts
 * it with a sink, and the test pushes bytes into that sink with `speak`, so a recording's length
 * is whatever was spoken. The fixture shares one FakeMicrophones with the recorder, so a test
 * reconfigures the device by assigning over it in place. Start and stop failures come back as
 * RecorderFailure messages, and each failure must leave the recorder idle with no file in the
 * recordings folder. The last two tests depend on Qt reading the sound server once per process, so
 * they run only when each has a process to itself.
 */
#include "host/session_channel.h"
#include "host/windows_recorder.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

namespace vantrel::host {
namespace {

// A microphone the test speaks into by hand.
class FakeMicrophones : public Microphones {
 public:
  // `present_` and `opens` are public so a case can make the device missing, or present but
  // failing to open, before calling `start`.
  bool present() const override { return present_; }
  // Returning null is how the fake reports a device that cannot be opened.
  std::unique_ptr<MicrophoneInput> open() override {
    if (!opens) return nullptr;
    return std::make_unique<Input>(*this);
  }

  // Delivers `seconds` of samples to the running recording.
  void speak(double seconds) {
    // `sink` is set only while a started input is running, so speaking before `start` or after
    // `stop` fails the test.
    ASSERT_TRUE(sink) << "no recording is running";
    // Writes `seconds * kBytesPerSecond` bytes of a constant value, which is why a stop after
    // speak(0.5) reports exactly 0.5 seconds.
    sink->write(QByteArray(static_cast<qsizetype>(seconds * WindowsRecorder::kBytesPerSecond), '\x11'));
  }

  bool present_ = true;
  bool opens = true;
  // Any value other than Running makes `start` refuse without handing out a sink, standing for the
  // device's format, open or start failures.
  MicrophoneInput::Start startsAs = MicrophoneInput::Start::Running;
  QIODevice* sink = nullptr;

 private:
  class Input : public MicrophoneInput {
   public:
    explicit Input(FakeMicrophones& owner) : owner_(owner) {}
    // Stopping on destruction clears `sink`, so once the recorder lets go of its input, a later
    // `speak` cannot write into a freed device.
    ~Input() override { stop(); }
    Start start(QIODevice* sink) override {
      // Only a running start keeps the sink; a refused one leaves it null, so no samples can
      // arrive.
      if (owner_.startsAs == Start::Running) owner_.sink = sink;
      return owner_.startsAs;
    }
    void stop() override { owner_.sink = nullptr; }

   private:
    FakeMicrophones& owner_;
  };
};

class RecorderTest : public ::testing::Test {
 protected:
  // The recordings folder must exist before a test can check for files left in it; `folder` is
  // declared before `microphones`, so it is set up before this body runs.
  RecorderTest() : microphones(std::make_shared<FakeMicrophones>()), recorder(microphones) {
    QDir().mkpath(folder);
  }

  std::string pathOf(const QString& name) const { return QString(folder + "/" + name).toStdString(); }

  // An empty string means `start` returned without throwing; any other exception type escapes to
  // gtest.
  QString failureOfStart(const std::string& path) {
    try {
      recorder.start(path);
    } catch (const RecorderFailure& e) {
      return QString::fromUtf8(e.what());
    }
    return {};
  }
  QString failureOfStop() {
    try {
      recorder.stop();
    } catch (const RecorderFailure& e) {
      return QString::fromUtf8(e.what());
    }
    return {};
  }

  // Files left in the recordings folder.
  QStringList files() const { return QDir(folder).entryList(QDir::Files); }

  const QString folder = test::homeDir() + "/recordings";
  std::shared_ptr<FakeMicrophones> microphones;
  WindowsRecorder recorder;
};

// What ffprobe says about a WAV file: {codec, channels, rate, duration}.
QJsonObject probeAudio(const QString& path) {
  // An empty object comes back if ffprobe is missing, takes longer than 20 seconds or exits
  // non-zero, so the field checks that follow then fail rather than hang.
  QProcess probe;
  probe.start("ffprobe", {"-v", "error", "-show_streams", "-of", "json", path});
  if (!probe.waitForFinished(20000) || probe.exitCode() != 0) return {};
  // Only the first stream is read; a recorder WAV has one.
  const QJsonObject stream =
      QJsonDocument::fromJson(probe.readAllStandardOutput()).object().value("streams").toArray().first().toObject();
  return stream;
}

// Every case also proves that the recorder recovers: right after the failure, a good start records
// and stops normally.
TEST_F(RecorderTest, StartFailuresLeaveTheRecorderIdleAndReadyForTheNextStart) {
  const QString format =
      "The microphone could not use the recording format. Select another default input device in your sound settings.";
  const QString open =
      "Could not open the microphone. Allow microphone access for desktop apps, and check your default input device.";
  struct Case {
    const char* name;
    std::function<void(FakeMicrophones&)> arrange;
    std::string path;
    QString failure;
  };
  const std::string good = pathOf("a.wav");
  const Case cases[] = {
      {"no input device, whatever the path", [](FakeMicrophones& m) { m.present_ = false; }, "",
       "No microphone was found. Connect a microphone and select it in your sound settings."},
      {"empty path", {}, "", "The recording file path is invalid."},
      {"path with a NUL", {}, std::string("/tmp/a\0b.wav", 12), "The recording file path is invalid."},
      {"path that is not UTF-8", {}, "/tmp/\xff.wav", "The recording file path is invalid."},
      {"folder that does not exist", {}, pathOf("missing/a.wav"),
       "Could not save the recording. Check free disk space and try again."},
      {"device that cannot be opened", [](FakeMicrophones& m) { m.opens = false; }, good, open},
      {"format refused", [](FakeMicrophones& m) { m.startsAs = MicrophoneInput::Start::FormatUnsupported; }, good,
       format},
      {"open refused on start", [](FakeMicrophones& m) { m.startsAs = MicrophoneInput::Start::OpenFailed; }, good,
       open},
      {"start refused", [](FakeMicrophones& m) { m.startsAs = MicrophoneInput::Start::StartFailed; }, good,
       "Could not start recording. Allow microphone access for desktop apps, and close other apps using the "
       "microphone."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *microphones = FakeMicrophones();
    if (c.arrange) c.arrange(*microphones);
    EXPECT_EQ(failureOfStart(c.path), c.failure);
    EXPECT_FALSE(recorder.recording());
    // Even the case of a missing folder must leave no partial file behind.
    EXPECT_TRUE(files().isEmpty()) << files().join(", ").toStdString();

    *microphones = FakeMicrophones();
    recorder.start(good);
    microphones->speak(0.5);
    EXPECT_DOUBLE_EQ(recorder.stop(), 0.5);
    // The saved file is removed so the next case's empty-folder check holds.
    QFile::remove(QString::fromStdString(good));
  }
}

TEST_F(RecorderTest, SavesAMonoPcmWavOfTheSpokenLength) {
  recorder.start(pathOf("first.wav"));
  microphones->speak(1.0);
  // The refused second start leaves the first recording running: the 1 and 2 seconds add up to 3.
  EXPECT_EQ(failureOfStart(pathOf("second.wav")), "Recording is already active. Stop it first.");
  microphones->speak(2.0);
  EXPECT_DOUBLE_EQ(recorder.stop(), 3.0);
  EXPECT_EQ(recorder.path(), pathOf("first.wav"));
  EXPECT_EQ(files(), QStringList{"first.wav"});

  const QJsonObject stream = probeAudio(folder + "/first.wav");
  EXPECT_EQ(stream.value("codec_name").toString(), "pcm_s16le");
  EXPECT_EQ(stream.value("channels").toInt(), 1);
  EXPECT_EQ(stream.value("sample_rate").toString(), "44100");
  EXPECT_EQ(stream.value("duration").toString(), "3.000000");
  // 44 bytes of WAV header followed by the PCM data, exactly 3 * kBytesPerSecond bytes.
  EXPECT_EQ(QFileInfo(folder + "/first.wav").size(), 44 + 3 * WindowsRecorder::kBytesPerSecond);
}

TEST_F(RecorderTest, StopFailuresEndIdleWithoutAFile) {
  EXPECT_EQ(failureOfStop(), "No microphone recording is active.");

  recorder.start(pathOf("empty.wav"));
  // A start followed by no samples makes stop fail as empty instead of saving a file that holds
  // only a header.
  EXPECT_EQ(failureOfStop(), "The recording was empty. Record for a little longer and try again.");
  EXPECT_FALSE(recorder.recording());
  EXPECT_TRUE(files().isEmpty());

  // Closing (the window going away) drops a running recording.
  recorder.start(pathOf("dropped.wav"));
  microphones->speak(1.0);
  recorder.close();
  EXPECT_FALSE(recorder.recording());
  EXPECT_TRUE(files().isEmpty());
}

TEST_F(RecorderTest, KeepsAtMostAnHour) {
  recorder.start(pathOf("long.wav"));
  // 61 minutes are spoken, and the recorder keeps the first 3600 seconds.
  for (int minute = 0; minute < 61; ++minute) microphones->speak(60);
  EXPECT_DOUBLE_EQ(recorder.stop(), 3600.0);
  // The qint64 keeps 3600 times kBytesPerSecond from being computed in int.
  EXPECT_EQ(QFileInfo(folder + "/long.wav").size(), 44 + 3600 * qint64{WindowsRecorder::kBytesPerSecond});
}

// The module's side of the channel, with the recorder behind it.
TEST_F(RecorderTest, SessionChannelAnswersRecordStartAndStop) {
  engine::MessageLink link;
  auto shared = std::make_shared<WindowsRecorder>(microphones);
  auto channel = openSessionChannel(link.host(), {.openBrowser = {}, .recorder = shared});
  // The reply is expected to arrive within invokeMethod; `value()` throws if the channel has not
  // answered by then.
  auto call = [&](const std::string& method, const engine::EncodableValue& arguments) {
    std::optional<engine::MethodReply> reply;
    engine::MethodChannel(link.module(), kSessionChannel)
        .invokeMethod(method, arguments, [&](const engine::MethodReply& r) { reply = r; });
    return reply.value();
  };
  using engine::EncodableMap;
  using Kind = engine::MethodReply::Kind;

  // A null argument, a map without "path", and a path that is not a string all give the same
  // RECORDING_PATH error.
  for (const engine::EncodableValue& missing : {engine::EncodableValue(), engine::EncodableValue(EncodableMap{}),
                                                engine::EncodableValue(EncodableMap{{"path", std::int32_t{3}}})}) {
    const engine::MethodReply reply = call("recordStart", missing);
    EXPECT_EQ(reply.kind, Kind::Error);
    EXPECT_EQ(reply.errorCode, "RECORDING_PATH");
    EXPECT_EQ(reply.errorMessage, "Missing recording path.");
  }
  // A failure from the recorder itself comes back under WINDOWS_SESSION with the recorder's own
  // message.
  engine::MethodReply reply = call("recordStop", {});
  EXPECT_EQ(reply.errorCode, "WINDOWS_SESSION");
  EXPECT_EQ(reply.errorMessage, "No microphone recording is active.");

  const std::string path = pathOf("channel.wav");
  EXPECT_EQ(call("recordStart", EncodableMap{{"path", path}}).kind, Kind::Success);
  reply = call("recordStart", EncodableMap{{"path", path}});
  EXPECT_EQ(reply.errorCode, "WINDOWS_SESSION");
  EXPECT_EQ(reply.errorMessage, "Recording is already active. Stop it first.");
  microphones->speak(2.5);
  reply = call("recordStop", {});
  ASSERT_EQ(reply.kind, Kind::Success);
  // The success reply carries both the path and the seconds spoken.
  EXPECT_EQ(reply.value, engine::EncodableValue(EncodableMap{{"path", path}, {"seconds", 2.5}}));
}

// Qt asks the sound server for its devices once per process; each test runs in a process of its
// own, so each can choose its server.
TEST(SystemRecorder, WithoutAnySoundDeviceSaysNoMicrophoneWasFound) {
  // Returns silently outside its own process, since a sound server chosen here would not take
  // effect there.
  if (!test::inProcessOfItsOwn()) return;
  // A sound server that is not there: the machine has no input device at all.
  qputenv("PULSE_SERVER", "unix:/nonexistent/vantrel-test-socket");
  WindowsRecorder recorder;
  try {
    recorder.start(QString(test::homeDir() + "/x.wav").toStdString());
    FAIL() << "started without a microphone";
  } catch (const RecorderFailure& e) {
    EXPECT_STREQ(e.what(), "No microphone was found. Connect a microphone and select it in your sound settings.");
  }
}

// A sound server of the test's own with a silent microphone, so the real capture path runs.
class NullSourceServer {
 public:
  // Every early return leaves `running_` false, which the test that uses this turns into a skip.
  NullSourceServer() {
    const QString program = QStandardPaths::findExecutable("pulseaudio");
    if (program.isEmpty()) return;
    const QString dir = test::homeDir() + "/pulse";
    QDir().mkpath(dir);
    socket_ = dir + "/native";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_RUNTIME_PATH", dir);
    env.insert("PULSE_STATE_PATH", dir + "/state");
    server_.setProcessEnvironment(env);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the foreground with no idle exit, shared memory or authentication, and offers a null
    // source named "microphone" on a unix socket in the test's home.
    server_.start(program, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--system=no",
                            "--disable-shm=yes", "-L", "module-null-source source_name=microphone",
                            "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket_});
    if (!server_.waitForStarted(5000)) return;
    // Stops waiting when the socket appears or the server dies, whichever comes first.
    test::waitUntil([&] { return QFileInfo::exists(socket_) || server_.state() != QProcess::Running; });
    running_ = QFileInfo::exists(socket_) && server_.state() == QProcess::Running;
  }
  // Killing the server on destruction keeps a running server from outliving the test.
  ~NullSourceServer() {
    server_.kill();
    server_.waitForFinished(5000);
  }
  bool running() const { return running_; }
  QString address() const { return "unix:" + socket_; }

 private:
  QProcess server_;
  QString socket_;
  bool running_ = false;
};

TEST(SystemRecorder, RecordsThroughTheRealAudioSource) {
  if (!test::inProcessOfItsOwn()) return;
  NullSourceServer server;
  if (!server.running()) GTEST_SKIP() << "no PulseAudio server could be started here";
  qputenv("PULSE_SERVER", server.address().toUtf8());
  const QString path = test::homeDir() + "/narration.wav";
  WindowsRecorder recorder;
  recorder.start(path.toStdString());
  // The samples stream into a file beside the target as they come: a second of them, however long
  // the server takes to send it.
  const QString streamed = path + ".recording";
  // Waits for more than a second of bytes in the streamed ".recording" file, so at least that much
  // was captured before stopping.
  ASSERT_TRUE(test::waitUntil([&] { return QFileInfo(streamed).size() > WindowsRecorder::kBytesPerSecond; }));
  const double seconds = recorder.stop();
  // The server's clock, not the test's, decides how much arrived; only its order of size is certain.
  EXPECT_GT(seconds, 0.5);
  EXPECT_LT(seconds, 3.0);
  const QJsonObject stream = probeAudio(path);
  EXPECT_EQ(stream.value("channels").toInt(), 1);
  EXPECT_EQ(stream.value("sample_rate").toString(), "44100");
  // The file's duration has to agree with the seconds `stop` reported to within a millisecond.
  EXPECT_NEAR(stream.value("duration").toString().toDouble(), seconds, 0.001);
}

}  // namespace
}  // namespace vantrel::host
