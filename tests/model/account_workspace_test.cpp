/*
 * Tests the two account-folder helpers: accountWorkspace() builds the folder under
 * Documents/vantrel/accounts from the account id as given, and belongsToWorkspace() decides
 * whether a path lies in that folder after "." and ".." segments are resolved.
 */
#include "app/model/account_workspace.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(AccountWorkspace, IsTheAccountFolderUnderDocuments) {
  EXPECT_EQ(accountWorkspace("/home/u/Documents", "guest"), "/home/u/Documents/vantrel/accounts/guest");
  EXPECT_EQ(accountWorkspace("/home/u/Documents", "OTg3NjU0MzIxMA"), "/home/u/Documents/vantrel/accounts/OTg3NjU0MzIxMA");
}

TEST(AccountWorkspace, BelongsOnlyInsideTheFolderAfterDotSegmentsAreResolved) {
  const QString ws = "/home/u/Documents/vantrel/accounts/guest";
  // Each case pairs a path with whether it counts as inside.
  const struct {
    QString path;
    bool inside;
  } cases[] = {
      {ws, true},
      {ws + "/", true},
      {ws + "/media", true},
      {ws + "/saved_projects/123/project.json", true},
      {ws + "/media/../saved_projects/./1", true},
      {"/home/u/Documents/vantrel/accounts", false},
      {"/home/u/Documents/vantrel/accounts/guest2", false},
      {"/home/u/Documents/vantrel/accounts/guest2/media/a.png", false},
      {ws + "/../guest2/a.png", false},
      {ws + "/media/../../other", false},
      {"/home/u/Documents/vantrel/accounts/Guest/media", false},
  };
  // The folder itself counts as inside; a sibling that shares the prefix, a path that climbs out
  // with "..", and a name in other case do not.
  for (const auto& c : cases) EXPECT_EQ(belongsToWorkspace(c.path, ws), c.inside) << c.path.toStdString();
  // The workspace side is normalised the same way.
  EXPECT_TRUE(belongsToWorkspace(ws + "/media/a.png", ws + "/"));
  EXPECT_TRUE(belongsToWorkspace(ws + "/media/a.png", ws + "/media/.."));
}

}  // namespace
}  // namespace vantrel
