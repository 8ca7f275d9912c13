/*
 * Opens bottom sheets for three choices: a scene's design, its background, and the aspect of a
 * resized copy. chooseTheme fills a sheet with a search field, filter chips and a ThemeList whose
 * DesignCards are built lazily. When the sheet finishes, the chosen theme either starts a resized
 * copy, appends a new scene, or, after a confirmation, changes the active scene's design.
 * chooseBackground shows a two-column grid of backdrops that are decoded off the UI thread.
 * copyInAnotherSize picks an aspect and then opens chooseTheme in copy mode. Choices pass from the
 * click handlers to the finished handlers through the list's chosen field or shared pointers, and
 * each finished handler reaches the editor state through a QPointer guard.
 */
#include "app/editor/design_choices.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "app/core/paths.h"
#include "app/core/settled.h"
#include "app/editor/editor_parts.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/editor_state.h"
#include "app/editor/theme_choice.h"
#include "app/model/account_workspace.h"
#include "app/model/background_task.h"
#include "app/model/backgrounds.h"
#include "app/model/theme_catalogue.h"
#include "app/model/theme_layout.h"
#include "app/render/animated_theme_preview.h"
#include "app/render/picture_decode.h"
#include "app/ui/bottom_sheet.h"
#include "app/ui/icons.h"
#include "app/ui/lazy_area.h"
#include "app/ui/look.h"
#include "app/ui/rounded_picture.h"

namespace vantrel {
namespace {

// A design in the chooser: a card that is pressed as a whole, with the mouse or the keyboard,
// framed in the primary colour when it is the part's design.
class DesignCard : public QAbstractButton {
 public:
  explicit DesignCard(bool current) : current_(current) {
    // Strong focus lets Tab stop on each card, and the pointing cursor marks the whole card as
    // pressable.
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The current design gets a 2 px primary-coloured border and the others a 1 px grey one. The
    // rectangle is inset by half the pen width (1 px for a 2 px pen), so the whole stroke stays
    // inside the widget.
    const double border = current_ ? 2 : 1;
    painter.setPen(QPen(current_ ? look::scheme().primary : QColor(0xFFE0E0E0), border));
    // The fill depends on underMouse, which is why the enter and leave events below call update().
    painter.setBrush(underMouse() ? look::scheme().surfaceContainerLow : QColor(Qt::white));
    const QRectF edge = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.drawRoundedRect(edge, look::cardRadius, look::cardRadius);
  }
  void enterEvent(QEnterEvent* event) override {
    QAbstractButton::enterEvent(event);
    update();
  }
  void leaveEvent(QEvent* event) override {
    QAbstractButton::leaveEvent(event);
    update();
  }
 private:
  bool current_;
};

// The chooser's search. The sheet has no button that confirms it, so Enter here presses none (the
// sheet would take the first chip for its default and set the filter back to "All").
class SearchField : public QLineEdit {
 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The base handler runs first, so typing still works. Accepting the event afterwards keeps
    // Enter from reaching the sheet.
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
  }
};

// The list of the chooser: rebuilt at once on every search key and chip. Each card, with its
// animated sample, is built when it comes near the view, so a long list costs what is seen.
class ThemeList : public QWidget {
 public:
  ThemeList(EditorState& state, const DesignChoiceServices& services, theme_choice::Filter filter, BottomSheet* sheet)
      : state_(&state), services_(services), filter_(filter), changeDesign_(filter.changeDesignOf), sheet_(sheet) {
    column_ = new QVBoxLayout(this);
    column_->setSpacing(12);
    area_ = new LazyArea;
    area_->setFocusPolicy(Qt::NoFocus);  // its cards are the Tab stops, and it scrolls to them
    area_->setWidget(this);
    // The first build happens at construction; after that, rebuilds come only from setSearch,
    // setChip and the star button.
    rebuild();
  }

  LazyArea* area() const { return area_; }

  void setSearch(const QString& text) {
    filter_.search = text;
    rebuild();
  }
  void setChip(const QString& chip) {
    filter_.chip = chip;
    rebuild();
  }
  // chosen stays at -1 until a card is pressed; the sheet's finished handler reads it.
  int chosen = -1;

 private:
  void rebuild() {
    // takeAt(0) also removes the previous stretch and the "No matching themes" label, so each
    // rebuild starts from an empty column.
    while (QLayoutItem* item = column_->takeAt(0)) {
      if (QWidget* old = item->widget()) {
        // Out of the list at once, so the area never builds a card into a box on its way out.
        old->hide();
        old->setParent(nullptr);
        // The old boxes are deleted later, not at once.
        old->deleteLater();
      }
      delete item;
    }
    // The project may have been replaced since the last list (the move into an account).
    if (changeDesign_) filter_.changeDesignOf = &state_->scene();
    const QList<int> themes = theme_choice::matching(state_->project(), filter_, editorThemeName);
    // With no match, the column holds only this label and the stretch.
    if (themes.isEmpty()) {
      auto* none = new QLabel(QStringLiteral("No matching themes"));
      look::setRole(none, look::Role::Body);
      column_->addWidget(none, 0, Qt::AlignHCenter);
    }
    const int current = state_->scene().theme;
    for (int t : themes) {
      // Until its card is built, a box is about as high as the card will be.
      const int guess = previewHeight(t) + 110;
      // The card is built only when the lazy box asks for it, and the box then becomes its parent.
      auto build = [this, t, current](QWidget* box) { card(t, t == current)->setParent(box); };
      column_->addWidget(LazyBox::fitting(cardWidth, guess, build), 0, Qt::AlignHCenter);
    }
    column_->addStretch();
    // Building only the boxes in view happens only when the area is showing.
    if (area_->isVisible()) area_->materializeVisible();
  }

  static constexpr int cardWidth = 560;
  // The height is 520 divided by the aspect, capped at 320. A 16:9 layout gives int(292.5) = 292,
  // and a 9:16 layout gives 924, which is capped to 320.
  static int previewHeight(int t) { return std::min(320, int(520 / layoutFor(t).aspect)); }

  QWidget* card(int t, bool current) {
    auto* card = new DesignCard(current);
    card->setObjectName(QStringLiteral("themeCard"));
    card->setAccessibleName(editorThemeName(t));
    auto* column = new QVBoxLayout(card);
    const double aspect = layoutFor(t).aspect;
    const GalleryTheme* gallery = galleryTheme(t);
    // A theme without a gallery entry is previewed from an empty GalleryTheme that carries only
    // its number.
    auto* preview = new AnimatedThemePreview(gallery ? *gallery : GalleryTheme{t, {}, {}, {}, 0}, true, card);
    preview->setAccessibleName(editorThemeName(t) + QStringLiteral(" layout preview"));
    const int height = previewHeight(t);
    // The width follows the aspect. For example, 320 × 0.5625 gives 180 px for 9:16.
    preview->setFixedSize(int(height * aspect), height);
    column->addWidget(preview, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    if (current) row->addWidget(icons::label(QStringLiteral("check_circle"), 20, look::scheme().primary));
    auto* name = new QLabel(editorThemeName(t));
    name->setTextFormat(Qt::PlainText);
    row->addWidget(name, 1);
    auto* star = new QToolButton;
    look::setRole(star, look::Role::IconButton);
    // The star's icon shows whether the theme is among the project's favourites at build time; the
    // rebuild after a toggle shows the new state.
    const bool favourite = state_->project().favorites.contains(t);
    star->setIcon(icons::icon(favourite ? QStringLiteral("star") : QStringLiteral("star_border")));
    star->setToolTip(QString(editor_sentences::kFavouriteTheme));
    star->setAccessibleName(QString(editor_sentences::kFavouriteTheme));
    QObject::connect(star, &QToolButton::clicked, this, [this, t] {
      state_->toggleFavourite(t);
      // The rebuild is queued, so it runs after this click handler returns rather than inside it.
      QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    });
    row->addWidget(star);
    column->addLayout(row);
    // The star takes its own clicks; a click anywhere else on the card chooses the design.
    QObject::connect(card, &DesignCard::clicked, this, [this, t] {
      chosen = t;
      // Accepting closes the sheet, and its finished handler then reads chosen.
      sheet_->accept();
    });
    return card;
  }

  EditorState* state_;
  DesignChoiceServices services_;
  theme_choice::Filter filter_;
  bool changeDesign_;
  BottomSheet* sheet_;
  QVBoxLayout* column_;
  LazyArea* area_;
};

// A backdrop covering its box, whatever the box's size, with rounded corners; the part's shown
// backdrop has a white check mark in its top right corner.
class BackdropPicture : public QWidget {
 public:
  explicit BackdropPicture(bool shown) : shown_(shown) {
    setObjectName(QStringLiteral("backdropPicture"));
    setAttribute(Qt::WA_TransparentForMouseEvents);  // the cell takes the click
    // The minimum size keeps a cell from collapsing before its picture arrives.
    setMinimumSize(60, 40);
  }

  void setPicture(const QImage& picture) {
    picture_ = picture;
    cut_ = QPixmap();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Nothing is drawn until setPicture has given a decoded image.
    if (picture_.isNull()) return;
    const qreal ratio = devicePixelRatioF();
    // Cut once for each size the box takes.
    if (cut_.isNull() || cut_.deviceIndependentSize().toSize() != size()) {
      // The device pixel ratio keeps the rounded picture sharp on high-density screens; the corner
      // radius is 8.
      cut_ = QPixmap::fromImage(roundedPicture(picture_, size(), 8, ratio));
      if (shown_) {
        QPainter mark(&cut_);
        // The 22 px mark at width − 28 leaves a 6 px margin on the right, matching the 6 px margin
        // at the top.
        mark.drawPixmap(width() - 28, 6, icons::pixmap(QStringLiteral("check_circle"), 22, Qt::white));
      }
    }
    QPainter(this).drawPixmap(0, 0, cut_);
  }

 private:
  bool shown_;
  QImage picture_;
  QPixmap cut_;
};

// Saves the project with persist(false) first, and goes no further if that fails or answers false.
// Otherwise it makes the copy in the account workspace and, on success, opens it when openEditor
// is set. The failure message says the original is unchanged; this function itself never edits the
// original project.
void makeResizedCopy(EditorState& state, const DesignChoiceServices& services, int theme) {
  EditorState* st = &state;
  whenSettled(state.persist(false), st, [st, services, theme](Settled<bool> persisted) {
    if (!persisted.ok() || !*persisted.value) return;
    const QString workspace = accountWorkspace(st->services().documents, st->accountKey());
    whenSettled(theme_choice::createResizedCopy(st->project(), theme, workspace), st,
                [st, services](Settled<QString> copied) {
                  if (!copied.ok()) {
                    st->message(QStringLiteral("Could not create the resized copy. Your original is unchanged."));
                    return;
                  }
                  st->message(QStringLiteral("Copy created. Review every scene, text and media fit before exporting."));
                  if (services.openEditor) services.openEditor(*copied.value);
                });
  });
}

}  // namespace

// There are three modes. A copyAspect picks a design for a resized copy, addNew appends a new
// scene, and otherwise the design of the current scene is changed.
void chooseTheme(EditorState& state, QWidget* parent, const DesignChoiceServices& services, bool addNew,
                 std::optional<double> copyAspect) {
  theme_choice::Filter filter;
  // Designs are filtered for the copy's aspect when one is given, and otherwise for the project's
  // canvas aspect.
  filter.targetAspect = copyAspect.value_or(state.project().canvasAspect);
  // Only the change-design mode hands the scene to the filter.
  filter.changeDesignOf = addNew || copyAspect ? nullptr : &state.scene();
  auto* sheet = new BottomSheet(parent, copyAspect ? QStringLiteral("Choose a design for the resized copy")
                                                   : theme_choice::aspectFormat(state.project().canvasAspect) +
                                                         QStringLiteral(" · Compatible designs only"));
  // The sheet spans the window's width and three quarters of its height.
  sheet->resize(parent->window()->width(), int(parent->window()->height() * 0.75));
  auto* search = new SearchField;
  search->setPlaceholderText(QStringLiteral("Search themes"));
  search->setAccessibleName(search->placeholderText());
  search->addAction(icons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
  sheet->body()->addWidget(search);
  auto* chips = new QHBoxLayout;
  auto* group = new QButtonGroup(sheet);
  // The list is made before the chips so that their click handlers can reach it.
  auto* list = new ThemeList(state, services, filter, sheet);
  for (const QString& chip : theme_choice::chips()) {
    auto* button = new QPushButton(chip);
    look::setRole(button, look::Role::Chip);
    button->setCheckable(true);
    // Only the "All" chip starts checked. The button group keeps the chips exclusive, because a
    // QButtonGroup is exclusive by default.
    button->setChecked(chip == QStringLiteral("All"));
    group->addButton(button);
    QObject::connect(button, &QPushButton::clicked, list, [list, chip] { list->setChip(chip); });
    chips->addWidget(button);
  }
  chips->addStretch();
  auto* chipRow = new QWidget;
  chipRow->setLayout(chips);
  auto* chipScroll = new QScrollArea;
  chipScroll->setWidget(chipRow);
  chipScroll->setWidgetResizable(true);
  chipScroll->setFrameShape(QFrame::NoFrame);
  chipScroll->setFocusPolicy(Qt::NoFocus);
  chipScroll->setFixedHeight(chipRow->sizeHint().height() + 16);
  sheet->body()->addWidget(chipScroll);
  QObject::connect(search, &QLineEdit::textChanged, list, [list](const QString& text) { list->setSearch(text); });
  sheet->body()->addWidget(list->area(), 1);

  QPointer<EditorState> guard(&state);
  QPointer<QWidget> page(parent);
  // finished fires on both accept and reject. chosen stays -1 unless a card was pressed, so a
  // dismissed sheet changes nothing.
  QObject::connect(sheet, &QDialog::finished, &state, [guard, page, list, services, addNew, copyAspect](int) {
    const int t = list->chosen;
    if (!guard || t < 0) return;
    EditorState& st = *guard;
    if (copyAspect) return makeResizedCopy(st, services, t);
    // A theme the project does not accept is dropped without any message.
    if (!st.project().acceptsTheme(t)) return;
    if (addNew) {
      parts::appendScene(st, t);
      return;
    }
    // Choosing the design the scene already has does nothing, so no confirmation is asked.
    if (t == st.scene().theme) return;
    // The dialog's parent is the page's window while the page exists, and none otherwise.
    auto* ask = new QMessageBox(QMessageBox::Question, QStringLiteral("Change this part’s design?"),
                                QStringLiteral("Your words, photos, videos and audio will stay. Text styles, background "
                                               "and custom positions will reset to fit the new design. You can undo "
                                               "this change."),
                                QMessageBox::NoButton, page ? page->window() : nullptr);
    ask->addButton(QStringLiteral("Keep current"), QMessageBox::RejectRole);
    QPushButton* change = ask->addButton(QString(editor_sentences::kChangeDesign), QMessageBox::AcceptRole);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(ask, &QMessageBox::finished, &st, [guard, ask, change, t](int) {
      // Only the change button goes on. "Keep current" and closing the dialog both leave the scene
      // as it is.
      if (!guard || ask->clickedButton() != change) return;
      // The edit targets whichever scene is active when the change is confirmed. It also resets
      // headlineTick and syncs the input texts inside the same edit.
      guard->edit(guard->activeScene(), [&](Scene& sc) {
        sc.changeDesign(t);
        guard->headlineTick = 0;
        guard->syncText();
      });
    });
    ask->open();
  });
  sheet->open();
}

void chooseBackground(EditorState& state, QWidget* parent) {
  auto* sheet = new BottomSheet(parent, QStringLiteral("Choose background"));
  sheet->resize(parent->window()->width(), int(parent->window()->height() * 0.7));
  auto* grid = new QGridLayout;
  grid->setSpacing(12);
  const Scene& part = state.scene();
  // The backdrop now in effect is the one that gets the check mark.
  const int shown = part.effectiveBackgroundIndex();
  const QList<int> choices = backgroundChoices(part.theme);
  // chosen is shared by the cell handlers and the finished handler, both of which outlive this
  // function.
  auto chosen = std::make_shared<int>(-1);
  for (int i = 0; i < choices.size(); ++i) {
    const int index = choices[i];
    // The choices are indexes into studioBackgrounds(), not positions in the grid.
    const StudioBackground& backdrop = studioBackgrounds()[index];
    auto* cell = new QPushButton;
    cell->setFixedHeight(132);
    cell->setFlat(true);
    cell->setAccessibleName(backdrop.label);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    auto* picture = new BackdropPicture(index == shown);
    // Backdrops are decoded at 400 pixels wide off the UI thread and shown when ready.
    // The sheet may close before a picture arrives: the answer goes through the guard.
    whenSettled(runInBackground([file = paths::asset(backdrop.asset())] {
      return decodeUprightFile(file, [](QSize upright) {
        // For example, a 1920×1080 image is decoded at 400×225. The max(1, …) calls avoid dividing
        // by a zero width and keep the height at least 1.
        return QSize(400, std::max(1, upright.height() * 400 / std::max(1, upright.width())));
      });
    }), picture, [picture](Settled<QImage> done) {
      // A failed decode sets no picture, so the cell shows only its label.
      if (done.value) picture->setPicture(*done.value);
    });
    column->addWidget(picture, 1);
    auto* name = new QLabel(backdrop.label);
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    QObject::connect(cell, &QPushButton::clicked, sheet, [sheet, chosen, index] {
      *chosen = index;
      sheet->accept();
    });
    // The grid has two columns, so the cell at i = 3 lands in row 1, column 1.
    grid->addWidget(cell, i / 2, i % 2);
  }
  auto* holder = new QWidget;
  holder->setLayout(grid);
  auto* scroll = new QScrollArea;
  scroll->setWidget(holder);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // its backdrops are the Tab stops, and it scrolls to them
  sheet->body()->addWidget(scroll, 1);
  QPointer<EditorState> guard(&state);
  QObject::connect(sheet, &QDialog::finished, &state, [guard, chosen](int) {
    // Only a pressed cell sets chosen; otherwise the scene keeps its background.
    if (!guard || *chosen < 0) return;
    guard->edit(guard->activeScene(), [&](Scene& sc) { sc.backgroundIndex = *chosen; });
  });
  sheet->open();
}

void copyInAnotherSize(EditorState& state, QWidget* parent, const DesignChoiceServices& services) {
  // Nothing opens while the editor is busy.
  if (state.busy()) return;
  auto* sheet = new BottomSheet(parent, QString(editor_sentences::kCopyInAnotherSize));
  auto* note = new QLabel(QStringLiteral("Your original stays saved. Choose a new design, then review every scene before export."));
  note->setWordWrap(true);
  sheet->body()->addWidget(note);
  // The optional stays empty until an aspect entry is pressed.
  auto chosen = std::make_shared<std::optional<double>>();
  for (double aspect : theme_choice::copyAspects(state.project().canvasAspect)) {
    auto* entry = new QPushButton(icons::icon(QStringLiteral("arrow_forward")), theme_choice::aspectFormat(aspect));
    look::setRole(entry, look::Role::TextButton);
    // Right-to-left layout places the arrow icon after the text.
    entry->setLayoutDirection(Qt::RightToLeft);
    QObject::connect(entry, &QPushButton::clicked, sheet, [sheet, chosen, aspect] {
      *chosen = aspect;
      sheet->accept();
    });
    sheet->body()->addWidget(entry);
  }
  QPointer<EditorState> guard(&state);
  QPointer<QWidget> page(parent);
  QObject::connect(sheet, &QDialog::finished, &state, [guard, page, services, chosen](int) {
    // This needs the state, the page and a choice; a dismissed sheet stops here.
    if (!guard || !page || !*chosen) return;
    // Opens the design chooser in copy mode for the chosen aspect. Its finished handler then calls
    // makeResizedCopy.
    chooseTheme(*guard, page, services, false, **chosen);
  });
  sheet->open();
}

}  // namespace vantrel
