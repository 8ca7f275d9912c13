#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace vantrel {

// Open: existing files. Save: a name to save under (overwriting is confirmed).
enum class FileDialogMode { Open, Save };

struct FileRequest {
  FileDialogMode mode = FileDialogMode::Open;
  QString title = {};
  // A name filter ("Images (*.png *.jpg)").
  QString filter = {};
  // The folder, or the proposed file name, the dialog starts at.
  QString start = {};
  // Several files may be chosen (Open only).
  bool multiple = false;
  // Save only: the ending ("mp4") a name chosen without it gets, in any case. The question about
  // replacing a file is about the name with its ending, the file that will be written.
  QString suffix = {};
};

// `path` ending in "." and `suffix`, in any case: as it is, or with the ending added.
QString withSuffix(const QString& path, const QString& suffix);

// Asks the user for files through the platform's dialog, window-modal over `parent`'s window,
// and answers without a nested event loop: the chosen paths, or none when the dialog was closed
// without a choice.
QFuture<QStringList> askForFiles(QWidget* parent, const FileRequest& request);

// The one form a page is handed a file dialog in: the program passes askForFiles, tests answer
// on the dialog's behalf.
using FileChooser = std::function<QFuture<QStringList>(QWidget* parent, const FileRequest& request)>;

// The first chosen path, or an empty string.
QFuture<QString> firstFile(QFuture<QStringList> chosen);

}  // namespace vantrel
