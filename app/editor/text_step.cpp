/*
 * Builds the Text step panel. It shows election cards for themes 25, 37 and 38, one input per
 * remaining field of the part's design, then the headline, the rotating headlines and the ticker.
 * Each input writes to the active part as the user types and adds a refiller. The panel's refresh
 * runs every refiller with false, which skips focused inputs. Refill, after an undo, runs them
 * with true, but only while the panel's shape still matches the state. During ordinary refreshes
 * the headline and ticker are updated from the textsSynced signal instead. PanelMemory keeps the
 * rotating section's open flag and the cards already read, across rebuilds.
 */
#include "app/editor/editor_steps.h"

#include "app/editor/editor_ops.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/editor_state.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/option_help.h"
#include "app/editor/text_options.h"
#include "app/render/headline_sequence_editor.h"
#include "app/ui/page_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace vantrel {

namespace {

// Shows the part's values in the inputs: after an undo in every input (evenFocused); on every other
// refresh in those without the focus, so a text edited in the preview's sheet shows here too.
using Refillers = std::vector<std::function<void(bool evenFocused)>>;

// One input per field of the part's design, each with its options button.
void addFieldInputs(StepContext& c, Refillers& refillers) {
  QPointer<EditorState> guard(&c.state);
  // A fresh lookup of the active part on every call, null when there is none. The refillers use it
  // so that they never keep a Scene reference.
  const auto sceneAt = activePartOf(c.state);
  const Scene& s = c.state.scene();
  const ThemeLayout layout = s.layout();
  for (const LayoutField& field : layout.fields) {
    // These fields already have an input in the election cards above.
    if (fieldCoveredByElection(s.theme, field.key)) continue;
    auto* w = new QWidget(c.root);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 4, 0, 4);
    v->setSpacing(2);
    v->addWidget(parts::text(field.label, look::Role::Caption, w));
    auto* edit = new ew::GrowingTextEdit(1, 0, w);
    const QString* value = s.content.find(field.key);
    edit->setTextQuietly(value ? *value : field.defaultText);
    edit->setAccessibleName(field.label);
    const QString key = field.key;
    QObject::connect(edit, &QPlainTextEdit::textChanged, w, [edit, guard, key] {
      // Writes the whole text to whichever part is active at the moment of typing.
      if (guard) guard->edit(guard->activeScene(), [&](Scene& sc) { sc.content.set(key, edit->toPlainText()); });
    });
    refillers.push_back([edit = QPointer<ew::GrowingTextEdit>(edit), sceneAt, key,
                         fallback = field.defaultText](bool evenFocused) {
      const Scene* sc = sceneAt();
      // Returns when the editor is gone, when there is no active part, or when the user is typing
      // in this editor during an ordinary refresh. A missing key falls back to the field's default
      // text.
      if (!edit || !sc || (edit->hasFocus() && !evenFocused)) return;
      const QString* now = sc->content.find(key);
      edit->setTextQuietly(now ? *now : fallback);
    });
    // The options button goes inside the editor as its trailing button and opens this field's
    // style sheet as non-scrolling text.
    edit->setTrailingButton(textOptionsButton(c.ops, key, field.label, false, edit));
    v->addWidget(edit);
    c.column->addWidget(w);
  }
}

// The headline, its rotating headlines and the ticker; the inputs take the part's texts when they sync.
HeadlineSequenceEditor* addHeadlineAndTicker(StepContext& c, Refillers& refillers) {
  EditorOps* o = &c.ops;
  QWidget* root = c.root;
  QPointer<EditorState> guard(&c.state);
  const auto sceneAt = activePartOf(c.state);
  const Scene& s = c.state.scene();
  c.column->addWidget(parts::text(QString(editor_sentences::kHeadlineInput), look::Role::Caption, root));
  auto* headline = new ew::GrowingTextEdit(2, 4, root);
  headline->setObjectName(QStringLiteral("headlineInput"));
  headline->setAccessibleName(QString(editor_sentences::kHeadlineInput));
  headline->setTextQuietly(s.headline);
  auto* headlineTune = parts::iconButton(QStringLiteral("tune"), QStringLiteral("Headline text options"), headline);
  QObject::connect(headlineTune, &QToolButton::clicked, root,
                   [o] { o->textOptions(QStringLiteral("headline"), QStringLiteral("Headline"), false); });
  headline->setTrailingButton(headlineTune);
  c.column->addWidget(headline);
  PanelMemory* mem = &c.memory;
  // Receives the part lookup, an edit function, a factory for help popups and a callback for cards
  // already read.
  auto* rotating = new HeadlineSequenceEditor(
      sceneAt,
      [guard](const std::function<void(Scene&)>& change) {
        return guard && guard->edit(guard->activeScene(), [&](Scene& sc) {
                 change(sc);
                 // Every change to the rotating headlines also sets headlineTick back to 0 within
                 // the same edit.
                 guard->headlineTick = 0;
               });
      },
      [](const QString& title, const QString& body, QWidget* p) -> QWidget* { return new OptionHelp(title, body, p); },
      [guard, mem](bool count) {
        if (!guard) return false;
        const quint64 part = guard->partKey(guard->activeScene());
        // With count true, the part is marked read and the result says whether this is the first
        // time. With count false, the result says whether it is still unread. Keys are part keys,
        // so the marks survive rebuilds.
        return count ? mem->cardsRead.insert(part).second : !mem->cardsRead.contains(part);
      },
      root);
  // Restores the section's open flag. operator[] gives false for a panel with no flag yet.
  rotating->setOpen(c.memory.open[QStringLiteral("headlines")]);
  QPointer<HeadlineSequenceEditor> rotatingRef(rotating);
  QObject::connect(headline, &QPlainTextEdit::textChanged, root, [headline, guard, rotatingRef] {
    // The rotating editor redraws the headline only when the edit was accepted.
    if (!guard || !guard->edit(guard->activeScene(), [&](Scene& sc) { sc.headline = headline->toPlainText(); })) return;
    if (rotatingRef) rotatingRef->refreshHeadline();
  });
  c.column->addWidget(rotating);
  // Each refresh stores whether the section is open, so the next rebuild of the panel opens it the
  // same way.
  c.refreshers->push_back([rotatingRef, mem] {
    if (rotatingRef) mem->open[QStringLiteral("headlines")] = rotatingRef->isOpen();
  });

  c.column->addWidget(parts::text(QString(editor_sentences::kTickerInput), look::Role::Caption, root));
  auto* tickerRow = new QHBoxLayout;
  auto* ticker = new QLineEdit(s.ticker, root);
  ticker->setObjectName(QStringLiteral("tickerInput"));
  ticker->setAccessibleName(QString(editor_sentences::kTickerInput));
  // textEdited fires only on user edits, so this handler is not fired when the input is filled by
  // code.
  QObject::connect(ticker, &QLineEdit::textEdited, root, [guard](const QString& text) {
    if (guard) guard->edit(guard->activeScene(), [&](Scene& sc) { sc.ticker = text; });
  });
  tickerRow->addWidget(ticker, 1);
  auto* tickerTune = parts::iconButton(QStringLiteral("tune"), QStringLiteral("Scrolling text options"), root);
  QObject::connect(tickerTune, &QToolButton::clicked, root,
                   [o] { o->textOptions(QStringLiteral("ticker"), QStringLiteral("Scrolling text"), true); });
  tickerRow->addWidget(tickerTune);
  c.column->addLayout(tickerRow);

  QPointer<ew::GrowingTextEdit> headlineRef(headline);
  QPointer<QLineEdit> tickerRef(ticker);
  // root is the context object, so the connection ends with the panel. The ticker is set only when
  // its text differs, which keeps its cursor in place otherwise.
  QObject::connect(&c.state, &EditorState::textsSynced, root, [headlineRef, tickerRef, sceneAt, rotatingRef] {
    const Scene* sc = sceneAt();
    if (!sc) return;
    if (headlineRef) headlineRef->setTextQuietly(sc->headline);
    if (tickerRef && tickerRef->text() != sc->ticker) tickerRef->setText(sc->ticker);
    if (rotatingRef) rotatingRef->refreshHeadline();
  });
  refillers.push_back([headlineRef, tickerRef, sceneAt](bool evenFocused) {
    const Scene* sc = sceneAt();
    // Used only after an undo; on ordinary refreshes the textsSynced handler above updates these
    // two inputs.
    if (!sc || !evenFocused) return;  // otherwise syncText puts them in
    if (headlineRef) headlineRef->setTextQuietly(sc->headline);
    if (tickerRef && tickerRef->text() != sc->ticker) tickerRef->setText(sc->ticker);
  });
  return rotating;
}

}  // namespace

// The order of the calls is the order of the widgets in the column: election cards, field inputs,
// then headline and ticker.
void buildTextStep(StepContext& c, StepPanel& panel) {
  EditorState& state = c.state;
  // Shared, so that both panel.refill and the refresher keep the list alive as long as either
  // exists.
  auto refillers = std::make_shared<Refillers>();
  const int theme = state.scene().theme;
  if (theme == 25 || theme == 37 || theme == 38) c.column->addWidget(electionControls(state, c.ops, c.root, *refillers));
  addFieldInputs(c, *refillers);
  QPointer<HeadlineSequenceEditor> rotatingRef(addHeadlineAndTicker(c, *refillers));
  // The widgets depend on the part's design, its media (the hint), the mode and the number of
  // rotating headlines; the values are put in again.
  auto shapeOf = [](EditorState& st) {
    const Scene& sc = st.scene();
    return std::make_tuple(st.step(), st.arrangeMode(), st.busy(), sc.theme, sc.hasTwoFrames(), sc.clips.empty());
  };
  QPointer<EditorState> guard(&state);
  // Keeps the shape from build time. Any difference, a missing state or editor, or an empty
  // project gives false, which means the caller must build the panel again.
  panel.refill = [guard, shapeOf, shape = shapeOf(state), refillers, rotatingRef]() -> bool {
    if (!guard || !rotatingRef || guard->project().scenes.empty() || shapeOf(*guard) != shape) return false;
    // If the rotating editor cannot refill, false is returned before any other input is touched.
    if (!rotatingRef->refill()) return false;
    for (const auto& r : *refillers) r(true);
    // Closes the rotating section, as a newly built panel would show it.
    rotatingRef->setOpen(false);
    return true;
  };
  c.refreshers->push_back([refillers] {
    // Ordinary refreshes pass false, so the input being typed in is left as it is.
    for (const auto& r : *refillers) r(false);
  });
}

}  // namespace vantrel
