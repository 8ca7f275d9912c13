/*
 * Gathers the helpers the editor's imports use: which extensions a dialog or a drop accepts,
 * whether a picked path is an acceptable file, how a new clip is made and placed in a scene, the
 * aspect a crop must keep, and a video's duration read through ffprobe. No state is kept beyond
 * the fixed list of video extensions. Failures come back as none, or from videoSeconds as a thrown
 * Failure carrying a reason.
 */
#include "app/editor/media_import_rules.h"

#include <QFileInfo>

#include <chrono>
#include <cmath>

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/core/json_values.h"
#include "app/editor/editor_sentences.h"
#include "app/render/image_crop.h"
#include "app/core/numbers.h"
#include "app/export/windows_media.h"
#include "app/model/theme_layout.h"

namespace vantrel::media_import {

namespace es = editor_sentences;
namespace {

const QStringList videos = {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("webm")};

const LayoutField* sponsorField(const ThemeLayout& layout) {
  for (const LayoutField& field : layout.fields) {
    if (field.key == QStringLiteral("sponsor")) return &field;
  }
  return nullptr;
}

std::optional<double> pixelAspect(const Rect& rect, double layoutAspect) {
  // The negated tests also reject NaN sizes.
  if (!(rect.w > 0) || !(rect.h > 0)) return std::nullopt;
  // The rectangle is in layout fractions, so the layout aspect turns it into a pixel ratio: w 0.5,
  // h 0.5 and aspect 16/9 give about 1.78.
  return rect.w * layoutAspect / rect.h;
}

}  // namespace

QString label(DropTarget target) {
  switch (target) {
    case DropTarget::Media: return QStringLiteral("Media");
    case DropTarget::Logo: return QString(es::kLogo);
    case DropTarget::ReporterPhoto: return QString(es::kReporterPhoto);
    case DropTarget::Advertisement: break;
  }
  // Reached for Advertisement and for any value the switch does not list.
  return QStringLiteral("Advertisement");
}

QString extensionOf(const QString& displayName) {
  const qsizetype dot = displayName.lastIndexOf(QLatin1Char('.'));
  // "Clip.MP4" gives "mp4", "a.tar.gz" gives "gz", and a name without a dot gives the whole name
  // lowercased.
  return (dot < 0 ? displayName : displayName.mid(dot + 1)).toLower();
}

bool isVideoExtension(const QString& extension) { return videos.contains(extension); }

bool isPhotoStory(int theme) { return theme >= 84 && theme <= 86; }

QStringList dialogExtensions(int theme, bool videoOnly) {
  // Photo story themes take stills whatever videoOnly says.
  if (isPhotoStory(theme)) return stillImageSuffixes();
  if (videoOnly) return videos;
  return stillImageSuffixes() + videos;
}

QStringList dropExtensions(DropTarget target, int theme) {
  // Only the Media target outside photo stories takes videos; the other targets take stills.
  return target == DropTarget::Media && !isPhotoStory(theme) ? stillImageSuffixes() + videos : stillImageSuffixes();
}

QString nameFilter(const QStringList& extensions) {
  QStringList patterns;
  for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
  return QStringLiteral("Photos and videos (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
}

std::optional<FileItem> fileItem(const QString& path, const QStringList& accepted) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  // A name without a dot is its own "extension" and never matches.
  if (!name.contains(QLatin1Char('.')) || !accepted.contains(extensionOf(name))) return std::nullopt;
  // The name checks run first, so the disk is touched only for an accepted extension.
  if (!info.isAbsolute() || !info.isFile()) return std::nullopt;
  return FileItem{info.absoluteFilePath(), name, info.size()};
}

Clip newClip(const QString& storedPath, const QString& name, bool video, double seconds) {
  Clip clip;
  clip.path = storedPath;
  clip.name = name;
  clip.video = video;
  // A still gets a fixed 4 seconds; the seconds argument counts only for videos.
  clip.seconds = video ? seconds : 4;
  clip.trimStart = 0;
  clip.fillFrame = false;
  clip.compatibilityPreview = false;
  clip.crop = Rect{0, 0, 1, 1};
  return clip;
}

bool placeClip(Scene& part, const Clip& clip, std::optional<int> frame, const Clip* replace) {
  // Frame 0 fills leftFrame and any other frame rightFrame; previewPath is left as it was here.
  if (frame) {
    (*frame == 0 ? part.leftFrame : part.rightFrame) = clip;
    return true;
  }
  if (!replace) {
    part.clips.push_back(clip);
    part.previewPath = clip.path;
    return true;
  }
  // replace is matched by address, so it must point into this part's clips; a copy of a clip never
  // matches and gives false.
  for (Clip& each : part.clips) {
    if (&each == replace) {
      each = clip;
      part.previewPath = clip.path;
      return true;
    }
  }
  return false;
}

std::optional<double> photoDuration(const QString& text) {
  const std::optional<double> value = parseFiniteDecimal(text.trimmed());
  // Bounds are inclusive: "1" and "600" pass, while "0.5" or "601" give none.
  if (!value || *value < 1 || *value > 600) return std::nullopt;
  return value;
}

QString cropPath(const QString& storedCopy) {
  // The timestamp keeps successive crops of the same copy from sharing a name.
  return storedCopy + QStringLiteral("_crop-") + Clock::timestamp() + QStringLiteral(".png");
}

std::optional<double> slotAspect(const Scene& part, int frame) {
  const ThemeLayout layout = part.layout();
  if (frame < 0 || frame >= int(layout.media.size())) return std::nullopt;
  return pixelAspect(layout.media[size_t(frame)], layout.aspect);
}

std::optional<double> advertisementAspect(const Scene& part) {
  const ThemeLayout layout = part.layout();
  const LayoutField* field = sponsorField(layout);
  if (!field) return std::nullopt;
  return pixelAspect(field->rect, layout.aspect);
}

QString readFailure(const QString& name, const QString& reason) {
  return QStringLiteral("Could not read ") + name + QStringLiteral(". ") + reason;
}

double videoSeconds(const QString& path) {
  using namespace std::chrono_literals;
  // Every probe failure is reported as unreadable, except a timeout of the 30-second run, which
  // has its own reason.
  if (!WindowsMedia::usableMediaPath(path)) throw Failure(unreadableReason);
  WindowsMedia::ProbeRun run;
  try {
    run = WindowsMedia::probe(WindowsMedia::engine(QStringLiteral("ffprobe")),
                              {"-v", "error", "-show_format", "-show_streams", "-of", "json", path}, 30s);
  } catch (const Failure&) {
    throw Failure(unreadableReason);
  }
  if (run.timedOut) throw Failure(timedOutReason);
  // A cover picture (album art) is a video stream too, but not a moving picture.
  if (!run.description || !WindowsMedia::videoStream(*run.description)) throw Failure(unreadableReason);
  double seconds = 0;
  // The duration is read as a string or as a number; when it is missing the value stays 0 and is
  // rejected below.
  if (const auto* format = jsonField(*run.description, "format")) {
    if (const std::optional<QString> text = jsonString(*format, "duration"))
      seconds = parseFiniteDecimal(*text).value_or(0);
    else if (const std::optional<double> number = jsonNumber(*format, "duration"))
      seconds = *number;
  }
  // Whole milliseconds, as a player reports them.
  seconds = std::floor(seconds * 1000) / 1000;
  // For example, 12.34567 floors to 12.345, while a duration under one millisecond floors to 0 and
  // is rejected.
  if (!std::isfinite(seconds) || seconds <= 0) throw Failure(unreadableReason);
  return seconds;
}

}  // namespace vantrel::media_import
