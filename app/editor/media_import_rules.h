#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "app/model/project.h"

namespace vantrel::media_import {

// What dropped files are used as; chosen in the editor's side panel.
enum class DropTarget { Media, Logo, ReporterPhoto, Advertisement };
// "Media", "Logo", "Reporter photo", "Advertisement": also the crop page's label.
QString label(DropTarget target);

// The lower-cased text after the last "." of a display name (the whole name when it has none).
QString extensionOf(const QString& displayName);
bool isVideoExtension(const QString& extension);
bool isPhotoStory(int theme);

// Extensions the file dialog offers, and those a drop accepts.
QStringList dialogExtensions(int theme, bool videoOnly);
QStringList dropExtensions(DropTarget target, int theme);
// The dialog's name filter for those extensions.
QString nameFilter(const QStringList& extensions);

// A file the import takes: absolute path, display name (its file name) and size.
struct FileItem {
  QString path;
  QString name;
  qint64 size = 0;
};
// A chosen or dropped path as an item, when it is a regular file (after links) of an accepted
// extension; none otherwise. A dialog's typed name gets past its filter, so chosen files are
// checked the same way as drops.
std::optional<FileItem> fileItem(const QString& path, const QStringList& accepted);

// The clip of a newly stored file: 4 seconds for a photo; a video's seconds come from its length.
Clip newClip(const QString& storedPath, const QString& name, bool video, double seconds);

// Puts the clip into the part: frame 0 or 1, in place of `replace` (the very clip object in the
// part's list), or appended; the preview follows a clip of the list. False when `replace` is no
// longer in the list, and nothing changes.
bool placeClip(Scene& part, const Clip& clip, std::optional<int> frame, const Clip* replace);

// The photo-story duration typed in the dialog, when it is a number from 1 to 600.
std::optional<double> photoDuration(const QString& text);

// Where a photo's crop is written: beside the stored copy, with a timestamp, so two crops of one
// shared copy do not overwrite each other.
QString cropPath(const QString& storedCopy);

// The pixel proportions of a part's media slot (for "Adjust crop") and of its left advertisement
// field; none when the part has no such slot.
std::optional<double> slotAspect(const Scene& part, int frame);
std::optional<double> advertisementAspect(const Scene& part);

// "Could not read <name>. <reason>"
QString readFailure(const QString& name, const QString& reason);
inline const QString importFailed = QStringLiteral("Import failed. Check available storage and try again.");
inline const QString unsupportedDrop = QStringLiteral("Drop a supported photo or MP4, MOV or WebM video.");
inline const QString headlineOnly =
    QStringLiteral("This is a headline-only theme. Choose a media theme to add photos or video.");
inline const QString noAdvertisementSlot = QStringLiteral("This theme has no advertisement slot.");
inline const QString brandImageFailed = QStringLiteral("Could not import this image. Try a local PNG or JPG.");
inline const QString timedOutReason = QStringLiteral("Video loading timed out. Try a shorter MP4.");
inline const QString unreadableReason =
    QStringLiteral("Check that the file is available locally and plays on this computer.");

// A video's length through the probe program, within 30 s. Blocking: run it on a worker. Throws
// Failure with the reason of the "Could not read" sentence, also for a file whose only picture is a
// cover (music with album art).
double videoSeconds(const QString& path);

}  // namespace vantrel::media_import
