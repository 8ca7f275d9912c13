#pragma once

#include "app/model/project.h"

#include <QString>
#include <QStringList>

namespace vantrel::benchmark {

// The export benchmark's generated project, shared by the benchmarks that export it.
struct Media {
  QStringList photos;
  QString video;
  QString music;
};

// A busy landscape theme with one media slot: many panels and fields.
int busyTheme();
// Six 1920 x 1080 photos, an 8 s 1280 x 720 clip with sound and 12 s of music in `folder`; files
// already there are kept.
Media makeMedia(const QString& folder);
// Parts of equal length (10 s unless told how many): photos, the video clip with a photo,
// photos again; music under all of them.
Project makeProject(const Media& m, int seconds, int parts = 0);

}  // namespace vantrel::benchmark
