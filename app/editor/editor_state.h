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
#include <vector>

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

// The clip a one-slot part shows: the one at previewPath, else the first, else none.
template <class Part>
auto previewClipOf(Part& part) -> decltype(&part.clips.front()) {
  if (part.previewPath)
    for (auto& c : part.clips)
      if (c.path == *part.previewPath) return &c;
  return part.clips.empty() ? nullptr : &part.clips.front();
}

// The keyboard shortcuts of the editor's workspace.
enum class EditorShortcut { None, Save, Undo, Redo, Preview };
EditorShortcut editorShortcut(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool inTextInput);

// The data of one editor page: the open project, its store and history, the change and save cycle,
// and every value the editor's screens show. The project is changed only here: a part through edit(),
// the list of parts and the page's modes through the named operations below, each of which runs the
// change cycle where the history must see it and tells the screens what it changed.
class EditorState : public QObject {
  Q_OBJECT

 public:
  static constexpr int kAutosaveMs = 350;

  // What a rebuild follows from; none of them: only values shown beside the project (status, busy
  // labels) changed.
  enum class Change : unsigned {
    Parts = 1u << 0,       // the contents of parts
    PartShape = 1u << 1,   // a part's media, pictures, theme or switches: what the panels list
    PartList = 1u << 2,    // parts added, removed, moved, or the whole project replaced
    ActivePart = 1u << 3,
    Step = 1u << 4,
    Mode = 1u << 5,        // arrange, placement, busy
  };
  Q_DECLARE_FLAGS(Changes, Change)

  EditorState(EditorServices services, std::optional<QString> path, std::optional<int> theme,
              QObject* parent = nullptr);
  // Saves what is pending; the store's queue finishes the write after the state is gone.
  ~EditorState() override;

  // Starts opening; called once by the page, so that it can connect first.
  void start();

  const EditorServices& services() const { return services_; }
  const Project& project() const { return project_; }
  const Scene& scene() const { return project_.scenes[static_cast<size_t>(activeScene_)]; }
  int activeScene() const { return activeScene_; }
  // The key of part `index`, 0 for no such part. It stays with the part while parts are moved, added
  // and removed, and through undo and redo; a part made anew (added, copied, or brought back by a step
  // of the history that had other parts) gets a new one.
  quint64 partKey(int index) const;
  // Where the part with `key` is now; -1 when it is gone.
  int partIndex(quint64 key) const;
  const QString& accountKey() const { return accountKey_; }
  ProjectStore* store() const { return store_.get(); }
  PlacementPreferences* placementPrefs() const { return placementPrefs_.get(); }
  StringMap profile;
  QString status = QStringLiteral("Opening project…");
  std::optional<QString> loadError;
  bool loaded = false;
  // Busy while any long operation holds it (see setBusy).
  bool busy() const { return !busyHolders_.empty(); }
  double headlineTick = 0;
  int revision = 0;
  bool placementTargetIsLogo() const { return placementTargetIsLogo_; }
  bool placementMode() const { return placementMode_; }
  bool arrangeMode() const { return arrangeMode_; }
  const std::optional<QString>& selectedElement() const { return selectedElement_; }
  const EditHistory& history() const { return history_; }
  int rebuildToken = 0;
  const QString& dropTarget() const { return dropTarget_; }
  int step() const { return step_; }
  bool previewPinned() const { return previewPinned_; }
  bool playingFullVideo = false;
  // The arrange layer while the preview shows one.
  std::weak_ptr<LayoutHandles> handles;

  void changed();
  // Changes part `part` and then runs the change cycle; false, and nothing changed, when there is no
  // such part.
  bool edit(int part, const std::function<void(Scene&)>& change);
  // Changes part `part` for a panel that reports its changes itself, through changed(), once a value
  // is complete (the audio panel): the history sees it with that report.
  void write(int part, const std::function<void(Scene&)>& change);
  // Stores the default style of an element of part `part` as reading it would, without a step of its
  // own: the next change's snapshot holds it.
  void storeTextStyle(int part, const QString& key);
  // The project's favourite themes: adds the theme, or takes it out when it is there.
  void toggleFavourite(int theme);

  // The list of parts. Each keeps the active part on the part being edited unless it says otherwise.
  // Appends the part and makes it the active one.
  void addPart(Scene part);
  // Inserts a copy of the active part after it and makes the copy active; false when the project's
  // format does not take the part's theme.
  bool copyActivePart();
  // Moves part `from` to place `to`.
  void movePart(int from, int to);
  // Removes part `index`; the first part becomes active when it was the active one. False when it is
  // the only part.
  bool removePart(int index);
  // Makes part `index` the one being edited.
  void selectPart(int index);

  void setStep(int step);
  void setArrangeMode(bool on);
  void setPlacementMode(bool on);
  void setPreviewPinned(bool pinned);
  void setPlacementTarget(bool logo);
  void setDropTarget(const QString& target);
  void setSelectedElement(const QString& key);
  // A drag in the arrange layer: the history records nothing until it ends, and the end records the
  // whole drag as one step; a cancelled drag leaves the part as the drag found it. Ending without a
  // running gesture does nothing.
  void beginGesture();
  void endGesture(bool cancelled = false);

  QFuture<bool> persist(bool notify = false);
  // Whether an autosave is due or the last save is still being written.
  bool saving() const { return saveTimer_.isActive() || !lastSave_.isFinished(); }
  void message(const QString& text);
  void syncText();
  void restoreHistory(bool redo);
  // Each long operation (an import, the move into an account, an audio task) holds the editor busy
  // under a key of its own, so that the end of one never frees the editor while another still
  // runs; letting go of a hold never taken changes nothing.
  void setBusy(const void* holder, bool busy);
  // A hold of its own for a panel that reports busy and idle as one switch (the audio panel).
  std::function<void(bool)> busyHold();

  const Clip* previewClip() const { return previewClipOf(scene()); }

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
  // history stays: restoring a step from before names the guest's files, which stay where they are,
  // and saves it into the new folder.
  void moveToAccount(Project moved, const QString& folder, const QString& accountKey);

 Q_SIGNALS:
  void rebuild(EditorState::Changes what);  // a value shown changed
  void messageShown(const QString& text);
  void textsSynced();      // headline and ticker inputs take the current part's texts
  void headlineTicked();

 private:
  void openProject();
  void fail(const QString& description);
  void finishOpening(std::optional<Project> loadedProject, bool fresh, bool profileLoaded);
  bool accountUnchanged() const;
  // The change cycle, telling the screens what changed.
  void changed(Changes what);
  // The page's values other than the project changed.
  void shown(Changes what) { Q_EMIT rebuild(what); }

  Project project_;
  int activeScene_ = 0;
  bool placementTargetIsLogo_ = true;
  bool placementMode_ = false;
  bool arrangeMode_ = false;
  std::optional<QString> selectedElement_;
  EditHistory history_;
  QString dropTarget_ = QStringLiteral("Media");
  int step_ = 0;
  bool previewPinned_ = false;
  std::optional<std::pair<int, Scene>> gestureStart_;  // the part a running drag began on, as it was

  EditorServices services_;
  std::optional<QString> path_;
  std::optional<int> theme_;
  QString accountKey_;
  std::unique_ptr<ProjectStore> store_;
  std::unique_ptr<PlacementPreferences> placementPrefs_;
  std::vector<const void*> busyHolders_;
  bool openingStatus_ = false;  // the opening status stays until the first edit
  bool primaryDamaged_ = false;  // opened from the backup; the first save keeps the damaged file
  bool profileLoaded_ = false;
  QTimer saveTimer_;
  QFuture<bool> lastSave_;
  QTimer tickTimer_;
  ProjectTextCache snapshots_;  // only the parts an edit changed are written again
  // The part keys, in part order, and those of each snapshot the history holds (by its bytes, shared with
  // the history), so that a step of the history gives the parts theirs back.
  std::vector<quint64> partKeys_;
  quint64 lastPartKey_ = 0;
  std::vector<std::pair<QByteArray, std::vector<quint64>>> snapshotKeys_;
  quint64 newPartKey() { return ++lastPartKey_; }
  void freshPartKeys();
  // Keeps the part keys of the snapshot the history holds now, and forgets those of the snapshots it let go.
  void rememberPartKeys();
  const std::vector<quint64>* snapshotPartKeys(const QByteArray& snapshot) const;
  QPointer<QObject> profileListener_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EditorState::Changes)

}  // namespace vantrel
