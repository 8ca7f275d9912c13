#pragma once

#include <QString>

namespace vantrel {

// The program's version as people see it ("5.0.12"), taken from the build's project version: every
// text that names the version reads it here, so no two can disagree.
QString programVersion();
// "Version 5.0.12": how pages name it.
QString versionText();

}  // namespace vantrel
