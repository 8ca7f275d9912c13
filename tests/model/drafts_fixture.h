/*
 * Helpers shared by the draft tests. They build a one-part project whose clips point at given
 * files, write it to a folder through ProjectStore, create media files of a chosen size, and check
 * whether a path exists and how large a folder's project files are.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "app/model/project_store.h"
#include "tests/support/test_support.h"

namespace vantrel::test {

// A project named `name` whose single part shows the given files as clips.
inline Project projectWithMedia(const QString& name, const QStringList& media) {
  Scene::Args scene;
  scene.theme = 1;
  scene.backgroundIndex = 0;
  for (const QString& path : media) {
    Clip clip;
    clip.path = path;
    clip.name = QFileInfo(path).fileName();
    clip.seconds = 4;
    scene.clips.push_back(clip);
  }
  Project::Args args;
  args.name = name;
  args.scenes.push_back(Scene(scene));
  return Project(args);
}

inline void saveProject(const QString& folder, const Project& project) {
  ProjectStore::writeFolder(folder, project.toJsonText());
}

inline QString mediaFile(const QString& path, qsizetype bytes) {
  writeFile(path, QByteArray(bytes, 'm'));
  return path;
}

// A dangling symbolic link counts as existing, because QFileInfo::exists follows links and would
// report false for one whose target is gone.
inline bool exists(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

inline qint64 projectFilesSize(const QString& folder) {
  qint64 total = 0;
  for (const char* name : {"/project.json", "/project.backup.json", "/project.pending.json"})
    if (QFileInfo info(folder + name); info.exists()) total += info.size();
  return total;
}

}  // namespace vantrel::test
