/*
 * Tests the media helpers: finding the ffmpeg and ffprobe programs, reading an audio file's
 * length, and deciding which paths count as media. The lookup test moves into a fresh working
 * folder, because the bundled folder is searched relative to it, and restores the previous folder
 * at the end. Failures are compared by their user-facing sentence.
 */
#include "app/export/windows_media.h"

#include "app/core/failure.h"
#include "tests/export/export_media.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace vantrel {
namespace {

// Yields the sentence of a thrown Failure, or "(no failure)" when f returns normally; any other
// exception escapes to the test.
QString failureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Failure& e) {
    return e.sentence();
  }
  return "(no failure)";
}

// A stand-in program file, executable.
void fakeProgram(const QString& path) {
  // A shell script that exits at once; the owner-execute bit is added to the file's existing
  // permissions so the lookup accepts it as a program.
  test::writeFile(path, "#!/bin/sh\nexit 0\n");
  QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

TEST(WindowsMedia, ProgramsAreFoundInTheirFoldersFirstThenOnThePath) {
  const QString previous = QDir::currentPath();
  const QString work = test::homeDir() + "/cwd";
  QDir().mkpath(work);
  QDir::setCurrent(work);

  // Nothing bundled: the PATH's programs.
  EXPECT_TRUE(QFileInfo(WindowsMedia::engine("ffmpeg")).isExecutable());
  EXPECT_TRUE(WindowsMedia::engine("ffprobe").endsWith("/ffprobe"));
  EXPECT_EQ(failureOf([] { WindowsMedia::engine("no-such-program-here"); }),
            "The media engine is missing. Reinstall the complete desktop package.");

  // Only the second candidate folder holds ffprobe: it wins over the PATH, without ".exe".
  const QString bundled = work + "/windows/third_party/ffmpeg";
  fakeProgram(bundled + "/ffprobe");
  EXPECT_EQ(WindowsMedia::engine("ffprobe"), bundled + "/ffprobe");
  // With only ffprobe bundled, ffmpeg still resolves elsewhere, so each program is looked up on
  // its own.
  EXPECT_NE(WindowsMedia::engine("ffmpeg"), bundled + "/ffmpeg");
  // The export wants both programs in one folder.
  EXPECT_NE(WindowsMedia::engineFolder(), bundled);
  // Once ffmpeg joins ffprobe there, the bundled folder qualifies as the engine folder.
  fakeProgram(bundled + "/ffmpeg");
  EXPECT_EQ(WindowsMedia::engineFolder(), bundled);

  QDir::setCurrent(previous);
}

TEST(WindowsMedia, AudioLengthAndItsFailures) {
  const test::ExportMedia media(test::homeDir() + "/media");
  const WindowsMedia::Metadata voice = WindowsMedia::metadata(media.voice);
  EXPECT_EQ(voice.path, media.voice);
  EXPECT_NEAR(voice.seconds, 3.0, 0.01);
  EXPECT_NEAR(WindowsMedia::metadata(media.video).seconds, 2.0, 0.1);

  const QString text = test::homeDir() + "/notes.wav";
  test::writeFile(text, "not audio at all");
  EXPECT_EQ(failureOf([&] { WindowsMedia::metadata(text); }), "Could not read this audio file.");
  EXPECT_EQ(failureOf([&] { WindowsMedia::metadata(media.silentVideo); }), "This file has no audio track.");
  // A relative path and a folder both get the unreadable-file sentence rather than a missing-file
  // one.
  EXPECT_EQ(failureOf([&] { WindowsMedia::metadata("media/voice.wav"); }), "Could not read this audio file.");
  EXPECT_EQ(failureOf([&] { WindowsMedia::metadata(test::homeDir()); }), "Could not read this audio file.");
}

TEST(WindowsMedia, OnlyAbsolutePathsOfRegularFilesAreMedia) {
  const QString file = test::homeDir() + "/a.png";
  test::writeFile(file, "x");
  EXPECT_TRUE(WindowsMedia::usableMediaPath(file));
  // Covers an empty path, bare and dot-relative names, a folder, an absent file, and an
  // option-like "-i".
  const QStringList bad{QString(), "a.png", "./a.png", test::homeDir(), test::homeDir() + "/missing.png", "-i"};
  for (const QString& path : bad)
    EXPECT_FALSE(WindowsMedia::usableMediaPath(path)) << path.toStdString();
}

}  // namespace
}  // namespace vantrel
