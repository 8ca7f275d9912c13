// The placement preferences file; its load never fails, whatever the file holds.
#include "app/model/placement_preferences.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vantrel;

VANTREL_FUZZ_START

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString folder = fuzz::home() + "/preferences";
  fuzz::writeInput(folder + "/placements.json", data, size);
  PlacementPreferences preferences(folder);
  preferences.load(nullptr).waitForFinished();
  return 0;
}
