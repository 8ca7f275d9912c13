/*
 * Checks EditHistory's snapshot rules: the first record only sets current, equal snapshots add
 * nothing, undo holds at most 40 steps, a new record clears redo, and records made while paused
 * fold into one step.
 */
#include "app/editor/edit_history.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// Distinct numbers give distinct snapshots.
QByteArray snap(int i) { return QByteArray::number(i); }

TEST(EditHistory, FirstSnapshotOnlyBecomesCurrentAndEqualSnapshotsAddNothing) {
  EditHistory h;
  h.record(snap(0));
  EXPECT_TRUE(h.undoStack.isEmpty());
  EXPECT_FALSE(h.restore(false));
  h.record(snap(0));
  EXPECT_TRUE(h.undoStack.isEmpty());
  EXPECT_EQ(h.current, snap(0));
}

TEST(EditHistory, KeepsFortyStepsAndANewChangeEmptiesRedo) {
  EditHistory h;
  // 42 records make 41 steps; the cap of 40 drops the step back to snapshot 0.
  for (int i = 0; i <= 41; ++i) h.record(snap(i));
  ASSERT_EQ(h.undoStack.size(), 40);
  EXPECT_EQ(h.undoStack.front(), snap(1));  // snapshot 0 was dropped
  // restore(false) returns the snapshot before current (41), which is 40.
  EXPECT_EQ(h.restore(false), snap(40));
  EXPECT_EQ(h.restore(false), snap(39));
  EXPECT_EQ(h.redoStack.size(), 2);
  EXPECT_EQ(h.restore(true), snap(40));
  // Current is 40 after the redo, so 40 is pushed and redo is cleared.
  h.record(snap(100));
  EXPECT_TRUE(h.redoStack.isEmpty());
  EXPECT_EQ(h.undoStack.back(), snap(40));
  int undos = 0;
  while (h.restore(false)) ++undos;
  EXPECT_EQ(undos, 40);
}

TEST(EditHistory, PausedDragBecomesOneStep) {
  EditHistory h;
  h.record(snap(0));
  h.paused = true;
  // While paused, records leave current at 0; the unpaused record of 4 becomes one step back to 0.
  for (int i = 1; i < 5; ++i) h.record(snap(i));
  EXPECT_EQ(h.current, snap(0));
  h.paused = false;
  h.record(snap(4));
  ASSERT_EQ(h.undoStack.size(), 1);
  EXPECT_EQ(h.restore(false), snap(0));
}

}  // namespace
}  // namespace vantrel
