/*
 * Builds the text-editing UI of the editor. It provides display names for element keys, the colour
 * palette and the election key sets of each theme. It opens three modal sheets: text style, text
 * edit from the preview, and label or news badge. It also builds the election input cards. Each
 * sheet holds EditorState through a QPointer together with the part index at opening. It writes
 * every change at once through EditorState::edit, whose bool result decides whether the sheet's
 * controls are redrawn. The text-edit sheet passes on to the style sheet or to positioning only
 * after it closes. electionControls returns refill callbacks that the text step runs later to show
 * the state's values in its inputs again.
 */
#include "app/editor/text_options.h"
#include "app/ui/look.h"

#include "app/editor/editor_ops.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/editor_state.h"
#include "app/editor/editor_widgets.h"
#include "app/render/text_animation_option.h"
#include "app/ui/page_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {

// Looks for a name in a fixed order: "media" keys become a one-based frame number, then the
// built-in names, then the design's fields, then the part's overlays. If none matches, the key
// itself is returned. "media2" gives frame 3; "mediaX" fails to parse, counts as 0 and gives frame
// 1.
QString elementLabel(const Scene& scene, const QString& key) {
  if (key.startsWith(QLatin1String("media"))) {
    bool ok = false;
    // mid(5) skips the five letters of "media".
    const int n = key.mid(5).toInt(&ok);
    return QString(editor_sentences::kFrameNumber).arg((ok ? n : 0) + 1);
  }
  static const QList<QPair<QString, QString>> fixed = {
      {"headline", "Headline"}, {"ticker", "Scrolling ticker"}, {"reporter", editor_sentences::kReporterPhoto},
      {"logo", "Logo"},         {"watermark", "Watermark"}};
  for (const auto& [k, label] : fixed)
    if (k == key) return label;
  for (const LayoutField& field : scene.layout().fields)
    if (field.key == key) return field.label;
  for (const LabelBox& box : scene.overlays())
    if (box.key == key) return box.label;
  return key;
}

// The first entry has no colour. An unset style colour compares equal to it, so the "Theme
// default" chip is the one checked. The other entries are fixed ARGB values.
const std::vector<TextColourChoice>& textColourChoices() {
  static const std::vector<TextColourChoice> choices = {
      {QStringLiteral("Theme default"), std::nullopt}, {QStringLiteral("White"), 0xFFFFFFFFu},
      {QStringLiteral("Black"), 0xFF10131Au},          {QStringLiteral("Yellow"), 0xFFFFDF32u},
      {QStringLiteral("Red"), 0xFFE31827u},            {QStringLiteral("Blue"), 0xFF30C9FFu},
      {QStringLiteral("Green"), 0xFF48D597u}};
  return choices;
}

// Theme 37 gives one untitled card with five single keys and four party/seats rows numbered 0 to
// 3, such as "electionParty0" and "electionSeats0". Themes 25 and 38 give two cards, "State 1" and
// "State 2", each with a name and a total and four rows, such as "state2Party3" and
// "state2Seats3". Any other theme gives an empty list.
std::vector<ElectionCard> electionCards(int theme) {
  std::vector<ElectionCard> cards;
  if (theme == 37) {
    ElectionCard card;
    card.singleKeys = {"electionState", "electionTitle", "electionSubtitle", "electionTime", "electionTotal"};
    for (int j = 0; j < 4; ++j) card.rows.append({QStringLiteral("electionParty%1").arg(j), QStringLiteral("electionSeats%1").arg(j)});
    cards.push_back(card);
  } else if (theme == 25 || theme == 38) {
    for (int s = 1; s <= 2; ++s) {
      ElectionCard card;
      card.title = QStringLiteral("State %1").arg(s);
      card.singleKeys = {QStringLiteral("state%1Name").arg(s), QStringLiteral("state%1Total").arg(s)};
      for (int j = 0; j < 4; ++j)
        card.rows.append({QStringLiteral("state%1Party%2").arg(s).arg(j), QStringLiteral("state%1Seats%2").arg(s).arg(j)});
      cards.push_back(card);
    }
  }
  return cards;
}

// Agrees with the keys of electionCards. Theme 37 gives every field to the election inputs, so the
// text step shows none of its own. Themes 25 and 38 give only keys that start with "state". Every
// other theme gives none.
bool fieldCoveredByElection(int theme, const QString& key) {
  if (theme == 37) return true;
  if (theme == 25 || theme == 38) return key.startsWith(QLatin1String("state"));
  return false;
}

namespace {

// Returns a pointer into the layout passed in, so the layout must outlive its use.
// openTextEditSheet keeps a local copy for this reason.
const LayoutField* findField(const ThemeLayout& layout, const QString& key) {
  for (const LayoutField& f : layout.fields)
    if (f.key == key) return &f;
  return nullptr;
}

// Draws a 16-pixel grey-outlined disc. An unset colour fills it with transparency, so "Theme
// default" shows as an empty ring.
QIcon colourDisc(const std::optional<uint32_t>& argb) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(0x90, 0x90, 0x98));
  painter.setBrush(argb ? QColor::fromRgba(*argb) : QColor(Qt::transparent));
  painter.drawEllipse(QRectF(1, 1, 14, 14));
  return QIcon(pixmap);
}

}  // namespace

// The parent is the context object of the click connection, and ops is held by raw pointer. The
// scrolling flag is passed on unchanged to textOptions.
QToolButton* textOptionsButton(EditorOps& ops, const QString& key, const QString& label, bool scrolling, QWidget* parent) {
  auto* tune = parts::iconButton(QStringLiteral("tune"), QString(), parent);
  tune->setToolTip(QString());
  tune->setAccessibleName(label + QStringLiteral(" options"));
  EditorOps* o = &ops;
  QObject::connect(tune, &QToolButton::clicked, parent, [o, key, label, scrolling] { o->textOptions(key, label, scrolling); });
  return tune;
}

// The part index is fixed when the sheet opens, so a later change of active part does not redirect
// this sheet's edits.
void openTextOptions(EditorState& state, QWidget* parent, const QString& key, const QString& label, bool scrolling) {
  QPointer<EditorState> guard(&state);
  const int part = state.activeScene();
  // Opening the sheet stores the element's style, as the first edit would.
  state.storeTextStyle(part, key);
  auto* sheet = new ew::Sheet(parent, label + QStringLiteral(" options"));
  QVBoxLayout* body = sheet->body();
  // Reads the style again on each call. It returns nullopt once the state is gone or the part
  // index is past the last scene.
  auto settings = [guard, part, key]() -> std::optional<TextSettings> {
    if (!guard || part >= int(guard->project().scenes.size())) return std::nullopt;
    return guard->project().scenes[size_t(part)].textStyleOrDefault(key);
  };

  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(parts::text(QStringLiteral("Font size"), look::Role::Body, sheet), 1);
  auto* smaller = parts::iconButton(QStringLiteral("remove"), QStringLiteral("Reduce font size"), sheet);
  auto* sizeText = new QLabel(sheet);
  auto* larger = parts::iconButton(QStringLiteral("add"), QStringLiteral("Increase font size"), sheet);
  sizeRow->addWidget(smaller);
  sizeRow->addWidget(sizeText);
  sizeRow->addWidget(larger);
  body->addLayout(sizeRow);

  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(parts::text(QString(editor_sentences::kFontType), look::Role::Body, sheet), 1);
  auto* font = new QComboBox(sheet);
  font->setAccessibleName(QString(editor_sentences::kFontType));
  font->addItem(QStringLiteral("Sans serif"), QStringLiteral("sans-serif"));
  font->addItem(QStringLiteral("Serif"), QStringLiteral("serif"));
  font->addItem(QStringLiteral("Monospace"), QStringLiteral("monospace"));
  fontRow->addWidget(font);
  body->addLayout(fontRow);

  auto* bold = new QCheckBox(QStringLiteral("Bold"), sheet);
  body->addWidget(bold);

  body->addWidget(parts::text(QStringLiteral("Text colour"), look::Role::Body, sheet));
  auto* colours = new QGridLayout;
  std::vector<QPushButton*> chips;
  int n = 0;
  for (const TextColourChoice& choice : textColourChoices()) {
    auto* chip = new QPushButton(colourDisc(choice.argb), choice.name, sheet);
    chip->setCheckable(true);
    look::setRole(chip, look::Role::Chip);
    // Four chips per row: the seven choices fill row 0 with four chips and row 1 with three.
    colours->addWidget(chip, n / 4, n % 4);
    chips.push_back(chip);
    ++n;
  }
  body->addLayout(colours);

  QComboBox* animation = nullptr;
  // Scrolling text gets no animation row. animation then stays null, and every later use checks
  // for that.
  if (!scrolling) {
    auto* row = new QHBoxLayout;
    row->addWidget(parts::text(QStringLiteral("Animation"), look::Role::Body, sheet), 1);
    animation = new AnimationChooser(sheet);
    animation->setAccessibleName(QStringLiteral("Animation"));
    row->addWidget(animation);
    body->addLayout(row);
  }
  auto* done = parts::fittingButton(QString(), QStringLiteral("Done"), look::Role::FilledButton, sheet);
  done->setDefault(true);  // Enter with no button focused closes the sheet, not the first colour
  body->addWidget(done);
  QObject::connect(done, &QPushButton::clicked, sheet, &QDialog::accept);

  // Copies the widgets and settings by value. It reads the stored style and shows it in every
  // control, so it must run again after each accepted change.
  auto show = [=] {
    const std::optional<TextSettings> s = settings();
    if (!s) return;
    sizeText->setText(QString::number(qRound(s->size)));
    // A size button that reaches its bound gives the focus to the other one first: Qt would move it
    // on to the font list, where the next Space opens the list.
    const bool canShrink = s->size > TextSettings::kMinSize, canGrow = s->size < TextSettings::kMaxSize;
    if (smaller->hasFocus() && !canShrink) larger->setFocus(Qt::OtherFocusReason);
    if (larger->hasFocus() && !canGrow) smaller->setFocus(Qt::OtherFocusReason);
    smaller->setEnabled(canShrink);
    larger->setEnabled(canGrow);
    // Signals are blocked so that showing a value does not fire the change handlers and record
    // another edit.
    const QSignalBlocker b1(font), b2(bold);
    // findData gives -1 for a font not in the list, and max clamps that to the first entry.
    font->setCurrentIndex(std::max(0, font->findData(s->font)));
    bold->setChecked(s->bold);
    for (size_t i = 0; i < chips.size(); ++i) {
      const QSignalBlocker b(chips[i]);
      // Only the chip whose colour equals the style's colour is checked. A colour outside the
      // palette leaves every chip unchecked.
      chips[i]->setChecked(textColourChoices()[i].argb == s->color);
    }
    if (animation) {
      const QSignalBlocker b3(animation);
      // An animation not in the list is shown as index 0.
      animation->setCurrentIndex(std::max<qsizetype>(0, TextSettings::animations().indexOf(s->animation)));
    }
  };
  show();
  // Applies one change to the part's style inside EditorState::edit. The controls are redrawn only
  // when edit reports success, so they always show stored values.
  auto change = [=](auto apply) {
    if (guard && guard->edit(part, [&](Scene& sc) { apply(sc.textStyle(key)); })) show();
  };
  // A press stays within the sizes a project file keeps: one outside would read back as another
  // size, and the history would take the step it undid to for a new one.
  auto step = [=](double by) { change([by](TextSettings& s) { s.size = std::clamp(s.size + by, TextSettings::kMinSize, TextSettings::kMaxSize); }); };
  QObject::connect(smaller, &QToolButton::clicked, sheet, [=] { step(-1); });
  QObject::connect(larger, &QToolButton::clicked, sheet, [=] { step(1); });
  QObject::connect(font, &QComboBox::currentIndexChanged, sheet, [=](int i) {
    // -1 arrives when the list has no current item, and that case writes nothing.
    if (i < 0) return;
    const QString value = font->itemData(i).toString();
    change([value](TextSettings& s) { s.font = value; });
  });
  QObject::connect(bold, &QCheckBox::toggled, sheet, [=](bool on) { change([on](TextSettings& s) { s.bold = on; }); });
  for (size_t i = 0; i < chips.size(); ++i) {
    // Each chip keeps its own colour by value, taken from the same index that built it.
    const auto argb = textColourChoices()[i].argb;
    QObject::connect(chips[i], &QPushButton::clicked, sheet, [=] { change([argb](TextSettings& s) { s.color = argb; }); });
  }
  if (animation)
    QObject::connect(animation, &QComboBox::currentIndexChanged, sheet, [=](int i) {
      if (i < 0) return;
      // QStringList::value gives an empty string for an index out of range.
      const QString value = TextSettings::animations().value(i);
      change([value](TextSettings& s) { s.animation = value; });
    });
  // open() shows the sheet window-modal and returns at once. All later work happens in the
  // handlers, whose context is the sheet.
  sheet->open();
}

// The title comes from the fixed names for headline and ticker, then the field's label, then the
// overlay's label, then the key. The starting text comes from the headline, the ticker, the stored
// content or the field's default, in that order, and is empty otherwise.
void openTextEditSheet(EditorState& state, EditorOps& ops, QWidget* parent, const QString& key) {
  QPointer<EditorState> guard(&state);
  const int part = state.activeScene();
  const Scene& s = state.scene();
  // A copy, so that the field pointer from findField stays valid for the rest of this function.
  const ThemeLayout layout = s.layout();
  const LayoutField* field = findField(layout, key);
  std::optional<QString> overlayLabel;
  for (const LabelBox& box : s.overlays()) {
    if (box.key != key) continue;
    overlayLabel = box.label;
    break;
  }
  QString title = key == QLatin1String("headline") ? QStringLiteral("Headline")
                  : key == QLatin1String("ticker") ? QStringLiteral("Scrolling ticker")
                  : field                           ? field->label
                  : overlayLabel                    ? *overlayLabel
                                                    : key;
  QString text;
  if (key == QLatin1String("headline"))
    text = s.headline;
  else if (key == QLatin1String("ticker"))
    text = s.ticker;
  else if (const QString* value = s.content.find(key))
    text = *value;
  else if (field)
    text = field->defaultText;

  auto* sheet = new ew::Sheet(parent, title);
  sheet->body()->addWidget(parts::text(QString(editor_sentences::kEditText), look::Role::Caption, sheet));
  // Headline and ticker are plain members of the scene and are followed by syncText. As the text
  // step's own comment says, syncText is what puts them into its inputs. Every other key goes into
  // the part's content map.
  auto apply = [guard, part, key](const QString& value) {
    if (!guard) return;
    guard->edit(part, [&](Scene& target) {
      if (key == QLatin1String("headline")) {
        target.headline = value;
        guard->syncText();
      } else if (key == QLatin1String("ticker")) {
        target.ticker = value;
        guard->syncText();
      } else {
        target.content.set(key, value);
      }
    });
  };
  QWidget* input;
  // The ticker gets a one-line input whose textEdited fires only on user edits. Every other key
  // gets a growing editor of one to four lines.
  if (key == QLatin1String("ticker")) {
    auto* line = new QLineEdit(text, sheet);
    QObject::connect(line, &QLineEdit::textEdited, sheet, apply);
    input = line;
  } else {
    auto* edit = new ew::GrowingTextEdit(1, 4, sheet);
    edit->setPlainText(text);
    QObject::connect(edit, &QPlainTextEdit::textChanged, sheet, [edit, apply] { apply(edit->toPlainText()); });
    input = edit;
  }
  input->setAccessibleName(QString(editor_sentences::kEditText));
  sheet->body()->addWidget(input);
  auto* row = new QHBoxLayout;
  auto* style = parts::fittingButton(QStringLiteral("tune"), QStringLiteral("Style / animation"),
                                     look::Role::OutlinedButton, sheet);
  auto* position = parts::fittingButton(QStringLiteral("open_with"), QString(editor_sentences::kPositionSize),
                                        look::Role::OutlinedButton, sheet);
  row->addWidget(style);
  row->addWidget(position);
  sheet->body()->addLayout(row);
  auto* done = parts::fittingButton(QString(), QStringLiteral("Done"), look::Role::FilledButton, sheet);
  done->setDefault(true);  // Enter in the one-line input is "Done", not "Style / animation"
  sheet->body()->addWidget(done);
  // Shared between the two button handlers and the finished handler. It stays empty after "Done"
  // or a dismissal, so nothing follows then.
  auto answer = std::make_shared<QString>();
  QObject::connect(style, &QPushButton::clicked, sheet, [sheet, answer] {
    *answer = QStringLiteral("style");
    sheet->accept();
  });
  QObject::connect(position, &QPushButton::clicked, sheet, [sheet, answer] {
    *answer = QStringLiteral("position");
    sheet->accept();
  });
  QObject::connect(done, &QPushButton::clicked, sheet, &QDialog::accept);
  EditorOps* o = &ops;
  // Acts only once the sheet has finished, so the style sheet or positioning starts after this
  // sheet is closed. This connection has no context object; the guard alone stops it once the
  // state is gone.
  QObject::connect(sheet, &QDialog::finished, [guard, o, key, title, answer] {
    if (!guard) return;
    if (*answer == QLatin1String("style")) {
      // Only the ticker is opened as scrolling text, which leaves out the animation row.
      o->textOptions(key, title, key == QLatin1String("ticker"));
    } else if (*answer == QLatin1String("position")) {
      guard->positionElement(key);
    }
  });
  sheet->open();
  // Focus is set after open() so that typing goes straight into the text.
  input->setFocus();
}

// The caption comes from the last overlay whose key matches. If none matches, the key itself is
// used.
void openLabelSheet(EditorState& state, QWidget* parent, const QString& key) {
  QPointer<EditorState> guard(&state);
  const int part = state.activeScene();
  const Scene& s = state.scene();
  QString label = key;
  for (const LabelBox& box : s.overlays())
    if (box.key == key) label = box.label;
  auto* sheet = new ew::Sheet(parent);
  auto set = [guard, part, key](const QString& value) {
    if (guard) guard->edit(part, [&](Scene& sc) { sc.content.set(key, value); });
  };
  // Eleven chips in rows of four: rows 0 and 1 are full and row 2 has three.
  if (key == content_keys::newsBadge()) {
    static const QStringList chips = {"None",         "Exclusive",     "Today's Update", "Breaking News",
                                      "Live",         "Live News",     "Election 2026",  "International",
                                      "Morning News", "Evening News", "Top 10"};
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    const QString current = s.content.value(key);
    for (int i = 0; i < chips.size(); ++i) {
      auto* chip = parts::fittingButton(QString(), chips[i], look::Role::Chip, sheet);
      grid->addWidget(chip, i / 4, i % 4);
      // "None" stores an empty string, so a part with no badge set has the "None" chip checked.
      const QString value = i == 0 ? QString() : chips[i];
      // The badge shown now is marked.
      chip->setCheckable(true);
      chip->setChecked(value == current);
      // A chip writes its value and closes the sheet in one tap.
      QObject::connect(chip, &QPushButton::clicked, sheet, [sheet, set, value] {
        set(value);
        sheet->accept();
      });
    }
    sheet->body()->addLayout(grid);
  } else {
    sheet->body()->addWidget(parts::text(label, look::Role::Caption, sheet));
    auto* input = new QLineEdit(s.content.value(key), sheet);
    input->setAccessibleName(label);
    // Plain labels are written on every user edit, with no "Done" step.
    QObject::connect(input, &QLineEdit::textEdited, sheet, set);
    sheet->body()->addWidget(input);
    input->setFocus();
  }
  sheet->open();
}

// Builds one framed card for each card of electionCards, with an input and an options button per
// key.
QWidget* electionControls(EditorState& state, EditorOps& ops, QWidget* parent,
                          std::vector<std::function<void(bool evenFocused)>>& refill) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  const Scene& s = state.scene();
  const ThemeLayout& themeLayout = layoutFor(s.theme);
  QPointer<EditorState> guard(&state);
  EditorOps* o = &ops;
  // Captures by reference the scene, the layout and refill. It is valid only while this function
  // runs, and it is called only in the loop below.
  auto input = [&](const QString& key, QWidget* owner) -> QWidget* {
    const LayoutField* field = findField(themeLayout, key);
    const QString label = field ? field->label : key;
    const QString fallback = field ? field->defaultText : QString();
    auto* w = new QWidget(owner);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(parts::text(label, look::Role::Caption, w));
    auto* row = new QHBoxLayout;
    const QString* value = s.content.find(key);
    auto* edit = new QLineEdit(value ? *value : fallback, w);
    edit->setAccessibleName(label);
    // Seat counts ask the input method for a number keyboard. The value is still stored as text.
    if (key.contains(QLatin1String("Seats"))) edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QObject::connect(edit, &QLineEdit::textEdited, w, [guard, key](const QString& text) {
      // Writes to the part that is active when the user types, not to the part shown when the card
      // was built.
      if (guard) guard->edit(guard->activeScene(), [&](Scene& sc) { sc.content.set(key, text); });
    });
    // Skips the update when the state or input is gone, when there are no scenes, or when the
    // input has focus and evenFocused is false, so typing is not overwritten. Text is set only
    // when it differs, and setText does not emit textEdited, so refilling records no edit.
    refill.push_back([guard, edit = QPointer<QLineEdit>(edit), key, fallback](bool evenFocused) {
      if (!guard || !edit || guard->project().scenes.empty() || (edit->hasFocus() && !evenFocused)) return;
      const QString* now = guard->scene().content.find(key);
      const QString text = now ? *now : fallback;
      if (edit->text() != text) edit->setText(text);
    });
    row->addWidget(edit, 1);
    auto* tune = parts::iconButton(QStringLiteral("tune"), QString(), w);
    tune->setToolTip(QString());
    tune->setAccessibleName(label + QStringLiteral(" options"));
    QObject::connect(tune, &QToolButton::clicked, w, [o, key, label] { o->textOptions(key, label, false); });
    row->addWidget(tune);
    v->addLayout(row);
    return w;
  };
  for (const ElectionCard& card : electionCards(s.theme)) {
    auto* frame = new QFrame(box);
    ew::card(frame);
    auto* v = new QVBoxLayout(frame);
    if (!card.title.isEmpty()) {
      auto* title = parts::text(card.title, look::Role::Body, frame);
      look::setFont(title, 16, QFont::DemiBold);
      v->addWidget(title);
    }
    for (const QString& key : card.singleKeys) v->addWidget(input(key, frame));
    for (const auto& [party, seats] : card.rows) {
      auto* row = new QHBoxLayout;
      row->setSpacing(8);
      // Stretch 2 against 1 gives the party name two thirds of the row and the seats one third.
      row->addWidget(input(party, frame), 2);
      row->addWidget(input(seats, frame), 1);
      v->addLayout(row);
    }
    layout->addWidget(frame);
  }
  return box;
}

}  // namespace vantrel
