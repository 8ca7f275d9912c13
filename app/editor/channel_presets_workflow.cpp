/*
 * Drives one save or apply of channel presets on the active part. begin marks the editor busy,
 * with this object as the holder. save ends the work itself; list hands the presets to the page,
 * which then calls apply or cancel. The part index and folder are fixed at begin, and save and
 * apply end quietly if the project has fewer scenes by then. File work runs on a worker, and its
 * results return through whenSettled with this object as the context.
 */
#include "app/editor/channel_presets_workflow.h"

#include "app/core/settled.h"
#include "app/editor/editor_state.h"
#include "app/model/background_task.h"

#include <QDir>

namespace vantrel {

namespace cp = channel_presets;

ChannelPresetsWorkflow::ChannelPresetsWorkflow(EditorState& state, QObject* parent) : QObject(parent), state_(state) {}

bool ChannelPresetsWorkflow::begin() {
  // The call is refused while the editor is busy or before the project is loaded; busy is not set
  // in that case.
  if (state_.busy() || !state_.loaded) return false;
  folder_ = cp::folder(state_.services().documents, state_.accountKey());
  part_ = state_.activeScene();
  // The folder is made here, so list never meets a missing folder.
  if (!QDir().mkpath(folder_)) {
    state_.message(cp::accessFailure);
    return false;
  }
  state_.setBusy(this, true);
  return true;
}

// Only the remembered index is compared with the current scene count.
bool ChannelPresetsWorkflow::partGone() const { return part_ >= int(state_.project().scenes.size()); }

void ChannelPresetsWorkflow::fail() {
  state_.message(cp::accessFailure);
  state_.setBusy(this, false);
}

void ChannelPresetsWorkflow::cancel() { state_.setBusy(this, false); }

QFuture<void> ChannelPresetsWorkflow::save(const QString& name) {
  if (partGone()) {
    cancel();
    return QtFuture::makeReadyFuture();
  }
  // The scene is copied by value, so the worker reads its own copy while the editor goes on.
  const Scene scene = state_.project().scenes[size_t(part_)];
  const auto saving = runInBackground([scene, folder = folder_, name] { return cp::save(scene, folder, name); });
  return whenSettled(saving, this, [this](Settled<QString> saved) {
    // fail() both shows the message and ends the busy state.
    if (!saved.ok()) return fail();
    state_.message(QStringLiteral("Channel preset saved"));
    state_.setBusy(this, false);
  });
}

QFuture<void> ChannelPresetsWorkflow::list(std::function<void(std::vector<cp::Listed>)> choose) {
  // Read on a worker, which may finish after the editor has closed.
  const auto listing = runInBackground([folder = folder_] { return cp::list(folder); });
  return whenSettled(listing, this, [this, choose](Settled<std::vector<cp::Listed>> listed) {
    if (!listed.ok()) return fail();
    // An empty list ends the work here. Otherwise the work stays busy until the page calls apply
    // or cancel.
    if (listed.value->empty()) {
      state_.message(QStringLiteral("Save your first channel preset from this scene."));
      state_.setBusy(this, false);
      return;
    }
    choose(std::move(*listed.value));
  });
}

QFuture<void> ChannelPresetsWorkflow::apply(const Json& preset) {
  if (partGone()) {
    cancel();
    return QtFuture::makeReadyFuture();
  }
  try {
    // The texts the inputs show follow before the change cycle tells the screens.
    state_.edit(part_, [&](Scene& part) {
      // If cp::apply throws, the part stays unchanged, because apply checks the whole preset
      // before assigning anything.
      cp::apply(part, preset, folder_);
      state_.syncText();
    });
  } catch (...) {
    fail();
    return QtFuture::makeReadyFuture();
  }
  // The message and the end of busy follow whatever persist settles with; its value is not read.
  return whenSettled(state_.persist(), this, [this](Settled<bool>) {
    state_.message(QStringLiteral("Channel preset applied to this scene"));
    state_.setBusy(this, false);
  });
}

}  // namespace vantrel
