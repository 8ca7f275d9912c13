#pragma once

#include "app/core/json_values.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vantrel {

// Stock of the application's files under its documents root and its support folder:
// which are still referenced by a saved JSON file, what they add up to, and removal of
// those that are safe to delete.
class WindowsStorage {
 public:
  // Looks the two roots up; creates nothing on disk.
  static WindowsStorage open(bool exportRunning);
  // For tests and tools: explicit roots.
  WindowsStorage(QString root, QString support, bool exportRunning);

  const QString& root() const { return root_; }
  const QString& support() const { return support_; }
  bool exportRunning() const { return exportRunning_; }

  // {"items": [{"path","name","bytes","kind","eligible","status"}...], "referencesChecked"}.
  Json inventory() const;
  // {"projects","exports","cache","cleanable","unused","removableExports","referencesChecked","free"};
  // `freeBytes` is the host's free-space answer (0 when it could not answer).
  Json usage(std::int64_t freeBytes) const;
  // Deletes the eligible files among `paths` (or every eligible cache file with
  // temporaryOnly), judged on a fresh inventory; the caller adds the usage afterwards.
  struct Removal {
    std::int64_t freed = 0;
  };
  Removal remove(const QStringList& paths, bool temporaryOnly) const;

  // A path's comparison form: made absolute (no link or dot resolution), backslashes
  // turned into slashes, lower-cased when the file system ignores case.
  static QString key(const QString& path, bool ignoreCase);
  QString key(const QString& path) const { return key(path, ignoresCase_); }
  // The folder whose disk's free space is shown: the support folder, or its nearest existing
  // parent while nothing has made it yet.
  QString freeSpaceFolder() const;
  // Every plain file below `folder` that lies inside it without a link on its way.
  static QStringList files(const QString& folder);

  // Cut-off for "recently created" files; replaceable in tests.
  void setNow(QDateTime now) { now_ = std::move(now); }

 private:
  QDateTime now() const;

  QString root_;
  QString support_;
  bool exportRunning_ = false;
  bool ignoresCase_ = false;  // both roots' file systems take names differing in case for one
  std::optional<QDateTime> now_;
};

}  // namespace vantrel
