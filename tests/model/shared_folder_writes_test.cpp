#include "app/model/placement_preferences.h"
#include "app/model/project_store.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vantrel {
namespace {

// An editor closing a project saves it while the next editor of the same folder already writes:
// two stores of one folder must take turns.
TEST(SharedFolderWrites, StoresOfOneFolderNeverWriteAtOnce) {
  QTemporaryDir dir;
  std::vector<QFuture<void>> writes;
  for (int round = 0; round < 20; ++round) {
    auto closing = std::make_unique<ProjectStore>(dir.path());
    ProjectStore opening(dir.path() + "/.");
    Project project;
    project.name = QStringLiteral("Round %1").arg(round);
    writes.push_back(closing->save(project));
    closing.reset();
    writes.push_back(opening.save(project));
    writes.push_back(opening.startNew(3).then([](Project) {}));
    PlacementPreferences a(dir.path() + "/preferences");
    PlacementPreferences b(dir.path() + "/preferences/");
    writes.push_back(a.save());
    writes.push_back(b.save());
  }
  for (auto& w : writes) EXPECT_NO_THROW(w.waitForFinished());
  EXPECT_TRUE(ProjectStore::loadFolder(dir.path()).has_value());
}

}  // namespace
}  // namespace vantrel
