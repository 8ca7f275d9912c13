// The gallery's and the category page's states, without a widget.
#include "app/shell/category_themes_state.h"
#include "app/shell/theme_gallery_state.h"

#include "app/core/failure.h"
#include "app/core/featured_feed.h"
#include "app/core/promises.h"
#include "app/model/theme_favorites.h"
#include "app/model/theme_catalogue.h"
#include "tests/support/ui_driver.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using test::UiDriver;

// A featured list whose refresh answers as the test says.
class FakeFeatured : public FeaturedFeed {
 public:
  // Offers no featured ids, since only refresh is under test. refresh counts its calls and fails
  // with an offline Failure when fails is set.
  std::optional<QList<int>> ids() const override { return std::nullopt; }
  QFuture<void> refresh() override {
    ++refreshes;
    return fails ? promises::failed<void>(std::make_exception_ptr(Failure("offline"))) : QtFuture::makeReadyFuture();
  }
  bool fails = false;
  int refreshes = 0;
};

TEST(ThemeGalleryState, TheFiltersChooseTheThemesPageSectionsButNotHomes) {
  const struct {
    const char* name;
    ThemeGalleryState::Mode mode;
    gallery::Filters filters;
    bool nothing;
  } cases[] = {
      {"home ignores the filters", ThemeGalleryState::Mode::Home, {"Festivals & Wishes", "", "Reel", "Double Video"}, false},
      {"themes page, one category", ThemeGalleryState::Mode::ThemesPage, {"Sports & Elections", "", "All", "All"}, false},
      {"themes page, nothing fits", ThemeGalleryState::Mode::ThemesPage, {"Festivals & Wishes", "", "Reel", "Double Video"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ThemeGalleryState state(c.mode, ShellContext{});
    QSignalSpy changed(&state, &ThemeGalleryState::filtersChanged);
    state.setFilters(c.filters);
    // setFilters emits filtersChanged once per call in both modes, even though Home builds its
    // sections without the filters.
    EXPECT_EQ(changed.count(), 1);
    const QList<int> featured = ShellContext{}.featuredIds();
    const std::vector<gallery::Section> expected =
        c.mode == ThemeGalleryState::Mode::Home
            ? gallery::homeSections(featured)
            : gallery::themesPageSections(gallery::filterThemes(c.filters, featured), c.filters.category, featured);
    // nothing starts as the opposite of the expected answer, so the check proves that sections()
    // wrote the out-parameter.
    bool nothing = !c.nothing;
    const std::vector<gallery::Section> sections = state.sections(&nothing);
    EXPECT_EQ(nothing, c.nothing);
    ASSERT_EQ(sections.size(), expected.size());
    for (size_t i = 0; i < sections.size(); ++i) {
      EXPECT_EQ(sections[i].title, expected[i].title);
      EXPECT_EQ(sections[i].themes, expected[i].themes);
    }
  }
  ThemeGalleryState state(ThemeGalleryState::Mode::ThemesPage, ShellContext{});
  // editFilters changes only what the callback touches; the category keeps its default, All.
  state.editFilters([](gallery::Filters& f) { f.size = "Reel"; });
  EXPECT_EQ(state.filters().size, "Reel");
  EXPECT_EQ(state.filters().category, "All");
}

// The card reloads once the editor a chosen theme opened has closed, not before; a row keeps its
// place while the page lives.
TEST(ThemeGalleryState, AChosenThemeOpensTheEditorAndTheCardReloadsWhenItCloses) {
  // The editor's future stays pending until finish(), so the test can observe the state while the
  // editor is still open.
  auto editor = promises::make<void>();
  QList<int> opened;
  ThemeGalleryState state(ThemeGalleryState::Mode::Home, ShellContext{}, [&](int theme) {
    opened << theme;
    return editor->future();
  });
  int cardReloads = 0;
  state.setCardRefresh([&] {
    ++cardReloads;
    return QtFuture::makeReadyFuture();
  });
  QFuture<void> chosen = state.selectTheme(12);
  EXPECT_EQ(opened, QList<int>{12});
  // Flushing posted events shows that the card reload is not merely queued behind the open; it
  // waits on the editor's future.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(cardReloads, 0);
  EXPECT_FALSE(chosen.isFinished());
  editor->finish();
  ASSERT_TRUE(UiDriver::waitFor([&] { return chosen.isFinished(); }));
  // The card reloads exactly once, and the future from selectTheme finishes only after that
  // reload.
  EXPECT_EQ(cardReloads, 1);

  // Scroll offsets are kept per row name and start at 0.
  EXPECT_EQ(state.rowScroll("Reels"), 0);
  state.setRowScroll("Reels", 240);
  EXPECT_EQ(state.rowScroll("Reels"), 240);
}

// A reload refreshes the featured list, then reloads the cards and the favourites. If the featured
// refresh fails, neither later step runs and reloadFailed is emitted instead of reloaded.
TEST(ThemeGalleryState, AReloadGoesThroughEveryStepOrStopsAtTheFirstFailure) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the featured list fails" : "every step succeeds");
    FakeFeatured featured;
    featured.fails = fails;
    ShellContext context;
    context.featured = &featured;
    ThemeGalleryState state(ThemeGalleryState::Mode::Home, context);
    int cardReloads = 0;
    state.setCardRefresh([&] {
      ++cardReloads;
      return QtFuture::makeReadyFuture();
    });
    QSignalSpy reloaded(&state, &ThemeGalleryState::reloaded);
    QSignalSpy failed(&state, &ThemeGalleryState::reloadFailed);
    // ThemeFavorites::changes is shared by the whole process, so the test compares the difference
    // rather than an absolute value.
    const int hearts = ThemeFavorites::changes().value();
    QFuture<void> done = state.reload();
    ASSERT_TRUE(UiDriver::waitFor([&] { return done.isFinished(); }));
    EXPECT_EQ(featured.refreshes, 1);
    EXPECT_EQ(reloaded.count(), fails ? 0 : 1);
    EXPECT_EQ(failed.count(), fails ? 1 : 0);
    EXPECT_EQ(cardReloads, fails ? 0 : 1);
    // Every heart reads the favourites again after a full reload.
    EXPECT_EQ(ThemeFavorites::changes().value() - hearts, fails ? 0 : 1);
  }
}

TEST(CategoryThemesState, AChosenFormatShowsItsThemesAndEachFormatKeepsItsPlace) {
  CategoryThemesState state("Festivals", QString("Diwali"), ShellContext{});
  // With a festival chosen, the page lists that festival's themes instead of the festival chooser,
  // and it starts on the All format.
  EXPECT_FALSE(state.showsFestivals());
  EXPECT_EQ(state.view().current, "All");
  QSignalSpy changed(&state, &CategoryThemesState::changed);
  state.chooseFormat("Square");
  EXPECT_EQ(changed.count(), 1);
  const gallery::CategoryView square = state.view();
  EXPECT_EQ(square.current, "Square");
  EXPECT_FALSE(square.themes.isEmpty());
  // Every theme shown after choosing Square must have the Square format.
  for (int id : square.themes) EXPECT_EQ(themeFormat(id), "Square") << id;


  const struct {
    const char* category;
    std::optional<QString> festival;
    bool festivals;
  } pages[] = {{"Festivals", std::nullopt, true},
               {"Festivals & Wishes", std::nullopt, true},
               {"Festivals & Wishes", QString("Diwali"), false},
               {"Featured", std::nullopt, false}};
  // Only a Festivals or Festivals & Wishes page with no festival chosen shows the festival list.
  for (const auto& p : pages) {
    EXPECT_EQ(CategoryThemesState(p.category, p.festival, ShellContext{}).showsFestivals(), p.festivals) << p.category;
  }
}

}  // namespace
}  // namespace vantrel
