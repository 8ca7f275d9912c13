#pragma once

#include "app/model/project.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace vantrel {

class ClipPictures;
class EditorOps;
class EditorState;
class SceneThumbnail;

// The order of parts and clips. Each keeps the active index on the part being edited.
namespace parts {
// Inserts a copy of the active part after it and makes the copy active; false when the project's
// format does not take the part's theme.
bool copyActive(Project& project, int& active);
// Moves the active part one place earlier (-1) or later (+1); it stays the active part.
void moveActive(Project& project, int& active, int delta);
// Removes the active part; the first part becomes active. A project keeps at least one part.
void removeActive(Project& project, int& active);
void copyClip(Scene& scene, int index);
void moveClip(Scene& scene, int from, int to);
void removeClip(Scene& scene, int index);
// Appends a new part of the theme with the profile's branding and the remembered defaults, and makes
// it active; false when the project's format does not take the theme.
bool appendScene(EditorState& state, int theme);
// "Photo duration": a decimal number of seconds from 1 to 600.
std::optional<double> photoSeconds(const QString& text);
// Whole seconds, halves away from zero.
QString wholeSeconds(double seconds);
// The length under a part card.
QString partLength(double seconds);
}  // namespace parts

// The "Video parts" section's content: the order strip, the part actions and the clip list.
class EditorParts : public QWidget {
  Q_OBJECT
 public:
  EditorParts(EditorState& state, EditorOps& ops, ClipPictures& pictures, QWidget* parent = nullptr);

  // Opens the "Photo duration" dialog for clip i of the active part.
  void photoDuration(int index);
  // Brings the part pictures up to date after an edit that kept the strip (a headline, a backdrop).
  void showScenes();

 private:
  QPointer<EditorState> stateRef_;
  std::vector<QPointer<SceneThumbnail>> thumbnails_;
};

}  // namespace vantrel
