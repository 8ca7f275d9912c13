#pragma once

#include <QFuture>
#include <QString>

#include <optional>

#include "app/core/serial_queue.h"
#include "app/model/project.h"

namespace vantrel {

// Reads and writes the project file of one project folder crash-safely: a save writes and flushes
// "project.pending.json", keeps the last good "project.json" as "project.backup.json" and only then
// renames the pending file over "project.json". Writes of one store run one after another.
class ProjectStore {
 public:
  explicit ProjectStore(QString directory);
  ~ProjectStore();
  ProjectStore(const ProjectStore&) = delete;
  ProjectStore& operator=(const ProjectStore&) = delete;

  const QString& directory() const { return directory_; }
  QString primary() const;
  QString backup() const;
  QString pending() const;

  // Encodes the project now, so later changes to it do not reach this write; the future carries
  // this write's own failure and later writes still run.
  QFuture<void> save(const Project& project);
  // None for a folder without project files. Fails only when a project file exists and neither
  // the primary nor the backup reads as a project. Does not wait for queued writes.
  QFuture<std::optional<Project>> load() const;

  struct Opened {
    std::optional<Project> project;
    // The project came from the backup because "project.json" exists but does not read; the next
    // save keeps that file as "project.damaged.json" before replacing it.
    bool primaryDamaged = false;
  };
  // load(), telling also whether the primary was passed over as damaged.
  QFuture<Opened> open() const;
  // After the queued writes: archives the current project into "saved_projects/<microseconds>",
  // then saves and returns a new one-part project of the theme that keeps the old favourites.
  QFuture<Project> startNew(int theme);

  // The same steps, run in the calling thread, for operations that already run off the UI thread.
  static std::optional<Project> loadFolder(const QString& directory);
  static Opened openFolder(const QString& directory);
  static void writeFolder(const QString& directory, const QByteArray& text);

 private:
  QString directory_;
  SerialQueue queue_;
};

// Where a save keeps a "project.json" that does not read as a project before replacing it (a
// timestamped "project.damaged-<microseconds>.json" when that name holds other bytes already).
inline constexpr const char* kDamagedProjectFile = "project.damaged.json";

// Whether a file name is one of the copies kept of files that did not read: "project.damaged.json"
// and its timestamped twins, the "project[.backup|.pending].unreadable-<time>.json" of a draft set
// aside, and the favourites backup of earlier versions. Draft deletion passes over them; the storage
// inventory does not, as they may be the only files naming newer media.
bool isKeptCopy(const QString& fileName);

// The sentence of a project folder whose files all failed to read.
inline constexpr const char* kUnrecoverableProject =
    "Saved project could not be recovered. Original files have been preserved.";

}  // namespace vantrel
