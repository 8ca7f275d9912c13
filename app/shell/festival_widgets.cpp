/*
 * Draws the festival cards and the two places they appear. FestivalBanner decodes a festival's
 * picture asynchronously and paints it, a shade and the festival's greeting into a cached pixmap.
 * That pixmap is redrawn only when its size, the presence of the picture or the greeting font
 * changes. FestivalCard puts a banner over the festival's name and design count, and opening it
 * pushes a CategoryThemes page for that festival under "Festivals". FestivalHighlight shows a
 * heading, an explore button and a horizontal strip of lazily made cards, while FestivalRows lays
 * the same cards out as a height-for-width grid.
 */
#include "app/shell/festival_widgets.h"

#include "app/core/count_text.h"
#include "app/core/settled.h"
#include "app/model/backgrounds.h"
#include "app/render/asset_images.h"
#include "app/shell/category_themes_page.h"
#include "app/shell/gallery_layout.h"
#include "app/model/theme_catalogue.h"
#include "app/ui/accessible_roles.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/navigator.h"
#include "app/ui/focus_ring.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// Sizes in pixels: the decode width for banner pictures, the highlight strip's card width and row
// height, the grid's cell height, and the corner radius used both to clip the banner and to
// outline the card.
constexpr int bannerDecodeWidth = 480;
constexpr int cardWidth = 200;
constexpr int rowHeight = 230;
constexpr int gridCellHeight = 210;
constexpr qreal kFestivalCardRadius = 14;

// The colour goes into the style sheet as six hex digits, so the alpha byte is masked off and the
// value zero-padded; e.g. 0xFF9B2936 gives "#9b2936".
QLabel* text(const QString& value, double units, int weight, QRgb color, QWidget* parent) {
  auto* label = new QLabel(value, parent);
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QStringLiteral("color: #%1; background: transparent; %2")
                           .arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                           .arg(look::fontRules(units, weight)));
  return label;
}

// Does nothing when the widget is not inside a navigator. The new page is made without a parent
// and handed to the navigator.
void pushFestival(QWidget* from, const QString& category, std::optional<QString> festival, ShellContext context,
                  ThemeChoice onSelect) {
  if (Navigator* navigator = Navigator::of(from)) {
    navigator->push(new CategoryThemes(category, std::move(festival), context, std::move(onSelect)));
  }
}

}  // namespace

FestivalBanner::FestivalBanner(const QString& festival, const QString& asset, QWidget* parent)
    : QWidget(parent), festival_(festival) {
  // Clicks pass through the banner to the card beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // A failed decode leaves the picture null, and the plain fill is drawn instead. On success, the
  // cache is redrawn right away if prepare asked for it ahead of painting, and a repaint is
  // queued.
  whenSettled(decodedAsset(asset, bannerDecodeWidth), this, [this](const Settled<QImage>& image) {
    if (!image.value) return;
    picture_ = *image.value;
    if (ahead_) drawn();
    update();
  });
}

// Any festival name not matched here gets the final greeting, as iconName falls back to its final
// icon.
QString FestivalBanner::greeting(const QString& festival) {
  if (festival == QLatin1String("Diwali")) return QStringLiteral("शुभ दीपावली");
  if (festival == QLatin1String("Navratri")) return QStringLiteral("शुभ नवरात्रि");
  if (festival == QLatin1String("Dussehra")) return QStringLiteral("शुभ दशहरा");
  if (festival == QLatin1String("Karwa Chauth")) return QStringLiteral("करवा चौथ");
  if (festival == QLatin1String("Govardhan Puja")) return QStringLiteral("गोवर्धन पूजा");
  return QStringLiteral("भाई दूज");
}

QString FestivalBanner::iconName(const QString& festival) {
  if (festival == QLatin1String("Diwali")) return QStringLiteral("local_fire_department");
  if (festival == QLatin1String("Navratri")) return QStringLiteral("temple_hindu");
  if (festival == QLatin1String("Dussehra")) return QStringLiteral("auto_awesome");
  if (festival == QLatin1String("Karwa Chauth")) return QStringLiteral("dark_mode");
  if (festival == QLatin1String("Govardhan Puja")) return QStringLiteral("landscape");
  return QStringLiteral("favorite");
}

// Marks that the cache should be kept fresh as soon as a picture arrives, and draws it now.
void FestivalBanner::prepare() {
  ahead_ = true;
  drawn();
}

// Fresh only if the cache matches the current physical size, whether a picture has arrived and the
// greeting font; e.g. a 200×100 banner at ratio 2 needs a 400×200 pixmap.
bool FestivalBanner::prepared() const {
  // The texts follow the text scale and the application font.
  return !drawn_.isNull() && drawn_.size() == size() * devicePixelRatioF() && drawnWithPicture_ == !picture_.isNull() &&
         drawnFont_ == look::font(22, QFont::Bold);
}

const QPixmap& FestivalBanner::drawn() {
  // An empty widget returns the existing pixmap unchanged rather than drawing at zero size.
  if (prepared() || size().isEmpty()) return drawn_;
  // Filled first, so it is opaque like the window it is copied into and its text is drawn alike;
  // with an alpha channel, so that the corners outside the card can be cleared.
  const qreal dpr = devicePixelRatioF();
  drawn_ = QPixmap(size() * dpr);
  drawn_.setDevicePixelRatio(dpr);
  drawn_.fill(Qt::transparent);
  drawnWithPicture_ = !picture_.isNull();
  drawnFont_ = look::font(22, QFont::Bold);
  QPainter painter(&drawn_);
  painter.fillRect(rect(), Qt::black);
  draw(painter);
  // The card's rounded top corners: nothing of the picture shows outside them.
  QPainterPath outside;
  outside.addRect(rect());
  QPainterPath card;
  // The rounded rectangle runs two radii past the bottom, so only its top corners fall inside the
  // banner and the bottom edge stays square.
  card.addRoundedRect(QRectF(0, 0, width(), height() + 2 * kFestivalCardRadius), kFestivalCardRadius,
                      kFestivalCardRadius);
  painter.setRenderHint(QPainter::Antialiasing);
  // Clear mode makes the area outside the card fully transparent instead of painting black over
  // it.
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.fillPath(outside.subtracted(card), Qt::black);
  return drawn_;
}

void FestivalBanner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, drawn());
}

void FestivalBanner::draw(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box = rect();
  if (!picture_.isNull()) {
    // Cover scaling fills the whole box and crops the overflow equally on both sides; e.g. a
    // 480×240 image in a 200×150 box scales to 300×150 and is drawn from x = -50.
    const QSizeF cover = QSizeF(picture_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(QPointF((box.width() - cover.width()) / 2, (box.height() - cover.height()) / 2), cover),
                      picture_);
  } else {
    painter.fillRect(box, QColor(0xFF3A2A2E));
  }
  // A vertical shade that darkens toward the bottom lies between the picture and the text.
  QLinearGradient shade(0, 0, 0, box.height());
  shade.setColorAt(0, QColor::fromRgba(0x22000000));
  shade.setColorAt(1, QColor::fromRgba(0xA6000000));
  painter.fillRect(box, shade);

  const QRectF inner = box.adjusted(10, 10, -10, -10);
  const QPixmap icon = icons::pixmap(iconName(festival_), 36, QColor::fromRgba(0xFFFFD67B), devicePixelRatioF());
  QFont greetingFont = look::font(22, QFont::Bold);
  QFontMetricsF gm(greetingFont);
  const QString greet = greeting(festival_);
  // Scaled down to fit the width.
  if (gm.horizontalAdvance(greet) > inner.width() && gm.horizontalAdvance(greet) > 0) {
    greetingFont.setPixelSize(std::max(1, int(greetingFont.pixelSize() * inner.width() / gm.horizontalAdvance(greet))));
    gm = QFontMetricsF(greetingFont);
  }
  const QFont lineFont = look::font(10);
  const QFontMetricsF lm(lineFont);
  // The stack's height is the 36-pixel icon, a 4-pixel gap, the greeting line, a 2-pixel gap and
  // the sub-line; it is centred vertically in the inner box.
  const double total = 36 + 4 + gm.height() + 2 + lm.height();
  double y = inner.center().y() - total / 2;
  // Offsetting by 18 centres the 36-pixel icon; moving down 40 passes the icon and its 4-pixel
  // gap.
  painter.drawPixmap(QPointF(inner.center().x() - 18, y), icon);
  y += 40;
  painter.setFont(greetingFont);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(inner.left(), y, inner.width(), gm.height()), Qt::AlignCenter, greet);
  y += gm.height() + 2;
  painter.setFont(lineFont);
  painter.setPen(QColor::fromRgba(0xFFFFE6AF));
  const QString line = QStringLiteral("अपनों के लिए खास शुभकामनाएँ");
  // Unlike the greeting, the sub-line is elided rather than scaled down.
  painter.drawText(QRectF(inner.left(), y, inner.width(), lm.height()), Qt::AlignCenter,
                   lm.elidedText(line, Qt::ElideRight, inner.width()));
}

// The backdrop of the first catalogue theme in the festival's group; empty when no theme belongs
// to that festival.
QString FestivalCard::pictureOf(const QString& festival) {
  for (const GalleryTheme& theme : galleryThemes()) {
    if (festivalGroup(theme) == festival) return studioBackgrounds().value(defaultThemeBackground(theme.id)).asset();
  }
  return {};
}

// Counts catalogue themes in the festival's group, each match adding the bool as 0 or 1.
int FestivalCard::designCount(const QString& festival) {
  int count = 0;
  for (const GalleryTheme& theme : galleryThemes()) count += festivalGroup(theme) == festival;
  return count;
}

FestivalCard::FestivalCard(const QString& festival, ShellContext context, ThemeChoice onSelect, QWidget* parent)
    : QWidget(parent), festival_(festival), context_(context), onSelect_(std::move(onSelect)) {
  setFocusPolicy(Qt::StrongFocus);
  paintsOwnFocus(this);
  accessible::actsAsButton(this, [this] { open(); });
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(festival);
  setToolTip(festival);
  auto* column = new QVBoxLayout(this);
  // The 12-pixel bottom margin keeps the count line off the card's rounded bottom edge.
  column->setContentsMargins(0, 0, 0, 12);
  column->setSpacing(4);
  // The banner takes all spare height with stretch 1, while the two labels keep their natural
  // height.
  column->addWidget(new FestivalBanner(festival, pictureOf(festival), this), 1);
  auto* name = new QLabel(festival, this);
  name->setTextFormat(Qt::PlainText);
  name->setFont(look::font(14, QFont::DemiBold));
  name->setContentsMargins(12, 6, 12, 0);
  column->addWidget(name);
  const QString designs = countText(designCount(festival), QStringLiteral("design"), QStringLiteral("designs"));
  auto* count = new QLabel(designs + QStringLiteral(" · Personalise"), this);
  count->setTextFormat(Qt::PlainText);
  count->setStyleSheet(QStringLiteral("color: #6c7079; ") + look::fontRules(12));
  count->setContentsMargins(12, 0, 12, 0);
  column->addWidget(count);
  // The labels let clicks through so the card itself receives them; the banner already does so.
  for (QLabel* l : {name, count}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FestivalCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(0xFFE7E2E3));
  painter.setBrush(Qt::white);
  // The half-pixel inset puts the 1-pixel border on pixel centres. The focus ring sits one more
  // pixel inside, with a radius smaller by one so the curves stay parallel.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kFestivalCardRadius, kFestivalCardRadius);
  if (hasFocus()) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look::scheme().primary, 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kFestivalCardRadius - 1, kFestivalCardRadius - 1);
  }
}

void FestivalCard::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the card opens nothing and is not passed on.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open();
}

void FestivalCard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) return open();
  QWidget::keyPressEvent(event);
}

// Always opens under the "Festivals" category with this card's own festival.
void FestivalCard::open() { pushFestival(this, QStringLiteral("Festivals"), festival_, context_, onSelect_); }

FestivalHighlight::FestivalHighlight(ShellContext context, ThemeChoice onSelect, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("festivalHighlight"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 16, 0, 16);
  column->setSpacing(4);
  auto* head = new QVBoxLayout;
  head->setContentsMargins(16, 0, 16, 8);
  head->setSpacing(4);
  auto* kicker = new QHBoxLayout;
  kicker->setSpacing(6);
  kicker->addWidget(icons::label(QStringLiteral("auto_awesome"), 16, QColor::fromRgba(0xFF9B2936), this));
  auto* special = text(QStringLiteral("FESTIVAL SPECIAL"), 12, QFont::Bold, 0xFF9B2936, this);
  QFont spaced = special->font();  // its sheet gives the size and weight, not the spacing
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  special->setFont(spaced);
  kicker->addWidget(special);
  kicker->addStretch();
  head->addLayout(kicker);
  head->addWidget(text(QStringLiteral("Festivals & special wishes"), 21, QFont::Bold, 0xFF58222D, this));
  auto* blurb = text(QStringLiteral("Choose a festival. Add your photo, name and a personal greeting."), 14,
                     QFont::Normal, 0xFF633E43, this);
  blurb->setWordWrap(true);
  head->addWidget(blurb);
  auto* explore = new QPushButton(QStringLiteral("Explore all festivals →"), this);
  look::setRole(explore, look::Role::TextButton);
  // With no festival, the pushed "Festivals" page shows the festival cards rather than a theme
  // grid.
  connect(explore, &QPushButton::clicked, this, [this, context, onSelect] {
    pushFestival(this, QStringLiteral("Festivals"), std::nullopt, context, onSelect);
  });
  head->addWidget(explore, 0, Qt::AlignLeft);
  column->addLayout(head);

  // The cards are made when they come near the view: below the first screen, not before it paints.
  auto* row = new LazyArea(this);
  // Not resizable: the strip keeps its own width, so the fixed-height row scrolls sideways.
  row->setWidgetResizable(false);
  row->setFocusPolicy(Qt::NoFocus);  // its cards are the Tab stops
  row->setFixedHeight(rowHeight);
  row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  row->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  row->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* strip = new QWidget;
  row->setWidget(strip);  // before its cards: moving them there later would style them again
  auto* cards = new QHBoxLayout(strip);
  cards->setContentsMargins(16, 0, 16, 0);
  cards->setSpacing(12);
  for (const QString& festival : festivals()) {
    // Each LazyBox reserves a slot 14 pixels shorter than the row. The FestivalCard is built into
    // it only when asked, at the box's size.
    cards->addWidget(new LazyBox(QSize(cardWidth, rowHeight - 14), [festival, context, onSelect](QWidget* box) {
      (new FestivalCard(festival, context, onSelect, box))->setFixedSize(box->size());
    }, strip));
  }
  // Sizes the strip to its laid-out boxes, since the non-resizable area does not size it.
  strip->adjustSize();
  column->addWidget(row);
}

void FestivalHighlight::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A horizontal gradient across the whole width, under a rounded 20-pixel outline.
  QLinearGradient shade(0, 0, width(), 0);
  shade.setColorAt(0, QColor::fromRgba(0xFFFFF2D8));
  shade.setColorAt(1, QColor::fromRgba(0xFFFFE4E6));
  painter.setBrush(shade);
  painter.setPen(QColor::fromRgba(0xFFEAC389));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

FestivalRows::FestivalRows(ShellContext context, ThemeChoice onSelect, QWidget* parent) : QWidget(parent) {
  // Unlike the lazy strip, every card is made at once here; resizeEvent places them instead of a
  // layout.
  for (const QString& festival : festivals()) cards_.push_back(new FestivalCard(festival, context, onSelect, this));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Height-for-width lets a parent layout ask how tall the grid is for a given width.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int FestivalRows::heightForWidth(int width) const {
  const int columns = gallery::festivalColumns(width);
  // Rows round up, and there is one 12-pixel gap fewer than rows; e.g. six cards in 4 columns give
  // 2 rows, 2 × 210 + 12 = 432.
  const int rows = (int(cards_.size()) + columns - 1) / columns;
  return rows * gridCellHeight + (rows - 1) * 12;
}

void FestivalRows::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int columns = gallery::festivalColumns(width());
  // Cells share the width left after the 12-pixel gaps; e.g. 430 wide in 2 columns gives 209-pixel
  // cells placed at x 0 and 221.
  const double cell = (width() - 12.0 * (columns - 1)) / columns;
  for (int i = 0; i < cards_.size(); ++i) {
    const int r = i / columns, c = i % columns;
    cards_[i]->setGeometry(int(c * (cell + 12)), r * (gridCellHeight + 12), int(cell), gridCellHeight);
  }
  // The minimum height follows the width, so a parent layout cannot squeeze the rows into less.
  setMinimumHeight(heightForWidth(width()));
}

}  // namespace vantrel
