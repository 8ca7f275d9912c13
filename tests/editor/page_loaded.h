#pragma once

#include "app/editor/editor_page.h"
#include "app/editor/editor_workspace.h"
#include "app/editor/preview_images.h"
#include "app/editor/scene_preview.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

namespace vantrel::test {

// Waits until the page has loaded its project and its preview has the pictures it asks for as it
// first paints, so that later frames differ only by what the test changes and not by a decode
// arriving between them.
inline void loaded(UiDriver& ui, EditorPage& page) {
  ASSERT_TRUE(ui.waitFor([&] { return page.state().loaded; }));
  if (page.workspace() && page.workspace()->preview()) page.workspace()->preview()->grab();
  page.images().waitForAll();
  ui.settle();
}

}  // namespace vantrel::test
