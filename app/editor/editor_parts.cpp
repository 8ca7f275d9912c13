/*
 * Builds the parts view of the editor: a horizontal strip with one card per scene, buttons acting
 * on the active part, and rows for the active part's clips. Strip cards are built only when their
 * LazyBox comes into view; each PartCard reports keys, drags and drops back to EditorParts, which
 * turns them into selections, moves and removals through cardEdit. PanelMemory carries the strip's
 * scroll position and the focused card across a rebuild, so a new strip starts where the old one
 * was. All edits go through EditorState, and lambdas check a QPointer or stateRef_ before touching
 * it.
 */
#include "app/editor/editor_parts.h"

#include "app/core/count_text.h"
#include "app/core/numbers.h"
#include "app/editor/editor_ops.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/editor_state.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/step_controls.h"
#include "app/editor/theme_choice.h"
#include "app/model/backgrounds.h"
#include "app/model/placement_preferences.h"
#include "app/render/media_thumbnail.h"
#include "app/render/scene_painter.h"
#include "app/render/scene_thumbnail.h"
#include "app/ui/accessible_roles.h"
#include "app/ui/lazy_area.h"
#include "app/ui/page_parts.h"

#include <QApplication>
#include <QDialog>
#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vantrel {

namespace parts {

// Accepts a parsed value from 1 to 600 inclusive; "0.5" or "601" give nullopt, as does text that
// parseFiniteDecimal rejects.
std::optional<double> photoSeconds(const QString& text) {
  const auto value = parseFiniteDecimal(text);
  if (!value || *value < 1 || *value > 600) return std::nullopt;
  return value;
}

// A theme the project's canvas aspect refuses only shows a message and returns false. Otherwise
// the new scene gets the theme's default background, then the profile, then placement preferences
// if any, before it is added.
bool appendScene(EditorState& st, int theme) {
  if (!st.project().acceptsTheme(theme)) {
    st.message(QStringLiteral("Choose a ") + formatLabel(st.project().canvasAspect) + QStringLiteral(" theme."));
    return false;
  }
  Scene fresh(Scene::Args{.theme = theme, .backgroundIndex = defaultThemeBackground(theme)});
  fresh.applyProfile(st.profile);
  if (auto* prefs = st.placementPrefs()) prefs->apply(fresh);
  st.addPart(std::move(fresh));
  return true;
}

// llround rounds halves away from zero, so 2.5 shows as "3".
QString wholeSeconds(double seconds) { return QString::number(std::llround(seconds)); }

QString partLength(double seconds) {
  // The negated test also catches NaN and negatives, not only zero.
  if (!(seconds > 0)) return QStringLiteral("Add photos or video");
  return QString::number(seconds, 'f', 1) + QStringLiteral(" seconds");
}

}  // namespace parts

namespace {

// A clip row: a click or Enter anywhere but on its buttons opens the clip full size.
class ClipRow : public QFrame {
 public:
  // Focusable and announced as a button, so keyboard and accessibility users can open the clip as
  // a mouse click does.
  ClipRow(std::function<void()> open, QWidget* parent) : QFrame(parent), open_(std::move(open)) {
    setFocusPolicy(Qt::StrongFocus);
    accessible::actsAsButton(this, open_);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Accepting the left press makes the release arrive here.
    if (event->button() == Qt::LeftButton) event->accept();
    else QFrame::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QFrame::mouseReleaseEvent(event);
    // Opens only if the release is still inside the row, so pressing and sliding off does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open_();
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Return, Enter and Space open the clip; other keys go to QFrame.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) return open_();
    QFrame::keyPressEvent(event);
  }

 private:
  std::function<void()> open_;
};

// A part card. A press that moves farther than a click drags it instead of selecting it; the keys
// go to the strip first.
class PartCard : public QPushButton {
 public:
  // key returns true when it consumed the key, which stops the button's own handling.
  struct Handlers {
    std::function<bool(int key, Qt::KeyboardModifiers)> key;
    std::function<void(QPoint global)> drag;
    std::function<void(QPoint global)> drop;
    std::function<void()> cancel;
  };
  PartCard(Handlers handlers, QWidget* parent) : QPushButton(parent), handlers_(std::move(handlers)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Kept in global coordinates, since the strip can scroll the card under the pointer during a
    // drag.
    if (event->button() == Qt::LeftButton) pressedAt_ = event->globalPosition().toPoint();
    dragging_ = false;
    QPushButton::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->globalPosition().toPoint();
    // Once the pointer has moved startDragDistance or more (Manhattan) with the button down, the
    // press becomes a drag; setDown(false) means the later release emits no clicked.
    if ((event->buttons() & Qt::LeftButton) && isDown() && !dragging_ &&
        (at - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
      dragging_ = true;
      setDown(false);
      setCursor(Qt::ClosedHandCursor);
    }
    // While dragging, moves go only to the drag handler, not to QPushButton.
    if (dragging_) return handlers_.drag(at);
    QPushButton::mouseMoveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Read before dragging_ is cleared, so the drop is still known after the reset.
    const bool dropped = dragging_ && event->button() == Qt::LeftButton;
    if (dropped) {
      dragging_ = false;
      unsetCursor();
    }
    // Not down any more after a drag: no click.
    QPushButton::mouseReleaseEvent(event);
    // Drop runs after the base release, which finds the button not down and so emits no click.
    if (dropped) handlers_.drop(event->globalPosition().toPoint());
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Escape ends a drag and hides the marker through cancel, with no move.
    if (dragging_ && event->key() == Qt::Key_Escape) {
      dragging_ = false;
      unsetCursor();
      return handlers_.cancel();
    }
    // The strip sees keys first only outside a drag; keys it leaves go to QPushButton.
    if (!dragging_ && handlers_.key(event->key(), event->modifiers())) return;
    QPushButton::keyPressEvent(event);
  }

 private:
  Handlers handlers_;
  QPoint pressedAt_;
  bool dragging_ = false;
};

// Pixels; the width sets each lazy box and the edge-scroll zone, the gap is the layout spacing and
// scroll margin.
constexpr int kCardWidth = 136;
constexpr int kCardGap = 8;

}  // namespace

EditorParts::EditorParts(EditorState& state, EditorOps& ops, ClipPictures& pictures, PanelMemory& memory,
                         QWidget* parent)
    : QWidget(parent), stateRef_(&state), pictures_(pictures), memory_(memory) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(parts::text(QStringLiteral("Your video plays these parts in order: 1, 2, 3… Each part has its own "
                                               "pictures, text and audio. Tap a part to edit it."),
                                look::Role::Caption, this));
  addStrip(state, layout);
  addPartActions(state, ops, layout);
  addClipList(state, ops, layout);
}

// The strip of part cards: empty boxes of a card's size until a card comes into view.
void EditorParts::addStrip(const EditorState& state, QVBoxLayout* layout) {
  strip_ = new LazyArea(this);
  strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // 150 pixels at text scale 1, more as text grows: at 1.5 it is 150 + 3 × (18 − 12) = 168.
  stripHeight_ = int(150 + 3 * (12 * ew::textScale() - 12));
  strip_->setFixedHeight(stripHeight_ + 16);
  row_ = new QWidget(strip_);
  auto* row = new QHBoxLayout(row_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kCardGap);
  for (int i = 0; i < int(state.project().scenes.size()); ++i) {
    // Each box reserves a card's size and calls buildCard with its index when it materializes.
    auto* box = new LazyBox(QSize(kCardWidth, stripHeight_), [this, i](QWidget* b) { buildCard(i, b); }, row_);
    cards_.emplace_back().box = box;
    row->addWidget(box);
  }
  row->addStretch(1);
  strip_->setWidget(row_);
  // A child of row_, so its geometry uses the same coordinates as the card boxes; it ignores the
  // mouse so it never takes the drag.
  marker_ = new QWidget(row_);
  marker_->setAttribute(Qt::WA_TransparentForMouseEvents);
  marker_->setAutoFillBackground(true);
  QPalette markerColour = marker_->palette();
  // Coloured with the active scene's theme colour.
  markerColour.setColor(QPalette::Window, QColor::fromRgba(layoutFor(state.scene().theme).color));
  marker_->setPalette(markerColour);
  marker_->hide();
  // Every 30 ms it repeats dragCard at the last pointer position, so the strip keeps scrolling
  // while the pointer rests near an edge.
  edgeScroll_ = new QTimer(this);
  edgeScroll_->setInterval(30);
  connect(edgeScroll_, &QTimer::timeout, this, [this] {
    if (dragged_ >= 0) dragCard(dragged_, dragAt_);
  });
  // Stored on each scroll so the next strip built can start at the same place.
  connect(strip_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int x) { memory_.stripScroll = x; });
  // The keyboard was on the strip: it stays there.
  if (const int focus = std::exchange(memory_.stripFocus, -1); !state.busy()) focusOnShow_ = focus;
  // Asks startPosition when the strip needs its first scroll position.
  strip_->startAt([this] { return startPosition(); });
  layout->addWidget(strip_);
}

// Actions on the active part.
void EditorParts::addPartActions(EditorState& state, EditorOps& ops, QVBoxLayout* layout) {
  // Every action is disabled while busy, and each click is dropped once the state is gone.
  const bool busy = state.busy();
  QPointer<EditorState> guard(&state);
  layout->addWidget(
      parts::text(QStringLiteral("Actions for part %1").arg(state.activeScene() + 1), look::Role::Body, this));
  QList<QWidget*> actions;
  const int count = int(state.project().scenes.size());
  auto add = [&](const QString& text, const QString& icon, bool enabled, std::function<void()> run) {
    auto* b = parts::fittingButton(icon, text, look::Role::TextButton, this);
    b->setEnabled(enabled);
    connect(b, &QPushButton::clicked, this, [guard, run] {
      if (guard) run();
    });
    actions << b;
  };
  // Raw pointers are captured; run is only called after the guard check in add.
  EditorState* st = &state;
  EditorOps* o = &ops;
  add(QStringLiteral("Add new part"), QStringLiteral("add"), !busy, [o] { o->addScene(); });
  add(QString(editor_sentences::kMakeACopy), QStringLiteral("content_copy"), !busy, [st] {
    if (!st->copyActivePart()) {
      st->message(QStringLiteral("Change this scene to a ") + formatLabel(st->project().canvasAspect) +
                  QStringLiteral(" theme before duplicating."));
    }
  });
  // Play earlier needs a part before the active one, Play later one after it, and Remove at least
  // two parts.
  add(QStringLiteral("Play earlier"), QStringLiteral("arrow_back"), !busy && state.activeScene() > 0, [st] {
    st->movePart(st->activeScene(), st->activeScene() - 1);
  });
  add(QString(editor_sentences::kPlayLater), QStringLiteral("arrow_forward"), !busy && state.activeScene() < count - 1, [st] {
    st->movePart(st->activeScene(), st->activeScene() + 1);
  });
  add(QStringLiteral("Remove part"), QStringLiteral("delete_outline"), !busy && count > 1, [st] {
    st->removePart(st->activeScene());
  });
  layout->addWidget(ew::wrapRow(actions, 6, this));
}

// The clips of the active part, each a row that opens it full size.
void EditorParts::addClipList(EditorState& state, EditorOps& ops, QVBoxLayout* layout) {
  const bool busy = state.busy();
  QPointer<EditorState> guard(&state);
  EditorState* st = &state;
  EditorOps* o = &ops;
  const Scene& s = state.scene();
  const size_t slots = layoutFor(s.theme).media.size();
  // A two-slot layout or a part with no clips gets no list; a zero-slot layout shows only the
  // title.
  if (slots == 2 || s.clips.empty()) return;
  layout->addWidget(parts::text(QStringLiteral("Photos & videos in this part"), look::Role::Title, this));
  if (slots == 0) return;
  for (int i = 0; i < int(s.clips.size()); ++i) {
    const Clip& clip = s.clips[size_t(i)];
    const bool last = i == int(s.clips.size()) - 1;
    // The lambda holds its own copy of the clip, taken when the row was built.
    auto* rowWidget = new ClipRow([o, clip] { o->openClip(clip); }, this);
    ew::card(rowWidget);
    rowWidget->setAccessibleName(clip.name);
    auto* h = new QHBoxLayout(rowWidget);
    auto* thumb = new MediaThumbnail(clip, pictures_, rowWidget);
    thumb->setFixedSize(64, 48);
    thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(thumb);
    auto* middle = new QVBoxLayout;
    auto* name = new QLabel(rowWidget);
    name->setTextFormat(Qt::PlainText);
    // Elided to 180 pixels; the Ignored horizontal policy lets the row shrink the label further.
    name->setText(QFontMetrics(name->font()).elidedText(clip.name, Qt::ElideRight, 180));
    name->setMinimumWidth(60);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(name);
    const QString length = countText(std::llround(clip.seconds), QStringLiteral("second"), QStringLiteral("seconds"));
    middle->addWidget(parts::text(length, look::Role::Caption, rowWidget));
    QList<QWidget*> buttons;
    auto clipButton = [&](const QString& text, bool enabled, std::function<void()> run) {
      auto* b = parts::fittingButton(QString(), text, look::Role::TextButton, rowWidget);
      b->setEnabled(enabled);
      connect(b, &QPushButton::clicked, this, [guard, run] {
        if (guard) run();
      });
      buttons << b;
    };
    if (clip.video)
      clipButton(QString(editor_sentences::kTrimCrop), !busy, [st, o, i] {
        // The index is checked again at click time because the clips may have changed; trimClip
        // gets a pointer into the live scene.
        if (i < int(st->scene().clips.size())) o->trimClip(std::nullopt, &st->scene().clips[size_t(i)], std::nullopt);
      });
    clipButton(QString(editor_sentences::kMakeACopy), !busy,
               [st, i] { st->edit(st->activeScene(), [i](Scene& sc) { parts::copyClip(sc, i); }); });
    // Disabled on the last clip, which has nothing after it.
    clipButton(QString(editor_sentences::kPlayLater), !busy && !last,
               [st, i] { st->edit(st->activeScene(), [i](Scene& sc) { parts::moveClip(sc, i, i + 1); }); });
    middle->addWidget(ew::wrapRow(buttons, 4, rowWidget));
    // Cleared so Replace sits alone on its own line as buttons[0].
    buttons.clear();
    clipButton(QStringLiteral("Replace"), !busy, [st, o, i] {
      if (i >= int(st->scene().clips.size())) return;
      ImportRequest request;
      request.replaceClip = &st->scene().clips[size_t(i)];
      o->importMedia(request);
    });
    middle->addWidget(buttons[0], 0, Qt::AlignLeft);
    h->addLayout(middle, 1);
    // Only photos get a duration button.
    if (!clip.video) {
      auto* duration = parts::iconButton(QStringLiteral("timer"), QString(editor_sentences::kPhotoDuration), rowWidget);
      connect(duration, &QToolButton::clicked, this, [this, i] { photoDuration(i); });
      h->addWidget(duration);
    }
    auto* earlier = parts::iconButton(QStringLiteral("arrow_upward"), QStringLiteral("Move clip earlier"), rowWidget);
    // The first clip cannot move earlier.
    earlier->setEnabled(i > 0);
    connect(earlier, &QToolButton::clicked, this, [guard, i] {
      if (guard) guard->edit(guard->activeScene(), [i](Scene& sc) { parts::moveClip(sc, i, i - 1); });
    });
    h->addWidget(earlier);
    auto* remove = parts::iconButton(QStringLiteral("delete_outline"), QStringLiteral("Remove clip"), rowWidget);
    connect(remove, &QToolButton::clicked, this, [guard, i] {
      if (guard) guard->edit(guard->activeScene(), [i](Scene& sc) { parts::removeClip(sc, i); });
    });
    h->addWidget(remove);
    layout->addWidget(rowWidget);
  }
}

// The strip keeps its remembered scroll unless the card to show is out of view; then it scrolls
// just far enough. Example: view 400, scroll 0, card 4 at x 576 ((136 + 8) × 4): right = 711 + 8 =
// 719 > 400, so x = 319.
QPoint EditorParts::startPosition() {
  if (!stateRef_ || cards_.empty()) return {};
  const int view = strip_->viewport()->width();
  // A card carried over for focus wins over the active part; the result is clamped to the existing
  // cards.
  const int shown = std::clamp(focusOnShow_ >= 0 ? focusOnShow_ : stateRef_->activeScene(), 0, int(cards_.size()) - 1);
  const int left = cards_[size_t(shown)].box->geometry().x() - kCardGap;
  const int right = cards_[size_t(shown)].box->geometry().right() + kCardGap;
  int x = memory_.stripScroll;
  if (left < x) x = left;
  else if (right > x + view) x = right - view;
  return {std::max(0, x), 0};
}

// Returns without a card if the state is gone or the index is no longer a part, leaving the box
// empty.
void EditorParts::buildCard(int i, QWidget* box) {
  EditorState* st = stateRef_;
  if (!st || i >= int(st->project().scenes.size())) return;
  const Scene& s = st->project().scenes[size_t(i)];
  const bool active = i == st->activeScene();
  // Colour comes from the active scene's theme, so all cards share it.
  const QColor primary = QColor::fromRgba(layoutFor(st->scene().theme).color);
  auto* card = new PartCard(
      PartCard::Handlers{
          .key = [this, i](int key, Qt::KeyboardModifiers modifiers) { return cardKey(i, key, modifiers); },
          .drag = [this, i](QPoint at) { dragCard(i, at); },
          .drop = [this, i](QPoint at) { dropCard(i, at); },
          .cancel = [this] { endDrag(); },
      },
      box);
  card->setGeometry(box->rect());
  card->setEnabled(!st->busy());
  card->setAccessibleName(QString(editor_sentences::kPartNumber).arg(i + 1));
  // The active card gets a 2 px border in the theme colour, others 1 px grey; every card turns
  // theme-coloured when focused.
  card->setStyleSheet(QStringLiteral("QPushButton{border:%1px solid %2;border-radius:10px;background:white;padding:5px;}"
                                     "QPushButton:focus{border-color:%3;}")
                          .arg(active ? 2 : 1)
                          .arg(active ? primary.name() : QStringLiteral("#d0d0d6"))
                          .arg(primary.name()));
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(5, 5, 5, 5);
  v->setSpacing(6);
  auto* picture = new SceneThumbnail(s, pictures_, card);
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  v->addWidget(picture, 1);
  v->addWidget(parts::text(
      QString(editor_sentences::kPartNumber).arg(i + 1) + (active ? QStringLiteral(" · Editing") : QString()),
      look::Role::Body, card));
  auto* length = parts::text(parts::partLength(s.seconds()), look::Role::Caption, card);
  length->setAlignment(Qt::AlignCenter);
  v->addWidget(length);
  connect(card, &QPushButton::clicked, this, [this, i] { select(i); });
  // Stored so showScenes and focus handling can reach the built card.
  cards_[size_t(i)].button = card;
  cards_[size_t(i)].picture = picture;
  cards_[size_t(i)].length = length;
}

void EditorParts::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The strip was shown before, and built what it shows.
  if (focusOnShow_ >= 0) focusCard(std::exchange(focusOnShow_, -1));
}

QPushButton* EditorParts::card(int index) {
  if (index < 0 || index >= int(cards_.size())) return nullptr;
  // Materializing builds the card if needed; the button can still be null if buildCard returned
  // early.
  cards_[size_t(index)].box->materialize();
  return cards_[size_t(index)].button;
}

void EditorParts::focusCard(int index) {
  QPushButton* target = card(std::clamp(index, 0, int(cards_.size()) - 1));
  if (!target) return;
  // Scrolls the card's box into view with one gap of margin before focusing.
  strip_->ensureWidgetVisible(target->parentWidget(), kCardGap, 0);
  target->setFocus(Qt::TabFocusReason);
}

// Carries keyboard focus across an edit. stripFocus is set first; if the edit rebuilds the panel,
// the new strip takes it in addStrip and leaves -1. If it is still set afterwards, no rebuild took
// it and this strip focuses the card itself. Focus moves only when the source card had it.
void EditorParts::cardEdit(int index, int focusAfter, const std::function<void(EditorState&)>& edit) {
  EditorState* st = stateRef_;
  if (!st || st->busy()) return;
  const QPushButton* from = index >= 0 && index < int(cards_.size()) ? cards_[size_t(index)].button.data() : nullptr;
  // An edit that changes the panel builds it again at once, and the new strip takes this.
  memory_.stripFocus = from && from->hasFocus() ? focusAfter : -1;
  edit(*st);
  // This strip was kept (its cards show the new order): it moves the keyboard itself.
  if (std::exchange(memory_.stripFocus, -1) >= 0) focusCard(focusAfter);
}

void EditorParts::select(int index) {
  cardEdit(index, index, [index](EditorState& st) { st.selectPart(index); });
}

bool EditorParts::cardKey(int index, int key, Qt::KeyboardModifiers modifiers) {
  const int last = int(cards_.size()) - 1;
  const bool control = modifiers & Qt::ControlModifier;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // Clamped, so Ctrl+Left on the first card becomes movePart(0, 0), which does nothing.
      const int next = std::clamp(index + (key == Qt::Key_Left ? -1 : 1), 0, last);
      if (control) movePart(index, next);
      else focusCard(next);
      return true;
    }
    case Qt::Key_Home:
      focusCard(0);
      return true;
    case Qt::Key_End:
      focusCard(last);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      select(index);
      return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
      // With one part the key is consumed but nothing is removed.
      if (last == 0) return true;
      // Focus goes to the card now at that index, or the new last one: removing index 3 of 4
      // focuses 2.
      cardEdit(index, std::min(index, last - 1), [index](EditorState& st) { st.removePart(index); });
      return true;
    default:
      return false;
  }
}

void EditorParts::movePart(int from, int to) {
  if (from == to) return;
  cardEdit(from, to, [from, to](EditorState& st) { st.movePart(from, to); });
}

// Counts the cards whose centre lies left of the pointer: 0 means before the first card, the card
// count means after the last.
int EditorParts::gapAt(QPoint global) const {
  const int x = row_->mapFromGlobal(global).x();
  int gap = 0;
  while (gap < int(cards_.size()) && cards_[size_t(gap)].box->geometry().center().x() < x) ++gap;
  return gap;
}

void EditorParts::dragCard(int index, QPoint global) {
  dragged_ = index;
  dragAt_ = global;
  // Held near an edge, the strip scrolls on towards the cards not in view.
  const int x = strip_->viewport()->mapFromGlobal(global).x();
  const int edge = kCardWidth / 3;
  const int width = strip_->viewport()->width();
  // The edge zone is a third of a card (45 px) and the step grows with depth: x = 5 gives −(40 /
  // 2) − 4 = −24.
  const int step = x < edge ? -(edge - x) / 2 - 4 : x > width - edge ? (x - (width - edge)) / 2 + 4 : 0;
  if (step) {
    strip_->horizontalScrollBar()->setValue(strip_->horizontalScrollBar()->value() + step);
    if (!edgeScroll_->isActive()) edgeScroll_->start();
  } else {
    edgeScroll_->stop();
  }
  const int gap = gapAt(global);
  // The marker is centred in the gap: half a gap left of card gap's box, or half a gap past the
  // last card.
  const int at = gap < int(cards_.size()) ? cards_[size_t(gap)].box->x() - kCardGap / 2
                                          : cards_.back().box->geometry().right() + kCardGap / 2;
  marker_->setGeometry(at - 2, 0, 4, stripHeight_);
  marker_->show();
  marker_->raise();
}

void EditorParts::dropCard(int index, QPoint global) {
  const int gap = gapAt(global);
  endDrag();
  // Moving right, removing the card shifts the later ones left, so gap − 1: card 1 dropped at gap
  // 3 goes to 2, at gap 2 stays at 1.
  movePart(index, gap > index ? gap - 1 : gap);
}

void EditorParts::endDrag() {
  dragged_ = -1;
  edgeScroll_->stop();
  marker_->hide();
}

// Updates built cards whose picture differs from the scene now at that index; the loop stops at
// the shorter of cards and scenes.
void EditorParts::showScenes() {
  if (!stateRef_) return;
  const auto& scenes = stateRef_->project().scenes;
  for (size_t i = 0; i < cards_.size() && i < scenes.size(); ++i) {
    const Card& c = cards_[i];
    // A card not built yet is made from the part as it is then.
    if (!c.picture || c.picture->scene() == scenes[i]) continue;
    c.picture->setScene(scenes[i]);
    if (c.length) c.length->setText(parts::partLength(scenes[i].seconds()));
  }
}

void EditorParts::photoDuration(int index) {
  EditorState* st = stateRef_;
  if (!st || index < 0 || index >= int(st->scene().clips.size())) return;
  // A change of busy, parts or step builds this panel anew while the dialog is open: the dialog
  // belongs to the page, runs no loop of its own, and goes with the editor.
  auto* dialog = new QDialog(ew::pageOf(this));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(st, &QObject::destroyed, dialog, &QDialog::reject);
  dialog->setWindowTitle(QString(editor_sentences::kPhotoDuration));
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(parts::text(QString(editor_sentences::kPhotoDuration), look::Role::Title, dialog));
  layout->addWidget(parts::text(QString(editor_sentences::kSecondsRange), look::Role::Caption, dialog));
  // Filled with the clip's seconds rounded to a whole number.
  auto* field = new QLineEdit(parts::wholeSeconds(st->scene().clips[size_t(index)].seconds), dialog);
  field->setAccessibleName(QString(editor_sentences::kSecondsRange));
  layout->addWidget(field);
  const auto [cancel, apply] = parts::dialogButtons(QStringLiteral("Cancel"), QStringLiteral("Apply"), layout, dialog);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // The answer goes to the part the dialog was opened on, wherever it is by then.
  const quint64 part = st->partKey(st->activeScene());
  connect(apply, &QPushButton::clicked, dialog, [dialog, field, guard = QPointer<EditorState>(st), part, index] {
    const std::optional<double> value = parts::photoSeconds(field->text());
    // Invalid input leaves the dialog open for another try.
    if (!value) return;
    dialog->accept();
    const int at = guard ? guard->partIndex(part) : -1;
    // A gone state or a removed part gives -1 and stops here before guard is used; the clip index
    // is checked against that part's clips.
    if (at < 0 || index >= int(guard->project().scenes[size_t(at)].clips.size())) return;
    guard->edit(at, [&](Scene& sc) { sc.clips[size_t(index)].seconds = *value; });
  });
  dialog->open();
}

}  // namespace vantrel
