// The gallery journey through the real root: browse, search, open a theme, come back.
#include "app/main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>

#include "app/ui/lazy_area.h"
#include "app/shell/category_themes_page.h"
#include "app/shell/theme_card.h"
#include "app/shell/theme_gallery_page.h"
#include "app/ui/navigator.h"
#include "app/ui/placeholder_page.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;

// Collects cards whether shown or hidden. Because it is a set, a theme built twice counts once,
// which is why the grid is checked by both card count and distinct ids.
QSet<int> cardIds(QWidget* within) {
  QSet<int> ids;
  for (ThemeCard* card : within->findChildren<ThemeCard*>()) ids.insert(card->theme().id);
  return ids;
}

TEST(GalleryJourney, BrowseSearchOpenAThemeAndComeBackWithTheFiltersKept) {
  QWidget content;
  Root root(&content, {});
  UiDriver ui(&content, {1280, 860});
  QList<int> opened;
  // The recorder stands in for the editor route, so a card click only pushes a placeholder page.
  // The depth of 3 is home, the themes page and that placeholder.
  root.routes().onSelectTheme = [&](int theme) {
    opened.push_back(theme);
    return PlaceholderPage::open(root.navigator(), QStringLiteral("Editor"));
  };

  // Scrolling the home screen to the end builds all 144 cards of the grid.
  auto* home = qobject_cast<ThemeGallery*>(root.navigator().home());
  ASSERT_NE(home, nullptr);
  QScrollBar* bar = home->list()->verticalScrollBar();
  // Steps by half a viewport so every stretch of the list passes through view and its cards get
  // built.
  for (int y = 0; y <= bar->maximum(); y += home->list()->viewport()->height() / 2) {
    bar->setValue(y);
    ui.settle();
  }
  // The last step can stop short of the end: with a maximum of 1000 and a step of 430 the loop
  // stops at 860. Setting the maximum here reaches the very end.
  bar->setValue(bar->maximum());
  ui.settle();
  QWidget* grid = home->findChild<QWidget*>("allThemes");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->findChildren<ThemeCard*>().size(), 144);
  EXPECT_EQ(cardIds(grid).size(), 144);
  EXPECT_TRUE(ui.visibleText().contains(QStringLiteral("You’ve viewed all 144 themes")));

  // The themes page finds the six Diwali festival themes.
  ui.click("Themes");
  auto* themes = qobject_cast<ThemeGallery*>(root.navigator().top());
  ASSERT_NE(themes, nullptr);
  ASSERT_EQ(themes->mode(), ThemeGallery::Mode::ThemesPage);
  ui.type(ui.find<QLineEdit>("Search news, reels, festivals…"), "DIWALI");
  ui.settle();
  // A set comparison, so the order the cards are laid out in does not matter.
  EXPECT_EQ(cardIds(themes), QSet<int>({58, 59, 46, 47, 11, 12}));

  // A card opens the theme's route with its id; closing that page returns to the same themes page.
  ThemeCard* card = nullptr;
  for (ThemeCard* c : themes->findChildren<ThemeCard*>()) {
    if (c->theme().id == 46) card = c;
  }
  ASSERT_NE(card, nullptr);
  ui.click(card);
  EXPECT_EQ(opened, QList<int>({46}));
  EXPECT_EQ(root.navigator().depth(), 3);
  ui.click("Back");
  EXPECT_EQ(root.navigator().top(), themes);
  // The filter state, the field's text and the cards shown must all survive the round trip through
  // the opened page.
  EXPECT_EQ(themes->filters().search, "DIWALI");
  EXPECT_EQ(ui.find<QLineEdit>("Search news, reels, festivals…")->text(), "DIWALI");
  EXPECT_EQ(cardIds(themes), QSet<int>({58, 59, 46, 47, 11, 12}));
}

TEST(GalleryJourney, ACategoryChipOpensItsCategoryByAClickOrByEnter) {
  QWidget content;
  Root root(&content, {});
  UiDriver ui(&content, {1280, 860});
  auto chip = [&](const QString& category) -> QAbstractButton* {
    for (auto* button : root.navigator().home()->findChildren<QAbstractButton*>()) {
      // Button text treats & as a mnemonic marker, so a chip showing "News & Breaking" holds "&&".
      // The copy is needed because replace changes its string in place.
      if (button->text() == QString(category).replace("&", "&&")) return button;
    }
    return nullptr;
  };
  const struct {
    const char* category;
    bool byKey;
  } cases[] = {{"News & Breaking", false}, {"Weather News", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    QAbstractButton* button = chip(c.category);
    ASSERT_NE(button, nullptr);
    if (c.byKey) {
      ui.key(button, Qt::Key_Return);
    } else {
      ui.click(button);
    }
    ui.settle();
    ASSERT_EQ(root.navigator().depth(), 2);
    EXPECT_NE(qobject_cast<CategoryThemes*>(root.navigator().top()), nullptr);
    EXPECT_TRUE(ui.visibleText().contains(QString::fromUtf8(c.category)));
    ui.click("Back");
    // Back to home alone before the next chip, since chip() searches the home page only.
    ASSERT_EQ(root.navigator().depth(), 1);
  }
}

}  // namespace
}  // namespace vantrel
