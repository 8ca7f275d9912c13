#pragma once

#include <QString>

#include <vector>

#include "app/core/json_file.h"
#include "app/model/project.h"

namespace vantrel::channel_presets {

// What every failure of saving, listing or applying says.
inline const QString accessFailure = QStringLiteral("Could not access channel presets. Please try again.");
// Listed for a preset file without a text name; such presets sort last.
inline const QString unnamed = QStringLiteral("(unnamed)");

// The account's preset folder: its workspace + "/channel_presets".
QString folder(const QString& documents, const QString& accountKey);

// Writes a preset of the part's branding under a new timestamp, with byte copies of its logo and
// reporter photo when those files exist. The name must be trimmed and not empty. Returns the preset
// file's path; throws Failure(accessFailure). Blocking: run it on a worker.
QString save(const Scene& part, const QString& folder, const QString& name);

struct Listed {
  QString name;
  QString path;
  Json value;
  bool named = true;  // false: listed as "(unnamed)", after every named one
};

// The folder's preset files (exactly "*.json", objects only), by name in code-unit order; files that
// cannot be read are left out. Throws Failure(accessFailure) when the folder cannot be listed.
std::vector<Listed> list(const QString& folder);

// Puts the preset's branding on the part. The whole preset is checked first, so a bad one changes
// nothing; images must be files inside the preset folder (one that is gone counts as absent).
// Throws Failure(accessFailure).
void apply(Scene& part, const Json& preset, const QString& folder);

}  // namespace vantrel::channel_presets
