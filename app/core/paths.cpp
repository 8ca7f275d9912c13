/*
 * Resolves the program's install folder, its bundled assets and per-user folders, falling back to
 * fixed paths under the home folder when Qt reports no location.
 */
#include "app/core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vantrel::paths {

QString installDir() {
  // A non-empty VANTREL_INSTALL_DIR replaces the executable's folder.
  const QString fromEnv = qEnvironmentVariable("VANTREL_INSTALL_DIR");
  return fromEnv.isEmpty() ? QCoreApplication::applicationDirPath() : fromEnv;
}

QString asset(const QString& relative) { return installDir() + '/' + relative; }

QString documents() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + "/Documents";
  return dir;
}

QString appSupport() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + "/.local/share/Corvail/Vantrel";
  return dir;
}

bool isAbsoluteFile(const QString& path) {
  const QFileInfo info(path);
  // Both must hold: a relative path to an existing file gives false.
  return info.isAbsolute() && info.isFile();
}

}  // namespace vantrel::paths
