#pragma once

#include <QString>

namespace vantrel {

// The folder that holds one account's current draft, other drafts and preferences:
// the Documents folder + "/vantrel/accounts/" + the account key. Nothing is created on disk.
QString accountWorkspace(const QString& documents, const QString& accountKey);

// Whether path is the workspace folder or lies below it, judged after "." and ".." segments
// are resolved. A sibling whose name merely starts with the workspace's name is outside.
bool belongsToWorkspace(const QString& path, const QString& workspace);

// Whether a text stored in a project or preference file names a file by absolute path: it
// begins with "/" or with a drive letter, a colon and a slash or backslash.
bool isAbsolutePathText(const QString& text);

}  // namespace vantrel
