#pragma once

#include "app/editor/channel_presets.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace vantrel {

class EditorState;

// "Save current branding" and "Apply saved preset" of the active part: the files are read and
// written on a worker while the editor is busy; the user's choices come from the page.
class ChannelPresetsWorkflow : public QObject {
  Q_OBJECT
 public:
  explicit ChannelPresetsWorkflow(EditorState& state, QObject* parent = nullptr);

  // Starts a save or an apply on the active part: false while the editor is busy or opening, or
  // (with a message) when the account's preset folder cannot be made.
  bool begin();
  // Saves the part's branding under the name (trimmed, not empty). Ends the work.
  QFuture<void> save(const QString& name);
  // Hands the presets to `choose`; with none, or when they cannot be read, says so and ends the work.
  QFuture<void> list(std::function<void(std::vector<channel_presets::Listed>)> choose);
  // Puts the chosen preset on the part and saves the project. Ends the work.
  QFuture<void> apply(const Json& preset);
  // Nothing was chosen. Ends the work.
  void cancel();

 private:
  bool partGone() const;
  void fail();

  EditorState& state_;
  QString folder_;
  int part_ = 0;
};

}  // namespace vantrel
