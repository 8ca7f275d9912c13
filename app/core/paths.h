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

// True for an absolute path of an existing regular file: the only kind of path from outside input
// (a project, a profile, the server) that reaches a decoder, a player or a frame program. A relative
// path would depend on the working folder; a device or a pipe could block the reader.
bool isAbsoluteFile(const QString& path);

}  // namespace vantrel::paths
