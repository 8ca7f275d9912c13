// The three ways into the live preview, through the real root: the workspace's "Preview", the Space
// key and the Branding step's "Preview full video" each save, open the live preview on the project
// and come back to the editor after "Back to editing".
#include "app/main.h"

#include <gtest/gtest.h>

#include "app/core/paths.h"
#include "app/editor/editor_page.h"
#include "app/editor/editor_workspace.h"
#include "app/editor/scene_preview.h"
#include "app/model/account_workspace.h"
#include "app/model/project_store.h"
#include "app/render/live_project_preview_page.h"
#include "app/render/live_project_preview_state.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tests/main/journey_helpers.h"
#include "tests/support/parts.h"
#include "tests/support/ui_driver.h"

namespace vantrel::test {
namespace {

TEST(LivePreviewRoute, PreviewSpaceAndTheBrandingStepOpenTheLivePreview) {
  const QString photo = writePhoto("field.png", QColor(20, 160, 90), {640, 360});
  Project::Args args;
  args.name = "Morning bulletin";
  args.scenes = {partWith(landscapeTheme(1), {photoClip(photo, 2)})};
  QWidget content;
  Root root(&content, {});
  UiDriver ui(&content, {1280, 860});
  Navigator& nav = root.navigator();
  const QString workspace = accountWorkspace(paths::documents(), root.accountKey());
  EditorPage* editor = openDraft(root, Project(args));
  ASSERT_TRUE(editor);
  EditorState& state = editor->state();

  const struct {
    const char* way;
    std::function<void()> act;
  } ways[] = {
      {"Preview", [&] { ui.click("Preview"); }},
      {"Space", [&] { ui.key(editor->workspace()->preview(), Qt::Key_Space); }},
      {"Preview full video",
       [&] {
         ui.click("4. Branding");
         ASSERT_TRUE(ui.waitFor([&] { return ui.find("Preview full video") != nullptr; }));
         ui.click("Preview full video");
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    // An edit the preview must see saved.
    state.edit(state.activeScene(), [&](Scene& part) { part.ticker = QString::fromLatin1(way.way); });
    way.act();
    LiveProjectPreview* live = nullptr;
    ASSERT_TRUE(ui.waitFor([&] { return (live = qobject_cast<LiveProjectPreview*>(nav.top())) != nullptr; }));
    EXPECT_TRUE(state.playingFullVideo);
    EXPECT_EQ(live->state().total(), 2);
    const auto saved = ProjectStore::loadFolder(workspace);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->scenes[0].ticker, QString::fromLatin1(way.way));
    ui.click("Back to editing");
    ASSERT_TRUE(ui.waitFor([&] { return nav.top() == editor && !state.playingFullVideo; }));
  }
}

}  // namespace
}  // namespace vantrel::test
