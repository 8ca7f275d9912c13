#include "app/media/audio_panel.h"

#include "app/core/clock.h"
#include "app/core/paths.h"
#include "app/export/windows_media.h"
#include "app/model/project.h"
#include "app/model/theme_layout.h"
#include "engine/method_channel.h"
#include "tests/media/audio_test_support.h"
#include "tests/render/fake_media_player.h"
#include "tests/support/markup_probe.h"
#include "tests/support/parts.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace vantrel {
namespace {

using Map = VantrelAudio::Map;
using Value = VantrelAudio::Value;

using test::landscapeTheme;
using test::photoClip;

// A fake espeak-ng: lists the voices of `listing`, records each script it is given, and writes a
// prepared WAV file as the spoken voice.
QString fakeSpeechProgram(const QString& folder, const QString& listing) {
  const QString program = folder + "/fake-espeak";
  test::writeFile(folder + "/listing.txt", listing.toUtf8());
  test::makeTone(folder + "/spoken.wav", 1.5);
  test::writeFile(program, QString("#!/bin/sh\n"
                                   "if [ \"$1\" = --voices ]; then echo x >> '%1/lists'; cat '%1/listing.txt'; exit 0; fi\n"
                                   "while [ $# -gt 0 ]; do [ \"$1\" = -w ] && out=\"$2\"; shift; done\n"
                                   "cat > '%1/script.txt'\n"
                                   "cp '%1/spoken.wav' \"$out\"\n")
                               .arg(folder)
                               .toUtf8());
  QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
  return program;
}

const QString kListing = "Pty Language       Age/Gender VoiceName          File                 Other Languages\n"
                         " 5  hi              --/M      Hindi              inc/hi\n"
                         " 5  ta              --/M      Tamil              dra/ta\n"
                         " 2  en-gb           --/M      English            gmw/en               (en 2)\n";
const QString kNoIndianVoices = "Pty Language       Age/Gender VoiceName          File                 Other Languages\n"
                                " 5  fr-fr           --/M      French             roa/fr\n";

// A panel's world: the editor's state (a plain object here) owning a project, the host's end of the
// session channel, fake speakers, and a file dialog and message bar the test reads.
class AudioPanelTest : public ::testing::Test {
 protected:
  AudioPanelTest() : host(link.host(), "vantrel/session") {
    host.setMethodCallHandler([this](const engine::MethodCall& call, const engine::MethodResult& result) {
      hostCalls.push_back(call.method);
      if (call.method == "recordStart") return result.success();
      if (call.method == "recordStop") return result.success(Map{{"path", recording.toStdString()}, {"seconds", 12.5}});
      result.notImplemented();
    });
    speech = fakeSpeechProgram(test::homeDir() + "/speech", kListing);
    project.scenes = {test::partWith(landscapeTheme(1), {photoClip("/p.png", 8)}),
                      Scene(Scene::Args{.theme = landscapeTheme(2)})};
  }

  AudioPanelServices services() {
    return {.audio = VantrelAudio({.host = &link.module(),
                                   .audioLength = [](const QString& p) { return WindowsMedia::metadata(p).seconds; },
                                   .players = players.factory(),
                                   .speechProgram = speech}),
            .chooseAudioFile = [this] { return picked; },
            .message = [this](const QString& m) { messages << m; }};
  }
  AudioPanelBinding binding(int part) {
    return {.owner = owner.get(),
            .part = [this, part]() -> Scene* { return &project.scenes[static_cast<size_t>(part)]; },
            .onChanged = [this] { ++changes; },
            .onBusy = [this](bool b) { busyCalls.push_back(b); }};
  }
  std::unique_ptr<AudioPanelState> state(int part = 0) {
    return std::make_unique<AudioPanelState>(services(), binding(part));
  }
  Scene& scene(int part = 0) { return project.scenes[static_cast<size_t>(part)]; }
  void settle(int ms = 50) { test::waitUntil([] { return false; }, std::chrono::milliseconds(ms)); }
  bool idle(AudioPanelState& s) { return test::waitUntil([&] { return !s.busy(); }); }
  QString scriptSpoken() { return QString::fromUtf8(test::readFile(test::homeDir() + "/speech/script.txt")); }

  engine::MessageLink link;
  engine::MethodChannel host;
  std::vector<std::string> hostCalls;
  QString recording = test::homeDir() + "/recordings/r.wav";
  QString speech;
  test::FakeSoundPlayers players;
  std::optional<QString> picked;
  QStringList messages;
  std::unique_ptr<QObject> owner = std::make_unique<QObject>();
  Project project;
  int changes = 0;
  std::vector<bool> busyCalls;
};

TEST_F(AudioPanelTest, OpensWithTheScriptAndLanguageOfThePart) {
  scene().content.set("headlineMessages", "First news\n\nSecond news");
  scene().content.set("rotateHeadlines", "true");
  struct Case {
    const char* stored;
    const char* language;
  };
  for (const Case& c : {Case{"ta-IN", "ta-IN"}, Case{"", "hi-IN"}, Case{"fr-FR", "hi-IN"}}) {
    scene().content.set("voiceLanguage", c.stored);
    EXPECT_EQ(state()->language(), c.language) << c.stored;
  }
  EXPECT_EQ(state()->script(), scene().headlineMessages().join('\n'));
  scene().content.set("voiceScript", "My own words");
  EXPECT_EQ(state()->script(), "My own words");
  EXPECT_EQ(state()->mode(), "record");
}

TEST_F(AudioPanelTest, RecordsANarrationIntoThePart) {
  ASSERT_DOUBLE_EQ(scene().seconds(), 8);
  AudioPanel panel(services(), binding(0));
  test::UiDriver ui(&panel);
  AudioPanelState& s = panel.state();
  ui.click("Start recording");
  ASSERT_TRUE(test::waitUntil([&] { return s.recording() && !s.busy(); }));
  EXPECT_EQ(s.targetSeconds(), 8);
  EXPECT_TRUE(ui.visibleText().contains("Scene video length: 00:08"));
  EXPECT_TRUE(ui.visibleText().contains("Recorded: 00:00 / 00:08"));
  EXPECT_TRUE(ui.visibleText().contains("Read your script above, then tap Stop & save."));
  EXPECT_FALSE(panel.mayLeave());
  // Locked while recording: the mode and the import; the stop button stays.
  EXPECT_FALSE(ui.find<QPushButton>("AI Voice")->isEnabled());
  EXPECT_FALSE(ui.find<QPushButton>("Import recorded audio")->isEnabled());

  ui.click(QString::fromUtf8("Stop & save · 0s"));
  ASSERT_TRUE(test::waitUntil([&] { return !s.recording() && !s.busy(); }));
  EXPECT_EQ(scene().content.value("voicePath"), recording);
  EXPECT_EQ(scene().content.value("voiceSeconds"), "12.5");
  EXPECT_EQ(scene().content.value("voiceName"), "Recorded voice");
  EXPECT_EQ(messages.last(), "Recording saved and added to this scene. Export video to include your voice.");
  EXPECT_EQ(busyCalls, (std::vector<bool>{true, true, true, false}));
  EXPECT_TRUE(panel.mayLeave());
  EXPECT_TRUE(ui.visibleText().contains("Record again"));
  EXPECT_TRUE(ui.visibleText().contains(QString::fromUtf8("00:13 • Added to this scene")));
}

// The page must stay while the microphone starts and while it records, and says why.
TEST_F(AudioPanelTest, ThePageStaysWhileTheMicrophoneStartsOrRecords) {
  std::optional<engine::MethodResult> starting;
  host.setMethodCallHandler([&](const engine::MethodCall& call, const engine::MethodResult& result) {
    if (call.method == "recordStart") return void(starting = result);
    if (call.method == "recordStop") return result.success(Map{{"path", recording.toStdString()}, {"seconds", 2.0}});
    result.notImplemented();
  });
  AudioPanel panel(services(), binding(0));
  test::UiDriver ui(&panel);
  EXPECT_EQ(panel.leaveRefusal(), "");
  ui.click("Start recording");
  ASSERT_TRUE(starting);
  EXPECT_EQ(panel.leaveRefusal(), "Audio is still being prepared. Please wait, then try again.");
  starting->success();
  ASSERT_TRUE(test::waitUntil([&] { return panel.state().recording() && !panel.state().busy(); }));
  EXPECT_EQ(panel.leaveRefusal(), "Recording in progress. Tap Stop & save before leaving.");
  panel.state().toggleRecording();
  ASSERT_TRUE(idle(panel.state()));
  EXPECT_EQ(panel.leaveRefusal(), "");
  EXPECT_TRUE(panel.mayLeave());
}

TEST_F(AudioPanelTest, ThePartLengthReachedAndAPartWithoutLength) {
  scene().clips = {photoClip("/p.png", 1)};
  AudioPanel panel(services(), binding(0));
  test::UiDriver ui(&panel);
  panel.state().toggleRecording();
  ASSERT_TRUE(test::waitUntil([&] {
    return ui.visibleText().contains("Video length reached. Stop when finished; a longer voiceover extends this scene.");
  }));
  panel.state().toggleRecording();
  ASSERT_TRUE(idle(panel.state()));

  scene(1).content.clear();
  AudioPanel empty(services(), binding(1));
  test::UiDriver ui2(&empty);
  empty.state().toggleRecording();
  ASSERT_TRUE(test::waitUntil([&] { return empty.state().recording(); }));
  settle(1200);
  const auto bars = empty.findChildren<QProgressBar*>();
  EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [](QProgressBar* b) { return b->isVisible() && b->maximum() == 0; }));
  EXPECT_FALSE(ui2.visibleText().contains("Video length reached. Stop when finished; a longer voiceover extends this scene."));
}

TEST_F(AudioPanelTest, ARecordingStopsOnlyWhenTheWindowIsHidden) {
  auto s = state();
  s->toggleRecording();
  ASSERT_TRUE(test::waitUntil([&] { return s->recording() && !s->busy(); }));
  s->applicationStateChanged(Qt::ApplicationInactive);
  settle();
  EXPECT_TRUE(s->recording());
  s->applicationStateChanged(Qt::ApplicationHidden);
  ASSERT_TRUE(test::waitUntil([&] { return !s->recording() && !s->busy(); }));
  EXPECT_EQ(scene().content.value("voicePath"), recording);
}

TEST_F(AudioPanelTest, ARecordingAnswerAfterClosingReachesThePartOnlyThroughTheLivingEditor) {
  // Switching parts while recording: the first part gets the recording.
  auto first = state(0);
  first->toggleRecording();
  ASSERT_TRUE(test::waitUntil([&] { return first->recording() && !first->busy(); }));
  const int before = changes;
  first.reset();
  auto second = state(1);
  ASSERT_TRUE(test::waitUntil([&] { return scene(0).content.contains("voicePath"); }));
  EXPECT_EQ(scene(0).content.value("voiceName"), "Recorded voice");
  EXPECT_FALSE(scene(1).content.contains("voicePath"));
  EXPECT_GT(changes, before);
  settle();
  EXPECT_EQ(busyCalls.back(), false);

  // The editor's state goes first: the recording is stopped and its answer dropped.
  second->toggleRecording();
  ASSERT_TRUE(test::waitUntil([&] { return second->recording() && !second->busy(); }));
  const int calls = static_cast<int>(hostCalls.size());
  owner.reset();
  second.reset();
  settle();
  EXPECT_FALSE(scene(1).content.contains("voicePath"));
  EXPECT_EQ(static_cast<int>(hostCalls.size()), calls + 1);
  EXPECT_EQ(hostCalls.back(), "recordStop");
}

TEST_F(AudioPanelTest, ARecordingOutlivesTheEditorRebuildingItsStep) {
  AudioPanelKeeper keeper;
  auto make = [this] { return new AudioPanel(services(), binding(0)); };
  QPointer<QWidget> first = new QWidget;
  AudioPanel* panel = keeper.panel(owner.get(), &scene(0), first, make);
  panel->state().toggleRecording();
  ASSERT_TRUE(test::waitUntil([&] { return panel->state().recording() && !panel->state().busy(); }));

  // Turning busy rebuilds the step: the old step panel goes later, the new one asks for the same part.
  first->hide();
  first->deleteLater();
  auto* second = new QWidget;
  EXPECT_EQ(keeper.panel(owner.get(), &scene(0), second, make), panel);
  ASSERT_TRUE(test::waitUntil([&] { return first.isNull(); }));
  EXPECT_TRUE(panel->state().recording());

  // Another part asks: the first part's panel closes and its recording is saved into it.
  auto* third = new QWidget;
  AudioPanel* other = keeper.panel(owner.get(), &scene(1), third, [this] { return new AudioPanel(services(), binding(1)); });
  EXPECT_EQ(other->state().part(), &scene(1));
  ASSERT_TRUE(test::waitUntil([&] { return scene(0).content.contains("voicePath"); }));
  delete second;
  delete third;
}

TEST_F(AudioPanelTest, SyntheticVoiceWithTheEnginesVoices) {
  auto s = state();
  s->setMode("ai");
  ASSERT_TRUE(test::waitUntil([&] { return !s->loadingVoices() && !s->voices().empty(); }));
  EXPECT_EQ(s->availableLanguages().keys(), (QStringList{"hi-IN", "en-IN", "ta-IN"}));
  EXPECT_EQ(scene().content.value("voiceId"), "inc/hi");
  EXPECT_EQ(scene().content.value("voiceLanguage"), "hi-IN");

  s->chooseLanguage("ta-IN");
  EXPECT_EQ(scene().content.value("voiceId"), "dra/ta");

  // A blank script is refused and writes nothing.
  s->setScript("   \n ");
  s->generate();
  ASSERT_TRUE(idle(*s));
  EXPECT_EQ(messages.last(), "Enter the voice script first.");
  EXPECT_FALSE(scene().content.contains("voicePath"));

  // A test speaks the first 180 code points only and is not stored.
  const QString longScript = QString::fromUtf8("क्ष").repeated(200);
  s->setScript(longScript);
  s->testVoice();
  ASSERT_TRUE(test::waitUntil([&] { return players.alive() == 1 && players.last().done; }));
  players.openAll();
  ASSERT_TRUE(idle(*s));
  EXPECT_EQ(scriptSpoken(), longScript.left(180));
  EXPECT_FALSE(scene().content.contains("voicePath"));

  s->setScript(QString::fromUtf8("  तमिल समाचार  "));
  s->generate();
  ASSERT_TRUE(idle(*s));
  EXPECT_EQ(scriptSpoken(), QString::fromUtf8("तमिल समाचार"));
  EXPECT_EQ(scene().content.value("voiceScript"), QString::fromUtf8("तमिल समाचार"));
  EXPECT_TRUE(scene().content.value("voicePath").startsWith(paths::appSupport() + "/voice-"));
  EXPECT_EQ(scene().content.value("voiceSeconds"), "1.5");
  EXPECT_EQ(scene().content.value("voiceName"), QString::fromUtf8("AI voice · Tamil · தமிழ்"));
}

TEST_F(AudioPanelTest, NoIndianVoicesAreExplained) {
  speech = fakeSpeechProgram(test::homeDir() + "/speech", kNoIndianVoices);
  scene().content.set("voiceId", "inc/hi");
  AudioPanel panel(services(), binding(0));
  test::UiDriver ui(&panel);
  ui.click("AI Voice");
  ASSERT_TRUE(test::waitUntil([&] { return !panel.state().loadingVoices(); }));
  EXPECT_EQ(test::readFile(test::homeDir() + "/speech/lists"), "x\n");
  EXPECT_FALSE(scene().content.contains("voiceId"));
  EXPECT_EQ(scene().content.value("voiceLanguage"), "");
  const QStringList texts = ui.visibleText();
  EXPECT_TRUE(texts.contains("No compatible Indian-language speech voices found. Install espeak-ng voices, then refresh."));
  EXPECT_FALSE(ui.find<QPushButton>("Listen to voice")->isEnabled());
  EXPECT_FALSE(ui.find<QPushButton>("Generate AI voice")->isEnabled());
  EXPECT_EQ(ui.find<QPushButton>("Speech settings"), nullptr);
}

TEST_F(AudioPanelTest, AListWithoutAnyInstalledVoiceIsAskedForOnceMore) {
  speech = fakeSpeechProgram(test::homeDir() + "/speech", kNoIndianVoices.section('\n', 0, 0) + '\n');
  auto s = state();
  s->setMode("ai");
  ASSERT_TRUE(test::waitUntil([&] { return !s->loadingVoices(); }));
  EXPECT_EQ(test::readFile(test::homeDir() + "/speech/lists"), "x\nx\n");
  EXPECT_TRUE(s->voices().empty());
  EXPECT_FALSE(s->voiceError());
}

TEST_F(AudioPanelTest, ImportsMusicAndVoiceoverCopies) {
  const QString audioFolder = paths::documents() + "/vantrel/audio";
  picked = test::makeTone(test::homeDir() + "/in/Song.MP3", 2.0);
  AudioPanel panel(services(), binding(0));
  test::UiDriver ui(&panel);
  ui.click("Music");
  {
    ScopedClockSource clock(777);
    ui.click("Choose background music");
    ASSERT_TRUE(idle(panel.state()));
  }
  EXPECT_EQ(scene().content.value("musicPath"), audioFolder + "/777.MP3");
  EXPECT_EQ(scene().content.value("musicName"), "Song.MP3");
  EXPECT_TRUE(ui.find<QPushButton>("20%")->isChecked());
  ui.click("Listen");
  ASSERT_TRUE(test::waitUntil([&] { return players.alive() == 1 && players.last().done; }));
  players.last().opened();
  ASSERT_TRUE(idle(panel.state()));
  EXPECT_DOUBLE_EQ(players.last().volume, 0.2);
  EXPECT_TRUE(ui.find<QPushButton>("Stop listening")->isVisible());

  // As the voiceover: the music stays. The extension comes from the file's name, not its folder.
  picked = test::homeDir() + "/in/take.two/narration";
  QDir().mkpath(test::homeDir() + "/in/take.two");
  QFile::copy(test::makeTone(test::homeDir() + "/in/n.wav", 1.0), *picked);
  panel.state().importMusic(true);
  ASSERT_TRUE(idle(panel.state()));
  EXPECT_TRUE(scene().content.value("voicePath").endsWith(".narration"));
  EXPECT_EQ(scene().content.value("voiceName"), QString::fromUtf8("Imported audio · narration"));
  EXPECT_EQ(scene().content.value("musicName"), "Song.MP3");

  // A file without sound fails, shows the sentence and leaves no copy.
  const int copies = QDir(audioFolder).entryList(QDir::Files).size();
  picked = test::homeDir() + "/in/still.wav";
  test::writeFile(*picked, "not audio at all");
  panel.state().importMusic(false);
  ASSERT_TRUE(idle(panel.state()));
  EXPECT_EQ(messages.last(), "Could not open audio. Please try another file.");
  EXPECT_EQ(QDir(audioFolder).entryList(QDir::Files).size(), copies);

  // A panel that goes while the file is copied leaves no copy behind.
  {
    auto gone = state();
    picked = test::makeTone(test::homeDir() + "/in/late.wav", 1.0);
    gone->importMusic(false);
  }
  settle(500);
  EXPECT_EQ(QDir(audioFolder).entryList(QDir::Files).size(), copies);

  // Removing keeps the level and the file.
  panel.state().chooseMusicLevel("30");
  const QString music = scene().content.value("musicPath");
  ui.click("Remove music");
  EXPECT_FALSE(scene().content.contains("musicPath"));
  EXPECT_EQ(scene().content.value("musicLevel"), "30");
  EXPECT_TRUE(QFileInfo::exists(music));
}

TEST_F(AudioPanelTest, AMusicNameFromTheProjectShowsLiterallyAndOpensNoFile) {
  test::MarkupProbe probe;
  scene().content.set("musicPath", test::makeTone(test::homeDir() + "/in/a.wav", 1.0));
  scene().content.set("musicName", probe.hostile());
  AudioPanel panel(services(), binding(0));
  test::UiDriver ui(&panel);
  ui.click("Music");
  QLabel* name = nullptr;
  for (QLabel* label : panel.findChildren<QLabel*>())
    if (label->isVisible() && label->text().startsWith("<img")) name = label;
  ASSERT_TRUE(name);
  EXPECT_EQ(name->textFormat(), Qt::PlainText);
  EXPECT_EQ(test::shownToolTip(name), probe.hostile().simplified());
  EXPECT_FALSE(probe.opened());
}

TEST_F(AudioPanelTest, OriginalSoundAndVoiceLongerThanVideo) {
  auto s = state(0);
  s->chooseVoiceVideoEnd("repeat");
  EXPECT_EQ(scene().content.value("muteOriginal"), "true");
  s->chooseVoiceVideoEnd("freeze");
  EXPECT_EQ(scene().content.value("muteOriginal"), "true");
  EXPECT_EQ(scene().content.value("voiceVideoEnd"), "freeze");

  AudioPanel twoFrames(services(), binding(1));
  test::UiDriver ui(&twoFrames);
  scene(1).content.set("muteOriginal", "true");
  scene(1).content.set("frameAudio", "frame2");
  twoFrames.state().chooseMusicLevel("20");  // any change redraws
  EXPECT_TRUE(ui.find<QPushButton>("Mute both")->isChecked());
  ui.click("Frame 1 only");
  EXPECT_EQ(scene(1).content.value("frameAudio"), "frame1");
  EXPECT_EQ(scene(1).content.value("muteOriginal"), "false");
  ui.click("Mute both");
  EXPECT_EQ(scene(1).content.value("frameAudio"), "none");
  EXPECT_EQ(scene(1).content.value("muteOriginal"), "false");
}

TEST_F(AudioPanelTest, TheVoiceoverCardTestsAndDeletes) {
  const QString voice = test::makeTone(test::homeDir() + "/v.wav", 1.0);
  scene().content.set("voicePath", voice);
  scene().content.set("voiceSeconds", "4.0001");
  scene().content.set("voiceName", "Recorded voice");
  scene().content.set("voiceScript", "kept");
  AudioPanel panel(services(), binding(0));
  test::UiDriver ui(&panel);
  ui.click("Test recording");
  ASSERT_TRUE(test::waitUntil([&] { return players.alive() == 1 && players.last().done; }));
  players.last().opened();
  ASSERT_TRUE(idle(panel.state()));
  EXPECT_EQ(panel.state().playingPath(), voice);
  EXPECT_EQ(panel.state().listenTimerInterval(), 4001);
  ui.click("Stop test");
  ASSERT_TRUE(idle(panel.state()));
  EXPECT_FALSE(panel.state().playingPath());

  ui.click("Delete recording");
  ASSERT_TRUE(test::waitUntil([&] { return !scene().content.contains("voicePath"); }));
  EXPECT_FALSE(scene().content.contains("voiceSeconds"));
  EXPECT_EQ(scene().content.value("voiceScript"), "kept");
  EXPECT_TRUE(QFileInfo::exists(voice));
}

TEST_F(AudioPanelTest, TimeLabelsRoundUp) {
  EXPECT_EQ(AudioPanelState::timeLabel(65.2), "01:06");
  EXPECT_EQ(AudioPanelState::timeLabel(0), "00:00");
  EXPECT_EQ(AudioPanelState::timeLabel(6000), "100:00");
}

TEST(NarrationMediaPreview, ShowsEachFrameOfATwoFramePartWithItsVideoMuted) {
  const Clip left = test::videoClip("/left.mp4", 3, 2);
  Scene scene(Scene::Args{.theme = landscapeTheme(2), .leftFrame = left, .rightFrame = photoClip("/right.png", 3)});
  auto log = std::make_shared<QStringList>();
  std::vector<test::FakeMediaPlayer*> made;
  MediaPlayerFactory players = [&](const QString& path) {
    auto player = std::make_unique<test::FakeMediaPlayer>(path, log);
    player->autoFinish = true;
    player->durationMs = 10000;
    made.push_back(player.get());
    return player;
  };
  NarrationMediaPreview preview(scene, 1.0, players);
  ASSERT_EQ(preview.cellCount(), 2);
  EXPECT_EQ(preview.cellPath(0), "/left.mp4");
  EXPECT_TRUE(preview.cellPlays(0));
  EXPECT_EQ(preview.cellPath(1), "/right.png");
  EXPECT_FALSE(preview.cellPlays(1));
  EXPECT_EQ(preview.height(), 150);
  ASSERT_TRUE(test::waitUntil([&] { return log->contains("play"); }, std::chrono::seconds(5)));
  EXPECT_TRUE(log->contains("volume 0"));
  // A second later the same clip keeps its player.
  preview.setTime(scene, 2.0);
  EXPECT_EQ(made.size(), 1u);
  EXPECT_EQ(log->count("open"), 1);
}

}  // namespace
}  // namespace vantrel
