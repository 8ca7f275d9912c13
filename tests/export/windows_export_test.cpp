#include "app/export/windows_export.h"

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/core/paths.h"
#include "app/core/process.h"
#include "app/model/project.h"
#include "tests/export/export_media.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <atomic>
#include <cmath>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <unistd.h>

namespace vantrel {
namespace {

using json = vantrel::Json;
using namespace std::chrono_literals;

QString failureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Failure& e) {
    return e.sentence();
  } catch (const std::exception& e) {
    return QString("other: ") + e.what();
  }
  return "(no failure)";
}

QStringList workingFolders() {
  return QDir(paths::appSupport() + "/exports").entryList({".working-*"}, QDir::Dirs | QDir::Hidden);
}

// Holds the calling thread to the first two of its processors while it lives; the threads and programs
// it starts inherit that, as under a small machine.
class HeldToTwoProcessors {
 public:
  HeldToTwoProcessors() {
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
      if (CPU_ISSET(cpu, &before_)) CPU_SET(cpu, &two), ++taken;
    sched_setaffinity(0, sizeof two, &two);
  }
  ~HeldToTwoProcessors() { sched_setaffinity(0, sizeof before_, &before_); }
  HeldToTwoProcessors(const HeldToTwoProcessors&) = delete;
  HeldToTwoProcessors& operator=(const HeldToTwoProcessors&) = delete;

 private:
  cpu_set_t before_;
};

QByteArray videoDigest(const QString& video) {
  ProcessCommand command;
  command.program = "ffmpeg";
  command.arguments = {"-v", "error", "-i", video, "-map", "0:v", "-f", "md5", "-"};
  command.timeLimit = 60s;
  command.output = ProcessCommand::Output::Capture;
  return runProcess(command).output;
}

class ExportTest : public ::testing::Test {
 protected:
  // The engine's quick limits are for a user's machine; beside a full test run programs start slowly.
  ExportTest() : media(test::homeDir() + "/media") { engine.setQuickStepRoom(20); }

  Scene part(std::vector<Clip> clips, StringMap content = {}) const {
    Scene::Args args;
    args.theme = test::landscapeTheme(1);
    args.clips = std::move(clips);
    args.content = std::move(content);
    return Scene(args);
  }

  // Part one: a photo; part two: a trimmed video, a photo and a voice.
  Project twoParts() const {
    StringMap content;
    content.set("voicePath", media.voice);
    content.set("voiceSeconds", "3");
    Project::Args args;
    args.name = QString::fromUtf8("Evening bulletin \xe2\x80\x94 city");
    args.scenes = {part({test::photoClip(media.photo, 1.0)}),
                   part({test::videoClip(media.video, 1.0, 0.5), test::photoClip(media.photo2, 0.6)}, content)};
    return Project(args);
  }

  test::ExportMedia media;
  WindowsExport engine;
};

TEST_F(ExportTest, TwoPartProjectBecomesOneVerifiedVideoWithSidecar) {
  const Project project = twoParts();
  // The join starts while the parts are encoded, or after the last one where it cannot.
  for (const bool early : {true, false}) {
    SCOPED_TRACE(early ? "join started early" : "join started after the parts");
    engine.setEarlyJoin(early);
    // 1.0 s -> 24 frames; max(1.6 s of media, 3 s of voice) -> 72 frames.
    const QString id = early ? "0123456789abcdef0123456789abcdef" : "fedcba9876543210fedcba9876543210";
    const QString path = engine.exportProject(project, 360, id);

    EXPECT_EQ(path, paths::appSupport() + "/exports/Vantrel-" + id + ".mp4");
    const json info = test::probeFile(path);
    ASSERT_TRUE(info.contains("format")) << info.dump();
    EXPECT_NEAR(std::stod(info["format"]["duration"].get<std::string>()), 4.0, 0.05);
    int videos = 0, audios = 0;
    for (const json& s : info["streams"]) {
      if (s["codec_type"] == "video") {
        ++videos;
        EXPECT_EQ(s["width"], 640);
        EXPECT_EQ(s["height"], 360);
      }
      if (s["codec_type"] == "audio") ++audios;
    }
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(audios, 1);

    EXPECT_EQ(test::readFile(path + ".json").toStdString(),
              "{\"name\":\"Evening bulletin \xe2\x80\x94 city\",\"durationMs\":4000}");
    EXPECT_EQ(engine.progress(), 1.0);
    EXPECT_FALSE(engine.running());
    EXPECT_TRUE(workingFolders().isEmpty());
    EXPECT_TRUE(test::childEncoders().isEmpty());
  }
}

TEST_F(ExportTest, PaintingAheadSendsTheSameFramesAsPaintingOneAtATime) {
  // Two video slots at once and photos that change: every source of frames in play.
  Scene::Args args;
  args.theme = test::landscapeTheme(2);
  args.leftFrame = test::videoClip(media.video, 1.5);
  args.rightFrame = test::videoClip(media.silentVideo, 1.0);
  Project::Args p;
  p.scenes = {Scene(args), part({test::photoClip(media.photo, 0.5), test::photoClip(media.photo2, 0.5)})};
  const Project project(p);

  // One part at a time: parts encoded side by side get their processors spread again when one ends,
  // and an encoder that had not yet met its first frame then sizes its thread pool differently, which
  // changes the encoded bytes (not the frames) whenever the machine's load shifts that moment.
  engine.setConcurrentParts(1);
  const auto exportDigest = [&](int threads) {
    engine.setPaintingThreads(threads);
    return videoDigest(engine.exportProject(project, 360, std::nullopt));
  };
  const QByteArray serial = exportDigest(1);
  const QByteArray parallel = exportDigest(4);
  EXPECT_FALSE(serial.isEmpty());
  EXPECT_EQ(serial, parallel);
}

// On two processors one part paints at a time while the next is made ready: the video is the one
// made part after part, and a part that fails while the next waits for its turn ends the export
// with its own sentence.
TEST_F(ExportTest, OnTwoProcessorsEachPartWaitsItsTurnToPaint) {
  const HeldToTwoProcessors held;
  Project::Args p;
  p.scenes = {part({test::videoClip(media.video, 1.0), test::photoClip(media.photo, 0.5)}),
              part({test::photoClip(media.photo2, 0.5), test::photoClip(media.photo, 0.5)}),
              part({test::videoClip(media.silentVideo, 1.0)})};
  const Project project(p);
  const QByteArray readyAhead = videoDigest(engine.exportProject(project, 360, std::nullopt));
  engine.setConcurrentParts(1);
  engine.setPaintingThreads(1);
  const QByteArray oneAfterAnother = videoDigest(engine.exportProject(project, 360, std::nullopt));
  EXPECT_FALSE(readyAhead.isEmpty());
  EXPECT_EQ(readyAhead, oneAfterAnother);

  engine.setConcurrentParts(0);
  engine.setPaintingThreads(0);
  Project::Args failing;
  failing.scenes = {part({test::videoClip(media.video, 1, 5)}), part({test::photoClip(media.photo, 1.0)}),
                    part({test::photoClip(media.photo2, 1.0)})};
  EXPECT_EQ(failureOf([&] { engine.exportProject(Project(failing), 360, std::nullopt); }).toStdString(),
            "clip.mp4 has no picture after 5.0 seconds.");
  EXPECT_FALSE(engine.running());
  EXPECT_TRUE(workingFolders().isEmpty());
  EXPECT_EQ(test::childEncoders(), QList<qint64>());
}

// An encoder that ends with an error is reported in its own words, whether it stops taking frames
// part-way through the part or after the last one.
TEST_F(ExportTest, AnEncoderThatFailsSaysWhy) {
  const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
  const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
  const QString head = QStandardPaths::findExecutable("head");
  const QString cat = QStandardPaths::findExecutable("cat");
  constexpr int kFrameBytes = 640 * 360 * 4;
  const struct {
    const char* name;
    QString reads;  // what the encoder reads of its frames before it fails
  } cases[] = {
      {"after three frames", QString("%1 -c %2").arg(head).arg(3 * kFrameBytes)},
      {"after the last frame", cat},
  };
  Project::Args args;
  args.scenes = {part({test::photoClip(media.photo, 2.0)})};
  const Project project(args);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the part encoder (the run fed through its input) fails; every other run is the real one.
    const test::DesktopPrograms engineFolder(
        test::homeDir() + "/engine",
        {{"ffmpeg", QString("case \" $* \" in *\" pipe:0 \"*)\n  %1 >/dev/null\n"
                            "  echo '[libx264] write error: No space left on device' >&2\n  exit 1;;\nesac\n"
                            "exec %2 \"$@\"")
                        .arg(c.reads, ffmpeg)},
         {"ffprobe", QString("exec %1 \"$@\"").arg(ffprobe)}});
    EXPECT_EQ(failureOf([&] { engine.exportProject(project, 360, std::nullopt); }).toStdString(),
              "Could not encode video: [libx264] write error: No space left on device\n");
    EXPECT_FALSE(engine.running());
    EXPECT_TRUE(workingFolders().isEmpty());
  }
}

TEST_F(ExportTest, MissingOrUnsafeMediaFailsBeforeAnythingRuns) {
  StringMap badVoice;
  badVoice.set("voicePath", test::homeDir() + "/gone.wav");
  StringMap relativeMusic;
  relativeMusic.set("musicPath", "media/voice.wav");
  Clip badCrop = test::photoClip(media.photo, 1);
  badCrop.crop = Rect{0, 0, 0, 1};
  Clip badTrim = test::videoClip(media.video, 1, -1);

  const struct {
    const char* name;
    Scene scene;
    QString sentence;
  } cases[] = {
      {"missing clip", part({test::photoClip(test::homeDir() + "/nothing.png", 1)}), "Media is missing: nothing.png"},
      {"relative clip", part({test::photoClip("media/photo.png", 1)}), "Media is missing: photo.png"},
      {"folder as clip", part({test::photoClip(test::homeDir(), 1)}), "Media is missing: " + QFileInfo(test::homeDir()).fileName()},
      {"crop", part({badCrop}), "A clip has invalid trim or crop settings. Select it again."},
      {"trim", part({badTrim}), "A clip has invalid trim or crop settings. Select it again."},
      {"voice", part({test::photoClip(media.photo, 1)}, badVoice), "The voice file is missing. Select it again in Audio."},
      {"music", part({test::photoClip(media.photo, 1)}, relativeMusic),
       "The music file is missing. Select it again in Audio."},
  };
  for (const auto& c : cases) {
    Project::Args args;
    args.scenes = {part({test::photoClip(media.photo, 1)}), c.scene};
    EXPECT_EQ(failureOf([&] { engine.exportProject(Project(args), 360, std::nullopt); }).toStdString(),
              c.sentence.toStdString())
        << c.name;
    EXPECT_FALSE(engine.running());
    EXPECT_TRUE(workingFolders().isEmpty()) << c.name;
  }

  Project::Args mixed;
  Scene::Args square;
  square.theme = [] {
    for (int t = 0; t < 144; ++t)
      if (layoutFor(t).aspect == 1.0) return t;
    return 0;
  }();
  square.clips = {test::photoClip(media.photo, 1)};
  mixed.scenes = {part({test::photoClip(media.photo, 1)}), Scene(square)};
  EXPECT_EQ(failureOf([&] { engine.prepare(Project(mixed)); }).toStdString(),
            "Export different video formats separately.");

  for (int height : {0, 240, 1081, 4320})
    EXPECT_EQ(failureOf([&] { engine.exportProject(twoParts(), height, std::nullopt); }).toStdString(),
              "Choose an export quality between 360p and 1080p.")
        << height;
  EXPECT_TRUE(QDir(paths::appSupport() + "/exports").entryList({"*.mp4"}, QDir::Files).isEmpty());
}

// A decoder that ends without a picture and without a word used to fail with "Video decoding stopped: "
// and nothing after it.
TEST_F(ExportTest, AClipWithNoPictureAfterItsStartIsNamed) {
  Clip still = test::videoClip(media.photo, 1, 0.5);  // a still picture taken for a video
  const struct {
    const char* name;
    Clip clip;
    QString sentence;
  } cases[] = {
      {"start beyond the end", test::videoClip(media.video, 1, 5), "clip.mp4 has no picture after 5.0 seconds."},
      {"still picture", still, "photo.png has no picture after 0.5 seconds."},
  };
  for (const auto& c : cases) {
    Project::Args args;
    args.scenes = {part({c.clip})};
    EXPECT_EQ(failureOf([&] { engine.exportProject(Project(args), 360, std::nullopt); }).toStdString(),
              c.sentence.toStdString())
        << c.name;
    EXPECT_TRUE(workingFolders().isEmpty()) << c.name;
  }
}

TEST_F(ExportTest, SoundWithoutAudioIsLeftOutOrFailsByWhoChoseIt) {
  test::writeFile(test::homeDir() + "/notes.txt", "not a sound");
  const auto withSound = [&](const char* key, const QString& path) {
    StringMap content;
    content.set(key, path);
    return content;
  };
  const struct {
    const char* name;
    Scene scene;
    QString sentence;
  } failing[] = {
      {"silent music", part({test::photoClip(media.photo, 1)}, withSound("musicPath", media.silentVideo)),
       "The selected audio file contains no audio."},
      {"unreadable voice", part({test::photoClip(media.photo, 1)}, withSound("voicePath", test::homeDir() + "/notes.txt")),
       "Could not read notes.txt."},
  };
  for (const auto& c : failing) {
    Project::Args args;
    args.scenes = {c.scene};
    EXPECT_EQ(failureOf([&] { engine.exportProject(Project(args), 360, std::nullopt); }).toStdString(),
              c.sentence.toStdString())
        << c.name;
    EXPECT_TRUE(workingFolders().isEmpty()) << c.name;
  }

  // A clip's own sound is optional: a silent clip is left out and the voice still plays.
  StringMap voice = withSound("voicePath", media.voice);
  voice.set("voiceSeconds", "1");
  Project::Args args;
  args.scenes = {part({test::videoClip(media.silentVideo, 1.0)}, voice)};
  const QString path = engine.exportProject(Project(args), 360, std::nullopt);
  const json probed = test::probeFile(path);
  int audioStreams = 0;
  for (const json& stream : probed.value("streams", json::array()))
    if (stream.value("codec_type", "") == "audio") ++audioStreams;
  EXPECT_EQ(audioStreams, 1);
}

TEST_F(ExportTest, CancelDuringEncodingStopsEveryProgramAndCleansUp) {
  Project::Args args;
  args.scenes = {part({test::videoClip(media.video, 2.0), test::photoClip(media.photo, 58)})};
  const Project project(args);
  QString failure;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    failure = failureOf([&] { engine.exportProject(project, 360, std::nullopt); });
    done = true;
  });
  // Wait until frames reach the encoder, then cancel. The pause between looks only spares the processor.
  const QDeadlineTimer deadline(test::kHangLimit);
  while (engine.progress() <= 0.01 && !done && !deadline.hasExpired()) std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(done);
  engine.cancel();
  worker.join();

  EXPECT_EQ(failure.toStdString(), "Export cancelled.");
  EXPECT_LT(engine.progress(), 0.95);
  EXPECT_FALSE(engine.running());
  EXPECT_TRUE(workingFolders().isEmpty());
  EXPECT_EQ(test::childEncoders(), QList<qint64>());
  EXPECT_TRUE(QDir(paths::appSupport() + "/exports").entryList({"*.mp4"}, QDir::Files).isEmpty());

  // The next export starts afresh.
  Project::Args small;
  small.scenes = {part({test::photoClip(media.photo, 0.5)})};
  EXPECT_TRUE(QFile::exists(engine.exportProject(Project(small), 360, std::nullopt)));
}

// Folders left by exports whose process was killed go at the next export; one that another
// process's export holds (its lock on the folder) stays.
TEST_F(ExportTest, TheNextExportRemovesAbandonedWorkingFoldersOnly) {
  const QString exports = paths::appSupport() + "/exports";
  test::writeFile(exports + "/.working-killed/scene-0.mp4", QByteArray(4096, 'v'));
  test::writeFile(exports + "/.working-running/scene-0.mp4", QByteArray(4096, 'v'));
  const int held = ::open(QFile::encodeName(exports + "/.working-running").constData(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  Project::Args small;
  small.scenes = {part({test::photoClip(media.photo, 0.5)})};
  EXPECT_TRUE(QFile::exists(engine.exportProject(Project(small), 360, std::nullopt)));
  EXPECT_EQ(workingFolders(), QStringList{".working-running"});
  EXPECT_TRUE(QFile::exists(exports + "/.working-running/scene-0.mp4"));
  ::close(held);
}

TEST_F(ExportTest, ProgressOnlyRisesAndASecondExportIsRefused) {
  const Project project = twoParts();
  std::atomic<bool> done{false};
  QString second;
  std::vector<double> seen;
  std::thread worker([&] {
    engine.exportProject(project, 360, "NOT-A-VALID-ID");
    done = true;
  });
  while (!engine.running() && !done) std::this_thread::sleep_for(1ms);
  second = failureOf([&] { engine.exportProject(project, 360, std::nullopt); });
  while (!done) {
    seen.push_back(engine.progress());
    std::this_thread::sleep_for(2ms);
  }
  worker.join();
  seen.push_back(engine.progress());

  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 1.0);
  EXPECT_EQ(second.toStdString(), "An export is already running.");
  // An id that is not 32 lower-case hexadecimal digits is replaced by the time.
  const QStringList videos = QDir(paths::appSupport() + "/exports").entryList({"Vantrel-*.mp4"}, QDir::Files);
  ASSERT_EQ(videos.size(), 1);
  EXPECT_TRUE(QRegularExpression("^Vantrel-[0-9]{16}\\.mp4$").match(videos[0]).hasMatch()) << videos[0].toStdString();
}

}  // namespace
}  // namespace vantrel
