#pragma once

#include <QFuture>
#include <QString>

namespace vantrel {

// Stores a copy of an imported file in a project's media folder and gives its path. A file
// already there with the same extension, length and bytes is reused instead of copied again;
// otherwise the copy is named by the current time in microseconds and ".extension".
// Callers pass the lower-cased extension without its dot. Failures of the folder, the reads
// or the copy reach the caller.
QFuture<QString> storeMediaCopy(const QString& file, const QString& folder, const QString& extension);
// The same, blocking, for work already running off the UI thread. `made`, when given, tells
// whether the path is a new copy (rather than one already there).
QString storeMediaCopyNow(const QString& file, const QString& folder, const QString& extension, bool* made = nullptr);

}  // namespace vantrel
