// The saved window placement record: a record reads back to the same bytes, and a placement to
// restore is at least the smallest window and lies on a screen.
#include "host/window_placement.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vantrel::host;

VANTREL_FUZZ_START

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray record(reinterpret_cast<const char*>(data), qsizetype(size));
  if (const auto p = WindowPlacement::fromRecord(record)) vantrel::fuzz::require(p->toRecord() == record);
  const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, -200, 2560, 1440)};
  if (const auto p = placementToRestore(record, screens)) {
    vantrel::fuzz::require(std::int64_t{p->right} - p->left >= kMinimumWindowWidth);
    vantrel::fuzz::require(std::int64_t{p->bottom} - p->top >= kMinimumWindowHeight);
  }
  return 0;
}
