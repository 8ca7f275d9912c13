/*
 * Tests the music side of the audio panel: importing music and voiceover copies, showing names,
 * the original-sound and video-end choices, waiting on the file dialog, and settings refused while
 * the state is locked. The fixture stands in for the file dialog with picked and records each
 * request, message and change count. The fake players stand in for listening. Several steps end a
 * panel or state while its work is still under way and then check that no copy or change is left.
 */
#include "tests/media/audio_panel_fixture.h"

#include "app/core/clock.h"
#include "app/core/promises.h"
#include "tests/support/markup_probe.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QThreadPool>

namespace vantrel {
namespace {

class MusicStateTest : public test::AudioPanelFixture {};

// Imported audio is copied into this folder under the documents path.
TEST_F(MusicStateTest, ImportsMusicAndVoiceoverCopies) {
  const QString audioFolder = paths::documents() + "/vantrel/audio";
  picked = test::makeTone(test::homeDir() + "/in/Song.MP3", 2.0);
  AudioPanel panel(services(), binding(0));
  test::UiDriver ui(&panel);
  ui.click("Music");
  {
    // The clock value names the copy, so the expected path is 777 with the source's extension,
    // upper case kept.
    ScopedClockSource clock(777);
    ui.click("Choose background music");
    ASSERT_TRUE(idle(panel.state()));
  }
  // One audio file, asked for over the panel.
  EXPECT_EQ(dialogParent, &panel);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "Choose audio");
  EXPECT_EQ(requests[0].filter, "Audio (*.mp3 *.m4a *.aac *.wav *.ogg *.flac)");
  EXPECT_FALSE(requests[0].multiple);
  EXPECT_EQ(scene().content.value("musicPath"), audioFolder + "/777.MP3");
  EXPECT_EQ(scene().content.value("musicName"), "Song.MP3");
  // A new music import starts at the 20% level, which the Listen play below uses as volume 0.2.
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
  panel.state().music().importAudio(true);
  ASSERT_TRUE(idle(panel.state()));
  EXPECT_TRUE(scene().content.value("voicePath").endsWith(".narration"));
  EXPECT_EQ(scene().content.value("voiceName"), QString::fromUtf8("Imported audio · narration"));
  EXPECT_EQ(scene().content.value("musicName"), "Song.MP3");

  // A file without sound fails, shows the sentence and leaves no copy.
  const int copies = QDir(audioFolder).entryList(QDir::Files).size();
  picked = test::homeDir() + "/in/still.wav";
  test::writeFile(*picked, "not audio at all");
  panel.state().music().importAudio(false);
  ASSERT_TRUE(idle(panel.state()));
  EXPECT_EQ(messages.last(), "Could not open audio. Please try another file.");
  EXPECT_EQ(QDir(audioFolder).entryList(QDir::Files).size(), copies);

  // A panel that goes while the file is copied leaves no copy behind.
  {
    // The state is destroyed at the end of this block while its import is still running.
    auto gone = state();
    picked = test::makeTone(test::homeDir() + "/in/late.wav", 1.0);
    gone->music().importAudio(false);
  }
  // Whatever it had started has ended: its queued answers and a copy on a worker.
  test::deliverPosted(3);
  QThreadPool::globalInstance()->waitForDone();
  test::deliverPosted(3);
  EXPECT_EQ(QDir(audioFolder).entryList(QDir::Files).size(), copies);

  // Removing keeps the level and the file.
  panel.state().music().chooseLevel("30");
  const QString music = scene().content.value("musicPath");
  ui.click("Remove music");
  EXPECT_FALSE(scene().content.contains("musicPath"));
  EXPECT_EQ(scene().content.value("musicLevel"), "30");
  EXPECT_TRUE(QFileInfo::exists(music));
}

TEST_F(MusicStateTest, AMusicNameFromTheProjectShowsLiterallyAndOpensNoFile) {
  test::MarkupProbe probe;
  scene().content.set("musicPath", test::makeTone(test::homeDir() + "/in/a.wav", 1.0));
  // The probe's name carries markup; it must show as plain text and never make the label load
  // anything.
  scene().content.set("musicName", probe.hostile());
  AudioPanel panel(services(), binding(0));
  test::UiDriver ui(&panel);
  ui.click("Music");
  QLabel* name = nullptr;
  for (QLabel* label : panel.findChildren<QLabel*>())
    if (label->isVisible() && label->text().startsWith("<img")) name = label;
  ASSERT_TRUE(name);
  EXPECT_EQ(name->textFormat(), Qt::PlainText);
  // The tooltip shows the same text with its whitespace simplified.
  EXPECT_EQ(test::shownToolTip(name), probe.hostile().simplified());
  EXPECT_FALSE(probe.opened());
}

TEST_F(MusicStateTest, OriginalSoundAndVoiceLongerThanVideo) {
  auto s = state(0);
  // Choosing "repeat" or "freeze" for a voice longer than the video mutes the original sound.
  s->music().chooseVoiceVideoEnd("repeat");
  EXPECT_EQ(scene().content.value("muteOriginal"), "true");
  s->music().chooseVoiceVideoEnd("freeze");
  EXPECT_EQ(scene().content.value("muteOriginal"), "true");
  EXPECT_EQ(scene().content.value("voiceVideoEnd"), "freeze");

  AudioPanel twoFrames(services(), binding(1));
  test::UiDriver ui(&twoFrames);
  scene(1).content.set("muteOriginal", "true");
  scene(1).content.set("frameAudio", "frame2");
  // Content changed directly does not redraw the panel; a level change makes it redraw with the
  // new values.
  twoFrames.state().music().chooseLevel("20");  // any change redraws
  EXPECT_TRUE(ui.find<QPushButton>("Mute both")->isChecked());
  ui.click("Frame 1 only");
  EXPECT_EQ(scene(1).content.value("frameAudio"), "frame1");
  EXPECT_EQ(scene(1).content.value("muteOriginal"), "false");
  // "Mute both" sets frameAudio to "none" and clears muteOriginal, so only one of the two settings
  // carries the mute.
  ui.click("Mute both");
  EXPECT_EQ(scene(1).content.value("frameAudio"), "none");
  EXPECT_EQ(scene(1).content.value("muteOriginal"), "false");
}

// The dialog answers later: nothing is copied or changed before, and a panel gone meanwhile drops
// the answer.
TEST_F(MusicStateTest, TheDialogsAnswerIsAwaitedAndDroppedWithThePanel) {
  // The dialog's answer is held in a promise the test finishes by hand.
  const QString audioFolder = paths::documents() + "/vantrel/audio";
  auto answer = promises::make<QStringList>();
  AudioPanelServices waiting = services();
  waiting.chooseAudioFile = [&](QWidget*, const FileRequest&) { return answer->future(); };
  const QString song = test::makeTone(test::homeDir() + "/in/song.wav", 1.0);
  {
    AudioPanelState s(waiting, binding(0));
    s.music().importAudio(false);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(s.busy());
    // While the dialog is open the state is busy and nothing has been copied, so the audio folder
    // does not exist yet.
    EXPECT_FALSE(QDir(audioFolder).exists());
  }
  // The answer arrives after the state is gone; it must change nothing and copy nothing.
  answer->addResult(QStringList{song});
  answer->finish();
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(scene().content.contains("musicPath"));
  EXPECT_TRUE(QDir(audioFolder).isEmpty());

  // Closed without a choice: the panel is free again and the part unchanged.
  const int before = changes;
  // This state uses the fixture's dialog, which records a request and returns no choice.
  auto s = state();
  s->music().importAudio(true);
  ASSERT_TRUE(idle(*s));
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_EQ(changes, before);
  EXPECT_FALSE(scene().content.contains("voicePath"));
  EXPECT_TRUE(messages.isEmpty());
}

// The part's settings stay as they are while an action runs or a recording is made.
TEST_F(MusicStateTest, SettingsWaitWhileTheStateIsLocked) {
  // Settings are refused while the state is locked by a recording.
  AudioPanelWork work(services(), binding(0));
  ListeningState listening(work);
  MusicState music(work, listening);
  const std::vector<std::pair<const char*, std::function<void()>>> settings{
      {"musicLevel", [&] { music.chooseLevel("50"); }},
      {"muteOriginal", [&] { music.setMuteOriginal(true); }},
      {"frameAudio", [&] { music.chooseFrameAudio("frame2"); }},
      {"voiceVideoEnd", [&] { music.chooseVoiceVideoEnd("repeat"); }}};
  // While recording, none of the four settings is written and no change is counted.
  work.setRecording(true);
  for (const auto& [key, change] : settings) {
    change();
    EXPECT_FALSE(scene().content.contains(key)) << key;
  }
  EXPECT_EQ(changes, 0);
  work.setRecording(false);
  for (const auto& [key, change] : settings) {
    change();
    EXPECT_TRUE(scene().content.contains(key)) << key;
  }
  // Once unlocked, each setting writes its key and counts one change, four in all.
  EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace vantrel
