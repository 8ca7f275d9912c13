#include "host/font_configuration.h"

#if defined(VANTREL_HAS_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace vantrel::host {

std::future<void> readFontConfigurationAhead() {
#if defined(VANTREL_HAS_FONTCONFIG)
  // Qt's own reading later finds it done (the first reading is the one kept).
  return std::async(std::launch::async, [] { FcInit(); });
#else
  std::promise<void> done;
  done.set_value();
  return done.get_future();
#endif
}

}  // namespace vantrel::host
