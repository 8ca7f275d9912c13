#pragma once

#include <QHash>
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
// Each source path of a move and its copy. A move made again on a later state of the same project
// shares the table, so a file already copied is not copied again.
using MediaCopies = QHash<QString, QString>;
Project moveGuestProject(const Project& project, const QString& oldWorkspace, const QString& newFolder,
                         MediaCopies& copies);

// The order of parts and clips. Each keeps the active index on the part being edited.
namespace parts {
// Inserts a copy of the active part after it and makes the copy active; false when the project's
// format does not take the part's theme.
bool copyActive(Project& project, int& active);
// Moves the active part one place earlier (-1) or later (+1); it stays the active part.
void moveActive(Project& project, int& active, int delta);
// Moves part `from` to place `to`; the active index stays on the part it was on. False when
// nothing moved.
bool movePart(Project& project, int& active, int from, int to);
// Removes the active part; the first part becomes active. A project keeps at least one part.
void removeActive(Project& project, int& active);
// Removes part `index`: when it was the active part the first part becomes active, else the active
// index stays on its part. False when it is the only part.
bool removePart(Project& project, int& active, int index);
void copyClip(Scene& scene, int index);
void moveClip(Scene& scene, int from, int to);
void removeClip(Scene& scene, int index);
}  // namespace parts

// The folder of a new draft beside the current one: "<workspace>/saved_projects/<microseconds>".
QString newDraftFolder(const QString& workspace);

}  // namespace vantrel
