#pragma once

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vantrel {

class EditorState;

// What the design sheets need from folders beside the editor, handed in by the root.
struct DesignChoiceServices {
  // Opens a second editor on a saved project folder above the current one.
  std::function<QFuture<void>(const QString& folder)> openEditor;
};

// The theme chooser sheet: changes the active part's design, adds a part in the chosen theme
// (addNew), or picks the design of a resized copy (copyAspect).
void chooseTheme(EditorState& state, QWidget* parent, const DesignChoiceServices& services, bool addNew = false,
                 std::optional<double> copyAspect = std::nullopt);
// The backdrop sheet of the active part.
void chooseBackground(EditorState& state, QWidget* parent);
// The format sheet, then the chooser, then a new draft in that format opened in a second editor.
void copyInAnotherSize(EditorState& state, QWidget* parent, const DesignChoiceServices& services);

}  // namespace vantrel
