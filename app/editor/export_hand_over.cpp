#include "app/editor/export_hand_over.h"

#include "app/core/guest_sign_in.h"
#include "app/core/settled.h"
#include "app/editor/editor_state.h"
#include "app/editor/project_moves.h"
#include "app/model/account_workspace.h"
#include "app/model/background_task.h"
#include "app/model/project_store.h"

#include <memory>
#include <utility>

namespace vantrel {

namespace {

constexpr QLatin1String kGuest("guest");

}  // namespace

// What the steps of one move share.
struct ExportHandOver::Flow {
  QString key;
  QString folder;
  QString oldWorkspace;
  std::shared_ptr<ProjectStore> store;
  // Used by the copies on workers, one pass at a time.
  std::shared_ptr<MediaCopies> copies = std::make_shared<MediaCopies>();
};

ExportHandOver::ExportHandOver(EditorState& state, Services services, QObject* parent)
    : QObject(parent), state_(state), services_(std::move(services)) {
  connect(&state_, &EditorState::rebuild, this, [this] { followWhenIdle(); });
}

ExportHandOver::~ExportHandOver() { end(); }

bool ExportHandOver::signedIn() const { return services_.signedIn && services_.signedIn(); }

// Signed in while the editor still holds a guest's project: it is to be moved into the account.
bool ExportHandOver::holdsGuestWhileSignedIn() const { return state_.accountKey() == kGuest && signedIn(); }

void ExportHandOver::begin(bool signingIn) {
  running_ = true;
  signingIn_ = signingIn;
  if (signingIn) guestSignInFromEditor() = true;
}

void ExportHandOver::end() {
  running_ = false;
  if (std::exchange(signingIn_, false)) guestSignInFromEditor() = false;
}

void ExportHandOver::start() {
  if (state_.busy() || !state_.loaded || running_) return;
  if (!projectHasMedia(state_.project())) {
    state_.message(QStringLiteral("Add at least one photo or video before exporting."));
    return;
  }
  whenSettled(state_.persist(false), this, [this](Settled<bool> saved) {
    if (!saved.ok()) return;
    if (!*saved.value) {
      state_.message(QStringLiteral("Please save your project successfully before exporting."));
      return;
    }
    if (running_) return;
    if (holdsGuestWhileSignedIn()) {
      // Signed in, but the move into the account failed earlier: this is its retry.
      begin(false);
      moveIntoAccount();
      return;
    }
    if (signedIn()) {
      // A copy: what the export page changes never reaches the open project.
      if (services_.exportProject) services_.exportProject(Project(state_.project()));
      return;
    }
    signInFirst();
  });
}

bool ExportHandOver::followSignIn() {
  if (state_.loadError) return false;
  if (running_) return true;  // its own sign-in or move takes the project along
  if (!holdsGuestWhileSignedIn()) return false;
  followPending_ = true;
  followWhenIdle();
  return true;
}

void ExportHandOver::followWhenIdle() {
  if (!followPending_ || !state_.loaded || state_.busy() || running_) return;
  followPending_ = false;
  if (!holdsGuestWhileSignedIn()) return;
  begin(false);
  moveIntoAccount();
}

void ExportHandOver::signInFirst() {
  if (!services_.accountPage) return;
  begin(true);
  whenSettled(services_.accountPage(true), this, [this](Settled<void> closed) {
    if (!closed.ok() || !signedIn()) return end();
    moveIntoAccount();
  });
}

void ExportHandOver::moveIntoAccount() {
  auto flow = std::make_shared<Flow>();
  try {
    flow->key = state_.services().accountKey();
  } catch (...) {
    endMove(false);
    return;
  }
  const QString documents = state_.services().documents;
  flow->folder = newDraftFolder(accountWorkspace(documents, flow->key));
  flow->oldWorkspace = accountWorkspace(documents, state_.accountKey());
  flow->store = std::make_shared<ProjectStore>(flow->folder);
  // Nothing else may start meanwhile (an import would bring files the copy has not seen).
  state_.setBusy(this, true);
  movePass(std::move(flow));
}

void ExportHandOver::movePass(std::shared_ptr<Flow> flow) {
  const int revision = state_.revision;
  const auto moving = runInBackground(
      [project = state_.project(), oldWorkspace = flow->oldWorkspace, folder = flow->folder, copies = flow->copies] {
        return vantrel::moveGuestProject(project, oldWorkspace, folder, *copies);
      });
  whenSettled(moving, this, [this, flow, revision](Settled<Project> moved) {
    if (!moved.ok()) return endMove(false);
    const Project project = std::move(*moved.value);
    whenSettled(flow->store->save(project), this, [this, flow, revision, project](Settled<void> saved) {
      if (!saved.ok()) return endMove(false);
      // What was typed while the copy ran goes along.
      if (state_.revision != revision) return movePass(flow);
      state_.moveToAccount(project, flow->folder, flow->key);
      endMove(true);
    });
  });
}

void ExportHandOver::endMove(bool moved) {
  end();
  state_.setBusy(this, false);
  state_.message(moved ? QStringLiteral("Signed in. Your project is ready to continue editing.")
                       : QStringLiteral("Your guest draft is saved. Could not finish saving to your account; please retry."));
}

}  // namespace vantrel
