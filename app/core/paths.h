#pragma once

#include <QString>

namespace vantrel::paths {

// The folder holding data/ and assets/: beside the running executable.
QString installDir();

// Absolute path of a bundled asset given as "assets/…", the form the model stores.
QString asset(const QString& relative);

// The user's Documents folder (projects, media, profiles, feed caches).
QString documents();

// The application-support folder (exports, recordings, voices).
QString appSupport();

}  // namespace vantrel::paths
