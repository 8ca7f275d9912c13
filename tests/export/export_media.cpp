#include "tests/export/export_media.h"

#include "app/core/process.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace vantrel::test {

using namespace std::chrono_literals;

namespace {

QString picture(const QString& path, int w, int h, QColor colour) {
  if (QFile::exists(path)) return path;
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  QPainter p(&image);
  p.fillRect(w / 4, h / 4, w / 2, h / 2, Qt::white);
  p.end();
  if (!image.save(path, "PNG")) throw std::runtime_error("cannot write " + path.toStdString());
  return path;
}

}  // namespace

ExportMedia::ExportMedia(const QString& f) : folder(f) {
  QDir().mkpath(folder);
  photo = picture(folder + "/photo.png", 320, 180, QColor(200, 30, 40));
  photo2 = picture(folder + "/photo2.png", 180, 320, QColor(30, 90, 200));
  video = folder + "/clip.mp4";
  if (!QFile::exists(video))
    runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=160x90:rate=24", "-f", "lavfi", "-i", "sine=frequency=440",
            "-t", "2", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", video});
  silentVideo = folder + "/silent.mp4";
  if (!QFile::exists(silentVideo))
    runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=96x160:rate=30", "-t", "1", "-c:v", "libx264", "-preset",
            "ultrafast", "-pix_fmt", "yuv420p", silentVideo});
  voice = folder + "/voice.wav";
  if (!QFile::exists(voice))
    runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=220:sample_rate=44100", "-t", "3", "-c:a", "pcm_s16le", voice});
}

void runFfmpeg(const QStringList& args, std::chrono::seconds limit) {
  ProcessSpec command;
  command.program = "ffmpeg";
  command.arguments = QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args;
  command.timeLimit = limit;
  command.errors = ProcessSpec::Errors::Tail;
  const ProcessResult r = runProcess(command);
  if (!r.succeeded()) throw std::runtime_error("ffmpeg failed: " + r.errorTail.toStdString());
}

Clip photoClip(const QString& path, double seconds) {
  Clip c;
  c.path = path;
  c.name = QFileInfo(path).fileName();
  c.seconds = seconds;
  return c;
}

Clip videoClip(const QString& path, double seconds, double trimStart) {
  Clip c = photoClip(path, seconds);
  c.video = true;
  c.trimStart = trimStart;
  return c;
}

int landscapeTheme(int slots) {
  for (int theme = 0; theme < 144; ++theme) {
    const ThemeLayout& l = layoutFor(theme);
    if (static_cast<int>(l.media.size()) == slots && l.aspect > 1) return theme;
  }
  throw std::runtime_error("no such theme");
}

nlohmann::json probeFile(const QString& path) {
  ProcessSpec command;
  command.program = "ffprobe";
  command.arguments = {"-v", "error", "-show_streams", "-show_format", "-of", "json", path};
  command.timeLimit = 30s;
  command.output = ProcessSpec::Output::Capture;
  const ProcessResult r = runProcess(command);
  try {
    return nlohmann::json::parse(r.output.toStdString());
  } catch (const nlohmann::json::exception&) {
    return nlohmann::json::object();
  }
}

QList<qint64> childEncoders() {
  QList<qint64> out;
  const qint64 self = QCoreApplication::applicationPid();
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
    bool ok = false;
    const qint64 pid = entry.toLongLong(&ok);
    if (!ok) continue;
    QFile stat("/proc/" + entry + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) continue;
    const QString name = QString::fromUtf8(line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1));
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // fields: state, ppid, ...; a zombie still counts, it was not reaped.
    if (fields.size() > 1 && fields[1].toLongLong() == self && name.startsWith("ffmpeg")) out << pid;
  }
  return out;
}

}  // namespace vantrel::test
