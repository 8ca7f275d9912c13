// Saving and applying channel presets without any page: the editor stays busy while the files are
// read and written, and every way the work ends frees it again.
#include "app/editor/channel_presets_workflow.h"

#include "tests/editor/editor_fixture.h"

#include <QDir>

namespace vantrel {
namespace {

namespace cp = channel_presets;

struct ChannelPresetsWorkflowTest : test::EditorFixture {
  std::unique_ptr<EditorState> state = open(std::nullopt, 102);
  ChannelPresetsWorkflow presets{*state};

  // The presets the workflow offers, or none when it offers nothing.
  std::optional<std::vector<cp::Listed>> offered() {
    std::optional<std::vector<cp::Listed>> offer;
    EXPECT_TRUE(test::finished(presets.list([&](std::vector<cp::Listed> listed) { offer = std::move(listed); })));
    return offer;
  }
};

TEST_F(ChannelPresetsWorkflowTest, APresetSavedFromOnePartIsOfferedAndAppliedToAnother) {
  ASSERT_TRUE(presets.begin());
  EXPECT_FALSE(offered());
  EXPECT_FALSE(state->busy());
  EXPECT_EQ(messages.back(), "Save your first channel preset from this scene.");

  state->edit(state->activeScene(), [&](Scene& part) { part.ticker = "Desk ticker"; });
  state->edit(state->activeScene(), [&](Scene& part) { part.content.set("cityName", "Pune"); });
  ASSERT_TRUE(presets.begin());
  EXPECT_TRUE(state->busy());
  EXPECT_FALSE(presets.begin());  // one piece of work at a time
  ASSERT_TRUE(test::finished(presets.save("Evening desk")));
  EXPECT_FALSE(state->busy());
  EXPECT_EQ(messages.back(), "Channel preset saved");

  state->addPart(Scene(Scene::Args{.theme = 102}));
  state->selectPart(1);
  ASSERT_TRUE(presets.begin());
  const auto offer = offered();
  ASSERT_TRUE(offer && offer->size() == 1);
  EXPECT_EQ((*offer)[0].name, "Evening desk");
  EXPECT_TRUE(state->busy());  // until the user chooses
  ASSERT_TRUE(test::finished(presets.apply((*offer)[0].value)));
  EXPECT_FALSE(state->busy());
  EXPECT_EQ(messages.back(), "Channel preset applied to this scene");
  EXPECT_EQ(state->project().scenes[1].ticker, "Desk ticker");
  EXPECT_EQ(state->project().scenes[1].content.value("cityName"), "Pune");
  EXPECT_TRUE(test::waitUntil([&] { return onDisk(draftFile()).count("Desk ticker") == 2; }));
}

TEST_F(ChannelPresetsWorkflowTest, EveryOtherEndingFreesTheEditor) {
  // Nothing chosen.
  ASSERT_TRUE(presets.begin());
  presets.cancel();
  EXPECT_FALSE(state->busy());

  // A preset that cannot be applied changes nothing.
  const Scene before = state->scene();
  ASSERT_TRUE(presets.begin());
  ASSERT_TRUE(test::finished(presets.apply(Json::parse(R"({"name":"Bad","ticker":7})"))));
  EXPECT_FALSE(state->busy());
  EXPECT_EQ(messages.back(), cp::accessFailure);
  EXPECT_EQ(state->scene(), before);

  // The part went while the name was typed: nothing is written.
  state->addPart(state->scene());
  state->selectPart(1);
  ASSERT_TRUE(presets.begin());
  state->removePart(1);
  state->selectPart(0);
  ASSERT_TRUE(test::finished(presets.save("Late")));
  EXPECT_FALSE(state->busy());
  EXPECT_TRUE(QDir(cp::folder(documents.path(), key)).entryList({"*.json"}, QDir::Files).isEmpty());
}

TEST_F(ChannelPresetsWorkflowTest, APresetFolderThatCannotBeMadeIsSaidAndLeavesTheEditorFree) {
  const QString folder = cp::folder(documents.path(), key);
  QDir().mkpath(QFileInfo(folder).absolutePath());
  test::writeFile(folder, "a file where the folder goes");
  EXPECT_FALSE(presets.begin());
  EXPECT_FALSE(state->busy());
  EXPECT_EQ(messages.back(), cp::accessFailure);
}

}  // namespace
}  // namespace vantrel
