#pragma once

#include <QList>

class QWidget;

namespace vantrel {

// The widgets inside `area` that Tab can reach now, in Tab order.
QList<QWidget*> tabStops(const QWidget* area);

// Moves the focus to the next or the previous of them, from the last round to the first and back,
// for an area that keeps the keyboard while it is open. False when it has none.
bool focusRoundWithin(const QWidget* area, bool next);

}  // namespace vantrel
