// The home screen, the themes page with its filters, category and festival pages, in a wide and a
// narrow window, through the real root.
#include "tour.h"

#include "app/main.h"
#include "app/render/animated_theme_preview.h"
#include "app/shell/category_themes_page.h"
#include "app/ui/lazy_area.h"
#include "app/shell/theme_gallery_page.h"
#include "app/ui/navigator.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>

#include <memory>

namespace vantrel::tour {
namespace {

// A top-level window around the app's real Root; content is owned by the unique_ptr, so each shot
// must be taken before the Window goes out of scope.
struct Window {
  std::unique_ptr<QWidget> content = std::make_unique<QWidget>();
  Root* root;
  explicit Window(QSize size) {
    content->setWindowTitle(QStringLiteral("Vantrel"));
    root = new Root(content.get(), {});
    content->resize(size);
    content->show();
  }
  // The cast is unchecked: it expects the navigator's home page to be a ThemeGallery.
  ThemeGallery* home() const { return static_cast<ThemeGallery*>(root->navigator().home()); }
};

// Lets lazy rows build and every picture on screen decode and compose.
void settle(Tour& tour, QWidget* window) {
  // Waits 150 ms, then checks up to 60 times, 50 ms apart; in the worst case this is 150 + 60 × 50
  // + 100 = 3250 ms.
  tour.wait(150);
  for (int i = 0; i < 60; ++i) {
    bool ready = true;
    for (auto* preview : window->findChildren<AnimatedThemePreview*>()) {
      // Only previews that are visible and have some visible region count, so cards that are
      // scrolled off screen never hold up the shot.
      if (preview->isVisible() && !preview->visibleRegion().isEmpty() && !preview->stillReady()) ready = false;
    }
    // One pass with every on-screen preview ready ends the polling early.
    if (ready) break;
    tour.wait(50);
  }
  tour.wait(100);
}

void scrollTo(ThemeGallery* page, const char* objectName) {
  LazyArea* area = page->list();
  if (QWidget* target = page->findChild<QWidget*>(QString::fromLatin1(objectName))) {
    // The target's top in the scrolled widget's coordinates, less a 12-pixel margin: a target at y
    // = 2400 gives a value of 2388, and QScrollBar clamps it to its range. If no child has that
    // object name, nothing scrolls.
    area->verticalScrollBar()->setValue(target->mapTo(area->widget(), QPoint()).y() - 12);
  }
}

const Entry home("home", [](Tour& tour) {
  Window window({1280, 860});
  settle(tour, window.content.get());
  tour.shoot(QStringLiteral("top"), window.content.get(), 0);
  scrollTo(window.home(), "festivalHighlight");
  settle(tour, window.content.get());
  tour.shoot(QStringLiteral("festivals"), window.content.get(), 0);
  QScrollBar* bar = window.home()->list()->verticalScrollBar();
  // Scrolling to the maximum shows the bottom of the home list.
  bar->setValue(bar->maximum());
  settle(tour, window.content.get());
  tour.shoot(QStringLiteral("end"), window.content.get(), 0);
});

const Entry homeSizes("home-size", [](Tour& tour) {
  {
    Window wide({1920, 1080});
    settle(tour, wide.content.get());
    tour.shoot(QStringLiteral("wide"), wide.content.get(), 0);
  }
  Window narrow({560, 900});
  settle(tour, narrow.content.get());
  tour.shoot(QStringLiteral("narrow"), narrow.content.get(), 0);
  QScrollBar* bar = narrow.home()->list()->verticalScrollBar();
  // Lands 1400 pixels above the end of the list; a shorter list clamps the value to the scroll
  // bar's minimum.
  bar->setValue(bar->maximum() - 1400);
  settle(tour, narrow.content.get());
  tour.shoot(QStringLiteral("narrow-grid"), narrow.content.get(), 0);
});

// At the two sizes every page is looked at, and the featured row scrolled to its end (its reel
// card is the narrowest of the home screen's cards).
const Entry homeSmall("home-small", [](Tour& tour) {
  // Each size builds its own Window, and that Window is destroyed at the end of its pass.
  for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
    const QString at = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    Window window(size);
    settle(tour, window.content.get());
    tour.shoot(QStringLiteral("top") + at, window.content.get(), 0);
    // The break means only the first nested LazyArea that findChildren returns is scrolled to its
    // end.
    for (LazyArea* row : window.home()->list()->widget()->findChildren<LazyArea*>()) {
      row->horizontalScrollBar()->setValue(row->horizontalScrollBar()->maximum());
      break;
    }
    settle(tour, window.content.get());
    tour.shoot(QStringLiteral("featured-end") + at, window.content.get(), 0);
    // Opens the same destination that the themes entry opens, from the home page.
    window.home()->openDestination(1);
    settle(tour, window.content.get());
    tour.shoot(QStringLiteral("themes") + at, window.content.get(), 0);
  }
});

const Entry themes("themes", [](Tour& tour) {
  Window window({1280, 860});
  window.home()->openDestination(1);
  // The cast expects the page on top of the navigator after openDestination to be a ThemeGallery.
  auto* page = static_cast<ThemeGallery*>(window.root->navigator().top());
  settle(tour, window.content.get());
  tour.shoot(QStringLiteral("all"), window.content.get(), 0);
  const struct {
    const char* state;
    gallery::Filters filters;
  } states[] = {
      {"search-diwali", {QStringLiteral("All"), QStringLiteral("DIWALI"), QStringLiteral("All"), QStringLiteral("All")}},
      {"category", {QStringLiteral("Sports & Elections"), {}, QStringLiteral("All"), QStringLiteral("All")}},
      {"size-reel", {QStringLiteral("All"), {}, QStringLiteral("Reel"), QStringLiteral("All")}},
      {"layout-ads", {QStringLiteral("All"), {}, QStringLiteral("All"), QStringLiteral("Ad Banners")}},
      {"no-match",
       {QStringLiteral("Festivals & Wishes"), {}, QStringLiteral("Reel"), QStringLiteral("Double Video")}},
  };
  // Each state passes a whole filters value, so the choices of one state do not carry over into
  // the next.
  for (const auto& s : states) {
    page->setFilters(s.filters);
    settle(tour, window.content.get());
    tour.shoot(QString::fromLatin1(s.state), window.content.get(), 0);
  }
});

const Entry category("category", [](Tour& tour) {
  Window window({1280, 860});
  ShellContext context{&window.root->routes(), &window.root->messages(), nullptr};
  Navigator& navigator = window.root->navigator();
  for (auto [state, name, festival] :
       {std::tuple{"new", "New", ""}, {"featured", "Featured", ""}, {"festival-diwali", "Festivals", "Diwali"},
        {"festivals", "Festivals", ""}}) {
    // *festival is false for the empty string, and that case opens the page with no festival
    // chosen.
    std::optional<QString> chosen = *festival ? std::optional<QString>(QString::fromLatin1(festival)) : std::nullopt;
    // The callback ignores its int argument.
    navigator.push(new CategoryThemes(QString::fromLatin1(name), chosen, context, [](int) {}));
    settle(tour, window.content.get());
    tour.shoot(QString::fromLatin1(state), window.content.get(), 0);
    // Pops the page before the next one is pushed, so the navigator holds one category page at a
    // time.
    navigator.back();
  }
  // A scrolled grid keeps its place as the window changes size; the festival cards at both sizes.
  for (auto [state, name] : {std::pair{"new-scrolled", "New"}, {"festivals", "Festivals"}}) {
    navigator.push(new CategoryThemes(QString::fromLatin1(name), std::nullopt, context, [](int) {}));
    // The resize comes before the scroll, so the later 1280 × 720 shot shows whether the scrolled
    // place is kept through a size change.
    window.content->resize(800, 600);
    settle(tour, window.content.get());
    // *state == 'n' holds only for "new-scrolled"; the festival grid is shot unscrolled at both
    // sizes.
    if (auto* area = navigator.top()->findChild<QAbstractScrollArea*>(); area && *state == 'n')
      area->verticalScrollBar()->setValue(900);
    settle(tour, window.content.get());
    tour.shoot(QString::fromLatin1(state) + QStringLiteral("-800x600"), window.content.get(), 0);
    window.content->resize(1280, 720);
    settle(tour, window.content.get());
    tour.shoot(QString::fromLatin1(state) + QStringLiteral("-1280x720"), window.content.get(), 0);
    navigator.back();
    // Goes back to the entry's starting size before the next page is pushed.
    window.content->resize(1280, 860);
  }
});

}  // namespace
}  // namespace vantrel::tour
