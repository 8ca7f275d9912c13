// The readers of the probe program's output: the audio length and the picture size.
#include "app/core/failure.h"
#include "app/export/windows_media.h"
#include "tests/fuzz/fuzz_support.h"

#include <cmath>

using namespace vantrel;

VANTREL_FUZZ_START

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<vantrel::Json> description =
      WindowsMedia::readDescription(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (!description) return 0;
  fuzz::require(description->is_object());
  try {
    const double seconds = WindowsMedia::audioSeconds(*description);
    fuzz::require(std::isfinite(seconds) && seconds > 0);
  } catch (const Failure&) {
  }
  WindowsMedia::pictureSize(*description);
  return 0;
}
