/*
 * Builds an account's workspace path from the Documents folder, and decides by text alone, without
 * touching the disk, whether a path lies inside that workspace and whether a stored text is an
 * absolute path.
 */
#include "app/model/account_workspace.h"

#include <QDir>

namespace vantrel {

QString accountWorkspace(const QString& documents, const QString& accountKey) {
  return documents + QStringLiteral("/vantrel/accounts/") + accountKey;
}

namespace {

// Absolute, dot segments resolved, with exactly one trailing "/": the folder form both sides share.
QString folderForm(const QString& path) {
  QString clean = QDir::cleanPath(QDir().absoluteFilePath(path));
  if (!clean.endsWith('/')) clean += '/';
  return clean;
}

}  // namespace

bool belongsToWorkspace(const QString& path, const QString& workspace) {
  const QString p = folderForm(path);
  const QString w = folderForm(workspace);
  // Both sides end in "/", so "/d/ws2/" fails the prefix "/d/ws/" while "/d/ws/media/" passes.
  return p == w || p.startsWith(w);
}

bool isAbsolutePathText(const QString& text) {
  if (text.startsWith('/')) return true;
  return text.size() >= 3 && text[0].isLetter() && text[0].unicode() < 128 && text[1] == ':' &&
         (text[2] == '/' || text[2] == '\\');
}

}  // namespace vantrel
