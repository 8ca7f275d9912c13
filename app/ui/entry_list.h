#pragma once

class QKeyEvent;
class QObject;
class QWidget;

namespace vantrel {

// Makes `list` a vertical list of entries (a menu, a column of settings rows): Up and Down move the
// keyboard focus to the entry above or below it, in Tab order, and keep it in view. Entries that
// have a use for the arrows themselves (a drop-down, a text box of several lines, radio buttons)
// keep them. At the first and the last entry the focus stays, and nothing behind the list scrolls.
// Enter or Return chooses the focused entry.
void moveFocusWithArrows(QWidget* list);

// Enter or Return pressed once (not held), with no modifier but the keypad's.
bool isPlainEnter(const QKeyEvent* key);

// A button that does not move among buttons of its own with the arrows (no radio button, no
// group), so Up or Down on it would take the focus through the whole window.
bool isPlainButton(QObject* widget);

}  // namespace vantrel
