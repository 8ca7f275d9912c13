#include "app/main.h"

#include "app/editor/editor_ops.h"
#include "app/editor/editor_state.h"
#include "app/media/audio_panel.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace vantrel {
namespace {

using test::waitUntil;

// The root hands the editor its "Audio" step: the panel edits the editor's active part, tells the
// editor when it is busy, and survives the step being rebuilt for the same part.
TEST(AudioStep, ThePanelEditsTheEditorsActivePartThroughItsState) {
  QWidget content;
  Root root(&content, {});
  test::TestDocuments documents;
  EditorServices services;
  services.documents = documents.path();
  services.accountKey = [] { return QStringLiteral("guest"); };
  EditorState state(services, std::nullopt, 4);
  state.start();
  ASSERT_TRUE(waitUntil([&] { return state.loaded; }));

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

}  // namespace
}  // namespace vantrel
