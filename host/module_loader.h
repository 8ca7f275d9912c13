#pragma once

#include "engine/module_entry.h"

#include <QString>

namespace vantrel::host {

// The module's path: data/libvantrel_app.so beside the program.
QString defaultModulePath();

struct LoadedModule {
  engine::ModuleEntry entry = nullptr;
  QString error;  // a sentence for standard error when entry is null
};

// Loads the module with every symbol resolved up front, so a broken module fails here rather than
// in the middle of a run.
LoadedModule loadModule(const QString& path);

}  // namespace vantrel::host
