/*
 * Builds the page that lists exported videos: a stack of three screens (spinner, load error, list)
 * that refresh() switches between, driven by the ExportsPageState it owns. The state calls back
 * through its changed signal after every load or save. The list screen sits inside a PullRefresh
 * and holds a count line, an empty-state note and a column of cards. Each card is a VideoCard that
 * opens ExportPlayback through the Navigator and carries a save button. Cards are rebuilt only
 * when the listed files change and are made a few per event-loop turn, while save buttons are
 * relabelled on every refresh.
 */
#include "app/export/exports_page.h"
#include "app/export/export_playback_page.h"

#include "app/export/export_sentences.h"
#include "app/export/exports_state.h"
#include "app/ui/accessible_roles.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"
#include "app/ui/pull_refresh.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// A card that opens its video when clicked or activated with the keyboard.
class VideoCard : public QFrame {
 public:
  VideoCard(std::function<void()> open, QWidget* parent) : QFrame(parent), open_(std::move(open)) {
    look::setRole(this, look::Role::Card);
    accessible::actsAsButton(this, open_);
    setCursor(Qt::PointingHandCursor);
    // StrongFocus lets Tab reach the card, which keyPressEvent needs in order to see Return, Enter
    // or Space.
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Opens only if the left button is released inside the card, so pressing and dragging off
    // cancels; the event still goes on to QFrame either way.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open_();
    QFrame::mouseReleaseEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
      // The activation keys are consumed here; any other key is passed on to QFrame.
      open_();
      return;
    }
    QFrame::keyPressEvent(event);
  }

 private:
  std::function<void()> open_;
};

// The name in at most two lines, the rest elided.
QString twoLines(const QString& name, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  QString first;
  int cut = 0;
  // Finds cut, the longest prefix that fits width; for "Summer trip to the coast", if "Summer trip
  // to" (14 characters) fits but one more character does not, cut is 14.
  for (int i = 1; i <= name.size(); ++i) {
    if (metrics.horizontalAdvance(name.left(i)) > width) break;
    cut = i;
  }
  // A name that fits on one line comes back unchanged, with no line break.
  if (cut >= name.size()) return name;
  first = name.left(cut);
  // The first line is pulled back to its last space so a word isn't split: in the example the
  // space at index 11 gives "Summer trip", and the second line starts at "to the coast". With no
  // space, or one only at index 0, the break stays mid-word at cut.
  const int space = first.lastIndexOf(' ');
  if (space > 0) {
    first = name.left(space);
    cut = space + 1;
  }
  // Only the second line is elided, so anything past two lines ends in an ellipsis.
  return first + '\n' + metrics.elidedText(name.mid(cut), Qt::ElideRight, width);
}

}  // namespace

ExportsPage::ExportsPage(ExportPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  // The state is a child of the page and dies with it; its first load() starts at the end of this
  // constructor, after refresh() has shown the spinner.
  state_ = new ExportsPageState(*services_.client, this);
  look::setRole(this, look::Role::Page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new AppBar("Exported videos", this);
  refresh_ = bar->addIconAction("refresh", "Refresh exports");
  column->addWidget(bar);
  screens_ = new QStackedWidget(this);
  column->addWidget(screens_, 1);

  // Screens are added as 0 spinner, 1 load error, 2 list; refresh() selects them by these indices,
  // so the order must stay.
  screens_->addWidget(parts::centred(parts::spinner(this), screens_));
  loadError_ = parts::text({}, look::Role::Body, this);
  loadError_->setAlignment(Qt::AlignCenter);
  screens_->addWidget(parts::centred(loadError_, screens_));

  auto* listScreen = new QWidget(screens_);
  auto* listColumn = new QVBoxLayout(listScreen);
  listColumn->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* rows = parts::scrollingColumn(listScreen, listColumn, 720);
  rows->setSpacing(look::cardMargin);
  // Pulling the list down (a firm wheel pull at its top, or F5) loads it again.
  auto* scroll = qobject_cast<QScrollArea*>(listColumn->itemAt(0)->widget());
  // scrollingColumn leaves its scroll area as item 0 of listColumn; it is taken out here and
  // handed to PullRefresh, which takes its place with stretch 1.
  listColumn->removeWidget(scroll);
  pull_ = new PullRefresh([state = QPointer<ExportsPageState>(state_)] {
    // If the state is gone, the QPointer guard returns an already finished future, so a pull never
    // calls into a deleted object.
    return state ? state->load() : QtFuture::makeReadyFuture();
  }, scroll, listScreen);
  listColumn->addWidget(pull_, 1);
  QWidget* body = rows->parentWidget();
  count_ = parts::text({}, look::Role::Title, body);
  rows->addWidget(count_);
  rows->addWidget(parts::text("Videos created in Vantrel on this device.", look::Role::Caption, body));
  empty_ = new QWidget(body);
  auto* emptyColumn = new QVBoxLayout(empty_);
  emptyColumn->setContentsMargins(0, 48, 0, 0);
  emptyColumn->setSpacing(8);
  emptyColumn->addWidget(icons::label("video_library", 56, look::scheme().onSurfaceVariant, empty_), 0,
                         Qt::AlignHCenter);
  auto* emptyTitle = parts::text("No exported videos yet", look::Role::Title, empty_);
  emptyTitle->setAlignment(Qt::AlignHCenter);
  auto* emptyNote = parts::text("Open a project and tap Export to create one.", look::Role::Caption, empty_);
  emptyNote->setAlignment(Qt::AlignHCenter);
  emptyColumn->addWidget(emptyTitle);
  emptyColumn->addWidget(emptyNote);
  rows->addWidget(empty_);
  // A nested layout lets rebuildCards() empty it without touching the count line, caption or empty
  // note around it.
  cards_ = new QVBoxLayout;
  cards_->setSpacing(look::cardMargin);
  rows->addLayout(cards_);
  rows->addStretch();
  screens_->addWidget(listScreen);

  connect(refresh_, &QToolButton::clicked, state_, &ExportsPageState::load);
  connect(state_, &ExportsPageState::message, this, [this](const QString& text) {
    // Messages are dropped when no message bar was supplied.
    if (services_.messages) services_.messages->showMessage(text);
  });
  connect(state_, &ExportsPageState::changed, this, &ExportsPage::refresh);
  refresh();
  state_->load();
}

ExportsPage::~ExportsPage() = default;

void ExportsPage::refresh() {
  const ExportsPageState& s = *state_;
  refresh_->setEnabled(!s.loading());
  if (s.loading()) {
    screens_->setCurrentIndex(0);
    return;
  }
  // A failed load shows the error screen in place of the list, even though the state still holds
  // the previous entries.
  if (s.loadError()) {
    loadError_->setText(*s.loadError());
    screens_->setCurrentIndex(1);
    return;
  }
  screens_->setCurrentIndex(2);
  count_->setText(exportsrules::countLine(s.entries().size()));
  empty_->setVisible(s.entries().empty());
  // The cards are rebuilt only when the list changed; a save in progress only relabels buttons.
  std::vector<QString> keys;
  // Each key joins path, name, size and creation time; a list whose keys match in the same order
  // keeps its existing cards.
  for (const ExportedVideo& v : s.entries())
    keys.push_back(v.path + '|' + v.name + '|' + QString::number(v.bytes) + '|' + QString::number(v.created));
  // cardsShown_ forces the first build even when the first list is empty and so equals the empty
  // shownKeys_.
  if (!cardsShown_ || keys != shownKeys_) {
    cardsShown_ = true;
    shownKeys_ = std::move(keys);
    rebuildCards();
  }
  for (QPushButton* save : saveButtons_) {
    if (!save) continue;
    // Every save button is disabled while any save runs; only the one whose path property equals
    // the saving path reads as saving.
    const bool mine = s.savingPath() && *s.savingPath() == save->property("path").toString();
    save->setText(mine ? export_sentences::kSaving : export_sentences::kSaveMp4As);
    save->setEnabled(!s.savingPath());
  }
}

void ExportsPage::rebuildCards() {
  // Superseding the token makes any addCards() still queued from the previous build do nothing.
  cardBatches_.supersede();
  while (QLayoutItem* item = cards_->takeAt(0)) {
    // deleteLater defers deletion to the event loop, so a widget whose own signal led here is not
    // destroyed while it is still handling that signal.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  saveButtons_.clear();
  cardsMade_ = 0;
  addCards();
}

void ExportsPage::addCards() {
  const std::vector<ExportedVideo>& entries = state_->entries();
  // Each call adds at most cardsPerBatch cards and queues itself for the next event-loop turn;
  // with 14 entries that is 6, 6 and then 2 over three turns.
  const std::size_t end = std::min(entries.size(), cardsMade_ + cardsPerBatch);
  for (; cardsMade_ < end; ++cardsMade_) cards_->addWidget(card(entries[cardsMade_]));
  if (cardsMade_ < entries.size()) {
    QTimer::singleShot(0, this, [this, batch = cardBatches_.current()] {
      // The lambda carries the token of the build that queued it; after a rebuild that token is no
      // longer current, and the chain stops.
      if (batch.current()) addCards();
    });
  }
}

QWidget* ExportsPage::card(const ExportedVideo& video) {
  // path is copied so the lambdas below don't refer to the entry, which lives in the state's
  // vector and is replaced on the next load.
  const QString path = video.path;
  auto* card = new VideoCard(
      [this, path] {
        // Without a Navigator above this page, the click does nothing.
        if (Navigator* navigator = Navigator::of(this)) navigator->push(new ExportPlayback(path, services_));
      },
      this);
  card->setAccessibleName(video.name);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 12);
  column->setSpacing(8);
  auto* top = new QHBoxLayout;
  top->setSpacing(14);
  top->addWidget(icons::label("play_circle_filled", 40, look::scheme().primary, card), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* name = new QLabel(card);
  name->setTextFormat(Qt::PlainText);
  look::setRole(name, look::Role::Title);
  // Wrapped against a fixed 560-pixel width in the label's own font; the tooltip keeps the full
  // name for whatever was elided.
  name->setText(twoLines(video.name, name->font(), 560));
  name->setToolTip(parts::plainToolTip(video.name));
  texts->addWidget(name);
  texts->addWidget(parts::text(exportsrules::dateLine(video.created), look::Role::Caption, card));
  texts->addWidget(parts::text(exportsrules::lengthAndSize(video), look::Role::Caption, card));
  top->addLayout(texts, 1);
  column->addLayout(top);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(parts::text("Exported · in app", look::Role::Caption, card), 1);
  auto* save = new QPushButton(icons::icon("download"), export_sentences::kSaveMp4As, card);
  look::setRole(save, look::Role::TextButton);
  // refresh() matches this button to the state's savingPath through this property.
  save->setProperty("path", path);
  connect(save, &QPushButton::clicked, state_, [this, path] { state_->save(path); });
  bottom->addWidget(save);
  column->addLayout(bottom);
  saveButtons_.push_back(save);
  // A card made while a save runs starts disabled, matching what refresh() sets on the other
  // buttons.
  const bool saving = state_->savingPath().has_value();
  save->setEnabled(!saving);
  return card;
}

}  // namespace vantrel
