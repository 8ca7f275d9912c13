/*
 * Builds the favourite-themes page: an app bar over a pull-to-refresh whose child rebuild swaps
 * each time the state emits changed. Pulling calls reload on the state through a guarded pointer,
 * and the first reload starts in the constructor. rebuild picks one of three children: a failure
 * message, an empty-state hint, or a centred scrolling column of theme cards. Choosing a card
 * closes the page and then passes the theme id to the callback.
 */
#include "app/shell/favourite_themes_page.h"

#include "app/shell/shell_sentences.h"
#include "app/shell/theme_card.h"
#include "app/model/theme_catalogue.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"
#include "app/ui/pull_refresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {

FavouriteThemes::FavouriteThemes(Routes::ThemeChoice onSelectTheme, const Routes* routes, QWidget* parent)
    : QWidget(parent), onSelectTheme_(std::move(onSelectTheme)), routes_(routes), state_(new FavouriteThemesState(this)) {
  setObjectName(QStringLiteral("favouriteThemes"));
  look::setRole(this, look::Role::Page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(tr(shell_sentences::kFavoriteThemes), this));
  // The QPointer lets a pull that arrives after the state is gone complete at once instead of
  // touching a deleted object.
  pull_ = new PullRefresh([state = QPointer(state_)] { return state ? state->reload() : QtFuture::makeReadyFuture(); },
                          new RefreshPlaceholder(parts::spinner(nullptr)), this);
  column->addWidget(pull_, 1);
  connect(state_, &FavouriteThemesState::changed, this, &FavouriteThemes::rebuild);
  state_->reload();
}

void FavouriteThemes::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only a loaded, non-empty list depends on the width, so only that list is rebuilt on resize,
  // and only when the width differs from the one it was built at.
  if (state_->phase() == FavouriteThemesState::Phase::Loaded && !state_->themes().isEmpty() && width() != builtWidth_) {
    rebuild();
  }
}

void FavouriteThemes::rebuild() {
  using Phase = FavouriteThemesState::Phase;
  // Recorded first, so a resize to this same width does not rebuild again.
  builtWidth_ = width();
  // A failure replaces the whole list; the pull stays available and is the way to retry.
  if (state_->phase() == Phase::Failed) {
    auto* failure = parts::text(tr("Could not load favorites. Pull down to retry."), look::Role::Body, nullptr);
    failure->setAlignment(Qt::AlignCenter);
    pull_->setChild(new RefreshPlaceholder(failure));
    return;
  }
  if (state_->themes().isEmpty()) {
    auto* empty = new QWidget;
    auto* lines = new QVBoxLayout(empty);
    lines->setSpacing(8);
    lines->addWidget(icons::label(QStringLiteral("favorite_border"), 56, look::scheme().outline, empty), 0, Qt::AlignHCenter);
    auto* title = parts::sizedText(tr("No favorite themes yet"), 17, 600, empty);
    title->setAlignment(Qt::AlignCenter);
    lines->addWidget(title);
    auto* hint = parts::text(tr("Tap the heart on any theme to save it here."), look::Role::Caption, empty);
    hint->setAlignment(Qt::AlignCenter);
    lines->addWidget(hint);
    pull_->setChild(new RefreshPlaceholder(empty));
    return;
  }
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("favouriteList"));
  auto* centre = new QHBoxLayout(body);
  centre->setContentsMargins(16, 16, 16, 16);
  auto* list = new QVBoxLayout;
  list->setSpacing(12);
  centre->addStretch();
  centre->addLayout(list);
  centre->addStretch();
  // The width left for a card after the 16-pixel margins on each side and a vertical scrollbar,
  // never below 200 and capped at 560. For example, a 400-wide page with a 12-pixel scrollbar
  // gives 356.
  const int available = std::max(200, width() - 32 - area->verticalScrollBar()->sizeHint().width());
  const double cardWidth = std::min(available, 560);
  for (int id : state_->themes()) {
    const GalleryTheme* theme = galleryTheme(id);
    // Reel themes keep a fixed 164-pixel width; every other format takes the full card width.
    const bool reel = themeFormat(id) == QLatin1String("Reel");
    auto* card = new ThemeCard(*theme, reel ? 164.0 : cardWidth, routes_, [this, id] { choose(id); }, body);
    auto* row = new QHBoxLayout;
    row->addWidget(card);
    row->addStretch();
    // Each card sits left-aligned in a holder of the full card width, so narrow reel cards share
    // the left edge of the wide ones.
    auto* holder = new QWidget(body);
    holder->setFixedWidth(int(cardWidth));
    holder->setLayout(row);
    row->setContentsMargins(0, 0, 0, 0);
    list->addWidget(holder);
  }
  list->addStretch();
  area->setWidget(body);
  pull_->setChild(area);
}

void FavouriteThemes::choose(int theme) {
  // Copied first, so the callback still exists if closing the page destroys it.
  Routes::ThemeChoice then = onSelectTheme_;
  if (Navigator* navigator = Navigator::of(this)) navigator->close(this);
  if (then) then(theme);
}

}  // namespace vantrel
