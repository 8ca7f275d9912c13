/*
 * Tests the export rules, the functions that pick what to export and turn progress and failures
 * into text, and ExportPageState, first over a scripted client and a manual clock that fix when
 * polls, time limits and answers happen, then over the real bridge and engine with real files.
 * ScriptedClient keeps every unanswered promise, so the test alone decides when and how each
 * export, progress poll and cancel ends. The ScriptedExport fixture signs the user in and confirms
 * the notice, so start goes straight to exporting.
 */
#include "app/export/export_state.h"

#include "app/core/paths.h"
#include "app/core/promises.h"
#include "app/export/export_bridge.h"
#include "app/export/export_client.h"
#include "app/export/windows_export.h"
#include "app/model/theme_layout.h"
#include "tests/export/export_media.h"
#include "tests/export/page_fixture.h"
#include "tests/support/manual_clock.h"
#include "tests/support/parts.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QRegularExpression>

#include <memory>

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

// The first theme with aspect exactly 1.0 and at least one media slot, or -1 if none.
int squareTheme() {
  for (int t = 0; t < 144; ++t)
    if (layoutFor(t).aspect == 1.0 && !layoutFor(t).media.empty()) return t;
  return -1;
}

// A fixed name and favorites {3}, so tests can see what exportProject keeps and drops.
Project project(std::vector<Scene> scenes, int active = 0) {
  Project::Args args;
  args.name = "Evening bulletin";
  args.scenes = std::move(scenes);
  args.activeScene = active;
  args.favorites = {3};
  return Project(args);
}

TEST(ExportRules, SettingsFollowThePartsShapes) {
  const int wide = test::landscapeTheme(1);
  const Project one = project({test::partWith(wide, {test::photoClip("/p.png", 4.2)})});
  EXPECT_FALSE(exportrules::mixedFormats(one));
  // 4.2 s of clips is summarised as "5 seconds", rounded up, while the size estimate uses 4.2 s.
  EXPECT_EQ(exportrules::summary(one, 720), "1 scene · 5 seconds · 720p");
  EXPECT_EQ(exportrules::frameLine(one, 360), "640 × 360 · 24 fps · About " +
                                                  QString::number(ExportQuality{360}.estimatedMB(4.2), 'f', 1) +
                                                  " MB");

  const Project mixed =
      project({test::partWith(wide, {test::photoClip("/p.png", 3)}), test::partWith(squareTheme(), {test::photoClip("/q.png", 2)})}, 1);
  ASSERT_TRUE(exportrules::mixedFormats(mixed));
  // With true only the active scene (index 1) is kept, under the same name, as scene 0 with no
  // favorites and the square scene's canvas aspect; with false the project comes back equal to the
  // input.
  const Project alone = exportrules::exportProject(mixed, true);
  ASSERT_EQ(alone.scenes.size(), 1u);
  EXPECT_EQ(alone.scenes[0], mixed.scenes[1]);
  EXPECT_EQ(alone.name, "Evening bulletin");  // listed under the project's name, not the default
  EXPECT_EQ(alone.activeScene, 0);
  EXPECT_TRUE(alone.favorites.isEmpty());
  EXPECT_EQ(alone.canvasAspect, 1.0);
  EXPECT_EQ(exportrules::summary(alone, 1080), "1 scene · 2 seconds · 1080p");
  EXPECT_EQ(exportrules::exportProject(mixed, false), mixed);
}

TEST(ExportRules, ExportIdsAreFreshRandomHex) {
  const QString a = exportrules::newExportId();
  const QString b = exportrules::newExportId();
  // 32 lowercase hex characters, and two calls give different ids.
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(a, b);
}

TEST(ExportRules, ProgressNeverGoesBackAndStaysBelowOne) {
  const struct {
    double shown;
    std::optional<double> answer;
    double next;
  } cases[] = {
      {0, 0.25, 0.25}, {0.5, 0.3, 0.5},  {0.5, std::nullopt, 0.5}, {0.2, 1.0, 0.99},
      {0.99, 1.0, 0.99}, {0.4, std::nan(""), 0.4}, {0, -1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(exportrules::nextProgress(c.shown, c.answer), c.next) << c.shown;

  // slow is measured from the time progress last grew: 20000 ms after it counts as slow, 19999 ms
  // does not, and no growth time is never slow.
  EXPECT_FALSE(exportrules::slow(std::nullopt, 100000));
  EXPECT_FALSE(exportrules::slow(1000, 1000 + 19999));
  EXPECT_TRUE(exportrules::slow(1000, 1000 + 20000));
}

TEST(ExportRules, WaitingViewTexts) {
  // 0.29 gives 29, values at or near one are held at 99 and negatives give 0.
  EXPECT_EQ(exportrules::percent(0.29), 29);
  EXPECT_EQ(exportrules::percent(1.0), 99);
  EXPECT_EQ(exportrules::percent(0.999), 99);
  EXPECT_EQ(exportrules::percent(-0.5), 0);

  const struct {
    double progress;
    bool cancelling;
    const char* title;
  } titles[] = {
      {0, false, "Preparing your video"},  {0.01, false, "Creating your video"}, {0.8, false, "Mixing audio"},
      {0.98, false, "Finishing your video"}, {0.5, true, "Cancelling export…"},
  };
  // The title goes by progress (0 preparing, 0.01 creating, 0.8 mixing audio, 0.98 finishing)
  // unless cancelling, which overrides it.
  for (const auto& t : titles) EXPECT_EQ(exportrules::waitingTitle(t.progress, t.cancelling), t.title);
  EXPECT_EQ(exportrules::waitingNote(true, true), "Please wait while the unfinished export is removed.");
  EXPECT_EQ(exportrules::waitingNote(false, true),
            "Still processing. Complex clips can take longer. You can cancel below.");
  EXPECT_EQ(exportrules::waitingNote(false, false),
            "Keep the app open. If interrupted, your saved project stays safe and you can retry.");

  // Minutes and seconds, cut down to whole seconds: 65999 ms shows 01:05, and minutes grow past
  // two digits, 6000000 ms showing 100:00.
  EXPECT_EQ(exportrules::elapsedText(0), "Time elapsed  00:00");
  EXPECT_EQ(exportrules::elapsedText(65999), "Time elapsed  01:05");
  EXPECT_EQ(exportrules::elapsedText(6000000), "Time elapsed  100:00");
}

TEST(ExportRules, FailuresWithASentenceShowTheSentence) {
  // A Failure's own sentence is shown as is; an empty one, or a thrown value that is not a
  // std::exception, gives "Export failed."; any other std::exception adds its what() after "Export
  // failed: ".
  EXPECT_EQ(exportrules::exportFailureText(std::make_exception_ptr(Failure("Export cancelled."))), "Export cancelled.");
  EXPECT_EQ(exportrules::exportFailureText(std::make_exception_ptr(Failure(""))), "Export failed.");
  EXPECT_EQ(exportrules::exportFailureText(std::make_exception_ptr(std::runtime_error("disk on fire"))),
            "Export failed: disk on fire");
  EXPECT_EQ(exportrules::exportFailureText(std::make_exception_ptr(42)), "Export failed.");
}

// An export service whose answers the test gives, for the rules that depend on time.
class ScriptedClient : public ExportClient {
 public:
  QFuture<void> prepare(const Project&) override { return QtFuture::makeReadyFuture(); }
  // Every call replaces exported, which the test later finishes or fails.
  QFuture<QString> exportVideo(const Project&, int, const QString&) override {
    exported = promises::make<QString>();
    return exported->future();
  }
  // Each poll is queued unanswered; answerProgress settles the oldest first, so a late answer goes
  // to the earliest open request.
  QFuture<double> progress() override {
    ++progressAsked;
    auto p = promises::make<double>();
    pendingProgress.push_back(p);
    return p->future();
  }
  QFuture<void> cancel() override {
    ++cancelAsked;
    cancelAnswer = promises::make<void>();
    return cancelAnswer->future();
  }
  // Needs at least one unanswered poll in the queue.
  void answerProgress(double value) {
    auto p = pendingProgress.front();
    pendingProgress.pop_front();
    p->addResult(value);
    p->finish();
  }
  void finishExport(const QString& path) {
    exported->addResult(path);
    exported->finish();
  }
  void failExport(std::exception_ptr e) {
    exported->setException(e);
    exported->finish();
  }

  std::shared_ptr<QPromise<QString>> exported;
  std::deque<std::shared_ptr<QPromise<double>>> pendingProgress;
  std::shared_ptr<QPromise<void>> cancelAnswer;
  int progressAsked = 0;
  int cancelAsked = 0;
};

class ScriptedExport : public ::testing::Test {
 protected:
  // The state is built on the scripted client and this identity, so it is declared after them.
  ScriptedExport()
      : state(project({test::partWith(test::landscapeTheme(1), {test::photoClip("/p.png", 3)})}), client, identity) {
    identity.signIn();
    // The state's time and timers run on the manual clock, so nothing fires until the test moves
    // it.
    state.setClock([this] { return time.now(); },
                   [this](std::chrono::milliseconds delay, std::function<void()> then) { time.after(delay, then); });
    // The sign-in service does nothing and the notice answers yes.
    state.setServices({[] { return QtFuture::makeReadyFuture(); },
                         [] { return QtFuture::makeReadyFuture(std::optional<bool>(true)); }});
  }

  test::ManualClock time;  // before the state, which leaves timers with it
  test::Identity identity;
  ScriptedClient client;
  ExportPageState state;
};

TEST_F(ScriptedExport, PollShowsProgressThatNeverGoesBackAndNoticesAStall) {
  state.start();
  ASSERT_TRUE(waitUntil([&] { return client.exported != nullptr; }));
  EXPECT_TRUE(state.exporting());
  EXPECT_EQ(state.exportId().size(), 32);

  EXPECT_EQ(client.progressAsked, 0);
  // No poll is sent before the first interval has passed.
  time.advance(ExportPageState::pollInterval);
  ASSERT_TRUE(waitUntil([&] { return client.progressAsked == 1; }));
  // jump moves the clock without running due timers, so the answer arrives 1 s later with no extra
  // tick.
  time.jump(1000ms);
  client.answerProgress(0.5);
  ASSERT_TRUE(waitUntil([&] { return state.progress() == 0.5; }));
  // The moment progress grew to 0.5, from which slowness is counted.
  const std::int64_t grewAt = time.now();
  time.advance(ExportPageState::pollInterval);
  ASSERT_TRUE(waitUntil([&] { return client.progressAsked == 2; }));
  client.answerProgress(0.3);  // lower: the ring stays
  test::deliverPosted();
  time.advance(ExportPageState::pollInterval);
  ASSERT_TRUE(waitUntil([&] { return client.progressAsked == 3; }));
  EXPECT_EQ(state.progress(), 0.5);

  // One request at a time: while this one is unanswered no tick asks again, and after 2 s it
  // counts as failed and a late answer is dropped.
  time.advance(1200ms);
  EXPECT_EQ(client.progressAsked, 3);
  // 2500 ms in all: the third request passes its 2 s limit and counts as failed, and the next tick
  // sends the fourth.
  time.advance(1300ms);  // past the limit and the tick after it
  ASSERT_TRUE(waitUntil([&] { return client.progressAsked == 4; }));
  // The oldest queued promise is the third request's, so this late 0.9 is ignored.
  client.answerProgress(0.9);  // the late answer to the third request
  test::deliverPosted();
  EXPECT_EQ(state.progress(), 0.5);

  // The fourth request stays unanswered while the clock alone moves on.
  EXPECT_FALSE(state.slow());
  // Brings the clock to exactly 19 s after the growth, with the fourth request still open.
  time.jump(std::chrono::milliseconds(grewAt + 19000 - time.now()));
  EXPECT_FALSE(state.slow());  // 19 s since the growth at 0.5
  time.jump(1000ms);
  EXPECT_TRUE(state.slow());
  // 1.0 is held at 0.99, and that growth makes the export no longer slow.
  client.answerProgress(1.0);
  ASSERT_TRUE(waitUntil([&] { return state.progress() == 0.99; }));
  EXPECT_FALSE(state.slow());
  EXPECT_EQ(exportrules::percent(state.progress()), 99);

  client.finishExport("/videos/done.mp4");
  ASSERT_TRUE(waitUntil([&] { return !state.exporting(); }));
  // Only the finished export shows 1.0.
  EXPECT_EQ(state.progress(), 1.0);
  EXPECT_EQ(state.resultPath(), "/videos/done.mp4");
  const std::int64_t elapsed = state.elapsedMs();
  time.jump(60000ms);
  EXPECT_EQ(state.elapsedMs(), elapsed);  // the stopwatch stopped with the export
  const int asked = client.progressAsked;
  // The ticks and limit that were due when the export ended do not send another poll.
  time.advance(1100ms);  // the ticks and the limit still due are dropped
  EXPECT_EQ(client.progressAsked, asked);
}

TEST_F(ScriptedExport, AFailedOrSlowCancelCanBePressedAgain) {
  state.start();
  ASSERT_TRUE(waitUntil([&] { return client.exported != nullptr; }));
  state.cancel();
  EXPECT_TRUE(state.cancelling());
  // While a cancel request is open a second press sends nothing.
  state.cancel();
  EXPECT_EQ(client.cancelAsked, 1);
  // A failed cancel clears cancelling, so the button can be pressed again.
  client.cancelAnswer->setException(std::make_exception_ptr(Failure("no")));
  client.cancelAnswer->finish();
  ASSERT_TRUE(waitUntil([&] { return !state.cancelling(); }));

  state.cancel();  // unanswered for 3 s
  EXPECT_EQ(client.cancelAsked, 2);
  // An unanswered cancel stays cancelling until exactly cancelLimit and then clears.
  time.advance(ExportPageState::cancelLimit - 1ms);
  EXPECT_TRUE(state.cancelling());
  time.advance(1ms);
  EXPECT_FALSE(state.cancelling());

  state.cancel();
  // A cancel that is answered keeps the state cancelling past the limit, until the export itself
  // ends.
  client.cancelAnswer->finish();
  test::deliverPosted();
  time.advance(3200ms);
  EXPECT_TRUE(state.cancelling());  // answered: the export ends by failing
  client.failExport(std::make_exception_ptr(Failure("Export cancelled.")));
  ASSERT_TRUE(waitUntil([&] { return !state.exporting(); }));
  EXPECT_EQ(state.message(), "Export cancelled.");
  EXPECT_FALSE(state.resultPath());
}

TEST_F(ScriptedExport, StartNeedsASignedInUserAndAConfirmedNotice) {
  int signIns = 0, notices = 0;
  std::optional<bool> answer;
  bool signsIn = false;
  // The first service plays the sign-in page, the second the notice and its answer.
  state.setServices({[&] {
                         ++signIns;
                         if (signsIn) identity.signIn();
                         return QtFuture::makeReadyFuture();
                       },
                       [&] {
                         ++notices;
                         return QtFuture::makeReadyFuture(answer);
                       }});
  identity.signOut();
  state.start();
  ASSERT_TRUE(waitUntil([&] { return !state.starting(); }));  // the sign-in page has closed
  test::deliverPosted();
  EXPECT_EQ(signIns, 1);
  EXPECT_EQ(notices, 0);  // still a guest: nothing more
  EXPECT_FALSE(state.starting());

  signsIn = true;
  // Both a no and no answer at all stop the start without exporting; the first pass signs in, so
  // the second skips sign-in, leaving 2 sign-ins and 2 notices.
  for (const std::optional<bool>& refused : {std::optional<bool>(false), std::optional<bool>()}) {
    answer = refused;
    state.start();
    ASSERT_TRUE(waitUntil([&] { return !state.starting(); }));  // the notice has been answered
    test::deliverPosted();
    EXPECT_FALSE(state.exporting());
    EXPECT_FALSE(state.starting());
  }
  EXPECT_EQ(signIns, 2);
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(client.exported, nullptr);

  answer = true;
  state.start();
  ASSERT_TRUE(waitUntil([&] { return client.exported != nullptr; }));
  // Already exporting: no new notice, so notices stays at 3.
  state.start();  // a second press while exporting does nothing
  EXPECT_EQ(notices, 3);
}

// The real service and engine under the page's state.
class RealExport : public ::testing::Test {
 protected:
  RealExport()
      : media(test::homeDir() + "/page-media"),
        bridge(nullptr, [this](const ExportBridge::SaveRequest&) { return QtFuture::makeReadyFuture(saveAnswer); }),
        client(bridge) {
    identity.signIn();
    // The limits are for a user's machine; beside a full test run a program may take long to start.
    bridge.exportEngine().setQuickStepRoom(20);
  }

  // The state's services skip sign-in and confirm the notice, so start goes straight to the
  // export.
  std::unique_ptr<ExportPageState> stateFor(const Project& p) {
    auto s = std::make_unique<ExportPageState>(p, client, identity);
    s->setServices({[] { return QtFuture::makeReadyFuture(); },
                      [] { return QtFuture::makeReadyFuture(std::optional<bool>(true)); }});
    return s;
  }

  // Lists the exports folder with hidden entries, for comparing before and after a cancel.
  static QStringList exportsFolder() {
    return QDir(paths::appSupport() + "/exports").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  test::ExportMedia media;
  test::Identity identity;
  std::optional<QString> saveAnswer;
  ExportBridge bridge;
  ExportClient client;
};

TEST_F(RealExport, ExportsSavesAndShowsEngineSentences) {
  const int wide = test::landscapeTheme(1);
  auto state = stateFor(project({test::partWith(wide, {test::photoClip(media.photo, 1)}),
                                 test::partWith(wide, {test::videoClip(media.video, 1)})}));
  state->setExportHeight(360);
  std::vector<double> shown;
  // Records progress at every change; sorted order shows it never went back.
  QObject::connect(state.get(), &ExportPageState::changed, [&] { shown.push_back(state->progress()); });
  state->start();
  ASSERT_TRUE(waitUntil([&] { return state->exporting(); }));
  EXPECT_FALSE(state->canLeave());
  ASSERT_TRUE(waitUntil([&] { return !state->exporting(); }));
  ASSERT_TRUE(state->resultPath()) << state->message().value_or("").toStdString();
  EXPECT_TRUE(QFile::exists(*state->resultPath()));
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_EQ(state->progress(), 1.0);

  bool lockedWhileSaving = false;
  // Set if any change during a save showed the state busy and not leavable.
  QObject::connect(state.get(), &ExportPageState::changed,
                   [&] { lockedWhileSaving |= state->busy() && !state->canLeave(); });
  // No save path: nothing is saved and no message shown.
  saveAnswer.reset();
  state->saveGallery();
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  EXPECT_FALSE(state->saved());
  EXPECT_FALSE(state->message());
  // Answered without an extension; the copy appears at bulletin.mp4, equal to the export.
  saveAnswer = test::homeDir() + "/bulletin";
  state->saveGallery();
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  EXPECT_TRUE(state->saved());
  EXPECT_TRUE(lockedWhileSaving);
  EXPECT_EQ(test::readFile(test::homeDir() + "/bulletin.mp4"), test::readFile(*state->resultPath()));

  // Changing settings drops the finished video and the saved mark.
  state->changeSettings();
  EXPECT_FALSE(state->resultPath());
  EXPECT_FALSE(state->saved());

  // The engine's own sentence, not "Export failed: …".
  auto missing = stateFor(project({test::partWith(wide, {test::photoClip(test::homeDir() + "/gone.png", 1)})}));
  missing->start();
  // The export begins a turn of the event loop after the press; it has ended once it left its outcome.
  ASSERT_TRUE(waitUntil([&] { return !missing->exporting() && (missing->message() || missing->resultPath()); }));
  // The engine's message names only the missing file, not its folder.
  EXPECT_EQ(missing->message(), "Media is missing: gone.png");
}

TEST_F(RealExport, CancelLeavesNoWorkingFolderAndNoVideo) {
  const QStringList before = exportsFolder();
  // 1080p with a 20 s photo keeps the engine busy long enough to cancel after it reports progress.
  auto state = stateFor(project({test::partWith(test::landscapeTheme(1), {test::videoClip(media.video, 2)}),
                                 test::partWith(test::landscapeTheme(1), {test::photoClip(media.photo, 20)})}));
  state->setExportHeight(1080);
  state->start();
  ASSERT_TRUE(waitUntil([&] { return bridge.exportEngine().running() && bridge.exportEngine().progress() > 0; }));
  state->cancel();
  ASSERT_TRUE(waitUntil([&] { return !state->exporting(); }));
  EXPECT_EQ(state->message(), "Export cancelled.");
  EXPECT_FALSE(state->resultPath());
  // The folder's entries, hidden ones included, are the same as before the export.
  EXPECT_EQ(exportsFolder(), before);
}

}  // namespace
}  // namespace vantrel
