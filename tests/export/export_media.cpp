#include "tests/export/export_media.h"

#include "app/core/process.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTemporaryDir>

#include <stdexcept>

namespace vantrel::test {

using namespace std::chrono_literals;

namespace {

// An existing file is returned as it is, so repeated fixtures keep the first picture. A new
// picture is the colour with a white rectangle over its middle half.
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

DesktopPrograms::DesktopPrograms(const QString& folder, const std::map<QString, QString>& programs)
    : path_(qgetenv("PATH")) {
  // The folder is emptied first so scripts from an earlier case do not linger.
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  for (const auto& [name, body] : programs) {
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(("#!/bin/sh\n" + body + "\n").toUtf8()) < 0)
      throw std::runtime_error("cannot write " + file.fileName().toStdString());
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  }
  // PATH is set to this folder alone, so any program not listed cannot be found at all.
  qputenv("PATH", folder.toUtf8());
}

// The saved PATH is put back when the scope ends.
DesktopPrograms::~DesktopPrograms() { qputenv("PATH", path_); }

ExportMedia::ExportMedia(const QString& f) : folder(f) {
  QDir().mkpath(folder);
  photo = picture(folder + "/photo.png", 320, 180, QColor(200, 30, 40));
  photo2 = picture(folder + "/photo2.png", 180, 320, QColor(30, 90, 200));
  video = folder + "/clip.mp4";
  // Each file is made only if it is missing, so fixtures that share a folder run ffmpeg only once.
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

void runFfmpeg(const QStringList& args, std::chrono::seconds limit, const QStringList& environment) {
  ProcessCommand command;
  command.program = "ffmpeg";
  // -y overwrites an existing output and -nostdin stops ffmpeg from waiting on input.
  command.arguments = QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args;
  command.timeLimit = limit;
  command.errors = ProcessCommand::Errors::Tail;
  command.environment = environment;
  const ProcessResult r = runProcess(command);
  if (!r.succeeded()) throw std::runtime_error("ffmpeg failed: " + r.errorTail.toStdString());
}

vantrel::Json probeFile(const QString& path) {
  ProcessCommand command;
  command.program = "ffprobe";
  command.arguments = {"-v", "error", "-show_streams", "-show_format", "-of", "json", path};
  command.timeLimit = 30s;
  command.output = ProcessCommand::Output::Capture;
  const ProcessResult r = runProcess(command);
  // Unreadable output becomes an empty object, so callers see no streams instead of an exception.
  try {
    return vantrel::Json::parse(r.output.toStdString());
  } catch (const vantrel::Json::exception&) {
    return vantrel::Json::object();
  }
}

QString colourStepsVideo(const QString& path, const QStringList& colours) {
  QString graph;
  // For colours {"red","blue"} the graph is
  // "color=c=red:s=64x36:r=24:d=0.25[c0];color=c=blue:s=64x36:r=24:d=0.25[c1];[c0][c1]concat=n=2:v=1:a=0[v]".
  // Each colour lasts 0.25 s, which is 6 frames at 24 fps.
  for (int i = 0; i < colours.size(); ++i)
    graph += QString("color=c=%1:s=64x36:r=24:d=0.25[c%2];").arg(colours[i]).arg(i);
  for (int i = 0; i < colours.size(); ++i) graph += QString("[c%1]").arg(i);
  graph += QString("concat=n=%1:v=1:a=0[v]").arg(colours.size());
  runFfmpeg({"-filter_complex", graph, "-map", "[v]", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
             path});
  return path;
}

QString turnedVideo(const QString& path, int rotation) {
  // Turned a quarter the other way, so that the display rotation puts it upright again.
  const QString stored = path + ".stored.mp4";
  // The source is red 36x32 padded with blue to 36x64, then transposed the opposite way to the
  // rotation tag.
  runFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=36x32:r=24,pad=36:64:0:0:blue", "-t", "1", "-vf",
             rotation == 90 ? "transpose=clock" : "transpose=cclock", "-c:v", "libx264", "-preset", "ultrafast",
             "-pix_fmt", "yuv420p", stored});
  // The tag becomes the stream's display matrix only when the stream is copied.
  runFfmpeg({"-i", stored, "-c", "copy", "-metadata:s:v:0", QString("rotate=%1").arg(rotation), path});
  // Only the tagged copy is kept.
  QFile::remove(stored);
  return path;
}

QString anamorphicVideo(const QString& path) {
  // The stored 64x64 picture has sample aspect 9/16, so it displays as 36x64, since 64 × 9/16 =
  // 36.
  runFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=64x32:r=24,pad=64:64:0:0:blue,setsar=9/16", "-t", "1", "-c:v",
             "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", path});
  return path;
}

QString coverFirstVideo(const QString& path) {
  const QString clip = path + ".clip.mp4", cover = path + ".cover.png";
  runFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=36x32:r=24,pad=36:64:0:0:blue", "-t", "1", "-c:v", "libx264",
             "-preset", "ultrafast", "-pix_fmt", "yuv420p", clip});
  QImage picture(200, 50, QImage::Format_RGB32);
  picture.fill(Qt::green);
  picture.save(cover, "PNG");
  const QString muxed = path + ".muxed.mp4";
  runFfmpeg({"-i", cover, "-i", clip, "-map", "0", "-map", "1:v", "-c:v:0", "png", "-c:v:1", "copy",
             "-disposition:v:0", "attached_pic", muxed});
  // The muxer stores the cover after the clip's track; readers list streams in the order the movie
  // box holds them, so moving its user data (which holds the cover) in front makes the cover first.
  QFile in(muxed);
  if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + muxed.toStdString());
  QByteArray bytes = in.readAll();
  // Reads a box's 32-bit big-endian size at the given offset.
  const auto boxSize = [&](qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return qsizetype(p[0]) << 24 | qsizetype(p[1]) << 16 | qsizetype(p[2]) << 8 | qsizetype(p[3]);
  };
  // Walks sibling boxes from `from` to `to` by their sizes. A size below 8 stops the walk, and a
  // missing type throws.
  const auto find = [&](qsizetype from, qsizetype to, const char* type) -> std::pair<qsizetype, qsizetype> {
    for (qsizetype at = from; at + 8 <= to;) {
      const qsizetype size = boxSize(at);
      if (size < 8) break;
      if (bytes.mid(at + 4, 4) == type) return {at, size};
      at += size;
    }
    throw std::runtime_error(std::string("no ") + type + " box");
  };
  const auto [moov, moovSize] = find(0, bytes.size(), "moov");
  const auto [mvhd, mvhdSize] = find(moov + 8, moov + moovSize, "mvhd");
  const auto [udta, udtaSize] = find(moov + 8, moov + moovSize, "udta");
  const QByteArray userData = bytes.mid(udta, udtaSize);
  // moov's size stays the same because the bytes only move inside it. Removing udta first keeps
  // mvhd's offset valid, since udta comes after mvhd.
  bytes.remove(udta, udtaSize);
  bytes.insert(mvhd + mvhdSize, userData);
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
  for (const QString& made : {clip, cover, muxed}) QFile::remove(made);
  return path;
}

std::map<int, QImage> videoFrames(const QString& path, const QList<int>& frames) {
  QStringList picks;
  // Commas are escaped for the filter. For {0, 12} the filter is "select=eq(n\,0)+eq(n\,12)".
  for (int f : frames) picks << QString("eq(n\\,%1)").arg(f);
  QTemporaryDir dir;
  // With passthrough only the selected frames are written, numbered from 1. The i-th picture is
  // matched to the i-th requested frame, so frames must be given in ascending order.
  runFfmpeg({"-i", path, "-vf", "select=" + picks.join('+'), "-fps_mode", "passthrough", dir.filePath("frame-%03d.png")});
  std::map<int, QImage> out;
  for (int i = 0; i < frames.size(); ++i) {
    // The temporary folder and its pictures are deleted when the function returns, so each frame
    // is converted and kept here.
    const QImage image(dir.filePath(QString("frame-%1.png").arg(i + 1, 3, 10, QChar('0'))));
    if (image.isNull()) throw std::runtime_error("frame " + std::to_string(frames[i]) + " not decoded");
    out[frames[i]] = image.convertToFormat(QImage::Format_RGB888);
  }
  return out;
}

int themeWithClearSlots(int slots) {
  // Returns the first landscape theme with exactly `slots` media slots where the middle 80% of
  // every slot is overlapped by no title, ticker, field, foreground panel or overlay.
  for (int theme = 0; theme < kThemeCount; ++theme) {
    if (static_cast<int>(layoutFor(theme).media.size()) != slots || layoutFor(theme).aspect <= 1) continue;
    Scene::Args args;
    args.theme = theme;
    args.showLogo = false;
    const Scene scene(args);
    const ThemeLayout layout = scene.layout();
    const auto rect = [](const Rect& r) { return QRectF(r.x, r.y, r.w, r.h); };
    std::vector<QRectF> above{rect(layout.title), rect(layout.ticker)};
    for (const LayoutField& field : layout.fields) above.push_back(rect(field.rect));
    for (const LayoutPanel& panel : layout.panels)
      if (panel.foreground) above.push_back(rect(panel.rect));
    for (const LabelBox& box : scene.overlays()) above.push_back(rect(box.rect));
    const bool clear = std::all_of(layout.media.begin(), layout.media.end(), [&](const Rect& slot) {
      const QRectF middle = rect(slot).adjusted(slot.w * 0.1, slot.h * 0.1, -slot.w * 0.1, -slot.h * 0.1);
      return std::none_of(above.begin(), above.end(), [&](const QRectF& r) { return r.intersects(middle); });
    });
    if (clear) return theme;
  }
  throw std::runtime_error("no theme with clear slots");
}

// Lists the ffmpeg processes whose parent is this test process, found by scanning /proc.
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
    // A stat line reads "pid (name) state ppid …". The last ')' is searched for because the name
    // itself may contain one.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) continue;
    const QString name = QString::fromUtf8(line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1));
    // Fields start after ") ", so fields[1] is the parent pid.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // fields: state, ppid, ...; a zombie still counts, it was not reaped.
    if (fields.size() > 1 && fields[1].toLongLong() == self && name.startsWith("ffmpeg")) out << pid;
  }
  return out;
}

}  // namespace vantrel::test
