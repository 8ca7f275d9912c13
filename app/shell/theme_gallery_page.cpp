/*
 * Builds the theme gallery, either as the home screen or as the themes page: an app bar, a
 * pull-to-refresh list holding the banner, header, sections and (home only) the all-themes grid,
 * and on home a bottom bar of five destinations. The sections come from ThemeGalleryState and are
 * rebuilt whenever the filters change, a reload lands, the featured feed changes or the viewport's
 * width differs from builtWidth_. Each rebuild parks keyboard focus on the page first and
 * afterwards returns it to the same theme's card or the nearest stop; a rebuild that keeps the
 * view also holds the first visible section where it was on screen. Cards are made lazily inside
 * LazyBox placeholders that carry their themes' ids, so focus can find a card before it exists.
 */
#include "app/shell/theme_gallery_page.h"

#include "app/core/featured_feed.h"
#include "app/core/paths.h"
#include "app/shell/app_brand.h"
#include "app/shell/category_themes_page.h"
#include "app/shell/header_profile_icon.h"
#include "app/shell/festival_widgets.h"
#include "app/shell/gallery_controls.h"
#include "app/shell/shell_sentences.h"
#include "app/ui/lazy_area.h"
#include "app/ui/pull_refresh.h"
#include "app/shell/theme_card.h"
#include "app/model/theme_catalogue.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/lifecycle.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/ui_settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <tuple>

namespace vantrel {

namespace {

// The home bottom bar's fixed height in pixels, set on it in buildBottomBar.
constexpr int bottomBarHeight = 72;
// The festival section's height, for the guess before it is built: its row of cards and margins,
// and its texts at text scale 1.
constexpr double festivalRowAndMargins = 300;
// The guess is 300 + 122 × text scale: 422 pixels at scale 1, 483 at scale 1.5.
constexpr double festivalTexts = 122;
// The property of a box of cards that tells the themes of its cards, built or not.
constexpr char cardThemes[] = "vantrelCardThemes";

// Colour as #AARRGGBB text for style sheets, so an alpha set on the colour reaches the sheet.
QString css(QColor c) { return c.name(QColor::HexArgb); }

// Plain text, so a title or category holding markup characters shows as typed rather than as rich
// text.
QLabel* plain(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The help destination's disc, drawn the first time the bottom bar is painted.
class HelpDisc : public QIconEngine {
 public:
  // Both paint and pixmap defer to one shared pixmap icon, so every copy of this icon draws the
  // same disc.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    disc().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return disc().pixmap(size, mode, state);
  }
  // A clone is a fresh engine with no state of its own; the picture lives in the static below.
  QIconEngine* clone() const override { return new HelpDisc; }

 private:
  // The function-local static is drawn once, on first use, and kept from then on; the 28-pixel
  // glyph at offset 7 sits centred in the 42-pixel disc (7 + 28 + 7 = 42).
  static const QIcon& disc() {
    static const QIcon made = [] {
      QPixmap disc(42, 42);
      disc.fill(Qt::transparent);
      QPainter p(&disc);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor::fromRgba(look::seedColor));
      p.drawEllipse(0, 0, 42, 42);
      p.drawPixmap(7, 7, icons::pixmap(QStringLiteral("help_outline"), 28, Qt::white));
      return QIcon(disc);
    }();
    return made;
  }
};

// The icon takes ownership of the engine it is given.
QIcon helpDisc() { return QIcon(new HelpDisc); }

// Takes every item out of the column; its widgets go once the event loop turns.
void empty(QLayout* column) {
  // Always taking the front item keeps the index valid; takeAt returns null once the column is
  // empty, which ends the loop.
  while (QLayoutItem* item = column->takeAt(0)) {
    if (QWidget* gone = item->widget()) {
      // Hidden at once, so the old widget stops showing while it waits to be deleted.
      gone->hide();
      gone->deleteLater();
    }
    // After takeAt the layout no longer owns the item, so it is deleted here.
    delete item;
  }
}

}  // namespace

// The state is a child of the page; routes built by choiceAsRoute still guard against it being
// gone.
ThemeGallery::ThemeGallery(Mode mode, ShellContext shell, Routes::ThemeChoice onSelectTheme, QWidget* parent)
    : QWidget(parent),
      state_(new ThemeGalleryState(mode, std::move(shell), std::move(onSelectTheme), this)) {
  look::setRole(this, look::Role::Page);
  setObjectName(mode == Mode::Home ? QStringLiteral("home") : QStringLiteral("themesPage"));
  // Made under a page that is showing (a home rebuilt for a new account while the editor stays
  // open): what that page does to drafts is seen only when this one first shows.
  if (auto* stack = qobject_cast<QStackedWidget*>(parent); stack && stack->currentWidget()) covered_ = true;
  // The glyphs are asked for before any widget uses them, so the app bar, the hearts and the
  // bottom bar find them being drawn already.
  if (mode == Mode::Home) prepareHomeGlyphs();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Top to bottom: the bar, the list taking all spare height (stretch 1), and on home the bottom
  // bar.
  column->addWidget(buildAppBar());
  column->addWidget(buildList(), 1);
  if (mode == Mode::Home) column->addWidget(buildBottomBar());
  // Last, because a change in the featured feed rebuilds the sections, which needs area_ and
  // sections_ made.
  followFeatured();
  // It takes the keys its parts leave (F5) when clicked, but is no Tab stop of its own.
  setFocusPolicy(Qt::ClickFocus);
  // The sections are built once the list has its width (its first resize), not twice.
}

// The glyphs of the first screen are drawn on a worker while the page is built.
void ThemeGallery::prepareHomeGlyphs() {
  // The entries follow the sizes and colours used below: the white help glyph at 28 inside the
  // help disc, the card hearts at 25 and the bottom bar's glyphs at 24.
  const QColor muted = look::scheme().onSurfaceVariant;
  icons::prepare({{QStringLiteral("help_outline"), 28, Qt::white},
                  {QStringLiteral("menu"), 24, muted, true},
                  {QStringLiteral("account_circle"), 28, muted, true},
                  {QStringLiteral("favorite_border"), 25, muted, true},
                  {QStringLiteral("swipe_left"), 22, muted},
                  {QStringLiteral("auto_awesome"), 16, QColor::fromRgba(0xFF9B2936)},
                  {QStringLiteral("home"), 24, look::scheme().primary, true},
                  {QStringLiteral("dashboard"), 24, muted, true},
                  {QStringLiteral("favorite_border"), 24, muted, true},
                  {QStringLiteral("person_outline"), 24, muted, true}});
}

// Home gets the brand title and, only when the routes offer a drawer, a menu button; the bell and
// the profile icon are added in both modes, then a 4-pixel gap at the trailing edge.
AppBar* ThemeGallery::buildAppBar() {
  const Mode mode = state_->mode();
  const Routes* routes = context().routes;
  bar_ = new AppBar(mode == Mode::Home ? QStringLiteral("Vantrel") : tr("Themes"), this);
  if (mode == Mode::Home) {
    if (routes && routes->drawer) {
      auto* menu = new QToolButton(bar_);
      menu->setObjectName(QStringLiteral("openMenu"));
      menu->setIcon(icons::icon(QStringLiteral("menu")));
      menu->setIconSize(QSize(24, 24));
      menu->setToolTip(tr("Open menu"));
      menu->setAccessibleName(tr("Open menu"));
      look::setRole(menu, look::Role::IconButton);
      connect(menu, &QToolButton::clicked, this, &ThemeGallery::openDrawer);
      bar_->addLeading(menu);
    }
    bar_->setTitleWidget(new AppBrandTitle(bar_));
  }
  if (routes && routes->bell) {
    // The bell route may give back no widget; then nothing is added.
    if (QWidget* bell = routes->bell(bar_).widget) bar_->addAction(bell);
  }
  auto* profile = new HeaderProfileIcon(context().account, paths::documents(), bar_);
  bar_->addAction(profile);
  connect(profile, &QToolButton::clicked, this, [this] {
    // The routes are read again at click time, so a click uses whatever the context holds then.
    if (context().routes && context().routes->profilePage) context().routes->profilePage();
  });
  auto* gap = new QWidget(bar_);
  gap->setFixedWidth(4);
  bar_->addAction(gap);
  return bar_;
}

// The scrolling list under the pull to refresh.
QWidget* ThemeGallery::buildList() {
  area_ = new LazyArea;
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The rows are sized to the width; a bar that came and went would rebuild them back and forth.
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The viewport's resizes reach eventFilter, which rebuilds the sections when the width is not
  // the one they were built for.
  area_->viewport()->installEventFilter(this);
  // The scroll areas are no Tab stops: what they hold is, and they scroll to it.
  area_->setFocusPolicy(Qt::NoFocus);
  // The pull reloads through the state it captured, not through this page.
  pull_ = new PullRefresh([state = state_] { return state->reload(); }, area_, this);
  // A finished reload rebuilds keeping the view; a failed one only tells the user and leaves the
  // old sections; a filter change rebuilds without holding the scroll.
  connect(state_, &ThemeGalleryState::reloaded, this, &ThemeGallery::rebuildKeepingView);
  connect(state_, &ThemeGalleryState::reloadFailed, this, [this] {
    if (context().messages) context().messages->showMessage(tr("Could not refresh. Please try again."), MessageBar::standard);
  });
  connect(state_, &ThemeGalleryState::filtersChanged, this, &ThemeGallery::rebuild);
  // No sections are made here; they wait for the viewport's first resize.
  buildBody();
  return pull_;
}

// The list's content, top to bottom: the notice banner, the header, the sections, the all-themes
// grid on the home screen, the hint.
void ThemeGallery::buildBody() {
  const Mode mode = state_->mode();
  const Routes* routes = context().routes;
  // Each part is made inside the parent it keeps: moving a built tree styles every widget in it again.
  body_ = new QWidget;
  area_->setWidget(body_);
  auto* list = new QVBoxLayout(body_);
  list->setContentsMargins(0, 0, 0, 16);
  list->setSpacing(0);
  // The banner route may give back no widget; only a widget is added to the list.
  if (mode == Mode::Home && routes && routes->noticeBanner) {
    banner_ = routes->noticeBanner(body_);
    if (banner_.widget) list->addWidget(banner_.widget);
  }
  buildHeader(list);
  // Made once and left in the list; each buildSections shows it only when the state reports that
  // nothing matched.
  noMatch_ = plain(tr("No matching themes. Try another name or category."), body_);
  noMatch_->setAlignment(Qt::AlignCenter);
  noMatch_->setContentsMargins(16, 24, 16, 24);
  look::setRole(noMatch_, look::Role::Body);
  list->addWidget(noMatch_);
  // sections_ and, on home, grid_ are emptied and refilled by every rebuild; everything else in
  // the body is built once.
  sections_ = new QWidget(body_);
  new QVBoxLayout(sections_);
  sections_->layout()->setContentsMargins(0, 0, 0, 0);
  sections_->layout()->setSpacing(0);
  list->addWidget(sections_);
  if (mode == Mode::Home) {
    auto* heading = plain(tr("Explore all themes"), body_);
    look::setRole(heading, look::Role::Title);
    auto* headingRow = new QHBoxLayout;
    headingRow->setContentsMargins(16, 20, 16, 10);
    headingRow->addWidget(heading);
    list->addLayout(headingRow);
    grid_ = new QWidget(body_);
    grid_->setObjectName(QStringLiteral("allThemes"));
    new QVBoxLayout(grid_);
    grid_->layout()->setContentsMargins(0, 0, 0, 0);
    grid_->layout()->setSpacing(0);
    list->addWidget(grid_);
    auto* end = plain(QStringLiteral("You’ve viewed all 144 themes"), body_);
    end->setAlignment(Qt::AlignCenter);
    end->setContentsMargins(16, 8, 16, 8);
    look::setRole(end, look::Role::Body);
    list->addWidget(end);
  }
  auto* hint = plain(tr("Select a theme, then tap its media slots to make it yours."), body_);
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  hint->setContentsMargins(16, 8, 16, 8);
  look::setRole(hint, look::Role::Caption);
  list->addWidget(hint);
  // The stretch keeps the content at the top when it is shorter than the viewport.
  list->addStretch();
}

QWidget* ThemeGallery::buildBottomBar() {
  // Kept in bottom_ so keepBottomBarLastInTabOrder can move its destinations to the end of the Tab
  // order.
  auto* bottom = bottom_ = new PaintedPanel(PaintedPanel::Kind::BottomBar, Qt::white, this);
  bottom->setObjectName(QStringLiteral("bottomBar"));
  bottom->setFixedHeight(bottomBarHeight);
  auto* row = new QHBoxLayout(bottom);
  row->setContentsMargins(8, 4, 8, 4);
  const struct {
    const char* label;
    const char* icon;
  } destinations[] = {{"Home", "home"}, {"Themes", "dashboard"}, {"Help", nullptr}, {"Favorite", "favorite_border"},
                      {"Profile", "person_outline"}};
  // The index is what openDestination receives: 0 home, 1 themes, 2 help, 3 favourites, 4 profile.
  // Only home, the current place, is drawn in the primary colour.
  for (int i = 0; i < 5; ++i) {
    const QColor colour = i == 0 ? look::scheme().primary : look::scheme().onSurface;
    const QIcon icon = destinations[i].icon ? icons::icon(QString::fromLatin1(destinations[i].icon),
                                                          i == 0 ? look::scheme().primary : look::scheme().onSurfaceVariant)
                                            : helpDisc();
    // The help entry has no glyph name, so it gets the 42-pixel disc; every other entry gets a
    // 24-pixel glyph.
    auto* button = new BarDestination(tr(destinations[i].label), icon, destinations[i].icon ? 24 : 42, colour, bottom);
    connect(button, &QAbstractButton::clicked, this, [this, i] { openDestination(i); });
    row->addWidget(button);
  }
  return bottom;
}

// The featured list is fetched on opening and on each return to the foreground.
void ThemeGallery::followFeatured() {
  // Without a featured feed the watcher is still made, but its resumes do nothing.
  if (context().featured) {
    connect(context().featured, &FeaturedFeed::changed, this, [this] { rebuildKeepingView(); });
    // The empty failure handler swallows a failed fetch: the page keeps what it shows and no
    // message appears.
    context().featured->refresh().onFailed(this, [] {});
  }
  // Each return to the foreground fetches again; a list that changed then arrives through the
  // changed signal connected above.
  lifecycle_ = new LifecycleWatcher(this, [this](Lifecycle state) {
    if (state == Lifecycle::Resumed && context().featured) context().featured->refresh().onFailed(this, [] {});
  });
}

// The pages these go to can outlive the gallery: home is rebuilt when the account changes, and a
// choice made after that opens the theme without it.
Routes::ThemeChoice ThemeGallery::choiceAsRoute() {
  // The state is held by QPointer and the routes pointer by value, so the function never reaches
  // through this page. With the state gone it falls back to the routes' onSelectTheme, and with
  // neither it returns a ready future.
  return [state = QPointer<ThemeGalleryState>(state_), routes = context().routes](int theme) {
    if (state) return state->selectTheme(theme);
    return routes && routes->onSelectTheme ? routes->onSelectTheme(theme) : QtFuture::makeReadyFuture();
  };
}

std::function<void(int)> ThemeGallery::choice() {
  // The same choice with its future dropped, for callers that take a plain callback.
  return [route = choiceAsRoute()](int theme) { route(theme); };
}

QFuture<void> ThemeGallery::selectTheme(int theme) { return state_->selectTheme(theme); }

// On home the header holds only the continue-editing card; the themes page gets search, category
// chips, quick chips and two menus, each writing into the state's filters.
void ThemeGallery::buildHeader(QVBoxLayout* list) {
  auto* header = new QWidget(body_);
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(16, 8, 16, 8);
  column->setSpacing(10);
  list->addWidget(header);
  if (mode() == Mode::Home) {
    if (context().routes && context().routes->continueEditingCard) {
      card_ = context().routes->continueEditingCard(header);
      if (card_.widget) column->addWidget(card_.widget);
      // The state gets the card's refresh even when the route gave back no widget.
      state_->setCardRefresh(card_.refresh);
    }
    // The card takes no space while it has nothing to show, nor do the header's margins.
    if (card_.widget) {
      // The header follows the card's visibility now, and through eventFilter every later show or
      // hide.
      header->setVisible(!card_.widget->isHidden());
      card_.widget->installEventFilter(this);
    } else {
      header->hide();
    }
    cardHeader_ = header;
    return;
  }
  const look::Scheme& k = look::scheme();
  search_ = new QLineEdit(header);
  search_->setPlaceholderText(QStringLiteral("Search news, reels, festivals…"));
  search_->setAccessibleName(tr("Search themes"));
  search_->setClearButtonEnabled(true);
  search_->addAction(icons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
  QColor fill = k.primaryContainer;
  fill.setAlphaF(0.35f);
  QColor idle = k.primary;
  idle.setAlphaF(0.55f);
  // The box is filled with primaryContainer at 35% alpha and bordered with primary at 55%; with
  // focus the border turns full primary and 2 pixels wide.
  search_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1.2px solid %2; border-radius: 12px; }"
                                        "QLineEdit:focus { border: 2px solid %3; }")
                             .arg(css(fill), css(idle), css(k.primary)));
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Every keystroke edits the filters, and filtersChanged then rebuilds the sections.
    state_->editFilters([&](gallery::Filters& filters) { filters.search = text; });
  });
  column->addWidget(search_);

  auto* chipArea = new QScrollArea(header);
  chipArea->setFrameShape(QFrame::NoFrame);
  chipArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipArea->setWidgetResizable(true);
  chipArea->setFixedHeight(48);
  chipArea->setFocusPolicy(Qt::NoFocus);
  categoryChips_ = new QWidget;
  auto* chips = new QHBoxLayout(categoryChips_);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(8);
  QStringList names{QStringLiteral("All")};
  names += homeCategories();
  // "All" leads the chips; a chip starts checked only when its name equals the state's category.
  for (const QString& name : names) {
    auto* chip = new QPushButton(buttonText(name), categoryChips_);
    look::setRole(chip, look::Role::Chip);
    chip->setCheckable(true);
    chip->setChecked(name == state_->filters().category);
    chip->setProperty("category", name);
    connect(chip, &QPushButton::clicked, this, [this, name] {
      // Checkable buttons outside a group do not uncheck one another, so each chip is set by its
      // name and only the clicked one stays checked.
      for (auto* c : categoryChips_->findChildren<QPushButton*>()) c->setChecked(c->property("category") == name);
      state_->editFilters([&](gallery::Filters& filters) { filters.category = name; });
    });
    chips->addWidget(chip);
  }
  chips->addStretch();
  chipArea->setWidget(categoryChips_);
  column->addWidget(chipArea);

  auto* quick = new QHBoxLayout;
  quick->setSpacing(8);
  // "Favorites" opens the favourites route with this gallery's choice; "Featured" and "New" open
  // as categories.
  for (const char* name : {"Featured", "New", "Favorites"}) {
    auto* chip = new QPushButton(tr(name), header);
    look::setRole(chip, look::Role::Chip);
    const QString n = QString::fromLatin1(name);
    connect(chip, &QPushButton::clicked, this, [this, n] {
      if (n == QLatin1String("Favorites")) {
        if (context().routes && context().routes->favouriteThemes) context().routes->favouriteThemes(choiceAsRoute());
      } else {
        openCategory(n);
      }
    });
    quick->addWidget(chip);
  }
  quick->addStretch();
  column->addLayout(quick);

  auto* menus = new QHBoxLayout;
  menus->setSpacing(12);
  size_ = new QComboBox(header);
  size_->setAccessibleName(tr("Size"));
  // Each item's data is the filter value and its text the shown label; setFilters finds items by
  // their data.
  for (auto [value, label] : {std::pair{"All", "All sizes"}, {"Landscape", "YouTube"}, {"Reel", "Reels"}, {"Square", "Square"}}) {
    size_->addItem(tr(label), QString::fromLatin1(value));
  }
  layout_ = new QComboBox(header);
  layout_->setAccessibleName(tr("Layout"));
  for (auto [value, label] : {std::pair{"All", "All layouts"}, {"Single Video", "Single Video"},
                              {"Double Video", "Double Video"}, {"Video + Photos", "Video + Photos"},
                              {"Ad Banners", "Ad Banners"}}) {
    layout_->addItem(tr(label), QString::fromLatin1(value));
  }
  // currentIndexChanged also fires on setCurrentIndex, which is why setFilters blocks these
  // signals.
  connect(size_, &QComboBox::currentIndexChanged, this, [this] {
    state_->editFilters([&](gallery::Filters& filters) { filters.size = size_->currentData().toString(); });
  });
  connect(layout_, &QComboBox::currentIndexChanged, this, [this] {
    state_->editFilters([&](gallery::Filters& filters) { filters.layout = layout_->currentData().toString(); });
  });
  menus->addWidget(size_, 1);
  menus->addWidget(layout_, 1);
  column->addLayout(menus);
}

// search_ exists only on the themes page, so on home only the state takes the filters.
void ThemeGallery::setFilters(const gallery::Filters& filters) {
  if (search_) {
    // Blocked so that setting the controls does not edit the filters once per control; the state
    // is set once, below.
    const QSignalBlocker a(search_), b(size_), c(layout_);
    search_->setText(filters.search);
    // findData gives -1 for a value the menu lacks, and max turns that into index 0, the "All"
    // item.
    size_->setCurrentIndex(std::max(0, size_->findData(filters.size)));
    layout_->setCurrentIndex(std::max(0, layout_->findData(filters.layout)));
    for (auto* chip : categoryChips_->findChildren<QPushButton*>()) chip->setChecked(chip->property("category") == filters.category);
  }
  state_->setFilters(filters);
}

void ThemeGallery::rebuild() {
  // Focus is parked before the old sections are deleted and restored once the new ones exist.
  const std::optional<FocusPlace> focus = parkFocus();
  buildSections();
  restoreFocus(focus);
}

void ThemeGallery::buildSections() {
  // Before the viewport has a width, rows are sized for 1280; the real width then differs, and the
  // resize rebuilds.
  const int width = area_->viewport()->width() > 0 ? area_->viewport()->width() : 1280;
  bool nothing = false;
  // The state sets nothing to true when no theme matched; the notice shows only then.
  const std::vector<gallery::Section> sections = state_->sections(&nothing);
  noMatch_->setVisible(nothing);

  auto* column = static_cast<QVBoxLayout*>(sections_->layout());
  empty(column);
  // shownSections_ must list exactly what the column holds, since keepView, parkFocus and
  // restoreFocus read it.
  shownSections_.clear();
  builtWidth_ = width;
  for (const gallery::Section& section : sections) {
    QWidget* shown = nullptr;
    // On home two titles become special widgets; any other section with themes becomes a card row,
    // and one without themes is skipped, as are both special titles on the themes page when they
    // hold no themes.
    if (section.title == QLatin1String("Browse Categories") && mode() == Mode::Home) {
      shown = categoryStrip();
    } else if (section.title == QLatin1String("Festivals") && mode() == Mode::Home) {
      shown = festivalSection();
    } else if (!section.themes.isEmpty()) {
      shown = cardRow(section, mode() == Mode::Home);
    }
    if (!shown) continue;
    column->addWidget(shown);
    shownSections_.emplace_back(section.title, shown);
  }
  if (grid_) rebuildGrid();
  // Boxes already in view are built now; the rest wait until they come near it.
  area_->materializeVisible();
  keepBottomBarLastInTabOrder();
}

// For changes of content that should not move what the user is looking at.
void ThemeGallery::rebuildKeepingView() {
  const std::optional<FocusPlace> focus = parkFocus();
  keepView();
  restoreFocus(focus);
}

void ThemeGallery::keepView() {
  QScrollBar* bar = area_->verticalScrollBar();
  // The places before the rebuild, in body coordinates: the sections' top plus each section's
  // offset.
  const int view = bar->value();
  const int top = sections_->y();
  struct Place {
    QString title;
    int y, bottom;
  };
  std::vector<Place> before;
  for (const auto& [title, shown] : shownSections_)
    before.push_back({title, top + shown->y(), top + shown->y() + shown->height()});
  const int end = top + sections_->height();
  const int width = builtWidth_;
  buildSections();
  // What the view shows above the sections stays where it is anyway.
  if (view <= top || builtWidth_ != width) return;
  // nowAt gives where a title's section starts after the rebuild, or nothing when it went. The
  // return above leaves the scroll as the rebuild left it when the view was at or above the
  // sections, or when the width changed and the old offsets no longer fit.
  auto nowAt = [this](const QString& title) -> std::optional<int> {
    for (const auto& [shownTitle, shown] : shownSections_)
      if (shownTitle == title) return sections_->y() + shown->y();
    return std::nullopt;
  };
  // The first section that reached below the view's top and is still there keeps its place on
  // the screen; past every section, the end of the sections does.
  int target = sections_->y() + sections_->height() + (view - end);
  // For example, with the view at 900 and a section first reaching past it from 700 to 1100, now
  // starting at 760: target = 760 + (900 − 700) = 960, so the section stays 200 pixels above the
  // view's top. With no such section left, target keeps the view's distance from the end of the
  // sections.
  for (const Place& place : before) {
    if (place.bottom <= view) continue;
    if (const std::optional<int> y = nowAt(place.title)) {
      target = *y + (view - place.y);
      break;
    }
  }
  // The scroll bar clamps a target outside its range.
  bar->setValue(target);
}

// Gives nothing when focus lies outside the sections and the grid, so rebuilds leave focus
// elsewhere alone.
std::optional<ThemeGallery::FocusPlace> ThemeGallery::parkFocus() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !(sections_->isAncestorOf(focus) || (grid_ && grid_->isAncestorOf(focus)))) return std::nullopt;
  FocusPlace place;
  // Focus in the grid leaves section empty, which restoreFocus reads as the grid.
  for (const auto& [title, shown] : shownSections_)
    if (shown->isAncestorOf(focus)) place.section = title;
  // Walks up to the nearest card; onCard tells the card itself from a control inside it. With no
  // card on the way, theme keeps its default, which restoreFocus tests with >= 0.
  for (QWidget* w = focus; w && w != body_; w = w->parentWidget()) {
    if (auto* card = qobject_cast<ThemeCard*>(w)) {
      place.theme = card->theme().id;
      place.onCard = card == focus;
      break;
    }
  }
  // The centre in viewport coordinates, compared with stops' centres after the rebuild.
  place.at = focus->mapTo(area_->viewport(), focus->rect().center());
  // Hidden with its section, the focus would go on to the next stop down the page and the list
  // would scroll after it; it waits on the page instead.
  setFocus(Qt::OtherFocusReason);
  return place;
}

void ThemeGallery::restoreFocus(const std::optional<FocusPlace>& place) {
  // Only when focus is still on the page where parkFocus put it; if anything moved it meanwhile,
  // nothing changes.
  if (!place || QApplication::focusWidget() != this) return;
  // Empty section means the grid; a named section that is no longer shown leaves within null and
  // goes straight to the nearest stop.
  QWidget* within = place->section.isEmpty() ? grid_ : nullptr;
  for (const auto& [title, shown] : shownSections_)
    if (!place->section.isEmpty() && title == place->section) within = shown;
  QWidget* target = nullptr;
  // The same theme's card in the same section, even where it is not built yet.
  if (within && place->theme >= 0) {
    for (LazyBox* box : within->findChildren<LazyBox*>()) {
      // Boxes are matched by their theme list, so a card is found before it exists; materialize
      // builds only that box.
      if (target || !box->property(cardThemes).value<QList<int>>().contains(place->theme)) continue;
      box->materialize();
      for (ThemeCard* card : box->findChildren<ThemeCard*>()) {
        if (card->theme().id != place->theme) continue;
        target = card;
        // When a control inside the card had focus, the last Tab stop found among the card's
        // children is taken instead of the card.
        if (!place->onCard)
          for (QWidget* inner : card->findChildren<QWidget*>())
            if (inner->focusPolicy() & Qt::TabFocus) target = inner;
      }
    }
  }
  // Else what stands nearest to where it was: a card for a card, when there is one.
  for (const bool cardsOnly : {place->theme >= 0 && place->onCard, false}) {
    // Two passes: cards only when a card had focus, then any stop. Once target is set the list is
    // empty, so the second pass does nothing; distances are compared squared.
    double best = 0;
    for (QWidget* w : target ? QList<QWidget*>() : body_->findChildren<QWidget*>()) {
      if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(body_)) continue;
      if (!sections_->isAncestorOf(w) && !(grid_ && grid_->isAncestorOf(w))) continue;
      if (cardsOnly && !qobject_cast<ThemeCard*>(w)) continue;
      const QPointF d = w->mapTo(area_->viewport(), w->rect().center()) - place->at;
      const double distance = QPointF::dotProduct(d, d);
      // From an old centre at (100, 300), a stop at (130, 340) scores 30² + 40² = 2500 and beats
      // one at (100, 360), which scores 3600.
      if (!target || distance < best) std::tie(target, best) = std::pair(w, distance);
    }
  }
  // No Tab stop in the sections or the grid: focus stays on the page.
  if (!target) return;
  // A card that moved along its row comes into the row's view; the page itself stays.
  for (QWidget* w = target->parentWidget(); w && w != body_; w = w->parentWidget()) {
    if (auto* row = qobject_cast<QScrollArea*>(w)) {
      // Margins of 16 across and 0 down: only the row's own horizontal scroll moves, never the
      // page.
      row->ensureWidgetVisible(target, 16, 0);
      break;
    }
  }
  target->setFocus(Qt::OtherFocusReason);
}

void ThemeGallery::keepBottomBarLastInTabOrder() {
  // The sections are made after the bottom bar, so they would follow it in the Tab order; it is
  // seen last, under them, and so comes last.
  if (!bottom_) return;
  QWidget* last = nullptr;
  // Walks the whole focus chain round back to the page, keeping the last Tab stop inside the page
  // but outside the bar.
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && isAncestorOf(w) && !bottom_->isAncestorOf(w)) last = w;
  }
  if (!last) return;
  // The bar's children come in creation order, so the destinations follow one another in the order
  // they were added.
  for (QObject* child : bottom_->children()) {
    auto* destination = qobject_cast<QWidget*>(child);
    if (!destination || !(destination->focusPolicy() & Qt::TabFocus)) continue;
    QWidget::setTabOrder(last, destination);
    last = destination;
  }
}

void ThemeGallery::rebuildGrid() {
  auto* column = static_cast<QVBoxLayout*>(grid_->layout());
  empty(column);
  // Each grid row from allThemesGrid, for the built width and text scale, becomes one box 14
  // pixels taller than the row, the extra being the gap below it.
  const double s = UiSettings::textScale();
  const int width = builtWidth_;
  for (const gallery::GridRow& row : gallery::allThemesGrid(width, s)) {
    const int height = int(std::ceil(row.height));
    // A card a part: ahead of the view, one is made per event-loop turn.
    std::vector<LazyBox::Part> cards;
    for (int i = 0; i < row.themes.size(); ++i) {
      const int id = row.themes[i];
      const double w = row.cardWidth;
      cards.push_back([this, id, w, i](QWidget* box) {
        auto* card = new ThemeCard(*galleryTheme(id), w, context().routes, [this, id] { selectTheme(id); }, box);
        // Card i sits at 16 + i × (w + 12): with w = 300 the third card (i = 2) is at 16 + 624 =
        // 640.
        card->move(16 + int(std::lround(i * (w + 12))), 0);
      });
    }
    auto* box = new LazyBox(QSize(width, height + 14), std::move(cards), grid_);
    // The row's themes, so restoreFocus can find a card before its box is built.
    box->setProperty(cardThemes, QVariant::fromValue(row.themes));
    column->addWidget(box);
  }
}

// Home adds the coloured mark, taken from homeCategoryColor except for "Reels & Shorts"; "Special
// / Latest" on home shows the featured name and opens the "Featured" category.
QWidget* ThemeGallery::sectionHeader(const QString& title, bool home, QWidget* parent) {
  auto* header = new QWidget(parent);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(16, 16, 16, 8);
  row->setSpacing(8);
  const bool featured = home && title == QLatin1String("Special / Latest");
  if (home) {
    const QColor colour = QColor::fromRgba(title == QLatin1String("Reels & Shorts") ? 0xFF245BA8 : homeCategoryColor(title));
    auto* accent = new PaintedPanel(PaintedPanel::Kind::SectionMark, colour, header);
    accent->setFixedSize(4, 20);
    row->addWidget(accent);
  }
  auto* name = plain(featured ? tr(shell_sentences::kFeaturedThemes) : title, header);
  look::setFont(name, 16, QFont::DemiBold);
  name->setMinimumWidth(40);
  // Ignored across, so the title's length never widens the row; it takes the stretch and shrinks
  // to 40 pixels before "View all" is pushed.
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(name, 1);
  QAbstractButton* viewAll = nullptr;
  if (home) {
    viewAll = new ViewAllButton(tr("View all"), header);
  } else {
    viewAll = new QPushButton(tr("View all"), header);
    look::setRole(viewAll, look::Role::TextButton);
  }
  // The name adds the section's title, so each "View all" is told apart when heard alone.
  viewAll->setAccessibleName(tr("View all") + QLatin1Char(' ') + (featured ? tr(shell_sentences::kFeaturedThemes) : title));
  const QString category = featured ? QStringLiteral("Featured") : title;
  connect(viewAll, &QAbstractButton::clicked, this, [this, category] { openCategory(category); });
  row->addWidget(viewAll);
  return header;
}

QWidget* ThemeGallery::cardRow(const gallery::Section& section, bool home) {
  const double s = UiSettings::textScale();
  const int width = builtWidth_;
  gallery::CardRow sizes;
  // "Reels & Shorts" on home mixes card shapes; other home rows take their first theme's layout
  // aspect and themes-page rows 16:9. front() is safe because only sections with themes reach
  // this.
  if (home && section.title == QLatin1String("Reels & Shorts")) {
    sizes = gallery::mixedRow(section.themes, width, s);
  } else {
    const double reference = home ? gallery::layoutAspect(section.themes.front()) : 16.0 / 9.0;
    sizes = gallery::evenRow(section.themes, reference, width, s);
  }
  auto* holder = new QWidget(sections_);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(sectionHeader(section.title, home, holder));
  auto* row = new LazyArea(holder);
  row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  row->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  row->setWidgetResizable(false);
  row->setFocusPolicy(Qt::NoFocus);
  const int height = int(std::ceil(sizes.height));
  // Cards plus the scroll bar's height plus 4, so a bar that appears never covers the cards.
  row->setFixedHeight(height + row->horizontalScrollBar()->sizeHint().height() + 4);
  auto* strip = new QWidget;
  row->setWidget(strip);
  // A 16-pixel left margin, then each card's rounded width plus a 12-pixel gap; the strip drops
  // the last gap and adds 16 on the right. Two 200-wide cards end x at 440, giving a strip 444
  // wide.
  int x = 16;
  for (const gallery::CardSize& card : sizes.cards) {
    const int id = card.theme;
    const double w = card.width;
    auto* box = new LazyBox(QSize(int(std::lround(w)), int(std::ceil(card.height))), [this, id, w](QWidget* box) {
      new ThemeCard(*galleryTheme(id), w, context().routes, [this, id] { selectTheme(id); }, box);
    }, strip);
    box->setProperty(cardThemes, QVariant::fromValue(QList<int>{id}));
    box->move(x, 0);
    x += int(std::lround(w)) + 12;
  }
  strip->resize(x - 12 + 16, height);
  const QString key = section.title;
  // Each row's scroll is restored by title and every move is stored, so a rebuild returns each row
  // to where it was.
  row->horizontalScrollBar()->setValue(state_->rowScroll(key));
  connect(row->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, key](int value) { state_->setRowScroll(key, value); });
  column->addWidget(row);
  return holder;
}

QWidget* ThemeGallery::festivalSection() {
  // Built as it comes near the view, like the cards: below the first screen its texts and fonts
  // would cost the first frame a few milliseconds. Until then its height is about what it takes:
  // its row of cards and margins, and its texts at the text scale.
  const int guess = int(std::lround(festivalRowAndMargins + festivalTexts * UiSettings::textScale()));
  // The box takes the built width and the guessed height; the real section is made inside it when
  // it nears the view.
  return LazyBox::fitting(builtWidth_, guess, [this](QWidget* box) {
    auto* holder = new QWidget(box);
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(12, 18, 12, 10);
    // choice() goes through choiceAsRoute, so a festival pick still works after this page has
    // gone.
    margins->addWidget(new FestivalHighlight(context(), choice(), holder));
  }, sections_);
}

QWidget* ThemeGallery::categoryStrip() {
  auto* holder = new QWidget(sections_);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 16, 0, 8);
  column->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->setContentsMargins(16, 0, 16, 0);
  auto* title = plain(tr("Browse Categories"), holder);
  look::setFont(title, 18, QFont::Bold);
  head->addWidget(title, 1);
  head->addWidget(icons::label(QStringLiteral("swipe_left"), 22, look::scheme().onSurfaceVariant, holder));
  column->addLayout(head);
  auto* area = new QScrollArea(holder);
  area->setFrameShape(QFrame::NoFrame);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidgetResizable(true);
  area->setFocusPolicy(Qt::NoFocus);
  auto* strip = new QWidget;
  area->setWidget(strip);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(16, 0, 16, 0);
  row->setSpacing(8);
  for (const QString& category : homeCategories()) {
    auto* button = new CategoryChip(category, QColor::fromRgba(homeCategoryColor(category)), strip);
    connect(button, &QAbstractButton::clicked, this, [this, category] { openCategory(category); });
    row->addWidget(button);
  }
  row->addStretch();
  // Fixed to the chips' height plus the scroll bar's, so the bar never covers the chips.
  area->setFixedHeight(strip->sizeHint().height() + area->horizontalScrollBar()->sizeHint().height());
  column->addWidget(area);
  return holder;
}

void ThemeGallery::openCategory(const QString& category) {
  // Pushed on this page's navigator; without one, nothing happens.
  if (Navigator* navigator = Navigator::of(this)) navigator->push(new CategoryThemes(category, std::nullopt, context(), choice()));
}

void ThemeGallery::openDestination(int index) {
  const Routes* routes = context().routes;
  switch (index) {
    case 0:
      // Home scrolls the list to its top instead of navigating.
      scrollHome();
      break;
    case 1:
      if (Navigator* navigator = Navigator::of(this)) {
        // A new themes-page gallery with the same context and a choice that outlives this page.
        navigator->push(new ThemeGallery(Mode::ThemesPage, context(), choiceAsRoute()));
      }
      break;
    case 2:
      if (routes && routes->helpSheet) routes->helpSheet(this);
      break;
    case 3:
      if (routes && routes->favouriteThemes) routes->favouriteThemes(choiceAsRoute());
      break;
    case 4:
      if (routes && routes->profilePage) routes->profilePage();
      break;
    default:
      break;
  }
}

// Already at the top, nothing happens; with reduced motion the list jumps, otherwise a 400 ms
// ease-out animation runs and deletes itself when it stops.
void ThemeGallery::scrollHome() {
  QScrollBar* bar = area_->verticalScrollBar();
  if (bar->value() == 0) return;
  if (UiSettings::reduceMotion()) {
    bar->setValue(0);
    return;
  }
  auto* animation = new QPropertyAnimation(bar, "value", this);
  animation->setDuration(400);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  animation->setEndValue(0);
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Runs through the pull, which calls the state's reload as given to it in buildList.
QFuture<void> ThemeGallery::refresh() { return pull_->refresh(); }

void ThemeGallery::openDrawer() {
  // Made at its first opening: the first screen does not wait for a menu nobody opened yet.
  if (!drawer_.widget && context().routes && context().routes->drawer) {
    // Kept in drawer_, so later openings reuse it; its last argument opens the themes page as
    // destination 1 does.
    drawer_ = context().routes->drawer(this, choiceAsRoute(), [this] { openDestination(1); });
  }
  if (drawer_.widget) {
    // Raised over its siblings before showing, so nothing in the page covers it.
    drawer_.widget->raise();
    drawer_.widget->show();
  }
}

void ThemeGallery::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Only hides done by the application, such as a page pushed over it, mark it covered;
  // window-system hides do not.
  if (!event->spontaneous()) covered_ = true;
}

void ThemeGallery::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Back on top: the page that covered it may have renamed, deleted or saved drafts.
  if (covered_ && !event->spontaneous()) state_->refreshCard();
  // Cleared on every show, so only the next covering leads to another card refresh.
  covered_ = false;
}

bool ThemeGallery::eventFilter(QObject* watched, QEvent* event) {
  // Keeps cardHeader_ visible exactly while the card is shown to its parent.
  if (card_.widget && watched == card_.widget && cardHeader_ &&
      (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
    cardHeader_->setVisible(event->type() == QEvent::ShowToParent);
  }
  // Only a change of width rebuilds; a resize of height alone keeps the sections.
  if (watched == area_->viewport() && event->type() == QEvent::Resize && area_->viewport()->width() != builtWidth_) {
    rebuild();
  }
  // No event is consumed here; the base filter decides.
  return QWidget::eventFilter(watched, event);
}

}  // namespace vantrel
