#pragma once

#include <QRect>

class QApplication;

namespace vantrel {

// Every drop-down list opens tall enough for all its entries and inside the screen. Qt sizes the
// list before the list has taken the look's fonts (and before an entry drawn by a delegate of its
// own has given its height), so it opened a little short, with a scroll arrow over the last entry,
// or ran past the screen's edge. One filter for the whole program, installed with the look;
// installing it again does nothing.
void installComboPopupFit(QApplication& app);

// Where an open list goes that Qt placed at `placed` and that needs `height` to show every entry:
// as high as it needs (no more than the screen), kept where it was as far as `screen` allows.
QRect fittedComboPopup(const QRect& placed, int height, const QRect& screen);

}  // namespace vantrel
