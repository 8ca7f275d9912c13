#pragma once

#include "app/core/ordered_map.h"
#include "app/editor/edit_history.h"
#include "app/model/project.h"
#include "app/model/project_text_cache.h"
#include "app/render/media_player.h"
#include "app/ui/lifecycle.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace vantrel {

class ChangeCounter;
class LayoutHandles;
class PlacementPreferences;
class ProjectStore;

// The status after opening a draft whose "project.json" was damaged while its backup was good.
inline constexpr const char* kRestoredFromBackup = "Draft restored from backup · the damaged file is kept beside it";

// What the editor uses of the rest of the program, handed in by the root (tests hand in fakes).
struct EditorServices {
  QString documents;
  // The account key of whoever is signed in now ("guest" for nobody). May throw when the signed-in
  // identity has no key; the editor then treats the account as changed.
  std::function<QString()> accountKey;
  // The creator profile of the signed-in account; unset: there is no profile to apply.
  std::function<QFuture<StringMap>()> loadProfile;
  // Raised after every profile save.
  ChangeCounter* profileChanges = nullptr;
  // Opens the live preview on the copy and finishes when it closes.
  std::function<QFuture<void>(const Project&)> openLivePreview;
  // Asks the audio service to stop; failures are ignored.
  std::function<QFuture<void>()> stopAudio;
  // Players of the preview's video slots; unset: the platform's.
  MediaPlayerFactory players;
  // Milliseconds of a steady clock, by which the preview's texts animate and its ticker crawls; unset:
  // the system's.
  std::function<qint64()> animationClock;
};

// The keyboard shortcuts of the editor's workspace.
enum class EditorShortcut { None, Save, Undo, Redo, Preview };
EditorShortcut editorShortcut(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool inTextInput);

// The data of one editor page: the open project, its store and history, the change and save cycle,
// and every value the editor's screens show. A widget changes a part only through edit(); the
// state's own operations change the project in place and then call changed().
class EditorState : public QObject {
  Q_OBJECT

 public:
  static constexpr int kAutosaveMs = 350;

  EditorState(EditorServices services, std::optional<QString> path, std::optional<int> theme,
              QObject* parent = nullptr);
  // Saves what is pending; the store's queue finishes the write after the state is gone.
  ~EditorState() override;

  // Starts opening; called once by the page, so that it can connect first.
  void start();

  const EditorServices& services() const { return services_; }
  Project project;
  Scene& scene() { return project.scenes[static_cast<size_t>(activeScene)]; }
  const QString& accountKey() const { return accountKey_; }
  ProjectStore* store() const { return store_.get(); }
  PlacementPreferences* placementPrefs() const { return placementPrefs_.get(); }
  StringMap profile;
  int activeScene = 0;
  QString status = QStringLiteral("Opening project…");
  std::optional<QString> loadError;
  bool loaded = false;
  bool busy() const { return busy_; }
  double headlineTick = 0;
  int revision = 0;
  bool placementTargetIsLogo = true;
  bool placementMode = false;
  bool arrangeMode = false;
  std::optional<QString> selectedElement;
  EditHistory history;
  int rebuildToken = 0;
  QString dropTarget = QStringLiteral("Media");
  int step = 0;
  bool previewPinned = false;
  bool playingFullVideo = false;
  // The arrange layer while the preview shows one.
  std::weak_ptr<LayoutHandles> handles;

  void changed();
  // Changes part `part` and then runs the change cycle; false, and nothing changed, when there is no
  // such part.
  bool edit(int part, const std::function<void(Scene&)>& change);
  QFuture<bool> persist(bool notify = false);
  void message(const QString& text);
  void syncText();
  void restoreHistory(bool redo);
  void setBusy(bool busy);
  // Any other field set from outside: tells the page to rebuild.
  void touch() { Q_EMIT rebuild(); }

  // The clip a one-slot part shows: the one at previewPath, else the first, else none.
  Clip* previewClip();

  // Runs a shortcut; answers whether it was handled.
  bool handleShortcut(EditorShortcut shortcut);
  QFuture<void> playFullVideo();
  // Arrange mode with one element selected.
  void positionElement(const QString& key);

  // The application left or came back to the foreground.
  void lifecycleChanged(Lifecycle state);
  // Whether the page is the top-most page; set by the page.
  std::function<bool()> isCurrentPage;
  // A drop is taken only by a loaded, idle editor whose page is on top and whose account is signed in.
  bool acceptsDrop() const;
  // Receives dropped files (the page installs the import); set by the page.
  std::function<void(const QStringList&)> receiveDesktopFiles;
  // Answers a "filesDropped" call of the drop channel.
  void filesDropped(const QStringList& paths);

  void refreshBranding();
  // After a guest signed in: the project as moved into the account's new draft folder becomes the
  // open one, with that folder's store, the account's key and its placement preferences. The undo
  // history goes, since its snapshots name the guest's files.
  void moveToAccount(Project moved, const QString& folder, const QString& accountKey);

 Q_SIGNALS:
  void rebuild();          // any value shown changed
  void messageShown(const QString& text);
  void textsSynced();      // headline and ticker inputs take the current part's texts
  void headlineTicked();

 private:
  void openProject();
  void fail(const QString& description);
  void finishOpening(std::optional<Project> loadedProject, bool fresh, bool profileLoaded);
  bool accountUnchanged() const;

  EditorServices services_;
  std::optional<QString> path_;
  std::optional<int> theme_;
  QString accountKey_;
  std::unique_ptr<ProjectStore> store_;
  std::unique_ptr<PlacementPreferences> placementPrefs_;
  bool busy_ = false;
  bool openingStatus_ = false;  // the opening status stays until the first edit
  bool primaryDamaged_ = false;  // opened from the backup; the first save keeps the damaged file
  bool profileLoaded_ = false;
  QTimer saveTimer_;
  QTimer tickTimer_;
  ProjectTextCache snapshots_;  // only the parts an edit changed are written again
  QPointer<QObject> profileListener_;
};

}  // namespace vantrel
