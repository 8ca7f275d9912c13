/*
 * Makes test media with the ffmpeg command-line tool: a video from the lavfi test source, with a
 * sine tone unless silent, or a tone alone. Each maker returns at once if its path exists. A
 * failed run throws runtime_error carrying ffmpeg's error output.
 */
#include "tests/render/render_media.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <stdexcept>

namespace vantrel::test {

namespace {

void ffmpeg(const QStringList& args) {
  QProcess process;
  // -v error limits output to errors; -y overwrites the output file.
  process.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + args);
  // A run longer than 60 s, a crash or a nonzero exit all count as failure.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw std::runtime_error("ffmpeg failed: " + process.readAllStandardError().toStdString());
}

// Durations are passed with three decimals: 2.5 becomes "2.500".
QString number(double value) { return QString::number(value, 'f', 3); }

}  // namespace

QString generatedVideo(const QString& path, double seconds, QSize size, bool silent) {
  if (QFile::exists(path)) return path;
  QStringList args{"-f", "lavfi", "-i",
                   QStringLiteral("testsrc2=size=%1x%2:rate=30").arg(size.width()).arg(size.height())};
  if (!silent) args += {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100"};
  args += {"-t", number(seconds), "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "30"};
  // The sine source has no end, so -shortest stops at the video's length.
  args += silent ? QStringList{"-an"} : QStringList{"-c:a", "aac", "-shortest"};
  ffmpeg(args + QStringList{path});
  return path;
}

QString generatedTone(const QString& path, double seconds) {
  if (QFile::exists(path)) return path;
  ffmpeg({"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=44100", "-t", number(seconds), path});
  return path;
}

}  // namespace vantrel::test
