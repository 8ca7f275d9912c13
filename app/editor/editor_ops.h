#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace vantrel {

struct Clip;
struct Project;
class EditorState;

// What the editor page opens of other folders, handed in by the root; tests hand in fakes. An unset
// entry leaves its control disabled.
struct EditorLinks {
  // The file dialog: title, name filter, several files or one. Empty when cancelled.
  std::function<QStringList(QWidget* parent, const QString& title, const QString& filter, bool multiple)> openFiles;
  // The panel of the "Audio" step for the active part.
  std::function<QWidget*(EditorState& state, QWidget* parent)> audioPanel;
  // The export hand-over.
  std::function<void(EditorState& state)> exportProject;
  // The theme chooser, background chooser and resized copy.
  std::function<void(EditorState& state)> chooseTheme;
  // The theme chooser for a new part ("Choose another theme" of "Add a scene").
  std::function<void(EditorState& state)> chooseThemeForNewPart;
  std::function<void(EditorState& state)> chooseBackground;
  std::function<void(EditorState& state)> copyInAnotherSize;
  // Shows a sentence in the application's message bar.
  std::function<void(const QString& text)> showMessage;
};

// Where imported media go: a frame of a two-frame part, in place of a clip, or appended.
struct ImportRequest {
  std::optional<int> frame;
  const Clip* replaceClip = nullptr;
  bool videoOnly = false;
};

// The editor's operations that open sheets, dialogs or pages. The page implements them; the preview
// and the panels only ask for them, so tests can watch what a tap asks for.
class EditorOps {
 public:
  virtual ~EditorOps() = default;
  virtual void importMedia(const ImportRequest& request) = 0;
  virtual void mediaOptions(int frame) = 0;
  virtual void editPreviewText(const QString& key) = 0;
  virtual void labelSheet(const QString& key) = 0;
  virtual void textOptions(const QString& key, const QString& label, bool scrolling) = 0;
  virtual void brandOptions(bool logo) = 0;
  virtual void addScene() = 0;
  virtual void importBrandImage(bool logo, bool advertisement, const QString& adKey) = 0;
};

}  // namespace vantrel
