#pragma once

#include <QFuture>
#include <QString>


#include "app/core/ordered_map.h"
#include "app/core/serial_queue.h"
#include "app/model/project.h"

namespace vantrel {

// One account's remembered logo and reporter placements, default content values and default text
// styles, kept crash-safely in "placements.json" of the workspace's preferences folder.
class PlacementPreferences {
 public:
  // The content keys that can become defaults, in the order they are collected.
  static const QStringList& defaultKeys();

  explicit PlacementPreferences(QString directory);
  ~PlacementPreferences();
  PlacementPreferences(const PlacementPreferences&) = delete;
  PlacementPreferences& operator=(const PlacementPreferences&) = delete;

  QString directory;
  ImagePlacement logo = defaultLogoPlacement();
  ImagePlacement reporter = defaultReporterPlacement();
  StringMap defaults;
  TextSettingsMap styles;

  // Remembers the part's placements (when given), then takes the first of "placements.json" and
  // its backup that reads completely. Never fails; with neither file readable nothing changes.
  QFuture<void> load(const Scene* scene);
  void remember(const Scene& scene);
  void apply(Scene& scene) const;
  // Queues one crash-safe write of what the instance holds now.
  QFuture<void> save();
  // Takes the part's default keys (with a private copy of its watermark image), all its text
  // styles and its placements, then saves. A failed image copy changes nothing.
  QFuture<void> saveDefaults(Scene& scene);

 private:
  SerialQueue queue_;
};

}  // namespace vantrel
