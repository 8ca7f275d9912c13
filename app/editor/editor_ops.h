#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "app/render/image_crop_page.h"
#include "app/render/media_player.h"
#include "app/ui/file_dialog.h"

class QWidget;

namespace vantrel {

struct Clip;
struct Project;
class ClipPictures;
class EditorState;
class MessageBar;

// What the editor page uses and opens of other folders, handed in by the root; tests hand in fakes.
// An unset entry leaves its control disabled.
struct EditorPageServices {
  // The file dialog; answers no files when cancelled.
  FileChooser openFiles;
  // The panel of the "Audio" step for the active part.
  std::function<QWidget*(EditorState& state, QWidget* parent)> audioPanel;
  // The one-picture dialog of the crop pages (logo, reporter photo, advertisements, watermark).
  OpenImageDialog openImage;
  // Where the crop and trim pages show their own sentences; may be null.
  MessageBar* messages = nullptr;
  // The players of the trim page.
  MediaPlayerFactory players;
  // The export page on a private copy of the project; completes when it closes.
  std::function<QFuture<void>(const Project& project)> exportProject;
  // The sign-in page; with popOnSignIn it closes itself after a sign-in.
  std::function<QFuture<void>(bool popOnSignIn)> accountPage;
  // Whether someone is signed in now.
  std::function<bool()> signedIn;
  // The theme chooser, background chooser and resized copy.
  std::function<void(EditorState& state)> chooseTheme;
  // The theme chooser for a new part ("Choose another theme" of "Add a scene").
  std::function<void(EditorState& state)> chooseThemeForNewPart;
  std::function<void(EditorState& state)> chooseBackground;
  std::function<void(EditorState& state)> copyInAnotherSize;
  // Shows a sentence in the application's message bar.
  std::function<void(const QString& text)> showMessage;
  // The program's one cache of part and clip pictures; none: the page keeps its own, without video
  // frames.
  ClipPictures* pictures = nullptr;
};

// Where imported media go: a frame of a two-frame part, in place of a clip, or appended.
struct ImportRequest {
  // Files given by path (a drop): no dialog opens.
  QStringList droppedFiles;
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
  // The trim page for a video of the active part: a frame (0 or 1), or the very clip object of its
  // list; `aspect` locks the crop to a slot's proportions.
  virtual void trimClip(std::optional<int> frame, const Clip* clip, std::optional<double> aspect) = 0;
  // "Adjust crop" of a slot's fit controls: the trim page locked to the slot's proportions.
  virtual void adjustCrop(int frame) = 0;
  virtual void pickWatermark() = 0;
  // "Save current branding" (true) and "Apply saved preset" (false).
  virtual void channelPreset(bool save) = 0;
  // The clip shown full size on a page of its own.
  virtual void openClip(const Clip& clip) = 0;
};

}  // namespace vantrel
