/*
 * Keeps undo and redo stacks around one current snapshot. Record pushes the previous snapshot only
 * when the text really changes, and restore swaps current with the top of the chosen stack.
 */
#include "app/editor/edit_history.h"

namespace vantrel {

void EditHistory::record(const QByteArray& snapshot) {
  if (paused) return;
  if (current && *current != snapshot) {
    undoStack.append(*current);
    while (undoStack.size() > kLimit) undoStack.removeFirst();
    redoStack.clear();
  }
  current = snapshot;
}

std::optional<QByteArray> EditHistory::restore(bool redo) {
  QList<QByteArray>& source = redo ? redoStack : undoStack;
  QList<QByteArray>& target = redo ? undoStack : redoStack;
  if (source.isEmpty() || !current) return std::nullopt;
  target.append(*current);
  current = source.takeLast();
  return current;
}

}  // namespace vantrel
