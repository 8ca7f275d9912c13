/*
 * Tests the export page, the exported-videos list and the playback page inside a window built like
 * the program's, with the real export bridge and client underneath. Each test opens an export page
 * through services.routes.exportPage, which stores it in the fixture's page pointer, then drives
 * it with UiDriver and waits on the page's state. The fixture plays the sign-in page and the save
 * dialog: it counts sign-ins, signs the identity in unless signInSucceeds is cleared, and records
 * every proposed save name while answering with saveAnswer. Several tests read or write the
 * exports folder under the app support path directly, beside the pages that list it.
 */
#include "app/export/export_page.h"

#include "app/core/paths.h"
#include "app/export/export_bridge.h"
#include "app/export/export_client.h"
#include "app/export/export_state.h"
#include "app/export/export_playback_page.h"
#include "app/export/exports_page.h"
#include "app/export/export_playback_state.h"
#include "app/export/exports_state.h"
#include "app/export/windows_export.h"
#include "app/model/theme_layout.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/pull_refresh.h"
#include "tests/export/export_media.h"
#include "tests/export/page_fixture.h"
#include "tests/support/parts.h"
#include "tests/support/markup_probe.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"
#include "tests/support/window_input.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using test::clickThroughWindow;
using test::typeThroughWindow;
using test::UiDriver;
using test::waitUntil;

// Scans theme ids 0 to 143 and returns the first whose layout has exactly this aspect and a single
// media slot, or -1 when none does. The aspect is compared with ==, so a theme matches only if its
// layout holds the same double the caller computes, e.g. 16.0 / 9.0.
int themeOfAspect(double aspect) {
  for (int t = 0; t < 144; ++t)
    if (layoutFor(t).aspect == aspect && layoutFor(t).media.size() == 1) return t;
  return -1;
}

// A window like the program's: the navigator with a message bar, the real export service and a
// save dialog the test answers.
class ExportPages : public ::testing::Test {
 protected:
  // The bridge's save callback reads saveAnswer when each request arrives, so a test can set the
  // answer just before pressing a save button; the client is then built on that bridge.
  ExportPages()
      : bridge(nullptr,
               [this](const ExportBridge::SaveRequest& request) {
                 saveRequests.push_back(request.proposedName);
                 // An empty saveAnswer answers the dialog with no path, which the state tests show
                 // leads to nothing saved and no message.
                 return QtFuture::makeReadyFuture(saveAnswer);
               }),
        client(bridge) {
    // The same 1100 × 800 that the tests give UiDriver, so what the driver sees matches the
    // window.
    window.resize(1100, 800);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    navigator = new Navigator(&window);
    column->addWidget(navigator);
    messages = new MessageBar(&window);
    // A home page under the pages the tests push, so a closed page leaves something on the
    // navigator.
    navigator->setHome(new QWidget);
    window.show();
    // As the root fills them: the export page on a copy, the sign-in page that signs the user in.
    services.client = &client;
    services.account = &identity;
    services.messages = messages;
    // Approved by default, so the notice shows a verified channel unless a test replaces this
    // answer.
    services.channelStatus = [] {
      return QtFuture::makeReadyFuture(vantrel::Json{{"channel", {{"verification_status", "approved"}}}});
    };
    services.players = platformMediaPlayers();
    // The sign-in route must never be asked to pop on sign-in; each call is counted, and the user
    // becomes signed in only while signInSucceeds holds.
    services.routes.accountPage = [this](bool popOnSignIn) {
      EXPECT_FALSE(popOnSignIn);
      ++signInPages;
      if (signInSucceeds) identity.signIn();
      return QtFuture::makeReadyFuture();
    };
    // Each call makes a new page and overwrites page, so a test closes the previous one before
    // opening the next; the push's QVariant result is dropped to give a QFuture<void>.
    services.routes.exportPage = [this](const Project& project) -> QFuture<void> {
      page = new ExportPage(project, services);
      return navigator->push(page).then([](QVariant) {});
    };
  }

  // The notice that is open, once it is.
  static ExportResponsibilityNotice* notice() {
    // Polls the top-level widgets for up to 5 s; within one pass the last visible notice found
    // wins, and null comes back if none showed in time.
    ExportResponsibilityNotice* found = nullptr;
    waitUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<ExportResponsibilityNotice*>(w); n && n->isVisible()) found = n;
      return found != nullptr;
    }, 5s);
    return found;
  }

  static QString exportsFolder() { return paths::appSupport() + "/exports"; }
  // Hidden entries are listed too, so a leftover hidden working folder or file makes the folder
  // count as not empty.
  static QStringList exportsEntries() {
    return QDir(exportsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  QWidget window;
  Navigator* navigator = nullptr;
  MessageBar* messages = nullptr;
  test::Identity identity;
  std::optional<QString> saveAnswer;
  std::vector<QString> saveRequests;
  // Members initialise in declaration order: bridge must stay above client, which is built from
  // it, and both above services, which points at client.
  ExportBridge bridge;
  ExportClient client;
  ExportPageServices services;
  // The export page opened last by the route, replaced on every call.
  ExportPage* page = nullptr;
  int signInPages = 0;
  bool signInSucceeds = true;
};

// Clip lengths drive the summary: a 2.5 s photo is shown as "3 seconds", so whole seconds are
// rounded up, while the size estimate uses the unrounded 2.5 s.
TEST_F(ExportPages, SettingsFollowTheProject) {
  const int wide = themeOfAspect(16.0 / 9.0);
  const int square = themeOfAspect(1.0);
  const Clip photo = test::photoClip("/nowhere/p.png", 2.5);

  services.routes.exportPage(Project(Project::Args{.scenes = {test::partWith(wide, {photo})}}));
  UiDriver ui(page, {1100, 800});
  EXPECT_TRUE(ui.visibleText().contains("1 scene · 3 seconds · 720p"));
  EXPECT_EQ(ui.find("Current scene only"), nullptr);  // one part: no switch
  EXPECT_TRUE(ui.find<QAbstractButton>("Export video")->isEnabled());
  ui.click("1080p");
  EXPECT_TRUE(ui.visibleText().contains("1920 × 1080 · 24 fps · About " +
                                        QString::number(ExportQuality{1080}.estimatedMB(2.5), 'f', 1) + " MB"));
  // Closed before the next opening, since the route replaces page.
  navigator->close(page);

  // A scene with no clips: nothing to export, so the button is disabled and the hint shown.
  services.routes.exportPage(Project(Project::Args{.scenes = {test::partWith(wide, {})}}));
  UiDriver empty(page, {1100, 800});
  EXPECT_TRUE(empty.visibleText().contains("Add an image or video to a scene first."));
  EXPECT_FALSE(empty.find<QAbstractButton>("Export video")->isEnabled());
  navigator->close(page);

  // Scene 0 is wide with two 2.5 s photos, scene 1 square with a 4 s photo; active scene 1 is the
  // square one.
  services.routes.exportPage(Project(Project::Args{
      .activeScene = 1, .scenes = {test::partWith(wide, {photo, photo}), test::partWith(square, {test::photoClip("/q.png", 4)})}}));
  UiDriver mixed(page, {1100, 800});
  auto* only = mixed.find<QCheckBox>("Current scene only");
  ASSERT_TRUE(only);
  // With mixed shapes the switch appears and starts checked, so only the active square scene
  // counts: 4 s at 720p gives 720 × 720.
  EXPECT_TRUE(only->isChecked());
  EXPECT_TRUE(mixed.visibleText().contains("Different video formats must be exported separately."));
  EXPECT_TRUE(mixed.visibleText().contains("1 scene · 4 seconds · 720p"));
  EXPECT_TRUE(mixed.visibleText().contains("720 × 720 · 24 fps · About " +
                                           QString::number(ExportQuality{720}.estimatedMB(4), 'f', 1) + " MB"));
  // Unchecked, all scenes count: 2.5 + 2.5 + 4 = 9 seconds, and since the shapes differ the export
  // button is disabled.
  mixed.click(only);
  EXPECT_FALSE(mixed.find<QAbstractButton>("Export video")->isEnabled());
  EXPECT_TRUE(mixed.visibleText().contains("2 scenes · 9 seconds · 720p"));
}

TEST_F(ExportPages, AGuestWhoDoesNotSignInStartsNothing) {
  const test::ExportMedia media(test::homeDir() + "/media");
  // The sign-in page is opened but leaves the user a guest.
  signInSucceeds = false;
  services.routes.exportPage(Project(Project::Args{.scenes = {test::partWith(themeOfAspect(16.0 / 9.0), {test::photoClip(media.photo, 1)})}}));
  UiDriver ui(page, {1100, 800});
  ui.click(ui.find<QAbstractButton>("Export video"));
  // Waits both for the sign-in route to have run and for the state to leave starting; the posted
  // events are then delivered so any step queued after the sign-in page would already have run
  // before the checks.
  ASSERT_TRUE(ui.waitFor([&] { return signInPages == 1 && !page->state().starting(); }));  // the sign-in page closed
  test::deliverPosted();
  EXPECT_EQ(signInPages, 1);
  EXPECT_FALSE(page->state().exporting());
  EXPECT_FALSE(page->state().starting());
  // No visible notice may have opened for a guest.
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<ExportResponsibilityNotice*>(w) && w->isVisible());
}

// statusText takes the status answer and whether checking failed: no answer yet reads as checking,
// no answer after failure as unchecked, and a null channel reads the same as a pending one.
TEST(ExportNotice, StatusSentences) {
  using json = vantrel::Json;
  EXPECT_EQ(ExportResponsibilityNotice::statusText(std::nullopt, false), "Checking channel verification…");
  EXPECT_EQ(ExportResponsibilityNotice::statusText(std::nullopt, true), "Verification status could not be checked.");
  EXPECT_EQ(ExportResponsibilityNotice::statusText(json{{"channel", {{"verification_status", "pending"}}}}, false),
            "Your channel is not yet verified by our team.");
  EXPECT_EQ(ExportResponsibilityNotice::statusText(json{{"channel", nullptr}}, false),
            "Your channel is not yet verified by our team.");
  EXPECT_EQ(ExportResponsibilityNotice::statusText(json{{"channel", {{"verification_status", "approved"}}}}, false),
            "Channel verified by our team. Verification does not replace required permissions or approval of this "
            "video.");

  // Verifying the channel asks for the status again and shows the new answer.
  int asked = 0;
  bool verified = false;
  QWidget parent;
  // The first callback answers the status and is counted; the second plays the verification route
  // and flips the next answer to approved.
  ExportResponsibilityNotice notice(
      &parent,
      [&] {
        ++asked;
        return QtFuture::makeReadyFuture(
            json{{"channel", {{"verification_status", verified ? "approved" : "pending"}}}});
      },
      [&] {
        verified = true;
        return QtFuture::makeReadyFuture();
      });
  UiDriver ui(&notice, {520, 360});
  EXPECT_TRUE(ui.waitFor([&] { return ui.visibleText().contains("Your channel is not yet verified by our team."); }));
  ui.click("Verify registration details");
  EXPECT_TRUE(ui.waitFor([&] { return ui.find("Verify registration details") == nullptr; }));
  // Asked once when the notice opens and once more after verification returns; once approved, the
  // verify button is gone.
  EXPECT_EQ(asked, 2);
  ui.click("Cancel");
  EXPECT_EQ(notice.result(), ExportResponsibilityNotice::Cancel);
}

// "Verify registration details" opens the verification page over the export page; the notice
// steps aside, so the page takes clicks and keys, and comes back with the channel's new status.
TEST_F(ExportPages, TheNoticeLetsTheVerificationPageBeUsedAndAsksAgain) {
  // Signed in beforehand, so the export button goes straight to the notice without the sign-in
  // route.
  identity.signIn();
  bool verified = false;
  int asked = 0;
  services.channelStatus = [&] {
    ++asked;
    return QtFuture::makeReadyFuture(
        vantrel::Json{{"channel", {{"verification_status", verified ? "approved" : "pending"}}}});
  };
  // A stand-in for the verification page: a field and a button that sends it and closes the page.
  QLineEdit* number = nullptr;
  services.routes.channelVerification = [&]() -> QFuture<void> {
    auto* verification = new QWidget;
    auto* column = new QVBoxLayout(verification);
    number = new QLineEdit(verification);
    auto* send = new QPushButton("Send for verification", verification);
    column->addWidget(number);
    column->addWidget(send);
    QObject::connect(send, &QPushButton::clicked, verification, [&, verification] {
      // Only the exact text "GST123" verifies; anything else leaves the next status answer
      // pending.
      verified = number->text() == "GST123";
      navigator->close(verification);
    });
    return navigator->push(verification).then([](QVariant) {});
  };
  const test::ExportMedia media(test::homeDir() + "/media");
  services.routes.exportPage(Project(Project::Args{.scenes = {test::partWith(themeOfAspect(16.0 / 9.0), {test::photoClip(media.photo, 1)})}}));
  // Driven on the whole window, since the verification page is pushed over the export page rather
  // than into the notice.
  UiDriver ui(&window, {1100, 800});
  clickThroughWindow(ui.find<QAbstractButton>("Export video"));
  ExportResponsibilityNotice* asking = notice();
  ASSERT_TRUE(asking);
  UiDriver dialog(asking, {520, 360});
  ASSERT_TRUE(dialog.waitFor([&] { return dialog.visibleText().contains("Your channel is not yet verified by our team."); }));

  // From here clicks and keys go through the window, so they reach the verification page only if
  // the hidden notice no longer takes them.
  clickThroughWindow(dialog.find("Verify registration details"));
  ASSERT_TRUE(number);
  EXPECT_FALSE(asking->isVisible());
  clickThroughWindow(number);
  typeThroughWindow(number, "GST123");
  EXPECT_EQ(number->text(), "GST123");
  clickThroughWindow(ui.find("Send for verification"));

  // Closing the verification page brings the notice back, which asks for the status a second time
  // and shows the approved sentence.
  ASSERT_TRUE(dialog.waitFor([&] { return asking->isVisible(); }));
  EXPECT_TRUE(dialog.waitFor([&] { return dialog.visibleText().join(' ').contains("Channel verified by our team."); }));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(dialog.find("Verify registration details"), nullptr);
  clickThroughWindow(dialog.find("Cancel"));
  // Cancel on the notice starts no export and leaves the export page on top.
  EXPECT_TRUE(ui.waitFor([&] { return !page->state().starting(); }));
  EXPECT_FALSE(page->state().exporting());
  EXPECT_EQ(navigator->top(), page);
}

TEST_F(ExportPages, TheExportedVideosLoadAgainWhenPulledDown) {
  // The list reads the exports folder when opened; the fixture's folder starts empty.
  auto* list = new ExportsPage(services);
  navigator->push(list);
  UiDriver ui(list, {1100, 800});
  ASSERT_TRUE(ui.waitFor([&] { return !list->state().loading(); }));
  EXPECT_TRUE(ui.visibleText().contains("No exported videos yet"));
  // Three upward wheel notches of 120 each on the list's viewport, sent while it is scrolled to
  // the top, make a pull.
  const auto wheelPull = [&] {
    QWidget* viewport = list->pull()->child()->viewport();
    for (int i = 0; i < 3; ++i) {
      QWheelEvent notch(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(viewport, &notch);
    }
  };
  const struct {
    const char* how;
    std::function<void()> pull;
  } ways[] = {{"F5", [&] { ui.pressKey(Qt::Key_F5); }}, {"a wheel pull at the top", wheelPull}};
  int made = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    const QString name = QString("Bulletin %1").arg(++made);
    // Each pass writes a new file name, Vantrel- followed by an increasing number, with 2048 bytes
    // of filler and a JSON sidecar holding the name and a 5000 ms duration.
    const QString video = QString("%1/Vantrel-%2.mp4").arg(exportsFolder()).arg(1765000000000 + made);
    test::writeFile(video, QByteArray(2048, 'v'));
    test::writeFile(video + ".json", QString(R"({"name":"%1","durationMs":5000})").arg(name).toUtf8());
    way.pull();
    // Nothing else reads the folder again: the new video shows only through the pull.
    ASSERT_TRUE(ui.waitFor([&] { return !list->pull()->refreshing() && ui.visibleText().contains(name); }));
    // The count line is singular for one video: "1 exported video", then "2 exported videos".
    EXPECT_TRUE(ui.visibleText().contains(made == 1 ? QString("1 exported video") : QString("%1 exported videos").arg(made)));
  }
}

TEST_F(ExportPages, AVideoNameFromItsSidecarShowsLiterallyAndOpensNoFile) {
  test::MarkupProbe probe;
  const QString name = probe.hostile();
  const QString video = exportsFolder() + "/Vantrel-1765000000001.mp4";
  test::writeFile(video, QByteArray(2048, 'v'));
  // Only double quotes are escaped, enough to keep the probe's name inside the JSON string of the
  // sidecar.
  const QString quoted = QString(name).replace("\"", "\\\"");
  test::writeFile(video + ".json", QString(R"({"name":"%1","durationMs":5000})").arg(quoted).toUtf8());
  auto* list = new ExportsPage(services);
  navigator->push(list);
  UiDriver ui(list, {1100, 800});
  ASSERT_TRUE(ui.waitFor([&] { return !list->state().loading() && !list->state().entries().empty(); }));
  QLabel* shown = nullptr;
  // Looks for the visible label whose text starts with the name's markup-like opening, that is,
  // the name shown as it stands.
  for (QLabel* label : list->findChildren<QLabel*>())
    if (label->isVisible() && label->text().startsWith("<img")) shown = label;
  ASSERT_NE(shown, nullptr);
  // Plain text format, so the label shows the characters and never renders them; the tooltip holds
  // the name with its whitespace collapsed by simplified().
  EXPECT_EQ(shown->textFormat(), Qt::PlainText);
  EXPECT_EQ(test::shownToolTip(shown), name.simplified());
  // The probe records whether anything tried to open a file named in the markup; nothing may have.
  EXPECT_FALSE(probe.opened());
}

// The journey: the editor's "Export" on a two-part project, the page, a 360p export, the result,
// the exported videos, the player, and a saved copy.
TEST_F(ExportPages, JourneyFromExportToASavedCopy) {
  const test::ExportMedia media(test::homeDir() + "/media");
  const int wide = themeOfAspect(16.0 / 9.0);
  Project::Args args;
  args.name = "Evening bulletin";
  // Two wide scenes: a 1.0 s photo and 1.5 s of the test video.
  args.scenes = {test::partWith(wide, {test::photoClip(media.photo, 1.0)}), test::partWith(wide, {test::videoClip(media.video, 1.5)})};
  services.routes.exportPage(Project(args));
  UiDriver ui(page, {1100, 800});
  ui.click("360p");
  // The user starts as a guest: the sign-in route runs once and signs in, then the notice opens
  // with the default approved status.
  ui.click(ui.find<QAbstractButton>("Export video"));  // a guest: the sign-in page first, then the notice
  EXPECT_EQ(signInPages, 1);
  ExportResponsibilityNotice* asked = notice();
  ASSERT_TRUE(asked);
  UiDriver dialog(asked, {520, 360});
  EXPECT_TRUE(dialog.waitFor([&] { return dialog.visibleText().join(' ').contains("Channel verified by our team."); }));
  dialog.click("I understand · Export");

  ASSERT_TRUE(ui.waitFor([&] { return page->state().exporting(); }));
  auto* ring = page->findChild<ExportProgressRing*>();
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->accessibleName(), "Video export progress");
  // close returns false while the export runs, so the page stays.
  EXPECT_FALSE(navigator->close(page));  // cannot be left while exporting
  ASSERT_TRUE(ui.waitFor([&] { return !page->state().exporting(); }));
  // On failure the state's message is printed to show why.
  ASSERT_TRUE(page->state().resultPath()) << page->state().message().value_or("").toStdString();
  EXPECT_TRUE(ui.visibleText().contains("Video ready"));
  // Focus moves to "Play video" once the video is ready.
  EXPECT_EQ(page->window()->focusWidget(), ui.find<QAbstractButton>("Play video"));  // what comes next
  const QString video = *page->state().resultPath();
  {
    // No file manager can be started: the page says so instead of showing nothing.
    const test::DesktopPrograms none(test::homeDir() + "/bin", {});
    ui.click("Show in folder");
    EXPECT_TRUE(ui.waitFor([&] { return messages->text() == "Could not share. Please try again."; }));
  }

  ui.click("Saved videos");
  auto* list = qobject_cast<ExportsPage*>(navigator->top());
  ASSERT_TRUE(list);
  UiDriver listUi(list, {1100, 800});
  // Cards are made in turns after the listing arrives.
  ASSERT_TRUE(listUi.waitFor([&] { return listUi.visibleText().contains("Evening bulletin"); }));
  const QStringList texts = listUi.visibleText();
  EXPECT_TRUE(texts.contains("1 exported video"));
  EXPECT_TRUE(texts.contains("Evening bulletin"));
  // The 1.0 s and 1.5 s clips are listed as 0:03, followed by the size text of the exported file's
  // byte count.
  const QString expected = QString("0:03 · ") + exportsrules::sizeText(QFileInfo(video).size());
  EXPECT_TRUE(texts.contains(expected)) << texts.join(" | ").toStdString();

  listUi.click(listUi.find<QFrame>("Evening bulletin"));
  auto* playback = qobject_cast<ExportPlayback*>(navigator->top());
  ASSERT_TRUE(playback);
  UiDriver playUi(playback, {1100, 800});
  ASSERT_TRUE(playUi.waitFor([&] { return playback->player() && !playback->player()->picture().isNull(); }));
  // The first frame is the first part's photo under the theme: the player shows a 640 × 360 picture.
  EXPECT_EQ(playback->player()->picture().size(), QSize(640, 360));
  const QImage shown = playUi.shot(playback->findChild<ExportVideoView*>());
  EXPECT_FALSE(shown.isNull());
  {
    const test::DesktopPrograms none(test::homeDir() + "/bin", {});
    playUi.click("Show video in folder");
    EXPECT_TRUE(playUi.waitFor([&] { return messages->text() == "Could not share this video. Please try again."; }));
  }

  // Paused, a click on the position bar three quarters along moves the video there.
  if (playback->player()->isPlaying()) playUi.click("Pause");
  ASSERT_TRUE(playUi.waitFor([&] { return !playback->player()->isPlaying() && playback->player()->duration() > 0; }));
  auto* bar = playUi.find<QSlider>("Video position");
  ASSERT_TRUE(bar);
  QTest::mouseClick(bar, Qt::LeftButton, {}, {bar->width() * 3 / 4, bar->height() / 2});
  const qint64 length = playback->player()->duration();
  EXPECT_TRUE(playUi.waitFor([&] { return std::abs(playback->player()->position() - length * 3 / 4) < length / 10; }))
      << playback->player()->position() << " of " << length;

  // Answered without an extension: the saved copy appears as "Desktop copy.mp4", byte for byte the
  // export.
  saveAnswer = test::homeDir() + "/Desktop copy";
  playUi.click("Save MP4 as…");
  ASSERT_TRUE(playUi.waitFor([&] { return playback->state().saved(); }));
  // The project's name, in the home folder while there is no videos folder.
  EXPECT_EQ(saveRequests.back(), test::homeDir() + "/Evening bulletin.mp4");
  EXPECT_EQ(test::readFile(test::homeDir() + "/Desktop copy.mp4"), test::readFile(video));
  EXPECT_EQ(messages->text(), "Video saved successfully.");
  EXPECT_TRUE(playUi.visibleText().contains("Video saved"));
}

TEST_F(ExportPages, CancelDuringEncodingLeavesNoWorkingFolderAndNoVideo) {
  const test::ExportMedia media(test::homeDir() + "/media");
  identity.signIn();
  const int wide = themeOfAspect(16.0 / 9.0);
  Project::Args args;
  // A 30 s photo makes the encoding long enough to press cancel after the engine passes 5 %
  // progress.
  args.scenes = {test::partWith(wide, {test::photoClip(media.photo, 30)}), test::partWith(wide, {test::videoClip(media.video, 2)})};
  services.routes.exportPage(Project(args));
  UiDriver ui(page, {1100, 800});
  ui.click(ui.find<QAbstractButton>("Export video"));
  ExportResponsibilityNotice* asked = notice();
  ASSERT_TRUE(asked);
  UiDriver(asked, {520, 360}).click("I understand · Export");
  ASSERT_TRUE(ui.waitFor([&] { return bridge.exportEngine().progress() > 0.05; }));
  ui.click("Cancel export");
  EXPECT_TRUE(ui.visibleText().contains("Cancelling export…"));
  ASSERT_TRUE(ui.waitFor([&] { return !page->state().exporting(); }));
  EXPECT_TRUE(ui.visibleText().contains("Export cancelled."));
  EXPECT_EQ(page->window()->focusWidget(), ui.find<QAbstractButton>("Export video"));  // to try again
  // Listed with hidden entries, so neither the video nor a working folder may remain.
  EXPECT_TRUE(exportsEntries().isEmpty()) << exportsEntries().join(", ").toStdString();
}

}  // namespace
}  // namespace vantrel
