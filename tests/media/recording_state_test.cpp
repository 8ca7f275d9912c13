/*
 * Tests the recording part of the audio panel against a fake host: starting and stopping, what the
 * panel shows and refuses while recording, the part's length, the one-hour limit, hiding the
 * window, and what happens to a recording when its panel or editor goes. The fixture's host
 * answers recordStart and recordStop, records each call in hostCalls and returns the fixture's
 * recording path. The fixture's time source drives the ticks through advance. Tests that end a
 * state early check where the host's answer lands, since it may arrive after its panel is gone.
 */
#include "tests/media/audio_panel_fixture.h"

#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using test::photoClip;

class RecordingStateTest : public test::AudioPanelFixture {};

TEST_F(RecordingStateTest, RecordsANarrationIntoThePart) {
  // The fixture's part lasts 8 seconds, which becomes the recording's target.
  ASSERT_DOUBLE_EQ(scene().seconds(), 8);
  AudioPanel panel(services(), binding(0));
  test::UiDriver ui(&panel);
  AudioPanelState& s = panel.state();
  ui.click("Start recording");
  ASSERT_TRUE(test::waitUntil([&] { return s.recording() && !s.busy(); }));
  EXPECT_EQ(s.recorder().targetSeconds(), 8);
  EXPECT_TRUE(ui.visibleText().contains("Scene video length: 00:08"));
  EXPECT_TRUE(ui.visibleText().contains("Recorded: 00:00 / 00:08"));
  EXPECT_TRUE(ui.visibleText().contains("Read your script above, then tap Stop & save."));
  // The panel refuses to be left while recording.
  EXPECT_FALSE(panel.mayLeave());
  // Locked while recording: the mode and the import; the stop button stays.
  EXPECT_FALSE(ui.find<QPushButton>("AI Voice")->isEnabled());
  EXPECT_FALSE(ui.find<QPushButton>("Import recorded audio")->isEnabled());

  // The stop button's label shows the seconds recorded so far.
  ui.click(QString::fromUtf8("Stop & save · 0s"));
  ASSERT_TRUE(test::waitUntil([&] { return !s.recording() && !s.busy(); }));
  EXPECT_EQ(scene().content.value("voicePath"), recording);
  // The stored length is the host's 12.5 seconds, shown below as 00:13.
  EXPECT_EQ(scene().content.value("voiceSeconds"), "12.5");
  EXPECT_EQ(scene().content.value("voiceName"), "Recorded voice");
  EXPECT_EQ(messages.last(), "Recording saved and added to this scene. Export video to include your voice.");
  // Busy is reported three times during the start and stop, then cleared once at the end.
  EXPECT_EQ(busyCalls, (std::vector<bool>{true, true, true, false}));
  EXPECT_TRUE(panel.mayLeave());
  EXPECT_TRUE(ui.visibleText().contains("Record again"));
  EXPECT_TRUE(ui.visibleText().contains(QString::fromUtf8("00:13 • Added to this scene")));
}

TEST_F(RecordingStateTest, ThePageStaysWhileTheMicrophoneStartsOrRecords) {
  std::optional<engine::MethodResult> starting;
  // The start is held open by keeping its result, so the test can check the panel while the
  // microphone is still starting.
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
  // While the start is pending, the refusal says audio is being prepared; once recording, it asks
  // for Stop & save.
  EXPECT_EQ(panel.leaveRefusal(), "Audio is still being prepared. Please wait, then try again.");
  starting->success();
  ASSERT_TRUE(test::waitUntil([&] { return panel.state().recording() && !panel.state().busy(); }));
  EXPECT_EQ(panel.leaveRefusal(), "Recording in progress. Tap Stop & save before leaving.");
  panel.state().recorder().toggle();
  ASSERT_TRUE(idle(panel.state()));
  EXPECT_EQ(panel.leaveRefusal(), "");
  EXPECT_TRUE(panel.mayLeave());
}

TEST_F(RecordingStateTest, ThePartLengthReachedAndAPartWithoutLength) {
  // A one-second photo gives the part a length of 1.
  scene().clips = {photoClip("/p.png", 1)};
  AudioPanel panel(services(), binding(0));
  test::UiDriver ui(&panel);
  const QString reached = "Video length reached. Stop when finished; a longer voiceover extends this scene.";
  panel.state().recorder().toggle();
  ASSERT_TRUE(test::waitUntil([&] { return panel.state().recording() && !panel.state().busy(); }));
  EXPECT_FALSE(ui.visibleText().contains(reached));
  EXPECT_TRUE(ui.visibleText().contains("Recorded: 00:00 / 00:01"));
  // One tick reaches the part's length, and only then is the length-reached line shown.
  time.advance(RecordingState::kTick);
  ASSERT_TRUE(test::waitUntil([&] { return ui.visibleText().contains(reached); }));
  EXPECT_TRUE(ui.visibleText().contains("Recorded: 00:01 / 00:01"));
  panel.state().recorder().toggle();
  ASSERT_TRUE(idle(panel.state()));

  // A cleared part has no clips left in its content, so its length is 0.
  scene(1).content.clear();
  AudioPanel empty(services(), binding(1));
  test::UiDriver ui2(&empty);
  empty.state().recorder().toggle();
  ASSERT_TRUE(test::waitUntil([&] { return empty.state().recording(); }));
  time.advance(RecordingState::kTick);
  EXPECT_EQ(empty.state().recorder().elapsedSeconds(), 1);  // past its length of 0
  test::deliverPosted();
  const auto bars = empty.findChildren<QProgressBar*>();
  // A bar with a maximum of 0 is shown, and the length-reached line is not, even though recording
  // runs past the length.
  EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [](QProgressBar* b) { return b->isVisible() && b->maximum() == 0; }));
  EXPECT_FALSE(ui2.visibleText().contains("Video length reached. Stop when finished; a longer voiceover extends this scene."));
}

// The host keeps an hour at most: the recording stops then, and is saved, not lost.
TEST_F(RecordingStateTest, ARecordingStopsAfterAnHourAndIsSaved) {
  auto s = state();
  s->recorder().toggle();
  ASSERT_TRUE(test::waitUntil([&] { return s->recording() && !s->busy(); }));
  // One tick short of the limit, the recording is still running.
  time.advance(RecordingState::kTick * (RecordingState::kLimitSeconds - 1));
  answered();
  EXPECT_TRUE(s->recording());
  EXPECT_EQ(s->recorder().elapsedSeconds(), RecordingState::kLimitSeconds - 1);
  // The last tick stops the recording through the host, saves it into the part and shows the
  // one-hour message.
  time.advance(RecordingState::kTick);
  ASSERT_TRUE(test::waitUntil([&] { return !s->recording() && !s->busy(); }));
  EXPECT_EQ(hostCalls.back(), "recordStop");
  EXPECT_EQ(scene().content.value("voicePath"), recording);
  EXPECT_EQ(messages.last(), "Recordings stop after one hour. Your recording was saved and added to this scene.");
  // The first delay the recorder asks for is one second, the length of a tick.
  EXPECT_EQ(delays.front(), 1000ms);

  // Stopped: no tick is left to count on.
  time.advance(RecordingState::kTick * 5);
  // After the stop no tick is counted, so the elapsed time stays at the limit.
  EXPECT_EQ(s->recorder().elapsedSeconds(), RecordingState::kLimitSeconds);
}

TEST_F(RecordingStateTest, ARecordingStopsOnlyWhenTheWindowIsHidden) {
  auto s = state();
  s->recorder().toggle();
  ASSERT_TRUE(test::waitUntil([&] { return s->recording() && !s->busy(); }));
  // An inactive window keeps recording; only a hidden one stops it and saves the recording.
  s->applicationStateChanged(Qt::ApplicationInactive);
  answered();
  EXPECT_TRUE(s->recording());
  s->applicationStateChanged(Qt::ApplicationHidden);
  ASSERT_TRUE(test::waitUntil([&] { return !s->recording() && !s->busy(); }));
  EXPECT_EQ(scene().content.value("voicePath"), recording);
}

TEST_F(RecordingStateTest, ARecordingAnswerAfterClosingReachesThePartOnlyThroughTheLivingEditor) {
  // Switching parts while recording: the first part gets the recording.
  auto first = state(0);
  first->recorder().toggle();
  ASSERT_TRUE(test::waitUntil([&] { return first->recording() && !first->busy(); }));
  const int before = changes;
  // Dropping the first state while recording stops it, and the answer is still stored into part 0,
  // not into the part opened next.
  first.reset();
  auto second = state(1);
  ASSERT_TRUE(test::waitUntil([&] { return scene(0).content.contains("voicePath"); }));
  EXPECT_EQ(scene(0).content.value("voiceName"), "Recorded voice");
  EXPECT_FALSE(scene(1).content.contains("voicePath"));
  EXPECT_GT(changes, before);
  EXPECT_TRUE(test::waitUntil([&] { return busyCalls.back() == false; }));

  // The editor's state goes first: the recording is stopped and its answer dropped.
  second->recorder().toggle();
  ASSERT_TRUE(test::waitUntil([&] { return second->recording() && !second->busy(); }));
  const int calls = static_cast<int>(hostCalls.size());
  // The editor goes before the state, so the stop is still sent once but its answer reaches no
  // part.
  owner.reset();
  second.reset();
  answered();
  EXPECT_FALSE(scene(1).content.contains("voicePath"));
  EXPECT_EQ(static_cast<int>(hostCalls.size()), calls + 1);
  EXPECT_EQ(hostCalls.back(), "recordStop");
}

TEST_F(RecordingStateTest, ARecordingOutlivesTheEditorRebuildingItsStep) {
  // The keeper hands out one panel per step key, so a rebuilt step receives the same panel while
  // it records.
  AudioPanelKeeper keeper;
  auto make = [this] { return new AudioPanel(services(), binding(0)); };
  QPointer<QWidget> first = new QWidget;
  AudioPanel* panel = keeper.panel(owner.get(), 1, first, make);
  panel->state().recorder().toggle();
  ASSERT_TRUE(test::waitUntil([&] { return panel->state().recording() && !panel->state().busy(); }));

  // Turning busy rebuilds the step: the old step panel goes later, the new one asks for the same part.
  first->hide();
  first->deleteLater();
  auto* second = new QWidget;
  EXPECT_EQ(keeper.panel(owner.get(), 1, second, make), panel);
  ASSERT_TRUE(test::waitUntil([&] { return first.isNull(); }));
  EXPECT_TRUE(panel->state().recording());

  // Another part asks: the first part's panel closes and its recording is saved into it.
  auto* third = new QWidget;
  // Asking with another key closes the first panel, and its recording is saved into part 0.
  AudioPanel* other = keeper.panel(owner.get(), 2, third, [this] { return new AudioPanel(services(), binding(1)); });
  EXPECT_EQ(other->state().part(), &scene(1));
  ASSERT_TRUE(test::waitUntil([&] { return scene(0).content.contains("voicePath"); }));
  delete second;
  delete third;
}


// A microphone that starts only after the panel went is stopped at once, and nothing is stored.
TEST_F(RecordingStateTest, ARecordingThatStartsAfterThePanelWentIsStoppedAndDropped) {
  std::optional<engine::MethodResult> starting;
  // The start is held open again, and every host call is recorded so the test can show which calls
  // were sent.
  host.setMethodCallHandler([&](const engine::MethodCall& call, const engine::MethodResult& result) {
    hostCalls.push_back(call.method);
    if (call.method == "recordStart") return void(starting = result);
    if (call.method == "recordStop") return result.success(Map{{"path", recording.toStdString()}, {"seconds", 2.0}});
    result.notImplemented();
  });
  {
    AudioPanelWork work(services(), binding(0));
    ListeningState listening(work);
    RecordingState recorder(work, listening);
    recorder.toggle();
    ASSERT_TRUE(starting);
    EXPECT_TRUE(work.busy());
    // The work is closed and the recorder closed while the start is still pending.
    work.setClosed();
    recorder.close(false);
  }
  // Closing sends nothing to the host while the start has no answer.
  EXPECT_EQ(hostCalls, (std::vector<std::string>{"recordStart"}));
  // When the start finally succeeds, a stop is sent at once.
  starting->success();
  ASSERT_TRUE(test::waitUntil([&] { return hostCalls.size() == 2; }));
  EXPECT_EQ(hostCalls.back(), "recordStop");
  answered();
  EXPECT_FALSE(scene().content.contains("voicePath"));
  // The one counted change is the script saved when recording was asked for; the recording itself
  // is never stored.
  EXPECT_EQ(changes, 1);  // the script, stored as the recording was asked for
}

}  // namespace
}  // namespace vantrel
