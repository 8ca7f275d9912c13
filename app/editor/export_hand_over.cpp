#include "app/editor/export_hand_over.h"

#include "app/core/guest_sign_in.h"
#include "app/core/settled.h"
#include "app/editor/editor_state.h"
#include "app/editor/project_moves.h"
#include "app/model/account_workspace.h"
#include "app/model/background_task.h"
#include "app/model/project_store.h"

#include <memory>

namespace vantrel {

namespace {

// Clears the guest sign-in flag when the last step holding it is gone, whatever way the flow ends.
struct GuestSignIn {
  GuestSignIn() { guestSignInFromEditor() = true; }
  ~GuestSignIn() { guestSignInFromEditor() = false; }
  GuestSignIn(const GuestSignIn&) = delete;
  GuestSignIn& operator=(const GuestSignIn&) = delete;
};

}  // namespace

ExportHandOver::ExportHandOver(EditorState& state, Services services, QObject* parent)
    : QObject(parent), state_(state), services_(std::move(services)) {}

void ExportHandOver::start() {
  if (state_.busy() || !state_.loaded) return;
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
    if (services_.signedIn && services_.signedIn()) {
      // A copy: what the export page changes never reaches the open project.
      if (services_.exportProject) services_.exportProject(Project(state_.project()));
      return;
    }
    moveGuestProject();
  });
}

void ExportHandOver::moveGuestProject() {
  if (!services_.accountPage) return;
  auto flag = std::make_shared<GuestSignIn>();
  const QString failure = QStringLiteral("Your guest draft is saved. Could not finish saving to your account; please retry.");
  whenSettled(services_.accountPage(true), this, [this, flag, failure](Settled<void> closed) {
    if (!closed.ok() || !services_.signedIn || !services_.signedIn()) return;
    QString key;
    try {
      key = state_.services().accountKey();
    } catch (...) {
      state_.message(failure);
      return;
    }
    const QString documents = state_.services().documents;
    const QString folder = newDraftFolder(accountWorkspace(documents, key));
    const QString oldWorkspace = accountWorkspace(documents, state_.accountKey());
    const Project project = state_.project();
    const auto moving = runInBackground([project, oldWorkspace, folder] {
      return vantrel::moveGuestProject(project, oldWorkspace, folder);
    });
    whenSettled(moving, this, [this, flag, failure, folder, key](Settled<Project> moved) {
      if (!moved.ok()) return state_.message(failure);
      auto store = std::make_shared<ProjectStore>(folder);
      const Project project = *moved.value;
      whenSettled(store->save(project), this, [this, flag, failure, folder, key, project, store](Settled<void> saved) {
        if (!saved.ok()) return state_.message(failure);
        state_.moveToAccount(project, folder, key);
        state_.message(QStringLiteral("Signed in. Your project is ready to continue editing."));
      });
    });
  });
}

}  // namespace vantrel
