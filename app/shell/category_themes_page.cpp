/*
 * Lists one category's themes in a grid with one chip per format, or shows the festival rows in
 * their place. CategoryThemesState holds the category, the chosen format and a scroll position for
 * each format. rebuild redraws the chips and takes the view whenever the state changes, and also
 * on feed changes for Featured. layOutGrid rebuilds the card grid for each new viewport width,
 * making cards lazily row by row. Choosing a theme closes the page first, then calls onSelect.
 */
#include "app/shell/category_themes_page.h"

#include "app/core/featured_feed.h"
#include "app/shell/gallery_layout.h"
#include "app/ui/lazy_area.h"
#include "app/shell/theme_card.h"
#include "app/model/theme_catalogue.h"
#include "app/ui/app_bar.h"
#include "app/ui/look.h"
#include "app/ui/navigator.h"
#include "app/ui/ui_settings.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace vantrel {

CategoryThemes::CategoryThemes(const QString& category, std::optional<QString> festival, ShellContext context,
                               ThemeChoice onSelect, QWidget* parent)
    : QWidget(parent),
      state_(new CategoryThemesState(category, std::move(festival), context, this)),
      context_(context),
      onSelect_(std::move(onSelect)) {
  look::setRole(this, look::Role::Page);
  setObjectName(QStringLiteral("categoryThemes"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = new AppBar(category, this);
  column->addWidget(bar_);
  chips_ = new QWidget(this);
  chipRow_ = new QHBoxLayout(chips_);
  chipRow_->setContentsMargins(16, 4, 16, 8);
  chipRow_->setSpacing(8);
  column->addWidget(chips_);
  empty_ = new QLabel(tr("No themes in this category yet."), this);
  empty_->setAlignment(Qt::AlignCenter);
  look::setRole(empty_, look::Role::Body);
  column->addWidget(empty_, 1);
  area_ = new LazyArea(this);
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Viewport resizes reach eventFilter, which lays the grid out again for the new width.
  area_->viewport()->installEventFilter(this);
  column->addWidget(area_, 1);

  // The festivals view builds its rows once and returns, so rebuild is never connected; layOutGrid
  // also returns early for it.
  if (state_->showsFestivals()) {
    bar_->setTitle(QStringLiteral("Festivals"));
    chips_->hide();
    empty_->hide();
    auto* holder = new QWidget;
    auto* inner = new QVBoxLayout(holder);
    inner->setContentsMargins(16, 8, 16, 16);
    // A theme chosen further in closes this page too, before the editor opens.
    QPointer<CategoryThemes> self(this);
    // The page is closed before onSelect runs. The callback is held by value in the lambda, so it
    // still runs once the page is closed.
    inner->addWidget(new FestivalRows(context_, [self, onSelect = onSelect_](int theme) {
      if (self) {
        if (Navigator* navigator = Navigator::of(self)) navigator->close(self);
      }
      if (onSelect) onSelect(theme);
    }, holder));
    inner->addStretch();
    area_->setWidget(holder);
    return;
  }
  // Only the Featured category rebuilds when the feed changes. A failed refresh is ignored.
  if (context_.featured) {
    connect(context_.featured, &FeaturedFeed::changed, this, [this] {
      if (state_->category() == QLatin1String("Featured")) rebuild();
    });
    context_.featured->refresh().onFailed(this, [] {});
  }
  connect(state_, &CategoryThemesState::changed, this, &CategoryThemes::rebuild);
  rebuild();
}

void CategoryThemes::rebuild() {
  const gallery::CategoryView view = state_->view();
  bar_->setTitle(view.title);
  // The shown format's scroll is saved before current_ changes, so each format keeps its own
  // place.
  keepScroll();
  current_ = view.current;
  shown_ = view.themes;

  // Clears the old chips together with the previous stretch item, whose widget is null.
  while (QLayoutItem* item = chipRow_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const QString& option : view.options) {
    auto* chip = new QPushButton(gallery::formatChipLabel(option, state_->festival().has_value()), chips_);
    look::setRole(chip, look::Role::Chip);
    chip->setCheckable(true);
    chip->setChecked(option == current_);
    connect(chip, &QPushButton::clicked, state_, [this, option] { state_->chooseFormat(option); });
    chipRow_->addWidget(chip);
  }
  chipRow_->addStretch();
  // A category with no formats shows the empty label in place of the chips and the grid.
  const bool none = view.options.isEmpty();
  chips_->setVisible(!none);
  empty_->setVisible(none);
  area_->setVisible(!none);
  // Resetting gridWidth_ makes layOutGrid rebuild even when the width is unchanged.
  gridWidth_ = -1;
  layOutGrid();
}

bool CategoryThemes::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_->viewport() && event->type() == QEvent::Resize) layOutGrid();
  return QWidget::eventFilter(watched, event);
}

void CategoryThemes::layOutGrid() {
  // A width of 0 comes before the viewport is laid out; an unchanged width means the grid is
  // already current.
  if (state_->showsFestivals() || current_.isEmpty()) return;
  const int width = area_->viewport()->width();
  if (width <= 0 || width == gridWidth_) return;
  gridWidth_ = width;
  // A new width lays the grid out again: the format's place is kept, not reset to the top.
  keepScroll();
  // gridFormat_ names the format the grid on screen shows, which keepScroll checks before saving.
  gridFormat_ = current_;
  const double s = UiSettings::textScale();
  // Each row holds `columns` cards. The row box is width − 32 wide, leaving the 16-pixel margins
  // on either side.
  const int columns = gallery::categoryColumns(current_, width);
  const double cell = gallery::categoryCellWidth(width, columns);
  const int rowHeight = int(std::ceil(gallery::categoryRowHeight(shown_, cell, s)));
  auto* grid = new QWidget;
  auto* rows = new QVBoxLayout(grid);
  rows->setContentsMargins(16, 4, 16, 16);
  rows->setSpacing(12);
  for (int first = 0; first < shown_.size(); first += columns) {
    const QList<int> ids = shown_.mid(first, columns);
    // A card a part: ahead of the view, one is made per event-loop turn.
    std::vector<LazyBox::Part> cards;
    for (int i = 0; i < ids.size(); ++i) {
      const int id = ids[i];
      cards.push_back([this, id, cell, i](QWidget* box) {
        auto* card = new ThemeCard(*galleryTheme(id), cell, context_.routes, [this, id] { choose(id); }, box);
        // Each card sits at i × (cell + 12) within its row. With cell 150, the third card (i = 2)
        // goes to x = 324.
        card->move(int(std::lround(i * (cell + 12))), 0);
      });
    }
    rows->addWidget(new LazyBox(QSize(width - 32, rowHeight), std::move(cards)));
  }
  rows->addStretch();
  area_->setWidget(grid);
  // The saved position of this format is restored once the new grid is set, and then the rows now
  // in view are materialized.
  area_->verticalScrollBar()->setValue(state_->scroll(current_));
  area_->materializeVisible();
}

void CategoryThemes::keepScroll() {
  // Within layOutGrid after a format change, gridFormat_ still names the old format, so the old
  // grid's scroll is never stored under the new one.
  if (!gridFormat_.isEmpty() && gridFormat_ == current_ && area_->widget())
    state_->setScroll(current_, area_->verticalScrollBar()->value());
}

void CategoryThemes::choose(int theme) {
  // The callback is copied first, so it stays callable even if closing the page destroys this
  // object.
  ThemeChoice onSelect = onSelect_;
  if (Navigator* navigator = Navigator::of(this)) navigator->close(this);
  if (onSelect) onSelect(theme);
}

}  // namespace vantrel
