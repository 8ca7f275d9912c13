// Boxes of a lazy area are built and made ready for painting ahead of the view, so a frame that
// scrolls them in only draws.
#include "app/ui/lazy_area.h"

#include "app/render/animated_theme_preview.h"
#include "app/shell/category_themes_page.h"
#include "app/shell/gallery_layout.h"
#include "app/shell/theme_card.h"
#include "app/model/theme_catalogue.h"
#include "tests/support/ui_driver.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using test::UiDriver;

struct Probe : QWidget, Preparable {
  using QWidget::QWidget;
  void prepare() override { ++prepared; }
  int prepared = 0;
};

// The area's content: `rows` one under the other, with no margins or spacing.
QWidget* stacked(LazyArea& area, const std::vector<QWidget*>& rows) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QWidget* row : rows) layout->addWidget(row);
  area.setWidget(column);
  return column;
}

TEST(LazyArea, BuildsAndPreparesWhatIsWithinAScreenOfTheViewEachOnce) {
  // A 300 px high view over twenty boxes of 100 px and a Preparable outside boxes below them: a
  // screen of reach is 300 px each way.
  LazyArea area;
  std::vector<LazyBox*> boxes;
  // Two to prepare in each box, in separate turns; every other box is made in two parts.
  for (int i = 0; i < 20; ++i) {
    if (i % 2) {
      boxes.push_back(new LazyBox(QSize(200, 100), [](QWidget* box) {
        new Probe(box);
        new Probe(box);
      }));
    } else {
      const LazyBox::Part probe = [](QWidget* box) { new Probe(box); };
      boxes.push_back(new LazyBox(QSize(200, 100), std::vector<LazyBox::Part>{probe, probe}));
    }
  }
  auto* loose = new Probe;
  loose->setFixedSize(200, 50);
  std::vector<QWidget*> rows(boxes.begin(), boxes.end());
  rows.push_back(loose);
  stacked(area, rows);
  UiDriver ui(&area, {240, 300});
  ui.settle();
  const int height = area.viewport()->height();
  auto state = [&] {
    std::vector<int> prepared;
    for (LazyBox* box : boxes) {
      int n = -1;  // not built
      if (box->built()) {
        n = 0;
        for (Probe* p : box->findChildren<Probe*>()) n += p->prepared;
      }
      prepared.push_back(n);
    }
    prepared.push_back(loose->prepared);
    return prepared;
  };
  std::vector<int> expected(21, -1);  // once near, a box stays built and prepared
  expected[20] = 0;
  for (const int scroll : {0, 600, 1750}) {
    SCOPED_TRACE(scroll);
    area.verticalScrollBar()->setValue(scroll);
    for (int i = 0; i < 20; ++i) {
      if (i * 100 + 99 >= scroll - height && i * 100 < scroll + 2 * height) expected[i] = 2;
    }
    if (2000 < scroll + 2 * height) expected[20] = 1;
    // Once nothing near the view waits, whatever the machine's speed.
    ASSERT_TRUE(UiDriver::waitFor([&] { return !area.buildingAhead(); }));
    ui.settle();
    EXPECT_EQ(state(), expected);  // nothing is prepared twice
  }
}

TEST(LazyArea, AFittingBoxTakesItsContentsHeightWithoutMovingTheView) {
  // A 300 px high view over twenty boxes of 100 px, one of which guesses its height until built
  // and then fits its content. What the view shows must stay where it is, and every box that
  // comes into view as the fitting one changes must be built before a frame shows it.
  const struct {
    const char* name;
    int fitting;  // which box fits its content
    int guess, content;
    int open, scrollTo;  // where the view opens, and where it is scrolled then
  } cases[] = {
      {"grows as it comes into view", 12, 100, 250, 0, 1200},
      {"shrinks as it comes into view", 12, 250, 100, 0, 1200},
      {"grows above the view, reached scrolling up", 0, 100, 250, 1400, 350},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LazyArea area;
    std::vector<LazyBox*> boxes;
    for (int i = 0; i < 20; ++i) {
      if (i == c.fitting) {
        const int height = c.content;
        boxes.push_back(LazyBox::fitting(200, c.guess, [height](QWidget* box) { (new QWidget(box))->setFixedHeight(height); }));
      } else {
        boxes.push_back(new LazyBox(QSize(200, 100), [](QWidget* box) { new QWidget(box); }));
      }
    }
    QWidget* column = stacked(area, std::vector<QWidget*>(boxes.begin(), boxes.end()));
    area.startAt([&] { return QPoint(0, c.open); });
    UiDriver ui(&area, {240, 300});
    ui.settle();
    ASSERT_FALSE(boxes[c.fitting]->built());
    auto emptyInView = [&] {
      QStringList empty;
      for (LazyBox* box : boxes) {
        if (!box->built() && QRect(box->mapTo(area.viewport(), QPoint()), box->size()).intersects(area.viewport()->rect())) {
          empty << QString::number(box->mapTo(column, QPoint()).y());
        }
      }
      return empty.join(' ').toStdString();
    };
    area.verticalScrollBar()->setValue(c.scrollTo);
    EXPECT_EQ(emptyInView(), "");  // at once, before any frame
    const int at = area.verticalScrollBar()->value();
    LazyBox* top = *std::find_if(boxes.begin(), boxes.end(), [&](LazyBox* box) {
      return box->mapTo(column, QPoint(0, box->height())).y() > at;
    });
    const int shown = top->mapTo(area.viewport(), QPoint()).y();
    ASSERT_TRUE(UiDriver::waitFor([&] { return boxes[c.fitting]->built(); }));
    ui.settle();
    EXPECT_EQ(boxes[c.fitting]->height(), c.content);
    EXPECT_EQ(boxes[c.fitting + 1]->mapTo(column, QPoint()).y(), boxes[c.fitting]->mapTo(column, QPoint()).y() + c.content);
    EXPECT_EQ(top->mapTo(area.viewport(), QPoint()).y(), shown);
    EXPECT_EQ(emptyInView(), "");

    // Content that changes its height later (its fonts) takes the box along.
    boxes[c.fitting]->findChild<QWidget*>()->setFixedHeight(180);
    EXPECT_TRUE(UiDriver::waitFor([&] { return boxes[c.fitting]->height() == 180; }));
    ui.settle();
    EXPECT_EQ(boxes[c.fitting + 1]->mapTo(column, QPoint()).y(), boxes[c.fitting]->mapTo(column, QPoint()).y() + 180);
  }
}

// The category with the most themes, so its grid runs several screens.
QString longestCategory() {
  QString longest;
  int most = 0;
  for (const QString& category : homeCategories()) {
    const int n = int(gallery::categoryView(category, std::nullopt, std::nullopt, {}).themes.size());
    if (n > most && category != QLatin1String("Festivals & Wishes")) {
      most = n;
      longest = category;
    }
  }
  return longest;
}

TEST(LazyArea, ACardScrolledIntoViewWasLaidOutAndPicturedBeforeTheFrameThatShowsIt) {
  CategoryThemes page(longestCategory(), std::nullopt, ShellContext{}, [](int) {});
  UiDriver ui(&page, {1000, 700});
  LazyArea* area = page.findChild<LazyArea*>();
  ASSERT_NE(area, nullptr);
  QWidget* view = area->viewport();
  auto cardsWithin = [&](int top, int bottom) {
    std::vector<ThemeCard*> cards;
    for (ThemeCard* card : page.findChildren<ThemeCard*>()) {
      const QRect at(card->mapTo(view, QPoint()), card->size());
      if (at.bottom() >= top && at.top() < bottom) cards.push_back(card);
    }
    return cards;
  };
  const int screen = view->height();
  ASSERT_GT(area->verticalScrollBar()->maximum(), screen);
  // The screen below the view gets ready while nothing happens.
  ASSERT_TRUE(UiDriver::waitFor([&] {
    const std::vector<ThemeCard*> below = cardsWithin(screen, 2 * screen);
    return !below.empty() && std::all_of(below.begin(), below.end(), [](ThemeCard* c) { return c->prepared(); });
  }));
  const std::vector<ThemeCard*> coming = cardsWithin(screen, 2 * screen);
  const int layouts = ThemeCard::textLayouts();
  area->verticalScrollBar()->setValue(screen);
  for (ThemeCard* card : coming) EXPECT_TRUE(card->preview()->stillReady()) << card->theme().id;
  page.repaint();
  EXPECT_EQ(ThemeCard::textLayouts(), layouts);  // the frame drew the cards and laid out no text
}

}  // namespace
}  // namespace vantrel
