#pragma once

#include "app/model/project.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QToolButton;

namespace vantrel {

class EditorOps;
class EditorState;

// The display name of an element key.
QString elementLabel(const Scene& scene, const QString& key);

// The colours of the style sheet, "Theme default" first (no colour).
struct TextColourChoice {
  QString name;
  std::optional<uint32_t> argb;
};
const std::vector<TextColourChoice>& textColourChoices();

// The election inputs' keys of a theme, by card; empty for other themes.
struct ElectionCard {
  QString title;             // empty for the one card of theme 37
  QStringList singleKeys;    // one input each
  QList<QPair<QString, QString>> rows;  // party and seats, two thirds and one third
};
std::vector<ElectionCard> electionCards(int theme);
// Whether the text step leaves a field to the election inputs.
bool fieldCoveredByElection(int theme, const QString& key);

// The sliders button beside a text input, named "<label> options", that opens its style sheet.
QToolButton* textOptionsButton(EditorOps& ops, const QString& key, const QString& label, bool scrolling, QWidget* parent);

// The text style sheet of one element of the active part. Every choice is written at once and
// recorded as an edit.
void openTextOptions(EditorState& state, QWidget* parent, const QString& key, const QString& label, bool scrolling);

// The sheet that opens on a text tapped in the preview; goes on to the style sheet or arrange mode.
void openTextEditSheet(EditorState& state, EditorOps& ops, QWidget* parent, const QString& key);

// The sheet of a label tapped in the preview: the news-badge chips or the label's text.
void openLabelSheet(EditorState& state, QWidget* parent, const QString& key);

// The election inputs of the active part (themes 25, 37 and 38). Each input adds to `refill` what shows
// the active part's value in it again (after an undo; with false, only while the input has no focus).
QWidget* electionControls(EditorState& state, EditorOps& ops, QWidget* parent,
                          std::vector<std::function<void(bool evenFocused)>>& refill);

}  // namespace vantrel
