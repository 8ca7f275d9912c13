/*
 * Builds the Branding step into the step's column, top to bottom: a caption, the logo and
 * reporter-photo tiles side by side, a button that turns on placement mode, the collapsible
 * watermark section, a button that saves defaults with its help note, and the collapsible labels
 * section. Every click handler reaches the EditorState through a QPointer, so a click after the
 * state is destroyed does nothing. The two collapsible sections build their insides through
 * callbacks that receive the holder widget.
 */
#include "app/editor/editor_steps.h"

#include "app/core/settled.h"
#include "app/editor/branding_controls.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/editor_state.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/option_help.h"
#include "app/model/placement_preferences.h"
#include "app/ui/page_parts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// The button starts disabled while the editor is busy or has no placement preferences. The click
// checks the state and its preferences again, since either may be gone by then.
QPushButton* saveDefaultsButton(EditorState& state, QWidget* parent) {
  auto* defaults =
      parts::fittingButton(QStringLiteral("bookmark_add"), QStringLiteral("Save as defaults for new projects"),
                           look::Role::OutlinedButton, parent);
  defaults->setEnabled(!state.busy() && state.placementPrefs());
  QPointer<EditorState> guard(&state);
  QObject::connect(defaults, &QPushButton::clicked, parent, [guard] {
    if (!guard || !guard->placementPrefs()) return;
    EditorState* st = guard.data();
    // Taking the defaults stores the part's text styles, as reading them would: no step of its own.
    QFuture<void> saved;
    // The lambda fills `saved` with the save's future, which whenSettled below then waits on.
    st->write(st->activeScene(), [&](Scene& part) { saved = st->placementPrefs()->saveDefaults(part); });
    // Any exception from the save, whatever its type, shows the retry message instead of the
    // success message.
    whenSettled(saved, st, [st](Settled<void> f) {
      try {
        f.get();
        st->message(QStringLiteral("Defaults saved for new projects and scenes"));
      } catch (...) {
        st->message(QStringLiteral("Could not save defaults. Please try again."));
      }
    });
  });
  return defaults;
}

}  // namespace

void buildBrandingStep(StepContext& c) {
  EditorState& state = c.state;
  EditorOps& ops = c.ops;
  QWidget* root = c.root;
  c.column->addWidget(
      parts::text(QStringLiteral("Starts with your profile images. Replacements apply to this video only. "
                                 "Change Edit Profile to update your permanent defaults."),
                  look::Role::Caption, root));
  // The true flag gives the logo tile and false gives the reporter-photo tile, in that order from
  // left to right.
  c.column->addWidget(editorActions(
      {brandImageControl(state, ops, c.images, true, root), brandImageControl(state, ops, c.images, false, root)}, root));
  c.column->addSpacing(12);
  auto* move = parts::fittingButton(QStringLiteral("open_with"), QString(editor_sentences::kMoveAndResizeImages),
                                    look::Role::TonalButton, root);
  move->setMinimumHeight(52);
  QPointer<EditorState> guard(&state);
  // This handler only turns placement mode on; nothing in this step turns it off.
  QObject::connect(move, &QPushButton::clicked, root, [guard] {
    if (!guard) return;
    guard->setPlacementMode(true);
  });
  c.column->addWidget(move);
  // The builder lambdas capture state and ops by reference, so both must outlive the section.
  c.column->addWidget(collapsible(c.memory, QStringLiteral("watermark"), QStringLiteral("branding_watermark"),
                                  QStringLiteral("Watermark"), QStringLiteral("Add a text or image watermark"),
                                  [&state, &ops](QWidget* holder) { return watermarkOptions(state, ops, holder); }, root));
  c.column->addWidget(saveDefaultsButton(state, root));
  c.column->addWidget(new OptionHelp(QStringLiteral("Saved defaults"),
                                     QStringLiteral("Remembers watermark, text styles, image positions, music level and "
                                                    "mute choice."),
                                     root));
  c.column->addWidget(collapsible(c.memory, QStringLiteral("labels"), QStringLiteral("badge"),
                                  QStringLiteral("City, reporter & news badge"),
                                  QStringLiteral("Customize location, reporter and news labels"),
                                  [&state, &ops](QWidget* holder) { return optionalLabels(state, ops, holder); }, root));
}

}  // namespace vantrel
