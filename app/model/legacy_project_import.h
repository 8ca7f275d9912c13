#pragma once

#include <QFuture>
#include <QString>

namespace vantrel {

// Copies a draft saved before accounts were separated, with every regular file its project names
// by absolute path, into "saved_projects/import-<microseconds>" of the workspace. The source is
// only read. Gives the new draft folder; fails with "Project unavailable" when the source holds
// no project.
QFuture<QString> importLegacyProject(const QString& source, const QString& workspace);

}  // namespace vantrel
