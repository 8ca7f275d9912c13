/*
 * Builds the program's version strings from the VANTREL_VERSION macro.
 */
#include "app/core/program_version.h"

namespace vantrel {

QString programVersion() { return QStringLiteral(VANTREL_VERSION); }

QString versionText() { return QStringLiteral("Version ") + programVersion(); }

}  // namespace vantrel
