/*
 * Copies the media of a guest project into a new project folder and rewrites its paths, and
 * reorders or removes parts and clips while keeping the active index on its part. The project is
 * first deep-copied through JSON, so the input is never changed. A MediaMove then rewrites each
 * file path in place, sharing a MediaCopies table so every reference to one source ends up with
 * the same copy.
 */
#include "app/editor/project_moves.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "app/core/clock.h"
#include "app/media/media_storage.h"
#include "app/model/account_workspace.h"

namespace vantrel {
namespace {

// A path that is blank after trimming counts as no media.
bool hasPath(const std::optional<Clip>& clip) { return clip && !clip->path.trimmed().isEmpty(); }

// The content values that name files; any other content is the user's text.
const QStringList contentPaths = {QStringLiteral("voicePath"), QStringLiteral("musicPath"),
                                  content_keys::sponsorRightPath(), content_keys::watermarkImage()};

class MediaMove {
 public:
  MediaMove(QString oldWorkspace, QString mediaFolder, MediaCopies& copies)
      : oldWorkspace_(std::move(oldWorkspace)), mediaFolder_(std::move(mediaFolder)), copies_(copies) {}

  void move(QString& path) {
    // A path is left unchanged unless it starts with the old workspace, belongs to it, and names
    // an existing regular file; a file outside the workspace or a missing file keeps its path.
    if (!path.startsWith(oldWorkspace_) || !belongsToWorkspace(path, oldWorkspace_) || !QFileInfo(path).isFile())
      return;
    auto known = copies_.constFind(path);
    if (known == copies_.constEnd()) {
      // The copy keeps the source's suffix in lower case: "Clip.MOV" gives "mov".
      const QString copy = storeMediaCopyNow(path, mediaFolder_, QFileInfo(path).suffix().toLower());
      // The copy is recorded at once, so later references to the same source reuse it.
      known = copies_.insert(path, copy);
    }
    path = *known;
  }
  void move(std::optional<QString>& path) {
    if (path) move(*path);
  }
  void move(std::optional<Clip>& clip) {
    if (clip) move(clip->path);
  }

 private:
  QString oldWorkspace_;
  QString mediaFolder_;
  MediaCopies& copies_;  // each source copied once, every reference to it shares the copy
};

}  // namespace

bool projectHasMedia(const Project& project) {
  for (const Scene& part : project.scenes) {
    if (part.hasTwoFrames()) {
      if (hasPath(part.leftFrame) || hasPath(part.rightFrame)) return true;
      continue;
    }
    for (const Clip& clip : part.clips) {
      if (!clip.path.trimmed().isEmpty()) return true;
    }
  }
  return false;
}

Project moveGuestProject(const Project& project, const QString& oldWorkspace, const QString& newFolder) {
  MediaCopies copies;
  return moveGuestProject(project, oldWorkspace, newFolder, copies);
}

Project moveGuestProject(const Project& project, const QString& oldWorkspace, const QString& newFolder,
                         MediaCopies& copies) {
  // A JSON round trip gives a deep copy that can be rewritten freely.
  Project moved = Project::fromJson(project.toJson());
  MediaMove media(oldWorkspace, newFolder + QStringLiteral("/media"), copies);
  for (Scene& part : moved.scenes) {
    media.move(part.logoPath);
    media.move(part.reporterPath);
    media.move(part.advertisementPath);
    media.move(part.previewPath);
    for (Clip& clip : part.clips) media.move(clip.path);
    media.move(part.leftFrame);
    media.move(part.rightFrame);
    for (const QString& key : contentPaths) {
      // Only the listed keys are treated as paths; the other content values are left as typed.
      if (QString* value = part.content.find(key)) media.move(*value);
    }
  }
  return moved;
}

QString newDraftFolder(const QString& workspace) {
  return workspace + QStringLiteral("/saved_projects/") + Clock::timestamp();
}

namespace parts {

bool copyActive(Project& project, int& active) {
  // `active` must be a valid index of the parts.
  const Scene& current = project.scenes[size_t(active)];
  if (!project.acceptsTheme(current.theme)) return false;
  Scene copy = current.duplicate();
  project.scenes.insert(project.scenes.begin() + active + 1, std::move(copy));
  // The copy sits right after the original, so the incremented index points at it.
  ++active;
  return true;
}

void moveActive(Project& project, int& active, int delta) { movePart(project, active, active, active + delta); }

bool movePart(Project& project, int& active, int from, int to) {
  const int count = int(project.scenes.size());
  if (from < 0 || to < 0 || from >= count || to >= count || from == to) return false;
  Scene moved = std::move(project.scenes[size_t(from)]);
  project.scenes.erase(project.scenes.begin() + from);
  project.scenes.insert(project.scenes.begin() + to, std::move(moved));
  // For example, with parts A, B, C, D and C active (2), moving A from 0 to 3 gives B, C, D, A,
  // and the active index drops to 1.
  if (active == from) active = to;
  else if (from < active && to >= active) --active;
  else if (from > active && to <= active) ++active;
  return true;
}

void removeActive(Project& project, int& active) { removePart(project, active, active); }

bool removePart(Project& project, int& active, int index) {
  // The last remaining part is never removed.
  if (project.scenes.size() <= 1 || index < 0 || index >= int(project.scenes.size())) return false;
  project.scenes.erase(project.scenes.begin() + index);
  if (index == active) active = 0;
  else if (index < active) --active;
  return true;
}

void copyClip(Scene& scene, int index) {
  if (index < 0 || index >= int(scene.clips.size())) return;
  // The copy comes from a JSON round trip and goes right after its source.
  Clip copy = Clip::fromJson(scene.clips[size_t(index)].toJson());
  scene.clips.insert(scene.clips.begin() + index + 1, std::move(copy));
}

void moveClip(Scene& scene, int from, int to) {
  if (from < 0 || to < 0 || from >= int(scene.clips.size()) || to >= int(scene.clips.size())) return;
  // The two clips swap places rather than shifting the ones between: moving 0 to 2 in a, b, c
  // gives c, b, a.
  std::swap(scene.clips[size_t(from)], scene.clips[size_t(to)]);
}

void removeClip(Scene& scene, int index) {
  if (index < 0 || index >= int(scene.clips.size())) return;
  // An out-of-range index changes nothing.
  scene.clips.erase(scene.clips.begin() + index);
}

}  // namespace parts

}  // namespace vantrel
