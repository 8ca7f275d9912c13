/*
 * Runs the save and share actions of the player page for one exported file through the export
 * client, reporting back through changed(), message() and pauseRequested(). Both actions refuse to
 * act once a failure has been set.
 */
#include "app/export/export_playback_state.h"

#include "app/core/settled.h"

namespace vantrel {

ExportPlaybackState::ExportPlaybackState(QString path, ExportClient& client, QObject* parent)
    : QObject(parent), path_(std::move(path)), client_(client) {}

void ExportPlaybackState::setFailure(const QString& text) {
  failure_ = text;
  Q_EMIT changed();
}

void ExportPlaybackState::saveToGallery() {
  if (busy_ || saved_ || failure_) return;
  busy_ = true;
  Q_EMIT pauseRequested();
  Q_EMIT changed();
  whenSettled(client_.saveGallery(path_), this, [this](Settled<std::optional<QString>> done) {
    // An ok answer that carries no path leaves saved_ false and shows no message. busy_ is cleared
    // in every case, so saving can be tried again.
    if (done.ok() && *done.value) {
      saved_ = true;
      Q_EMIT message("Video saved successfully.");
    } else if (!done.ok()) {
      Q_EMIT message(failureSentence(done.failure, "Could not save video. Please try again."));
    }
    busy_ = false;
    Q_EMIT changed();
  });
}

void ExportPlaybackState::share() {
  if (failure_) return;
  Q_EMIT pauseRequested();
  whenSettled(client_.shareVideo(path_), this, [this](Settled<void> done) {
    if (!done.ok()) Q_EMIT message("Could not share this video. Please try again.");
  });
}

}  // namespace vantrel
