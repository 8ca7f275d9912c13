// The home screen and the themes page as widgets: the focus and the view through a featured row
// built again, and the profile button of both bars.
#include "app/shell/theme_gallery_page.h"

#include "app/shell/header_profile_icon.h"
#include "app/shell/theme_card.h"
#include "app/shell/theme_favorite_button.h"
#include "app/ui/lazy_area.h"
#include "app/ui/look.h"
#include "tests/support/set_featured.h"
#include "tests/support/ui_driver.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace vantrel {
namespace {

using test::SetFeatured;
using test::UiDriver;

// A page in an active window, with the cards' hearts.
struct GalleryWindow {
  explicit GalleryWindow(ThemeGallery::Mode mode, SetFeatured* featured = nullptr) {
    look::apply(*qApp);
    routes.favouriteButton = [](QWidget* parent, int theme) {
      return Routes::Piece{new ThemeFavoriteButton(theme, nullptr, parent)};
    };
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    page = new ThemeGallery(mode, ShellContext{&routes, nullptr, featured, nullptr}, {}, &window);
    column->addWidget(page);
    ui.emplace(&window, QSize(1280, 720));
    window.activateWindow();
    active = QTest::qWaitForWindowActive(&window);
    ui->settle();
  }

  Routes routes;
  QWidget window;
  ThemeGallery* page = nullptr;
  std::optional<UiDriver> ui;
  bool active = false;
};

TEST(ThemeGalleryPage, AFeaturedRowBuiltAgainKeepsTheFocusOnTheSameThemesCardAndTheViewStill) {
  const QList<int> builtIn{120, 96, 73, 29, 100, 92, 84};
  SetFeatured featured;
  featured.list = builtIn;
  GalleryWindow w(ThemeGallery::Mode::Home, &featured);
  ASSERT_TRUE(w.active);
  ThemeGallery* home = w.page;
  QScrollBar* bar = home->list()->verticalScrollBar();
  QWidget* view = home->list()->viewport();
  // The card of a theme in the featured row (the topmost of its cards), and what is on screen.
  auto featuredCard = [&](int theme) -> ThemeCard* {
    ThemeCard* found = nullptr;
    for (ThemeCard* card : home->findChildren<ThemeCard*>())
      if (card->theme().id == theme && card->isVisible() &&
          (!found || card->mapTo(view, QPoint()).y() < found->mapTo(view, QPoint()).y()))
        found = card;
    return found;
  };
  auto onScreen = [&](QWidget* w) {
    return view->rect().contains(QRect(w->mapTo(view, QPoint()), w->size()).center());
  };

  enum class Change { Pull, NewList };
  const struct {
    const char* what;
    int focused;
    bool heart;  // the focus is on the card's heart
    Change change;
    QList<int> list;
    int expected;  // the theme whose card (or heart) has the focus after; 0: none is left
  } cases[] = {
      {"a pull with F5 on the card", 96, false, Change::Pull, builtIn, 96},
      {"the theme moved to the front", 73, false, Change::NewList, {73, 120, 96}, 73},
      {"the theme left: the card now in its place", 96, false, Change::NewList, {120, 73, 29}, 73},
      // Its heart, on its picture, is nearer than the card's middle.
      {"the theme left: a narrow card in its place", 96, false, Change::NewList, {120, 84, 29}, 84},
      {"the heart of a card", 96, true, Change::NewList, {29, 96}, 96},
      {"the row went", 96, false, Change::NewList, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    featured.set(builtIn);
    w.ui->settle();
    bar->setValue(0);  // as it comes back from the editor
    w.ui->settle();
    ThemeCard* card = featuredCard(c.focused);
    ASSERT_TRUE(card);
    QWidget* focus = card;
    if (c.heart) focus = card->findChild<ThemeFavoriteButton*>();
    ASSERT_TRUE(focus);
    focus->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focus->hasFocus());
    const int before = bar->value();
    QPointer<QWidget> old = focus;

    if (c.change == Change::Pull) {
      QTest::keyClick(focus, Qt::Key_F5);
    } else {
      featured.set(c.list);
    }
    ASSERT_TRUE(w.ui->waitFor([&] { return !old; }));  // built anew
    w.ui->settle();

    QWidget* now = QApplication::focusWidget();
    ASSERT_TRUE(now);
    EXPECT_NE(now, home);
    const bool inList = home->list()->widget()->isAncestorOf(now);
    EXPECT_TRUE(inList);
    if (!inList) continue;
    EXPECT_TRUE(onScreen(now));
    EXPECT_EQ(bar->value(), before);
    if (c.expected) {
      ThemeCard* expected = featuredCard(c.expected);
      ASSERT_TRUE(expected);
      EXPECT_EQ(now, c.heart ? static_cast<QWidget*>(expected->findChild<ThemeFavoriteButton*>()) : expected);
    }
  }
}

// Both bars show the profile picture, not a plain icon.
TEST(ThemeGalleryPage, BothModesShowTheProfilePictureButton) {
  for (const ThemeGallery::Mode mode : {ThemeGallery::Mode::Home, ThemeGallery::Mode::ThemesPage}) {
    SCOPED_TRACE(mode == ThemeGallery::Mode::Home ? "home" : "themes page");
    GalleryWindow w(mode);
    auto* profile = w.page->findChild<HeaderProfileIcon*>();
    ASSERT_TRUE(profile);
    EXPECT_TRUE(profile->isVisible());
    EXPECT_EQ(profile->toolTip(), "Profile");
  }
}

}  // namespace
}  // namespace vantrel
