#pragma once

class QWidget;

namespace vantrel {

// Makes `list` a vertical list of entries (a menu, a column of settings rows): Up and Down move the
// keyboard focus to the entry above or below it, in Tab order, and keep it in view. Entries that
// have a use for the arrows themselves (a drop-down, a text box of several lines, radio buttons)
// keep them. At the first and the last entry the focus stays, and nothing behind the list scrolls.
// Enter or Return chooses the focused entry, as on every button (keys.h).
void moveFocusWithArrows(QWidget* list);

}  // namespace vantrel
