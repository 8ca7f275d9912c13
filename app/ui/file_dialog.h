#pragma once

#include <QFuture>
#include <QString>

class QWidget;

namespace vantrel {

// Open: an existing file. Save: a name to save under (overwriting is confirmed).
enum class FileDialogMode { Open, Save };

// Asks the user for one file through the platform's dialog, window-modal over `parent`'s window,
// and answers without a nested event loop: the future gives the chosen path, or an empty string
// when the dialog was closed without one. `filter` is a name filter ("Images (*.png *.jpg)");
// `start` the folder, or the proposed file name, the dialog starts at.
QFuture<QString> askForFile(QWidget* parent, FileDialogMode mode, const QString& title, const QString& filter,
                            const QString& start = {});

}  // namespace vantrel
