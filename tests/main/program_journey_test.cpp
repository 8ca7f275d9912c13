// The whole program as a new user walks through it, by mouse and keys on the real root: a landscape
// theme from home, two photos (one cropped) and a trimmed video, a headline and a ticker, a second
// part, the live preview through both parts, sign-in on export against a real vantrel-server, a 360p
// export, the exported videos list, and an MP4 that plays. Only the file dialog is answered by the test.
#include "app/main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

#include "app/core/promises.h"
#include "app/editor/editor_page.h"
#include "app/export/export_bridge.h"
#include "app/export/export_client.h"
#include "app/export/export_page.h"
#include "app/export/export_state.h"
#include "app/export/exports_page.h"
#include "app/export/exports_state.h"
#include "app/media/video_edit_page.h"
#include "app/model/theme_layout.h"
#include "app/render/image_crop_page.h"
#include "app/render/live_project_preview_page.h"
#include "app/render/live_project_preview_state.h"
#include "app/render/preview_canvas.h"
#include "app/shell/theme_card.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tests/server/server_process.h"
#include "tests/main/journey_helpers.h"
#include "tests/support/ui_driver.h"

namespace vantrel::test {
namespace {

// Clicks a button of the sheet or dialog that is open, once it shows.
bool clickInDialog(UiDriver& ui, const QString& text) {
  QAbstractButton* button = nullptr;
  if (!ui.waitFor([&] { return (button = UiDriver::dialogButton(text)) != nullptr; })) return false;
  ui.click(button);
  return true;
}

template <class Page>
Page* waitForTop(UiDriver& ui, Navigator& nav, int ms = 20000) {
  Page* page = nullptr;
  ui.waitFor([&] { return (page = qobject_cast<Page*>(nav.top())) != nullptr; }, ms);
  return page;
}

// A press and release at a fraction of a widget's width, in its vertical middle.
void clickAt(QWidget* widget, double fraction) {
  const QPoint at(int(widget->width() * fraction), widget->height() / 2);
  QTest::mousePress(widget, Qt::LeftButton, {}, at);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

struct Probe {
  QStringList streams;
  double seconds = 0;
};

Probe probe(const QString& file) {
  QProcess ffprobe;
  ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type:format=duration", "-of", "json", file});
  if (!ffprobe.waitForFinished(30000)) return {};
  const QJsonObject json = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
  Probe out;
  for (const QJsonValue& stream : json["streams"].toArray()) out.streams << stream["codec_type"].toString();
  out.seconds = json["format"].toObject()["duration"].toString().toDouble();
  return out;
}

TEST(ProgramJourney, ThemeMediaPartsPreviewSignInExportAndPlay) {
  // The account server as scripts/run starts it; the account was registered on another device, so
  // nobody is signed in here yet.
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  server.useEnvironment();
  {
    FakeHost phone;
    AccountApi registering(&phone.module());
    const Json policies = await(registering.request("policies"));
    await(registering.request("register", {{"mobile", kMobile},
                                           {"password", kPassword},
                                           {"name", "Asha Rao"},
                                           {"accepted_terms", true},
                                           {"terms_version", policies["terms"]["version"]},
                                           {"privacy_version", policies["privacy"]["version"]}}));
  }
  FakeHost host;
  AccountApi api(&host.module());
  const QString cropped = writePhoto("field.png", QColor(20, 160, 90));
  const QString second = writePhoto("river.png", QColor(30, 60, 200));
  const QString video = paths::documents() + "/Pictures/street.mp4";
  ASSERT_EQ(writeVideo(video, 3), "");

  QStringList picked;
  ExportBridge bridge(nullptr, [](const ExportBridge::SaveRequest&) {
    return QtFuture::makeReadyFuture(std::optional<QString>());
  });
  Root::Services services;
  services.account = &api;
  services.exportBridge = &bridge;
  services.openFiles = [&](QWidget*, const FileRequest&) { return promises::ready<QStringList>(picked); };
  QWidget content;
  Root root(&content, services);
  UiDriver ui(&content, {1280, 860});
  Navigator& nav = root.navigator();

  // Home: the first landscape theme card opens the editor on a new project of it.
  ThemeCard* card = nullptr;
  ASSERT_TRUE(ui.waitFor([&] {
    for (ThemeCard* c : nav.home()->findChildren<ThemeCard*>())
      if (c->isVisible() && layoutFor(c->theme().id).aspect > 1) return (card = c) != nullptr;
    return false;
  }));
  const int theme = card->theme().id;
  ui.click(card);
  auto* editor = waitForTop<EditorPage>(ui, nav);
  ASSERT_TRUE(editor);
  EditorState& state = editor->state();
  ASSERT_TRUE(ui.waitFor([&] { return state.loaded; }));
  ASSERT_EQ(state.scene().theme, theme);
  auto idle = [&] { return ui.waitFor([&] { return !state.busy() && nav.top() == editor; }); };

  // A photo, cropped by zooming in, and the video, trimmed on both ends.
  picked = {cropped, video};
  ui.click("Add media");
  ASSERT_TRUE(clickInDialog(ui, "Crop photo"));
  ASSERT_TRUE(waitForTop<ImageCropPage>(ui, nav));
  ui.click("Zoom in");
  ui.click("Use image");
  auto* trim = waitForTop<VideoEditPage>(ui, nav);
  ASSERT_TRUE(trim);
  ASSERT_TRUE(ui.waitFor([&] { return trim->isReady(); }));
  QWidget* range = ui.find("Trim range");
  ASSERT_TRUE(range);
  clickAt(range, 0.3);
  clickAt(range, 0.75);
  const double trimmed = trim->end() - trim->start();
  ASSERT_GT(trim->start(), 0.5);
  ASSERT_LT(trim->end(), 2.5);
  ui.click("Apply & Continue");
  ASSERT_TRUE(idle());
  ASSERT_EQ(state.scene().clips.size(), 2u);
  EXPECT_TRUE(state.scene().clips[0].path.contains("_crop-"));
  EXPECT_NEAR(state.scene().clips[1].seconds, trimmed, 0.01);

  // The headline and the ticker, typed.
  ASSERT_TRUE(ui.waitFor([&] { return ui.find("2. Text") != nullptr; }));
  ui.click("2. Text");
  ASSERT_TRUE(ui.waitFor([&] { return ui.find<QPlainTextEdit>("Headline · multiple lines") != nullptr; }));
  auto* headline = ui.find<QPlainTextEdit>("Headline · multiple lines");
  headline->selectAll();
  ui.type(headline, "Early monsoon reaches the coast");
  auto* ticker = ui.find<QLineEdit>("Scrolling ticker · single line");
  ASSERT_TRUE(ticker);
  ticker->selectAll();
  ui.type(ticker, "Fishing boats return to harbour");
  EXPECT_EQ(state.scene().headline, "Early monsoon reaches the coast");
  EXPECT_EQ(state.scene().ticker, "Fishing boats return to harbour");

  // A second part of the same theme, with the other photo as it is.
  ui.click("1. Photos / video");
  ASSERT_TRUE(ui.waitFor([&] { return ui.find("Video parts · 1") != nullptr; }));
  if (!ui.find("Add new part")) ui.click("Video parts · 1");
  ASSERT_TRUE(ui.waitFor([&] { return ui.find("Add new part") != nullptr; }));
  ui.click("Add new part");
  ASSERT_TRUE(clickInDialog(ui, "Same theme"));
  ASSERT_TRUE(ui.waitFor([&] { return state.project().scenes.size() == 2 && state.activeScene() == 1; }));
  picked = {second};
  ASSERT_TRUE(ui.waitFor([&] { return ui.find("Add media") != nullptr; }));
  ui.click("Add media");
  ASSERT_TRUE(clickInDialog(ui, "Use original photo"));
  ASSERT_TRUE(idle());
  ASSERT_EQ(state.project().scenes[1].clips.size(), 1u);
  const double firstPart = state.project().scenes[0].seconds();
  const double total = state.project().seconds();

  // The live preview plays on from the first part into the second, whose photo it paints.
  ui.click("Preview");
  auto* live = waitForTop<LiveProjectPreview>(ui, nav);
  ASSERT_TRUE(live);
  EXPECT_TRUE(state.playingFullVideo);
  ASSERT_TRUE(ui.waitFor([&] { return live->state().position() > firstPart && live->canvas()->isPrepared(1); },
                         int(firstPart * 1000) + 20000))
      << "the preview stood at " << live->state().position();
  EXPECT_EQ(live->state().shown().scene, 1);
  const QRectF stage = live->canvas()->stageRect();
  const Rect slot = state.project().scenes[1].layout().media.at(0);
  const QPoint middle((stage.x() + (slot.x + slot.w / 2) * stage.width()),
                      (stage.y() + (slot.y + slot.h / 2) * stage.height()));
  const QColor painted = live->canvas()->grab().toImage().pixelColor(middle);
  EXPECT_GT(painted.blue(), 150) << painted.name().toStdString();
  EXPECT_LT(painted.green(), 100) << painted.name().toStdString();
  ui.click("Back to editing");
  ASSERT_TRUE(ui.waitFor([&] { return nav.top() == editor && !state.playingFullVideo; }));

  // Export asks a guest to sign in; the project moves into the account, and export goes on.
  ui.click("Export");
  ASSERT_TRUE(ui.waitFor([&] { return ui.find<QLineEdit>("Mobile number") != nullptr; }));
  ui.type(ui.find<QLineEdit>("Mobile number"), "9876543210");
  ui.type(ui.find<QLineEdit>("Password"), kPassword);
  ui.click(ui.find<QAbstractButton>("Sign in"));
  ASSERT_TRUE(ui.waitFor([&] { return nav.top() == editor && state.accountKey() != "guest" && !state.busy(); }));
  ui.click("Export");
  auto* page = waitForTop<ExportPage>(ui, nav);
  ASSERT_TRUE(page);
  ui.settle();
  ui.click("360p");
  ui.click(ui.find<QAbstractButton>("Export video"));
  ASSERT_TRUE(clickInDialog(ui, "I understand · Export"));
  ASSERT_TRUE(ui.waitFor([&] { return page->state().exporting(); }));
  ASSERT_TRUE(ui.waitFor([&] { return !page->state().exporting(); }));
  ASSERT_TRUE(page->state().resultPath()) << page->state().message().value_or("").toStdString();
  const QString exported = *page->state().resultPath();

  // The exported videos list holds it, and it plays: picture and sound, as long as the project.
  ui.click("Saved videos");
  auto* list = waitForTop<ExportsPage>(ui, nav);
  ASSERT_TRUE(list);
  ASSERT_TRUE(ui.waitFor([&] { return !list->state().loading(); }));
  ASSERT_EQ(list->state().entries().size(), 1u);
  EXPECT_EQ(list->state().entries()[0].path, exported);
  // The cards are built in batches after the list has loaded.
  const QString name = list->state().entries()[0].name;
  EXPECT_TRUE(ui.waitFor([&] { return ui.visibleText().contains(name); }));
  const Probe played = probe(exported);
  EXPECT_TRUE(played.streams.contains("video")) << played.streams.join(",").toStdString();
  EXPECT_TRUE(played.streams.contains("audio")) << played.streams.join(",").toStdString();
  EXPECT_NEAR(played.seconds, total, 0.15);
}

}  // namespace
}  // namespace vantrel::test
