// The favourite heart and the favourite-themes page over the real store and real files.
#include "app/shell/theme_favorite_button.h"
#include "app/shell/favourite_themes_page.h"

#include "app/core/account_identity.h"
#include "app/core/paths.h"
#include "app/model/account_workspace.h"
#include "app/model/profile_store.h"
#include "app/model/theme_favorites.h"
#include "app/ui/pull_refresh.h"
#include "app/shell/theme_card.h"
#include "app/model/theme_catalogue.h"
#include "app/ui/message_bar.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

#include <QDir>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using test::UiDriver;

struct Signed : AccountIdentity {
  std::optional<AccountUser> user() const override { return signedIn; }
  std::optional<AccountUser> signedIn;
};

// Every case signs in an account of its own, so the process-wide favourites never mix.
class Favourites : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    account.signedIn = AccountUser{{"mobile", "fav-" + name}};
    ThemeFavorites::setAccount(&account);
    workspace = accountWorkspace(paths::documents(), ProfileStore::accountKey(account.signedIn));
  }
  void TearDown() override { ThemeFavorites::setAccount(nullptr); }
  QString file() const { return workspace + "/favorites.json"; }

  Signed account;
  QString workspace;
};

TEST_F(Favourites, AHeartTogglesTheStoreSaysWhatItDidAndEveryHeartOfTheThemeFollows) {
  QWidget page;
  MessageBar messages(&page);
  auto* row = new QHBoxLayout(&page);
  auto* heart = new ThemeFavoriteButton(7, &messages);
  auto* twin = new ThemeFavoriteButton(7, &messages);
  auto* other = new ThemeFavoriteButton(8, &messages);
  for (auto* h : {heart, twin, other}) row->addWidget(h);
  UiDriver ui(&page, {400, 200});
  ui.settle();

  const struct {
    bool before;
    QString message;
    QString tooltipAfter;
    QString nameAfter;  // a reader hears the heart apart from its card: it names the theme
  } presses[] = {{false, "Saved to favorites", "Remove from favorites", "Remove %1 from favorites"},
                 {true, "Removed from favorites", "Save to favorites", "Save %1 to favorites"}};
  const QString title = galleryTheme(7)->title;
  ASSERT_FALSE(title.isEmpty());
  for (const auto& press : presses) {
    SCOPED_TRACE(press.message.toStdString());
    ASSERT_TRUE(ui.waitFor([&] { return heart->isFavorite() == press.before && twin->isFavorite() == press.before; }));
    // No events run between the press and the checks, so the store's answer cannot have come yet.
    QTest::mouseClick(heart, Qt::LeftButton);
    // Disabled while the store works; the heart itself does not flip before the store saved.
    EXPECT_TRUE(heart->busy());
    EXPECT_FALSE(heart->isEnabled());
    EXPECT_EQ(heart->isFavorite(), press.before);
    ASSERT_TRUE(ui.waitFor([&] { return !heart->busy(); }));
    EXPECT_EQ(messages.text(), press.message);
    EXPECT_EQ(messages.duration(), MessageBar::favourite);
    ASSERT_TRUE(ui.waitFor([&] { return heart->isFavorite() != press.before && twin->isFavorite() != press.before; }));
    EXPECT_EQ(heart->toolTip(), press.tooltipAfter);
    EXPECT_EQ(twin->accessibleName(), press.nameAfter.arg(title));
    EXPECT_TRUE(heart->isEnabled());
    EXPECT_FALSE(other->isFavorite());
  }
  // A heart given to another theme is heard with it at once.
  other->setThemeId(9);
  EXPECT_EQ(other->accessibleName(), QStringLiteral("Save %1 to favorites").arg(galleryTheme(9)->title));
}

// The message comes from the store's answer: a press before the heart read the store must not
// report the opposite of what happened.
TEST_F(Favourites, APressBeforeTheFirstReadReportsWhatTheStoreDid) {
  test::writeFile(file(), "[5]");
  QWidget page;
  MessageBar messages(&page);
  auto* heart = new ThemeFavoriteButton(5, &messages, &page);
  EXPECT_FALSE(heart->isFavorite());  // its read has not come back: the event loop has not run
  heart->click();
  UiDriver ui(&page, {200, 200});
  ASSERT_TRUE(ui.waitFor([&] { return !heart->busy(); }));
  EXPECT_EQ(messages.text(), "Removed from favorites");
  EXPECT_EQ(test::readFile(file()), "[]");
}

TEST_F(Favourites, AFailedToggleSaysSoAndTheHeartKeepsItsState) {
  QDir().mkpath(file());  // a folder where the file belongs: neither readable nor replaceable
  QWidget page;
  MessageBar messages(&page);
  auto* heart = new ThemeFavoriteButton(5, &messages, &page);
  UiDriver ui(&page, {200, 200});
  ui.settle();
  ui.click(heart);
  ASSERT_TRUE(ui.waitFor([&] { return !heart->busy(); }));
  EXPECT_EQ(messages.text(), "Could not save favorite. Please retry.");
  EXPECT_EQ(messages.duration(), MessageBar::standard);
  EXPECT_FALSE(heart->isFavorite());
  EXPECT_TRUE(heart->isEnabled());
  QDir(file()).removeRecursively();
}

// The page lists catalogue themes of the set in the catalogue's order, never unknown ids, and tells
// why it is empty; a damaged file shows the failure.
TEST_F(Favourites, ThePageShowsTheCatalogueThemesOfTheSetOrWhyThereAreNone) {
  const QList<GalleryTheme>& catalogue = galleryThemes();
  const int first = catalogue[0].id, fifth = catalogue[4].id, tenth = catalogue[9].id;
  const struct {
    const char* what;
    QByteArray file;
    QList<int> themes;
    QString text;
  } cases[] = {
      {"none", "[]", {}, "No favorite themes yet"},
      {"only unknown ids", "[500, -1, 144]", {}, "No favorite themes yet"},
      {"marked out of order",
       QByteArray::fromStdString("[" + std::to_string(tenth) + ", 999, " + std::to_string(first) + ", " +
                                 std::to_string(fifth) + "]"),
       {first, fifth, tenth},
       ""},
      {"damaged", "[1,", {}, "Could not load favorites. Pull down to retry."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::writeFile(file(), c.file);
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    QList<int> chosen;
    Routes routes;
    auto* page = new FavouriteThemes([&](int theme) {
      chosen << theme;
      return QtFuture::makeReadyFuture();
    }, &routes);
    column->addWidget(page);
    UiDriver ui(&host, {900, 800});
    ASSERT_TRUE(ui.waitFor([&] { return page->state()->phase() != FavouriteThemesState::Phase::Loading; }));
    ui.settle();
    EXPECT_EQ(page->state()->themes(), c.themes);
    QList<int> cards;
    for (auto* card : page->findChildren<ThemeCard*>()) cards << card->theme().id;
    EXPECT_EQ(cards, c.themes);
    if (!c.text.isEmpty()) {
      EXPECT_TRUE(ui.visibleText().contains(c.text)) << ui.visibleText().join('|').toStdString();
    }
    if (c.themes.isEmpty() && c.text.startsWith("No favorite")) {
      EXPECT_TRUE(ui.visibleText().contains("Tap the heart on any theme to save it here."));
    }
  }
}

TEST_F(Favourites, ThePageFollowsSavedTogglesAndPullsToReload) {
  const int theme = galleryThemes()[2].id;
  QWidget host;
  auto* column = new QVBoxLayout(&host);
  Routes routes;
  auto* page = new FavouriteThemes({}, &routes);
  column->addWidget(page);
  UiDriver ui(&host, {900, 800});
  ASSERT_TRUE(ui.waitFor([&] { return page->state()->phase() == FavouriteThemesState::Phase::Loaded; }));
  EXPECT_TRUE(page->state()->themes().isEmpty());
  ThemeFavorites::toggle(theme).waitForFinished();
  ASSERT_TRUE(ui.waitFor([&] { return page->state()->themes() == QList<int>{theme}; }));
  // A change behind the store's back shows after a pull (F5).
  test::writeFile(file(), "[]");
  ui.pressKey(Qt::Key_F5);
  ASSERT_TRUE(ui.waitFor([&] { return page->state()->themes().isEmpty() && !page->pull()->refreshing(); }));
  EXPECT_TRUE(ui.visibleText().contains("No favorite themes yet"));
}

}  // namespace
}  // namespace vantrel
