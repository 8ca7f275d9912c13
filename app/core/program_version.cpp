#include "app/core/program_version.h"

namespace vantrel {

QString programVersion() { return QStringLiteral(VANTREL_VERSION); }

}  // namespace vantrel
