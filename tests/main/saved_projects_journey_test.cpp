// The saved-projects journeys through the real root: home's menu → "My Projects" → a draft's card →
// the editor on that draft, with its headline, its photo and its part picture; and a rename there
// that the home's "Continue editing" card shows on the way back.
#include "app/main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include "app/core/paths.h"
#include "app/editor/editor_page.h"
#include "app/model/account_workspace.h"
#include "app/model/project_store.h"
#include "app/render/scene_thumbnail.h"
#include "app/shell/dashboard_welcome.h"
#include "app/shell/theme_gallery_page.h"
#include "app/shell/saved_projects_page.h"
#include "app/ui/navigator.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;

// Builds a one-scene project on theme 102 carrying the given headline and clips; the tests
// serialize it with toJsonText and write it with ProjectStore::writeFolder, so the root finds it
// on disk as a saved draft.
Project draft(const QString& name, const QString& headline, std::vector<Clip> clips) {
  Scene scene(Scene::Args{.theme = 102, .headline = headline, .clips = std::move(clips)});
  return Project(Project::Args{.name = name, .scenes = {scene}});
}

TEST(SavedProjectsJourney, ADraftOpensFromMyProjectsInTheEditor) {
  const QString workspace = accountWorkspace(paths::documents(), QStringLiteral("guest"));
  // QImage::save returns false when the folder does not exist, so the media folder is made first
  // and the save is asserted.
  QDir().mkpath(workspace + "/media");
  QImage image(800, 600, QImage::Format_RGB32);
  // A strong blue (230) lets the thumbnail check further down tell the draft's photo apart by a
  // blue channel above 200.
  image.fill(QColor(20, 40, 230));
  const QString photo = workspace + "/media/harbour.png";
  ASSERT_TRUE(image.save(photo));
  // "Morning" goes in the workspace folder itself and "Evening" in a folder under saved_projects;
  // the page is expected to list both, hence "2 drafts".
  ProjectStore::writeFolder(workspace, draft("Morning", "Rain expected", {}).toJsonText());
  const QString evening = workspace + "/saved_projects/1765000000000000";
  ProjectStore::writeFolder(
      evening, draft("Evening", "Harbour bridge opens", {Clip{.path = photo, .name = "harbour.png", .seconds = 4}})
                   .toJsonText());

  QWidget content;
  // Empty services: the drafts were written to the guest's workspace, which this root is expected
  // to list.
  Root root(&content, {});
  UiDriver ui(&content, {1280, 860});
  ui.click("Open menu");
  ui.click("My Projects");
  auto* saved = qobject_cast<SavedProjectsPage*>(root.navigator().top());
  ASSERT_NE(saved, nullptr);
  // The draft cards appear later than the page, so the test waits for both names before counting.
  ASSERT_TRUE(ui.waitFor([&] { return ui.find("Evening") != nullptr && ui.find("Morning") != nullptr; }));
  EXPECT_TRUE(ui.visibleText().contains("2 drafts"));

  // The card opens its draft: the page goes and the editor comes on that folder.
  QPointer<SavedProjectsPage> page(saved);
  ui.click(ui.find("Evening"));
  EditorPage* editor = nullptr;
  ASSERT_TRUE(ui.waitFor([&] {
    editor = qobject_cast<EditorPage*>(root.navigator().top());
    return editor && editor->state().loaded;
  }));
  EXPECT_FALSE(page);
  EXPECT_EQ(root.navigator().depth(), 2);
  // The editor must have loaded the Evening folder, with its one clip pointing at the photo path
  // written above.
  const Project& shown = editor->state().project();
  EXPECT_EQ(shown.name, "Evening");
  ASSERT_EQ(shown.scenes.size(), 1u);
  ASSERT_EQ(shown.scenes[0].clips.size(), 1u);
  EXPECT_EQ(shown.scenes[0].clips[0].path, photo);

  // Its part picture shows the draft's photo, and its headline is in the text step's input.
  ui.click("Video parts · 1");
  // The part picture is looked up only after the parts step has been opened.
  auto* picture = editor->findChild<SceneThumbnail*>();
  ASSERT_NE(picture, nullptr);
  // The picture is drawn later, so the test waits until a pixel halfway across and a third of the
  // way down turns blue.
  ASSERT_TRUE(ui.waitFor([&] { return ui.pixel(picture, {picture->width() / 2, picture->height() / 3}).blue() > 200; }));
  ui.click("2. Text");
  ASSERT_TRUE(ui.waitFor([&] { return ui.find<QPlainTextEdit>("Headline · multiple lines") != nullptr; }));
  EXPECT_EQ(ui.find<QPlainTextEdit>("Headline · multiple lines")->toPlainText(), "Harbour bridge opens");
}

TEST(SavedProjectsJourney, ARenameInMyProjectsShowsOnTheContinueEditingCard) {
  const QString workspace = accountWorkspace(paths::documents(), QStringLiteral("guest"));
  ProjectStore::writeFolder(workspace, draft("Morning", "Rain expected", {}).toJsonText());

  QWidget content;
  Root root(&content, {});
  UiDriver ui(&content, {1280, 860});
  auto* home = qobject_cast<ThemeGallery*>(root.navigator().home());
  ASSERT_NE(home, nullptr);
  // The home's card reflects the draft in the workspace folder, so it starts as "Continue editing:
  // Morning".
  auto* card = qobject_cast<DashboardWelcome*>(home->continueEditingCard());
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(ui.waitFor([&] { return card->isVisible() && card->accessibleName() == "Continue editing: Morning"; }));

  ui.click("Open menu");
  ui.click("My Projects");
  auto* saved = qobject_cast<SavedProjectsPage*>(root.navigator().top());
  ASSERT_NE(saved, nullptr);
  ASSERT_TRUE(ui.waitFor([&] { return ui.find("Morning") != nullptr; }));
  QWidget* draftCard = ui.find("Morning");
  // A right click on the draft card opens its context menu as the active popup.
  QTest::mouseClick(draftCard, Qt::RightButton, {}, draftCard->rect().center());
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QAction* rename = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == "Rename") rename = action;
  ASSERT_NE(rename, nullptr);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(rename).center());
  QLineEdit* name = nullptr;
  ASSERT_TRUE(ui.waitFor([&] {
    auto* focus = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The assignment inside the lambda keeps the focused name field for typing once the wait ends.
    return (name = focus && focus->accessibleName() == "Project name" ? focus : nullptr) != nullptr;
  }));
  QTest::keyClicks(name, "Night desk");  // the old name is selected: typing replaces it
  ASSERT_TRUE(UiDriver::pressInDialog("Save"));
  // The new name is saved once the page's progress bar has gone.
  ASSERT_TRUE(ui.waitFor([&] { return ui.find("Night desk") != nullptr && !saved->state().busy(); }));

  ui.click("Back");
  ASSERT_TRUE(ui.waitFor([&] { return root.navigator().depth() == 1; }));
  // The card pointer was taken before the rename, so this same card must pick up the new name on
  // the way back home.
  EXPECT_TRUE(ui.waitFor([&] { return card->accessibleName() == "Continue editing: Night desk"; }))
      << card->accessibleName().toStdString();
}

}  // namespace
}  // namespace vantrel
