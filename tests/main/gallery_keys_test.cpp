// The home screen and the themes page through the real root: the keys a reader scrolls with move
// them wherever the focus is, and their menus open whole.
#include "app/main.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <vector>

#include "app/shell/theme_card.h"
#include "app/shell/theme_gallery_page.h"
#include "app/ui/lazy_area.h"
#include "app/ui/navigator.h"
#include "tests/main/journey_helpers.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;

TEST(GalleryKeys, PageKeysScrollHomeAndTheThemesPageFromWhereverTheFocusIs) {
  test::ActiveHome active;
  ASSERT_TRUE(active.open());
  UiDriver& ui = active.ui;
  Root& root = active.root;
  QWindow* window = active.window;
  ThemeGallery* home = active.home;
  ui.click("Themes");
  auto* themes = qobject_cast<ThemeGallery*>(root.navigator().top());
  ASSERT_TRUE(themes && themes != home);
  for (ThemeGallery* page : {themes, home}) {
    SCOPED_TRACE(page == home ? "home" : "themes page");
    if (page == home) ui.click("Back");
    ASSERT_EQ(root.navigator().top(), page);
    QScrollBar* bar = page->list()->verticalScrollBar();
    ASSERT_TRUE(ui.waitFor([&] { return bar->maximum() > 3 * bar->pageStep(); }));
    const int line = bar->singleStep(), screen = bar->pageStep();
    ThemeCard* card = nullptr;
    for (ThemeCard* c : page->findChildren<ThemeCard*>())
      if (!card && c->isVisible()) card = c;
    ASSERT_TRUE(card);
    std::vector<test::PageKey> keys = {
        {"page down on the page", page, Qt::Key_PageDown, Qt::NoModifier, screen},
        {"page up on the page", page, Qt::Key_PageUp, Qt::NoModifier, -screen},
        {"down on the page", page, Qt::Key_Down, Qt::NoModifier, line},
        {"up on the page", page, Qt::Key_Up, Qt::NoModifier, -line},
        {"space on the page", page, Qt::Key_Space, Qt::NoModifier, screen},
        {"shift space on the page", page, Qt::Key_Space, Qt::ShiftModifier, -screen},
        {"page down on a card", card, Qt::Key_PageDown, Qt::NoModifier, screen},
        {"down on a card", card, Qt::Key_Down, Qt::NoModifier, line},
    };
    // The home screen has no search field.
    if (auto* search = ui.find<QLineEdit>("Search news, reels, festivals…"))
      keys.push_back({"page down in the search", search, Qt::Key_PageDown, Qt::NoModifier, screen});
    test::expectPageKeys(window, bar, keys);
    EXPECT_EQ(root.navigator().top(), page);  // nothing was opened
  }
}

TEST(GalleryKeys, TheThemesPageMenusShowAllTheirEntries) {
  QWidget content;
  Root root(&content, {});
  for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
    SCOPED_TRACE(size.width());
    UiDriver ui(&content, size);
    if (root.navigator().depth() == 1) ui.click("Themes");
    for (const char* menu : {"Size", "Layout"}) {
      auto* combo = ui.find<QComboBox>(menu);
      ASSERT_TRUE(combo) << menu;
      EXPECT_EQ(UiDriver::openListFault(combo), "") << menu;
    }
  }
}

}  // namespace
}  // namespace vantrel
