#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

namespace vantrel {

struct DraftDeletionResult {
  int drafts = 0;           // drafts of which at least one project file was deleted
  qint64 bytes = 0;         // size of every deleted file
  bool incomplete = false;  // references could not all be checked, or a removal failed: media kept
};

// Deletes drafts of one account workspace with the media only they use. Every path must be the
// workspace's own draft or a folder directly inside its "saved_projects", reached without links.
class DraftDeletion {
 public:
  explicit DraftDeletion(QString workspace) : workspace(std::move(workspace)) {}

  // Validates every folder before anything is deleted; fails with the first failure.
  QFuture<DraftDeletionResult> deleteDrafts(const QStringList& drafts) const;

  QString workspace;
};

}  // namespace vantrel
