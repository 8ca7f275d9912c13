#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace vantrel {

// Undo and redo over whole-project snapshots (the project's JSON text), compared as text. The first
// snapshot only becomes current, so a freshly opened project has nothing to undo.
class EditHistory {
 public:
  static constexpr int kLimit = 40;

  QList<QByteArray> undoStack;  // oldest first
  QList<QByteArray> redoStack;  // most recently undone last
  std::optional<QByteArray> current;
  // While set, record ignores snapshots: a drag becomes one step when it ends.
  bool paused = false;

  void record(const QByteArray& snapshot);
  // The snapshot to show, or none when there is nothing to step to.
  std::optional<QByteArray> restore(bool redo);
};

}  // namespace vantrel
