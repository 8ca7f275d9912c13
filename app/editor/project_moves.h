#pragma once

#include <QString>

#include "app/model/project.h"

namespace vantrel {

// Whether export has anything to show: a two-frame part with a left or right frame, or any other
// part with a clip, whose path is not blank.
bool projectHasMedia(const Project& project);

// A guest project carried into an account's new project folder: every file path of the project (the
// parts' images, clips and frames, and the content values that hold paths) that names an existing
// file inside the old workspace is copied into "<newFolder>/media" once, and the copy's path used.
// Texts the user typed are never taken for paths. Blocking: run it on a worker. Failures throw.
Project moveGuestProject(const Project& project, const QString& oldWorkspace, const QString& newFolder);

// The folder of a new draft beside the current one: "<workspace>/saved_projects/<microseconds>".
QString newDraftFolder(const QString& workspace);

}  // namespace vantrel
