// The favourites file of an account.
#include "app/core/failure.h"
#include "app/core/paths.h"
#include "app/model/account_workspace.h"
#include "app/model/theme_favorites.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vantrel;

// The input becomes the favourites file in the workspace of the account "fuzz", the same name
// loadFor is given below.
VANTREL_FUZZ_START

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::writeInput(accountWorkspace(paths::documents(), "fuzz") + "/favorites.json", data, size);
  QFuture<QList<int>> load = ThemeFavorites::loadFor("fuzz");
  // waitForFinished and result rethrow an exception stored in the future, so a Failure from the
  // load is caught here; any other exception ends the run.
  try {
    load.waitForFinished();
    load.result();
  } catch (const Failure&) {
  }
  return 0;
}
