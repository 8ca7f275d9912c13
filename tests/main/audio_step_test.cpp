#include "app/main.h"

#include "app/editor/editor_ops.h"
#include "app/editor/editor_state.h"
#include "app/media/audio_panel.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace vantrel {
namespace {

using test::waitUntil;

// The root and a new editor of one part, as a guest.
struct AudioStep : ::testing::Test {
  std::unique_ptr<EditorState> openEditor() {
    EditorServices services;
    services.documents = documents.path();
    services.accountKey = [] { return QStringLiteral("guest"); };
    auto state = std::make_unique<EditorState>(services, std::nullopt, 4);
    state->start();
    EXPECT_TRUE(waitUntil([&] { return state->loaded; }));
    return state;
  }

  QWidget content;
  Root root{&content, {}};
  test::TestDocuments documents;
};

// The root hands the editor its "Audio" step: the panel edits the editor's active part, tells the
// editor when it is busy, and survives the step being rebuilt for the same part.
TEST_F(AudioStep, ThePanelEditsTheEditorsActivePartThroughItsState) {
  const std::unique_ptr<EditorState> editor = openEditor();
  EditorState& state = *editor;

  EditorPageServices pageServices;
  const auto step = root.audioStep(pageServices);
  auto* first = new QWidget;
  auto* panel = qobject_cast<AudioPanel*>(step(state, first));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->state().part(), &state.scene());

  const int revision = state.revision;
  panel->state().music().chooseLevel("30");
  EXPECT_EQ(state.scene().content.value("musicLevel"), "30");
  EXPECT_GT(state.revision, revision);

  // Another build of the step for the same part keeps the panel.
  auto* second = new QWidget;
  EXPECT_EQ(step(state, second), panel);
  delete first;
  EXPECT_EQ(panel->parent(), second);
  delete second;

  EXPECT_TRUE(root.stopAudio()().isValid());
}

// The panel belongs to its part, not to its place: it follows a part that moves, and a part that is
// removed takes its panel along, so nothing it does reaches the part that comes into its place.
TEST_F(AudioStep, ThePanelFollowsItsPartAndGoesWithIt) {
  struct Case {
    const char* name;
    std::function<void(EditorState&)> change;
    bool kept;
  } cases[] = {
      {"moved behind the other part", [](EditorState& state) { state.movePart(0, 1); }, true},
      {"removed", [](EditorState& state) { state.removePart(0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<EditorState> editor = openEditor();
    EditorState& state = *editor;
    state.addPart(Scene(Scene::Args{.theme = 4, .headline = QStringLiteral("The other part")}));
    state.selectPart(0);
    const Scene other = state.project().scenes[1];

    const auto step = root.audioStep(EditorPageServices{});
    auto holder = std::make_unique<QWidget>();
    QPointer<AudioPanel> panel = qobject_cast<AudioPanel*>(step(state, holder.get()));
    ASSERT_TRUE(panel);
    c.change(state);
    panel->state().music().chooseLevel("30");
    if (c.kept) {
      EXPECT_EQ(panel->state().part(), &state.project().scenes[1]);
      EXPECT_EQ(state.project().scenes[1].content.value("musicLevel"), "30");
    } else {
      EXPECT_EQ(panel->state().part(), nullptr);
    }
    // The other part is first now, in front of the moved one or in the removed one's place, untouched.
    EXPECT_TRUE(state.project().scenes[0] == other);

    // Asked again for the part being edited: its own panel, the kept one or a new one.
    state.selectPart(c.kept ? 1 : 0);
    auto again = std::make_unique<QWidget>();
    auto* next = qobject_cast<AudioPanel*>(step(state, again.get()));
    ASSERT_TRUE(next);
    EXPECT_EQ(next == panel.data(), c.kept);
    EXPECT_EQ(next->state().part(), &state.scene());
  }
}

}  // namespace
}  // namespace vantrel
