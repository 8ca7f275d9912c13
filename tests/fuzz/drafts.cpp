// Draft listing and the import of an older draft, over a workspace whose project file is the input.
#include "app/model/legacy_project_import.h"
#include "app/model/saved_projects.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vantrel;

VANTREL_FUZZ_START

template <class T>
void settle(QFuture<T> future) {
  try {
    future.waitForFinished();
  } catch (const Failure&) {
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString workspace = fuzz::home() + "/workspace";
  const QString target = fuzz::home() + "/target";
  fuzz::writeInput(workspace + "/saved_projects/older/project.json", data, size);
  settle(listDrafts(workspace));
  settle(importLegacyProject(workspace + "/saved_projects/older", target));
  QDir(target).removeRecursively();
  return 0;
}
