#pragma once

class QApplication;
class QKeyEvent;
class QObject;

namespace vantrel {

// The program's key rules, in one place.

// No modifier held but the keypad's.
bool unmodified(const QKeyEvent* key);

// Enter or Return pressed once (not held), with no modifier but the keypad's.
bool isPlainEnter(const QKeyEvent* key);

// A button that does not move among buttons of its own with the arrows (no radio button, no
// group), so Up or Down on it would take the focus through the whole window.
bool isPlainButton(QObject* widget);

// Return and Enter press the focused button on every page, as Space does (Qt's buttons answer
// only Space, and push buttons Return only inside a dialog). In a dialog a check box or a radio
// button leaves them to the dialog's default button, and a text field keeps them everywhere.
// Installed with the look and by the root; installing it again does nothing.
void installButtonKeys(QApplication& app);

}  // namespace vantrel
