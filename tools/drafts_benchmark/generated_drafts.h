#pragma once

// Drafts for looking at and timing the saved-projects page: a workspace full of projects, each
// with photos and one video of its own, last edited across several months.
#include "app/model/project.h"
#include "app/model/project_store.h"
#include "app/model/theme_layout.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QStringList>

namespace vantrel::drafts {

inline const QStringList& headlines() {
  static const QStringList lines{
      "City council approves the new metro line", "Flood waters recede in the river district",
      "Schools reopen after the winter break",    "Farmers gather for the harvest fair",
      "Election results expected by the evening", "New bridge opens to traffic on Monday",
      "Local team wins the state championship",   "Power cuts planned for the old town",
  };
  return lines;
}

// A photo of a street at dusk, in one of a few colourings.
inline QString photo(const QString& path, int variant) {
  if (QFile::exists(path)) return path;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage image(1600, 1000, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, 1000);
  const QColor tops[] = {QColor(0x4A, 0x7F, 0xC1), QColor(0xC1, 0x6A, 0x4A), QColor(0x3E, 0x9B, 0x7A), QColor(0x7A, 0x5C, 0xB8)};
  sky.setColorAt(0, tops[variant % 4]);
  sky.setColorAt(1, QColor(0xE8, 0xC3, 0x8F));
  painter.fillRect(image.rect(), sky);
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < 9; ++i) {
    painter.setBrush(QColor(40 + i * 12, 45 + i * 8, 60 + i * 5));
    painter.drawRect(i * 180, 420 - ((i + variant) % 4) * 60, 150, 580 + ((i + variant) % 4) * 60);
  }
  painter.end();
  image.save(path, "JPG", 88);
  return path;
}

// A few seconds of ffmpeg's test picture, made once; copies give every draft a file of its own.
inline QString video(const QString& path, int variant) {
  if (QFile::exists(path)) return path;
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QString source = QFileInfo(path).absolutePath() + QStringLiteral("/source-%1.mp4").arg(variant % 4);
  if (!QFile::exists(source)) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc2=size=1280x720:rate=25,hue=h=%1").arg(variant * 90), "-t", "4", "-c:v",
                  "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", source});
    ffmpeg.waitForFinished(60000);
  }
  QFile::copy(source, path);
  return path;
}

inline int themeWithFrames(size_t frames, int from) {
  for (int i = 0; i < 144; ++i) {
    const int t = (from + i) % 144;
    if (layoutFor(t).media.size() == frames) return t;
  }
  return 0;
}

// `count` drafts in "saved_projects" of the workspace (the first is the current draft), the
// newest edited `newest`, one every `spacingHours` before it. Draft i's first part leads with its
// video when i is even, with a photo when odd; every fifth uses two frames.
inline void write(const QString& workspace, const QString& media, int count, const QDateTime& newest,
                  int spacingHours = 14) {
  for (int i = 0; i < count; ++i) {
    const QString folder = i == 0 ? workspace : workspace + QStringLiteral("/saved_projects/%1").arg(1765000000000000LL + i);
    Clip still;
    still.path = photo(media + QStringLiteral("/photo-%1.jpg").arg(i), i);
    still.name = QStringLiteral("photo-%1.jpg").arg(i);
    still.seconds = 4;
    Clip second = still;
    second.path = photo(media + QStringLiteral("/photo-%1b.jpg").arg(i), i + 1);
    second.name = QStringLiteral("photo-%1b.jpg").arg(i);
    Clip moving;
    moving.path = video(media + QStringLiteral("/video-%1.mp4").arg(i), i);
    moving.name = QStringLiteral("video-%1.mp4").arg(i);
    moving.video = true;
    moving.seconds = 4;
    moving.trimStart = 1.0;
    Scene::Args first;
    first.headline = headlines()[i % headlines().size()];
    if (i % 5 == 4) {
      first.theme = themeWithFrames(2, i * 7);
      first.leftFrame = moving;
      first.rightFrame = still;
    } else {
      first.theme = themeWithFrames(1, i * 7);
      first.clips = i % 2 == 0 ? std::vector<Clip>{moving, still} : std::vector<Clip>{still, moving};
    }
    Scene::Args next;
    next.theme = themeWithFrames(1, i * 11 + 3);
    next.clips = {second};
    Project::Args args;
    args.name = QStringLiteral("Bulletin %1 · %2").arg(i + 1).arg(headlines()[(i + 3) % headlines().size()]);
    args.scenes = {Scene(first), Scene(next)};
    ProjectStore::writeFolder(folder, Project(args).toJsonText());
    QFile file(folder + QStringLiteral("/project.json"));
    if (file.open(QIODevice::ReadWrite))
      file.setFileTime(newest.addSecs(-3600LL * spacingHours * i), QFileDevice::FileModificationTime);
  }
}

}  // namespace vantrel::drafts
