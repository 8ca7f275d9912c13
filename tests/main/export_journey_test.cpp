// The export journey through the real root: a signed-in user's two-part draft opens in the editor,
// its "Export" leads to the export page, the responsibility notice, a 360p export with real ffmpeg
// and the result; "Saved videos" lists the video, and a copy saved from the list through the save
// dialog is the same file.
#include "app/main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>

#include "app/core/paths.h"
#include "app/editor/editor_page.h"
#include "app/export/export_bridge.h"
#include "app/export/export_page.h"
#include "app/export/export_state.h"
#include "app/export/exports_page.h"
#include "app/export/exports_state.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tests/main/journey_helpers.h"
#include "tests/support/parts.h"
#include "tests/support/ui_driver.h"

namespace vantrel::test {
namespace {

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ExportJourney, EditorExportToTheExportedVideosAndASavedCopy) {
  AccountFixture f;
  ASSERT_EQ(outcome(f.login()), "ok");

  // The draft: a photo part and a video part, in the signed-in account's workspace.
  const QString photo = writePhoto("field.png", QColor(20, 160, 90), {1280, 720});
  ASSERT_FALSE(photo.isEmpty());
  const QString video = paths::documents() + "/Pictures/street.mp4";
  ASSERT_EQ(writeVideo(video, 2), "");
  const int wide = landscapeTheme(1);
  Project::Args args;
  args.name = "Evening bulletin";
  args.scenes = {partWith(wide, {photoClip(photo, 1)}), partWith(wide, {videoClip(video, 1.5)})};

  std::optional<QString> saveAnswer;
  QStringList proposed;
  ExportBridge bridge(nullptr, [&](const ExportBridge::SaveRequest& request) {
    proposed << request.proposedName;
    return QtFuture::makeReadyFuture(saveAnswer);
  });
  Root::Services services;
  services.account = &f.api;
  services.exportBridge = &bridge;
  QWidget content;
  Root root(&content, services);
  UiDriver ui(&content, {1280, 860});
  Navigator& nav = root.navigator();
  EditorPage* editor = openDraft(root, Project(args));
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->state().project().scenes.size(), 2u);
  // As opened: the signed-in account's profile is applied to every part.
  const QByteArray opened = editor->state().project().toJsonText();

  // The editor saves, then opens the export page on a copy of the project.
  ui.click("Export");
  ExportPage* page = nullptr;
  ASSERT_TRUE(ui.waitFor([&] { return (page = qobject_cast<ExportPage*>(nav.top())) != nullptr; }));
  ui.settle();
  EXPECT_TRUE(ui.visibleText().contains("2 scenes · 3 seconds · 720p"));
  ui.click("360p");
  ui.click(ui.find<QAbstractButton>("Export video"));
  // The notice asks the server for the channel's status before the export may start.
  ASSERT_TRUE(ui.waitFor([] { return UiDriver::dialogButton("Verify registration details") != nullptr; }));
  ASSERT_TRUE(UiDriver::pressInDialog("I understand · Export"));
  ASSERT_TRUE(ui.waitFor([&] { return page->state().exporting(); }));
  EXPECT_FALSE(nav.close(page));  // not while exporting
  ASSERT_TRUE(ui.waitFor([&] { return !page->state().exporting(); }));
  ASSERT_TRUE(page->state().resultPath()) << page->state().message().value_or("").toStdString();
  const QString exported = *page->state().resultPath();
  EXPECT_TRUE(ui.visibleText().contains("Video ready"));
  EXPECT_TRUE(ui.visibleText().contains("Play video"));
  EXPECT_EQ(page->window()->focusWidget(), ui.find<QAbstractButton>("Play video"));

  // The exported videos: the new video by the project's name, with its length and size.
  ui.click("Saved videos");
  auto* list = qobject_cast<ExportsPage*>(nav.top());
  ASSERT_TRUE(list);
  ASSERT_TRUE(ui.waitFor([&] { return !list->state().loading(); }));
  ui.settle();
  const QStringList texts = ui.visibleText();
  EXPECT_TRUE(texts.contains("1 exported video"));
  EXPECT_TRUE(texts.contains("Evening bulletin"));
  EXPECT_TRUE(texts.contains("0:03 · " + exportsrules::sizeText(QFileInfo(exported).size())))
      << texts.join(" | ").toStdString();

  // "Save MP4 as…" on its card: the chosen file is the same video.
  saveAnswer = paths::documents() + "/Evening copy.mp4";
  QDir().mkpath(QDir::homePath() + "/Videos");
  ui.click("Save MP4 as…");
  ASSERT_TRUE(ui.waitFor([&] { return !list->state().savingPath() && QFile::exists(*saveAnswer); }));
  // Proposed in the user's videos folder, under the project's name.
  EXPECT_EQ(proposed, QStringList{QDir::homePath() + "/Videos/Evening bulletin.mp4"});
  EXPECT_EQ(contents(*saveAnswer), contents(exported));
  EXPECT_FALSE(contents(exported).isEmpty());
  ASSERT_TRUE(ui.waitFor([&] { return !list->state().loading(); }));
  EXPECT_EQ(list->state().entries().size(), 1u);  // the copy went elsewhere, not into the list

  // Back through the result to the editor, whose project the export did not change.
  ui.click("Back");
  ASSERT_TRUE(ui.waitFor([&] { return nav.top() == page; }));
  ui.click("Back");
  ASSERT_TRUE(ui.waitFor([&] { return nav.top() == editor; }));
  EXPECT_EQ(editor->state().project().toJsonText(), opened);
}

}  // namespace
}  // namespace vantrel::test
