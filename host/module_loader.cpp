/*
 * Finds the application module beside the program and loads it, returning its entry point or a
 * sentence saying why there is none. Each failure (no file, a load error, no entry symbol) returns
 * early with a null entry, so a caller need test only entry.
 */
#include "host/module_loader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace vantrel::host {

QString defaultModulePath() { return QCoreApplication::applicationDirPath() + "/data/libvantrel_app.so"; }

LoadedModule loadModule(const QString& path) {
  if (!QFileInfo(path).isFile())
    return {nullptr, QStringLiteral("Vantrel cannot start: its application module %1 is missing.").arg(path)};
  // Destroying a QLibrary does not unload it: the module's code stays until the process ends.
  QLibrary library(path);
  library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  if (!library.load())
    return {nullptr, QStringLiteral("Vantrel cannot start: its application module %1 could not be loaded (%2).")
                         .arg(path, library.errorString())};
  // resolve gives null when the symbol is absent; the cast takes a found symbol to have the
  // ModuleEntry signature.
  auto entry = reinterpret_cast<engine::ModuleEntry>(library.resolve(engine::kModuleEntryName));
  if (!entry)
    return {nullptr, QStringLiteral("Vantrel cannot start: its application module %1 has no entry point %2.")
                         .arg(path, QString::fromLatin1(engine::kModuleEntryName))};
  return {entry, {}};
}

}  // namespace vantrel::host
