// The home screen and the themes page through the real root: the keys a reader scrolls with move
// them wherever the focus is, a card keeps the focus through a rebuilt featured row, and their
// menus open whole.
#include "app/main.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <vector>

#include "app/editor/editor_page.h"
#include "app/shell/theme_card.h"
#include "app/shell/theme_gallery_page.h"
#include "app/ui/lazy_area.h"
#include "app/ui/navigator.h"
#include "tests/main/journey_helpers.h"
#include "tests/support/set_featured.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::SetFeatured;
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

// A theme opened from the featured row by keys: back on home the focus is on its card, and stays
// on it, with the list where it was, when the featured list changes and when F5 reloads.
TEST(GalleryKeys, AFeaturedCardKeepsTheFocusWhenTheRowIsBuiltAgain) {
  SetFeatured featured;
  featured.list = QList<int>{120, 96, 73, 29, 100, 92, 84};
  QWidget content;
  Root root(&content, {.featured = &featured});
  UiDriver ui(&content, {1280, 720});
  content.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&content));
  QWindow* window = content.windowHandle();
  auto* home = qobject_cast<ThemeGallery*>(root.navigator().home());
  ASSERT_TRUE(home);
  QScrollBar* bar = home->list()->verticalScrollBar();
  auto focusedTheme = [] {
    auto* card = qobject_cast<ThemeCard*>(QApplication::focusWidget());
    return card ? card->theme().id : -1;
  };
  for (int i = 0; i < 40 && focusedTheme() != 96; ++i) {
    QTest::keyClick(window, Qt::Key_Tab);
    ui.settle();
  }
  ASSERT_EQ(focusedTheme(), 96);
  const int view = bar->value();

  QTest::keyClick(window, Qt::Key_Return);
  EditorPage* editor = nullptr;
  ASSERT_TRUE(ui.waitFor([&] {
    return (editor = qobject_cast<EditorPage*>(root.navigator().top())) && editor->state().loaded;
  }));
  ui.settle();
  QTest::keyClick(window, Qt::Key_Escape);
  ASSERT_TRUE(ui.waitFor([&] { return root.navigator().top() == home; }));
  ui.settle();
  EXPECT_EQ(focusedTheme(), 96);

  QPointer<QWidget> old = QApplication::focusWidget();
  featured.set(QList<int>{73, 96, 120});  // the start-up fetch or a resume brings a new list
  ASSERT_TRUE(ui.waitFor([&] { return !old; }));
  ui.settle();
  EXPECT_EQ(focusedTheme(), 96);
  EXPECT_EQ(bar->value(), view);

  old = QApplication::focusWidget();
  QTest::keyClick(window, Qt::Key_F5);
  ASSERT_TRUE(ui.waitFor([&] { return !old; }));
  ui.settle();
  EXPECT_EQ(focusedTheme(), 96);
  EXPECT_EQ(bar->value(), view);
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
