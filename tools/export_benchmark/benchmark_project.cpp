/*
 * Builds the export benchmark's inputs: media files in a folder, made only when missing and reused
 * otherwise, then a project whose scenes all use the layout busyTheme picks. makeMedia must run
 * first, since makeProject reads the paths it returns.
 */
#include "tools/export_benchmark/benchmark_project.h"

#include "app/model/theme_layout.h"
#include "tests/export/export_media.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

#include "tools/bench_pictures.h"

namespace vantrel::benchmark {

using namespace std::chrono_literals;

namespace {

// Reuses folder/photo-i.jpg if it exists; otherwise paints a gradient with hues 67 degrees apart
// per index (i = 1 gives 67 and 187) plus 40 rectangles shifted by i, so each index looks
// different, and saves it as JPEG at quality 90.
QString photo(const QString& folder, int i) {
  const QString path = QString("%1/photo-%2.jpg").arg(folder).arg(i);
  if (QFile::exists(path)) return path;
  QImage image = bench::gradientPicture(QSize(1920, 1080), QColor::fromHsv((i * 67) % 360, 180, 200),
                                        QColor::fromHsv((i * 67 + 120) % 360, 200, 90));
  QPainter p(&image);
  for (int k = 0; k < 40; ++k)
    p.fillRect((k * 197 + i * 31) % 1800, (k * 113) % 1000, 120, 80, QColor::fromHsv((k * 29) % 360, 160, 230));
  p.end();
  image.save(path, "JPG", 90);
  return path;
}

}  // namespace

int busyTheme() {
  int best = 0;
  size_t most = 0;
  // Only layouts with one media slot and aspect above 1 count; the strict comparison keeps the
  // lowest index on ties, and 0 is returned if none qualify.
  for (int t = 0; t < 144; ++t) {
    const ThemeLayout& l = layoutFor(t);
    if (l.media.size() != 1 || l.aspect <= 1) continue;
    const size_t busy = l.panels.size() + l.fields.size();
    if (busy > most) most = busy, best = t;
  }
  return best;
}

Media makeMedia(const QString& folder) {
  Media m;
  for (int i = 0; i < 6; ++i) m.photos << photo(folder, i);
  m.video = folder + "/clip.mp4";
  if (!QFile::exists(m.video))
    test::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30", "-f", "lavfi", "-i",
                     "sine=frequency=330", "-t", "8", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                     "yuv420p", "-c:a", "aac", m.video},
                    3600s);
  m.music = folder + "/music.wav";
  if (!QFile::exists(m.music))
    test::runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=523:sample_rate=48000", "-t", "12", m.music},
                    3600s);
  return m;
}

Project makeProject(const Media& m, int seconds, int parts) {
  const bool tenSeconds = parts <= 0;
  // Rounds up, so 25 s gives 3 parts that the min below makes 10, 10 and 5 s.
  if (tenSeconds) parts = (seconds + 9) / 10;
  std::vector<Scene> scenes;
  for (int i = 0; i < parts; ++i) {
    Scene::Args a;
    a.theme = busyTheme();
    // With an explicit count the length is split evenly: 30 s in 3 parts gives 10 s each.
    const double len = tenSeconds ? std::min(10, seconds - i * 10) : static_cast<double>(seconds) / parts;
    // Scenes 1, 4, 7 and so on use the clip shortened by 2 s plus a 2 s photo, if the part is
    // longer than 2 s; the rest split it between two consecutive photos, wrapping at 6.
    if (i % 3 == 1 && len > 2)
      a.clips = {test::videoClip(m.video, len - 2), test::photoClip(m.photos[i % 6], 2)};
    else
      a.clips = {test::photoClip(m.photos[i % 6], len / 2), test::photoClip(m.photos[(i + 1) % 6], len / 2)};
    a.content.set("musicPath", m.music);
    a.content.set("musicLevel", "20");
    a.content.set("watermarkEnabled", "true");
    a.content.set("watermarkText", "VANTREL NEWS");
    a.content.set("cityName", "Lucknow");
    a.content.set("showCity", "true");
    a.content.set("reporterName", "Staff reporter");
    a.content.set("showReporter", "true");
    a.content.set("newsBadge", "BREAKING");
    a.content.set("rotateHeadlines", "true");
    a.content.set("headlineCards", "[\"Second headline of the hour\",\"Third headline with more words in it\"]");
    a.headline = "Heavy rain expected across the region through the weekend";
    a.ticker = "Markets close higher \xe2\x80\xa2 Trains delayed on the northern line \xe2\x80\xa2 Schools reopen Monday";
    scenes.emplace_back(a);
  }
  Project::Args p;
  p.name = "Benchmark bulletin";
  p.scenes = std::move(scenes);
  return Project(p);
}

}  // namespace vantrel::benchmark
