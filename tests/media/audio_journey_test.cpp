// A person gives a part a synthetic voice and music through the audio panel, then exports it: the
// video's sound is the mix, as long as the picture and not silent.
#include "app/core/process.h"
#include "app/export/windows_export.h"
#include "app/export/windows_media.h"
#include "app/media/audio_panel.h"
#include "app/model/project.h"
#include "app/model/theme_layout.h"
#include "tests/media/audio_test_support.h"
#include "tests/support/parts.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// The durations of the first video and audio streams of a file.
std::pair<double, double> streamSeconds(const QString& path) {
  // ffprobe prints every stream as JSON on standard output, which is captured; the run is limited
  // to 20 seconds.
  ProcessCommand command;
  command.program = "ffprobe";
  command.arguments = {"-v", "error", "-show_streams", "-of", "json", path};
  command.timeLimit = 20s;
  command.output = ProcessCommand::Output::Capture;
  const ProcessResult run = runProcess(command);
  // -1 remains when a stream of that kind is missing or the output is not the expected JSON.
  double video = -1;
  double audio = -1;
  // The parse is asked not to throw. Anything that is not an object holding "streams" leaves both
  // values at -1.
  const auto probe = vantrel::Json::parse(run.output.constBegin(), run.output.constEnd(), nullptr, false);
  if (probe.is_object() && probe.contains("streams"))
    for (const auto& s : probe["streams"]) {
      // ffprobe gives the duration as a string such as "2.000000". A stream without one reads as
      // "-1".
      const double d = QString::fromStdString(s.value("duration", "-1")).toDouble();
      // Only the first stream of each kind is kept; a later video or audio stream is ignored.
      if (s.value("codec_type", "") == "video" && video < 0) video = d;
      if (s.value("codec_type", "") == "audio" && audio < 0) audio = d;
    }
  return {video, audio};
}

// The mean loudness of a file's sound in dB, as ffmpeg's volumedetect measures it.
double meanVolume(const QString& path) {
  ProcessCommand command;
  command.program = "ffmpeg";
  // -vn drops the picture, and the null muxer discards the output. volumedetect writes its report
  // to standard error.
  command.arguments = {"-hide_banner", "-nostdin", "-i", path, "-vn", "-af", "volumedetect", "-f", "null", "-"};
  command.timeLimit = 60s;
  command.errors = ProcessCommand::Errors::Tail;
  // The last 20000 characters of standard error are kept, which is where the volumedetect summary
  // appears.
  command.errorTailLength = 20000;
  const ProcessResult run = runProcess(command);
  const QRegularExpressionMatch m = QRegularExpression("mean_volume: (-?[0-9.]+) dB").match(run.errorTail);
  // -1000 dB stands for no report found, so the loudness check below fails instead of passing
  // silently.
  return m.hasMatch() ? m.captured(1).toDouble() : -1000;
}

TEST(AudioJourney, AGeneratedVoiceAndMusicAtThirtyPercentReachTheExportedVideo) {
  const QString media = test::homeDir() + "/media";
  // A solid 640 × 360 still is saved and used as a 2-second photo clip in the only part.
  QImage still(640, 360, QImage::Format_RGB32);
  still.fill(QColor(0xFF225588));
  QDir().mkpath(media);
  ASSERT_TRUE(still.save(media + "/still.png"));
  Project project(Project::Args{
      .scenes = {test::partWith(test::themeWithSlots(1), {test::photoClip(media + "/still.png", 2)})}});
  Scene& part = project.scenes[0];

  QObject editor;
  const QString music = test::makeTone(media + "/Evening Theme.mp3", 12.0);
  // The panel's file chooser always returns the generated music tone, and its messages are
  // dropped. The binding applies each change directly to the part, so the test reads results from
  // part.content.
  AudioPanel panel(
      {.audio = VantrelAudio({.audioLength = [](const QString& p) { return WindowsMedia::metadata(p).seconds; }}),
       .chooseAudioFile = [&](QWidget*, const FileRequest&) { return QtFuture::makeReadyFuture(QStringList{music}); },
       .message = [](const QString&) {}},
      {.owner = &editor, .part = [&] { return &part; },
       .write = [&](const std::function<void(Scene&)>& change) { change(part); }, .onChanged = [] {}, .onBusy = [](bool) {}});
  test::UiDriver ui(&panel);

  ui.click("AI Voice");
  // The Generate button must be enabled before the script is set and the button clicked.
  ASSERT_TRUE(ui.waitFor([&] { return ui.find<QPushButton>("Generate AI voice")->isEnabled(); }));
  // A Hindi script is set on the panel's work state, as typing would.
  panel.state().work().setScript(QString::fromUtf8("नमस्ते। आज शहर में बड़ी रैली हुई और बाज़ार में तेज़ी रही।"));
  ui.click("Generate AI voice");
  // Generation is complete once the part's content holds voicePath.
  ASSERT_TRUE(ui.waitFor([&] { return part.content.contains("voicePath"); }));
  const double voice = part.content.value("voiceSeconds").toDouble();
  // The photo lasts 2 seconds; the voice must be longer than that.
  ASSERT_GT(voice, 2.0) << "the voice should outlast the photo";

  ui.click("Music");
  ui.click("Choose background music");
  ASSERT_TRUE(ui.waitFor([&] { return part.content.contains("musicPath"); }));
  // The level is stored as the string "30", not as a number.
  ui.click("30%");
  EXPECT_EQ(part.content.value("musicLevel"), "30");
  EXPECT_EQ(part.content.value("musicName"), "Evening Theme.mp3");

  WindowsExport engine;
  // exportProject returns the path of the exported video file.
  const QString exported = engine.exportProject(project, 360, std::nullopt);
  const auto [videoSeconds, audioSeconds] = streamSeconds(exported);
  // The picture's length must match the part's own length within 0.1 seconds.
  EXPECT_NEAR(videoSeconds, part.seconds(), 0.1);
  // The sound must run as long as the picture within 0.1 seconds, neither cut short nor extended.
  EXPECT_NEAR(audioSeconds, videoSeconds, 0.1);
  const double loudness = meanVolume(exported);
  // A mean above -45 dB shows the mix is not silent. The measured value is recorded as a test
  // property.
  EXPECT_GT(loudness, -45.0);
  RecordProperty("meanVolume", std::to_string(loudness));
}

}  // namespace
}  // namespace vantrel
