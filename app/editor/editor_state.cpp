/*
 * Holds one open video project and carries it through opening, edits, undo and redo, saving and
 * the full preview. Opening is a chain of futures: an account check, an optional profile load, the
 * store's open, a preference load and then finishOpening, with every answer routed through
 * whenSettled on this object. Each edit ends in changed(), which records a snapshot unless a
 * gesture paused history, bumps revision, restarts the autosave timer and emits rebuild; persist()
 * then writes the project and the placement preferences. Part keys give each part an identity that
 * survives moves and is remembered per snapshot, so undo and redo bring back the same keys. A
 * process-wide drop channel hands desktop files to the newest live editor.
 */
#include "app/editor/editor_state.h"

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/core/host_channel.h"
#include "app/core/settled.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/layout_handles.h"
#include "app/editor/project_moves.h"
#include "app/model/account_workspace.h"
#include "app/model/background_task.h"
#include "app/model/change_counter.h"
#include "app/model/placement_preferences.h"
#include "app/model/project_store.h"
#include "engine/method_channel.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace vantrel {

namespace {

// Channel name the host side sends "filesDropped" calls on; both sides must spell it the same.
constexpr char kDropChannel[] = "vantrel/desktop_drop";

// Every editor alive, oldest first; the drop channel hands files to the newest one, which lies on top.
struct DropReceivers {
  std::vector<QPointer<EditorState>> editors;
  std::unique_ptr<engine::MethodChannel> channel;

  // One instance for the whole process, shared by every EditorState, so only one handler is ever
  // set on the channel.
  static DropReceivers& get() {
    static DropReceivers receivers;
    return receivers;
  }

  // The channel is made on the first add that finds a messenger; if none exists yet, a later add
  // tries again.
  void add(EditorState* editor) {
    editors.emplace_back(editor);
    if (channel || !hostchannel::messenger()) return;
    channel = std::make_unique<engine::MethodChannel>(*hostchannel::messenger(), kDropChannel);
    channel->setMethodCallHandler([](const engine::MethodCall& call, const engine::MethodResult& result) {
      // Every call is answered with success at once, even one that is then ignored for a wrong
      // method or arguments.
      result.success();
      if (call.method != "filesDropped") return;
      const auto* list = call.arguments.as<engine::EncodableList>();
      if (!list) return;
      QStringList paths;
      for (const auto& item : *list) {
        const auto* text = item.as<std::string>();
        // A single non-string item drops the whole call; no partial list of paths reaches an
        // editor.
        if (!text) return;
        paths << QString::fromStdString(*text);
      }
      auto& self = get();
      // Entries whose editor was destroyed without remove() are pruned before the newest one is
      // picked.
      std::erase_if(self.editors, [](const auto& e) { return e.isNull(); });
      if (!self.editors.empty()) self.editors.back()->filesDropped(paths);
    });
  }

  // Removing also prunes dead entries; once none are left the channel is released, and the next
  // add creates it again.
  void remove(EditorState* editor) {
    std::erase_if(editors, [editor](const auto& e) { return e.isNull() || e.data() == editor; });
    if (editors.empty()) channel.reset();
  }
};

// What the step panels list of a part: a change to any of it makes them again.
struct PartShape {
  int theme = 0;
  std::vector<Clip> clips;
  std::optional<std::pair<QString, bool>> leftFrame, rightFrame;  // a frame's trim changes no list
  std::optional<QString> advertisementPath, logoPath, reporterPath;
  QStringList content;
  bool showLogo = false, showReporterPhoto = false, fillMedia = false;
  int background = 0;

  // Copies out only the fields a step panel lists, so two shapes compare equal exactly when no
  // panel needs rebuilding.
  static PartShape of(const Scene& s) {
    QStringList content;
    // A key missing from the part's content reads as an empty string, so "missing" and "empty"
    // count as the same shape.
    for (const QString& key : {content_keys::sponsorRightPath(), content_keys::watermarkEnabled(),
                               content_keys::watermarkType(), content_keys::watermarkImage()})
      content << s.content.value(key);
    // A frame is reduced to its path and video flag, which is why a trim alone leaves the shape
    // unchanged.
    auto frame = [](const std::optional<Clip>& c) {
      return c ? std::optional(std::pair(c->path, c->video)) : std::nullopt;
    };
    return {s.theme, s.clips, frame(s.leftFrame), frame(s.rightFrame), s.advertisementPath, s.logoPath, s.reporterPath,
            content, s.showLogo, s.showReporterPhoto, s.fillMedia, s.effectiveBackgroundIndex()};
  }
  // One shape per part, in part order; comparing two such lists also catches a part added, removed
  // or reordered.
  static std::vector<PartShape> all(const Project& project) {
    std::vector<PartShape> shapes;
    for (const Scene& s : project.scenes) shapes.push_back(of(s));
    return shapes;
  }
  // Memberwise equality over every field above, in declaration order.
  bool operator==(const PartShape&) const = default;
};

// Turns any caught exception into the sentence shown to the user; the first matching catch wins,
// so the prefixed project error kinds come before Failure and std::exception.
QString formatFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ProjectFormatError& e) {
    return QStringLiteral("Project format error: ") + e.sentence();
  } catch (const ProjectTypeError& e) {
    return QStringLiteral("Project type error: ") + e.sentence();
  } catch (const Failure& e) {
    return e.sentence();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

// Renames the files of a draft nobody can read so that a new draft can start; nothing is deleted.
QStringList setAsideUnreadableDraft(const QString& folder) {
  // One stamp for all three files, so the renamed set of one draft shares the same suffix.
  const QString stamp = Clock::timestamp();
  QStringList moved;
  // Files that do not exist are skipped; a draft may have only some of them.
  for (const char* name : {"project.json", "project.backup.json", "project.pending.json"}) {
    const QString from = folder + "/" + name;
    if (!QFile::exists(from)) continue;
    QString to = from;
    // For example "project.backup.json" becomes "project.backup.unreadable-<stamp>.json".
    to.replace(QStringLiteral(".json"), QStringLiteral(".unreadable-") + stamp + QStringLiteral(".json"));
    // A failed rename throws; the files renamed before it stay under their new names.
    if (!QFile::rename(from, to)) throw Failure(QStringLiteral("Could not set the unreadable draft aside."));
    moved << to;
  }
  return moved;
}

// Wraps a plain value in an already finished future, for callers such as persist() that must
// return a future on an early exit.
template <class T>
QFuture<T> readyFuture(T value) {
  QPromise<T> promise;
  promise.start();
  promise.addResult(std::move(value));
  promise.finish();
  return promise.future();
}

}  // namespace

EditorShortcut editorShortcut(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool inTextInput) {
  // Held keys that repeat produce nothing, so holding Control+Z undoes only one step.
  if (autoRepeat) return EditorShortcut::None;
  const bool control = modifiers.testFlag(Qt::ControlModifier);
  // Save is checked before the text-input test, so Control+S saves even while typing.
  if (control && key == Qt::Key_S) return EditorShortcut::Save;
  if (inTextInput) return EditorShortcut::None;
  // With Shift, Control+Z is Redo; without it, Undo.
  if (control && key == Qt::Key_Z) return modifiers.testFlag(Qt::ShiftModifier) ? EditorShortcut::Redo : EditorShortcut::Undo;
  if (control && key == Qt::Key_Y) return EditorShortcut::Redo;  // the other desktop habit
  // Space plays the preview only outside text inputs, since the text-input case returned None
  // above.
  if (key == Qt::Key_Space) return EditorShortcut::Preview;
  return EditorShortcut::None;
}

EditorState::EditorState(EditorServices services, std::optional<QString> path, std::optional<int> theme,
                         QObject* parent)
    : QObject(parent), services_(std::move(services)), path_(std::move(path)), theme_(theme) {
  try {
    // The account key is read once here and later compared by accountUnchanged(); a throw leaves
    // loadError set, which start() shows instead of opening.
    accountKey_ = services_.accountKey ? services_.accountKey() : QStringLiteral("guest");
  } catch (const Failure& e) {
    loadError = e.sentence();
  } catch (const std::exception& e) {
    loadError = QString::fromUtf8(e.what());
  }
  // Single-shot and restarted by every changed(), so autosave runs kAutosaveMs after the last edit
  // in a burst, not once per edit.
  saveTimer_.setSingleShot(true);
  saveTimer_.setInterval(kAutosaveMs);
  connect(&saveTimer_, &QTimer::timeout, this, [this] { persist(); });
  tickTimer_.setInterval(1000);
  // Counts once a second, but only while the project is loaded and the active part rotates its
  // headlines.
  connect(&tickTimer_, &QTimer::timeout, this, [this] {
    if (!loaded || !scene().rotatingHeadlines()) return;
    headlineTick += 1;
    Q_EMIT headlineTicked();
  });
}

EditorState::~EditorState() {
  // Unregisters first so no drop can reach an editor that is being torn down.
  DropReceivers::get().remove(this);
  // Stops a pending autosave; the write below replaces it.
  saveTimer_.stop();
  // Not through persist: nothing may touch this object once the write is queued.
  if (loaded && store_) {
    // The active part is written into the project here because changed() is the only other place
    // that does it.
    project_.activeScene = activeScene_;
    store_->save(project_);
    if (placementPrefs_) placementPrefs_->save();
  }
}

void EditorState::start() {
  // Registration, the profile listener and the tick timer come first, so they exist even when
  // opening fails below.
  DropReceivers::get().add(this);
  if (services_.profileChanges)
    connect(services_.profileChanges, &ChangeCounter::changed, this, [this] { refreshBranding(); });
  tickTimer_.start();
  // A failure from the constructor's account lookup is shown without trying to open.
  if (loadError) {
    shown({});
    return;
  }
  openProject();
}

// Reads the account key again and compares it with the one taken at construction; a lookup that
// throws counts as a change.
bool EditorState::accountUnchanged() const {
  try {
    return (services_.accountKey ? services_.accountKey() : QStringLiteral("guest")) == accountKey_;
  } catch (...) {
    return false;
  }
}

void EditorState::fail(const QString& description) {
  loadError = description;
  shown({});
}

// Each await can outlast an account switch, so the account is checked here and again before later
// project work.
void EditorState::openProject() {
  if (!accountUnchanged()) {
    fail(QStringLiteral("The signed-in account changed while your project was opening. Go back and open it again."));
    return;
  }
  // profileLoaded tells finishOpening whether to apply the profile's branding to the parts.
  auto afterProfile = [this](bool profileLoaded) {
    const QString workspace = accountWorkspace(services_.documents, accountKey_);
    // A path given from outside this account's workspace is refused rather than opened.
    if (path_ && !belongsToWorkspace(*path_, workspace)) {
      fail(QStringLiteral("Project format error: Import this older project from Saved projects first."));
      return;
    }
    // The store works on the given path, or on the workspace itself for a new or resumed draft.
    store_ = std::make_unique<ProjectStore>(path_ ? *path_ : workspace);
    auto withLoaded = [this, workspace, profileLoaded](std::optional<Project> loadedProject) {
      placementPrefs_ = std::make_unique<PlacementPreferences>(workspace + QStringLiteral("/preferences"));
      // The preferences read the part while they load; the project stays alive until then.
      auto held = std::make_shared<std::optional<Project>>(std::move(loadedProject));
      const Scene* current = nullptr;
      // The loaded activeScene is clamped into range; for example 5 with three parts loads the
      // preferences for part 2.
      if (*held && !(*held)->scenes.empty())
        current = &(*held)->scenes[static_cast<size_t>(
            std::clamp((*held)->activeScene, 0, int((*held)->scenes.size()) - 1))];
      // Read on workers: the editor may be closed before each answer arrives, so answers go through the guard.
      whenSettled(placementPrefs_->load(current), this, [this, held, profileLoaded](Settled<void> f) {
        try {
          f.get();
        } catch (...) {
          // Preferences never fail to load; unreadable files leave the defaults.
        }
        // With a theme requested, a new project is started and any draft just read is not used.
        if (theme_) {
          whenSettled(store_->startNew(*theme_), this, [this, profileLoaded](Settled<Project> started) {
            try {
              finishOpening(std::move(started.get()), true, profileLoaded);
            } catch (...) {
              fail(formatFailure(std::current_exception()));
            }
          });
          return;
        }
        // fresh is true when the store found no project, so an empty workspace opens as a new
        // video.
        finishOpening(std::move(*held), !held->has_value(), profileLoaded);
      });
    };
    // The open result also says whether the main file was damaged, which picks the status
    // finishOpening shows.
    whenSettled(store_->open(), this, [this, withLoaded, workspace](Settled<ProjectStore::Opened> f) {
      try {
        ProjectStore::Opened opened = std::move(f.get());
        primaryDamaged_ = opened.primaryDamaged;
        withLoaded(std::move(opened.project));
      } catch (...) {
        const auto error = std::current_exception();
        // Opening a given path, or resuming without a theme, cannot fall back to a new draft, so
        // the error is shown.
        if (!theme_ || path_) {
          fail(formatFailure(error));
          return;
        }
        // A new project must not be blocked by a draft nobody can read: keep its files under new names.
        const auto settingAside = runInBackground([workspace] { return setAsideUnreadableDraft(workspace); });
        whenSettled(settingAside, this, [this, withLoaded, error](Settled<QStringList> moved) {
          try {
            moved.get();
            message(QStringLiteral("Your previous draft could not be read. Its files were kept under new names "
                                   "and a new draft was started."));
            withLoaded(std::nullopt);
          } catch (...) {
            // If the files cannot be set aside, the error shown is the original open error, not
            // the rename's.
            fail(formatFailure(error));
          }
        });
      }
    });
  };
  if (!services_.loadProfile) {
    afterProfile(false);
    return;
  }
  QFuture<StringMap> profileFuture;
  try {
    profileFuture = services_.loadProfile();
  } catch (...) {
    message(QString(editor_sentences::kProfileNotLoaded));
    afterProfile(false);
    return;
  }
  whenSettled(profileFuture, this, [this, afterProfile](Settled<StringMap> f) {
    bool ok = false;
    try {
      profile = f.get();
      ok = true;
    } catch (...) {
      message(QString(editor_sentences::kProfileNotLoaded));
    }
    afterProfile(ok);
  });
}

void EditorState::finishOpening(std::optional<Project> loadedProject, bool fresh, bool profileLoaded) {
  // With no project, an empty Project() is used.
  project_ = loadedProject ? std::move(*loadedProject) : Project();
  // Keys are made fresh; no earlier keys exist for a project just opened.
  freshPartKeys();
  activeScene_ = std::clamp(project_.activeScene, 0, int(project_.scenes.size()) - 1);
  // Only a new project takes the remembered placement defaults; a restored draft keeps its own.
  if (fresh && placementPrefs_) placementPrefs_->apply(project_.scenes[size_t(activeScene_)]);
  loaded = true;
  if (profileLoaded)
    for (Scene& s : project_.scenes) s.applyProfile(profile);
  // The status depends on fresh, then on whether the main file was damaged.
  status = fresh            ? QStringLiteral("New video · Scene 1")
           : primaryDamaged_ ? QString::fromUtf8(kRestoredFromBackup)
                             : QStringLiteral("Draft restored");
  // Marks this status so that the changed() below, the first cycle after opening, does not replace
  // it with "Saving…".
  openingStatus_ = true;
  syncText();
  changed(Change::PartList | Change::ActivePart);
}

// An out-of-range index gives 0, which no lookup in partIndex accepts.
quint64 EditorState::partKey(int index) const {
  return index >= 0 && index < int(partKeys_.size()) ? partKeys_[size_t(index)] : 0;
}

int EditorState::partIndex(quint64 key) const {
  const auto it = std::find(partKeys_.begin(), partKeys_.end(), key);
  // Key 0 is never found, even if present, so it can serve as "no part"; an unknown key also gives
  // -1.
  return key != 0 && it != partKeys_.end() ? int(it - partKeys_.begin()) : -1;
}

// One new key per part; used wherever the previous keys cannot be matched to the parts.
void EditorState::freshPartKeys() {
  partKeys_.clear();
  for (size_t i = 0; i < project_.scenes.size(); ++i) partKeys_.push_back(newPartKey());
}

namespace {

// Snapshots are told apart by their bytes, which the history shares: comparing texts would cost a read
// of each on every edit, and two steps with the same text may have had other parts.
bool sameBytes(const QByteArray& a, const QByteArray& b) { return a.constData() == b.constData(); }

}  // namespace

// Linear search by shared byte identity, not by content.
const std::vector<quint64>* EditorState::snapshotPartKeys(const QByteArray& snapshot) const {
  for (const auto& [bytes, keys] : snapshotKeys_)
    if (sameBytes(bytes, snapshot)) return &keys;
  return nullptr;
}

// Keeps part keys only for snapshots still reachable from the history, then records the current
// snapshot's keys once.
void EditorState::rememberPartKeys() {
  const auto held = [this](const QByteArray& snapshot) {
    const auto same = [&](const QByteArray& other) { return sameBytes(other, snapshot); };
    return (history_.current && same(*history_.current)) ||
           std::any_of(history_.undoStack.begin(), history_.undoStack.end(), same) ||
           std::any_of(history_.redoStack.begin(), history_.redoStack.end(), same);
  };
  // Entries whose snapshot left the current, undo and redo lists are dropped, so the list does not
  // grow past what history holds.
  std::erase_if(snapshotKeys_, [&](const auto& entry) { return !held(entry.first); });
  if (history_.current && !snapshotPartKeys(*history_.current)) snapshotKeys_.emplace_back(*history_.current, partKeys_);
}

void EditorState::changed() { changed(Change::Parts); }

void EditorState::changed(Changes what) {
  // Copied in before writing the snapshot, so undo returns to the part that was active.
  project_.activeScene = activeScene_;
  // The snapshots of a drag are not recorded; skip writing them out.
  if (!history_.paused) {
    history_.record(snapshots_.write(project_));
    rememberPartKeys();
  }
  // persist() compares against revision to learn whether an edit arrived while it was saving.
  ++revision;
  // The first cycle after opening records the opened state; the opening status stays until an edit.
  if (openingStatus_ && revision > 1) openingStatus_ = false;
  // Every edit after the opening cycle shows "Saving…" until persist() reports.
  if (!openingStatus_) status = QStringLiteral("Saving…");
  saveTimer_.start();
  Q_EMIT rebuild(what);
}

// Applies change to one part and reports whether the index was valid; PartShape is added to the
// change flags only when the listed fields moved.
bool EditorState::edit(int part, const std::function<void(Scene&)>& change) {
  if (part < 0 || part >= int(project_.scenes.size())) return false;
  Scene& target = project_.scenes[size_t(part)];
  const PartShape before = PartShape::of(target);
  change(target);
  changed(PartShape::of(target) == before ? Changes(Change::Parts) : Change::Parts | Change::PartShape);
  return true;
}

// Unlike edit(), records nothing and emits nothing; the change reaches history, autosave and the
// views only at the next changed().
void EditorState::write(int part, const std::function<void(Scene&)>& change) {
  if (part >= 0 && part < int(project_.scenes.size())) change(project_.scenes[size_t(part)]);
}

// Silent like write(): no history step and no rebuild from this call.
void EditorState::storeTextStyle(int part, const QString& key) {
  if (part >= 0 && part < int(project_.scenes.size())) project_.scenes[size_t(part)].textStyle(key);
}

void EditorState::toggleFavourite(int theme) {
  QList<int>& favourites = project_.favorites;
  // removeAll drops every copy of the theme, so a duplicated entry is cleared in one toggle.
  if (favourites.contains(theme))
    favourites.removeAll(theme);
  else
    favourites.append(theme);
  changed(Change::Parts);
}

// The new part becomes active, with its own key, its headline rotation restarted and no element
// selected.
void EditorState::addPart(Scene part) {
  project_.scenes.push_back(std::move(part));
  partKeys_.push_back(newPartKey());
  activeScene_ = int(project_.scenes.size()) - 1;
  headlineTick = 0;
  selectedElement_.reset();
  syncText();
  changed(Change::PartList | Change::ActivePart);
}

bool EditorState::copyActivePart() {
  if (!parts::copyActive(project_, activeScene_)) return false;
  // The key list gains one new key at activeScene_ as it stands after the copy, keeping it as long
  // as the scene list.
  partKeys_.insert(partKeys_.begin() + activeScene_, newPartKey());
  syncText();
  changed(Change::PartList | Change::ActivePart);
  return true;
}

void EditorState::movePart(int from, int to) {
  // Keys move only when the parts did; for example keys [a,b,c] moved from 0 to 2 become [b,c]
  // then [b,c,a].
  if (parts::movePart(project_, activeScene_, from, to)) {
    const quint64 moved = partKeys_[size_t(from)];
    partKeys_.erase(partKeys_.begin() + from);
    partKeys_.insert(partKeys_.begin() + to, moved);
  }
  // Runs whether or not anything moved.
  syncText();
  changed(Change::PartList | Change::ActivePart);
}

bool EditorState::removePart(int index) {
  // The key is erased only when the part was, keeping the two lists the same length.
  if (!parts::removePart(project_, activeScene_, index)) return false;
  partKeys_.erase(partKeys_.begin() + index);
  syncText();
  changed(Change::PartList | Change::ActivePart);
  return true;
}

// Out-of-range indexes are ignored; a valid one resets the headline rotation and goes through
// changed(), so the active part is also written into history.
void EditorState::selectPart(int index) {
  if (index < 0 || index >= int(project_.scenes.size())) return;
  activeScene_ = index;
  headlineTick = 0;
  syncText();
  changed(Change::ActivePart);
}

void EditorState::setStep(int step) {
  // Setting the same step again shows nothing.
  if (step_ == step) return;
  step_ = step;
  shown(Change::Step);
}

// None of the mode setters from here down calls changed(); they touch neither revision nor the
// autosave timer.
void EditorState::setArrangeMode(bool on) {
  arrangeMode_ = on;
  shown(Change::Mode);
}

void EditorState::setPlacementMode(bool on) {
  placementMode_ = on;
  shown(Change::Mode);
}

void EditorState::setPreviewPinned(bool pinned) {
  previewPinned_ = pinned;
  // The workspace picks its layout from it on every rebuild; the panel stays.
  shown({});
}

void EditorState::setPlacementTarget(bool logo) {
  placementTargetIsLogo_ = logo;
  shown({});
}

void EditorState::setDropTarget(const QString& target) {
  dropTarget_ = target;
  shown({});
}

void EditorState::setSelectedElement(const QString& key) {
  selectedElement_ = key;
  shown({});
}

// Keeps the part's index and a copy of it, and pauses history so the gesture's intermediate edits
// write no snapshots.
void EditorState::beginGesture() {
  gestureStart_.emplace(activeScene_, scene());
  history_.paused = true;
}

// Ends the gesture with a single changed(), so a whole drag becomes one history step; without a
// gesture this does nothing.
void EditorState::endGesture(bool cancelled) {
  if (!gestureStart_) return;
  auto [part, before] = std::move(*std::exchange(gestureStart_, std::nullopt));
  // A cancel restores the saved copy only if that index still exists.
  if (cancelled && part < int(project_.scenes.size())) project_.scenes[size_t(part)] = std::move(before);
  history_.paused = false;
  changed(Change::Parts);
}

// Saves the project, then the placement preferences; the future gives true once the project is
// written, false on a project write failure or when nothing is loaded.
QFuture<bool> EditorState::persist(bool notify) {
  if (!loaded || !store_) return readyFuture(false);
  auto promise = promises::make<bool>();
  // Used below to tell whether an edit came in while this save ran.
  const int remembered = revision;
  project_.activeScene = activeScene_;
  auto finish = [promise](bool ok) {
    promise->addResult(ok);
    promise->finish();
  };
  whenSettled(store_->save(project_), this, [this, notify, remembered, finish](Settled<void> saved) {
    try {
      saved.get();
    } catch (...) {
      if (notify) message(QStringLiteral("Could not save. Please try again."));
      // The failure status is kept whatever notify says; openingStatus_ is cleared so the next
      // cycle does not hide it.
      status = QStringLiteral("Save failed · tap Save to retry");
      openingStatus_ = false;
      shown({});
      finish(false);
      return;
    }
    auto done = [this, notify, remembered, finish] {
      if (notify) message(QStringLiteral("Saved successfully"));
      // "Saved on device" shows only if no edit arrived meanwhile and the opening status is not
      // showing; otherwise "Saving…" stays for the next save.
      if (revision == remembered && !openingStatus_) {
        status = QStringLiteral("Saved on device");
        shown({});
      }
      finish(true);
    };
    if (!placementPrefs_) {
      done();
      return;
    }
    // The project file is written; a failed preferences write is told on its own.
    whenSettled(placementPrefs_->save(), this, [this, done](Settled<void> prefs) {
      try {
        prefs.get();
      } catch (...) {
        message(QStringLiteral("Could not save your default placements. Your project is saved."));
      }
      done();
    });
  });
  // The newest save's future is kept in lastSave_ as well as returned.
  lastSave_ = promise->future();
  return lastSave_;
}

void EditorState::message(const QString& text) { Q_EMIT messageShown(text); }

void EditorState::syncText() { Q_EMIT textsSynced(); }

// Ignored while busy; returns quietly when there is no step in that direction.
void EditorState::restoreHistory(bool redo) {
  if (busy()) return;
  const auto snapshot = history_.restore(redo);
  if (!snapshot) return;
  try {
    project_ = Project::fromJsonText(*snapshot);
  } catch (...) {
    return;  // our own snapshots always read back
  }
  const std::vector<quint64>* keys = snapshotPartKeys(*snapshot);
  // Keys come back from the snapshot when their count still matches its parts, so cards keep their
  // identity across undo; otherwise fresh keys.
  if (keys && keys->size() == project_.scenes.size()) partKeys_ = *keys;
  else freshPartKeys();
  activeScene_ = std::clamp(project_.activeScene, 0, int(project_.scenes.size()) - 1);
  headlineTick = 0;
  // rebuildToken tells views that the whole project was replaced, not edited in place.
  ++rebuildToken;
  syncText();
  changed(Change::PartList | Change::ActivePart);
}

// Tracks busy holders as a set of addresses; adding one twice or removing an absent one changes
// nothing.
void EditorState::setBusy(const void* holder, bool value) {
  const bool before = busy();
  const auto at = std::find(busyHolders_.begin(), busyHolders_.end(), holder);
  if (value && at == busyHolders_.end()) busyHolders_.push_back(holder);
  if (!value && at != busyHolders_.end()) busyHolders_.erase(at);
  // Views are told only when busy() differs from before this call.
  if (busy() != before) shown(Change::Mode);
}

// Returns a switch for one holder; calling it with true or false marks or clears that holder, and
// does nothing once the editor is gone.
std::function<void(bool)> EditorState::busyHold() {
  // The key lives as long as the hold can be told anything, so no other holder gets its address.
  auto key = std::make_shared<char>();
  return [self = QPointer<EditorState>(this), key](bool busy) {
    if (self) self->setBusy(key.get(), busy);
  };
}

bool EditorState::handleShortcut(EditorShortcut shortcut) {
  // While busy, every shortcut is refused and returns false.
  if (busy() || shortcut == EditorShortcut::None) return false;
  switch (shortcut) {
    case EditorShortcut::Save:
      persist();
      return true;
    case EditorShortcut::Undo:
    case EditorShortcut::Redo:
      restoreHistory(shortcut == EditorShortcut::Redo);
      return true;
    case EditorShortcut::Preview:
      // Preview is refused until loaded, for a video of no length, or while a preview is already
      // playing.
      if (!loaded || project_.seconds() <= 0 || playingFullVideo) return false;
      playFullVideo();
      return true;
    case EditorShortcut::None:
      break;
  }
  return false;
}

// Saves first, then stops audio, then opens a live preview of the project; the returned future
// finishes on every path, including failures.
QFuture<void> EditorState::playFullVideo() {
  auto promise = promises::make<void>();
  auto done = [promise] { promise->finish(); };
  whenSettled(persist(), this, [this, done](Settled<bool> persisted) {
    // No preview unless the save succeeded and reported true.
    if (!persisted.ok() || !*persisted.value) return done();
    auto open = [this, done] {
      playingFullVideo = true;
      shown({});
      QFuture<void> closed;
      try {
        // The preview gets a separate project built through a JSON round trip, so edits here
        // cannot reach it.
        Project copy = Project::fromJson(project_.toJson());
        closed = services_.openLivePreview ? services_.openLivePreview(copy) : QFuture<void>();
      } catch (...) {
        playingFullVideo = false;
        shown({});
        message(QStringLiteral("Could not open the preview."));
        return done();
      }
      // Without a preview service the flag set above is cleared at once and nothing opens.
      if (!services_.openLivePreview) {
        playingFullVideo = false;
        shown({});
        return done();
      }
      // However the preview ended, the editor is back.
      whenSettled(closed, this, [this, done](Settled<void>) {
        playingFullVideo = false;
        shown({});
        done();
      });
    };
    // Without an audio service, or when stopping throws, the preview opens straight away.
    if (!services_.stopAudio) return open();
    QFuture<void> stopped;
    try {
      stopped = services_.stopAudio();
    } catch (...) {
      return open();
    }
    // A failed stop does not keep the preview shut.
    whenSettled(stopped, this, [open](Settled<void>) { open(); });
  });
  return promise->future();
}

void EditorState::positionElement(const QString& key) {
  arrangeMode_ = true;
  selectedElement_ = key;
  shown(Change::Mode);
  // The arrange layer exists once the preview has been laid out again.
  QTimer::singleShot(0, this, [this, key] {
    if (auto layer = handles.lock()) layer->selectElement(key);
  });
}

void EditorState::lifecycleChanged(Lifecycle state) {
  // Any lifecycle change other than leaving the foreground is ignored.
  if (!leftForeground(state)) return;
  // The pending autosave is dropped and the project saved now instead.
  saveTimer_.stop();
  persist();
}

bool EditorState::acceptsDrop() const {
  // Drops are taken only when loaded, not busy, on the current page (or with no page check set)
  // and under the same account.
  return loaded && !busy() && (!isCurrentPage || isCurrentPage()) && accountUnchanged();
}

void EditorState::filesDropped(const QStringList& paths) {
  // Without a receiver set, accepted drops are still discarded.
  if (!acceptsDrop() || !receiveDesktopFiles) return;
  receiveDesktopFiles(paths);
}

void EditorState::refreshBranding() {
  // Reloads the profile and applies it to every part; skipped before loading, without a loader, or
  // after an account change.
  if (!loaded || !services_.loadProfile || !accountUnchanged()) return;
  QFuture<StringMap> f;
  try {
    f = services_.loadProfile();
  } catch (...) {
    return;
  }
  whenSettled(f, this, [this](Settled<StringMap> loadedProfile) {
    try {
      StringMap next = loadedProfile.get();
      // Checked again after the wait, since the editor or account may have changed while the
      // profile loaded.
      if (!loaded || !accountUnchanged()) return;
      profile = next;
      const std::vector<PartShape> before = PartShape::all(project_);
      for (Scene& s : project_.scenes) s.applyProfile(profile);
      // PartShape is flagged only when applying the profile changed a listed field of some part.
      changed(PartShape::all(project_) == before ? Changes(Change::Parts) : Change::Parts | Change::PartShape);
    } catch (...) {
    }
  });
}

// Swaps in the moved project and points the store and the preferences at the new account's folder,
// without adding a history step.
void EditorState::moveToAccount(Project moved, const QString& folder, const QString& accountKey) {
  project_ = std::move(moved);
  // The same parts, moved with their files.
  if (partKeys_.size() != project_.scenes.size()) freshPartKeys();
  activeScene_ = std::clamp(activeScene_, 0, int(project_.scenes.size()) - 1);
  path_ = folder;
  accountKey_ = accountKey;
  store_ = std::make_unique<ProjectStore>(folder);
  placementPrefs_ = std::make_unique<PlacementPreferences>(accountWorkspace(services_.documents, accountKey) +
                                                           QStringLiteral("/preferences"));
  // Preferences for the new account are read for the active part; the returned future is not
  // waited for.
  placementPrefs_->load(&scene());
  // No step of its own: the steps before stay, and a redo comes back to the moved project.
  project_.activeScene = activeScene_;
  // Overwrites the current snapshot in place rather than recording one, then remembers its keys.
  history_.current = snapshots_.write(project_);
  rememberPartKeys();
  ++rebuildToken;
  syncText();
  shown(Change::PartList | Change::ActivePart);
}

}  // namespace vantrel
