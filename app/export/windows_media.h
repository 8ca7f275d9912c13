#pragma once

#include "app/core/json_values.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <utility>

namespace vantrel {

// Runs the encoder and probe programs for work outside an export: the length of an audio
// file and a PNG still of a video. Calls block; run them off the UI thread.
class WindowsMedia {
 public:
  // Where the program named `name` ("ffmpeg", "ffprobe") is: the program's own "ffmpeg"
  // folder, then "windows/third_party/ffmpeg" under the working folder, then the PATH.
  // Looked up anew on every call. Throws Failure when none holds it.
  static QString engine(const QString& name);
  // The first of those folders that holds both programs, or none.
  static std::optional<QString> engineFolder();

  // {"path", "seconds"} of an audio file, as a compact JSON text's fields.
  struct Metadata {
    QString path;
    double seconds = 0;
  };
  static Metadata metadata(const QString& path);

  // One frame at `seconds` (clamped to 0..86400, 0 when not finite), 320 pixels wide, as PNG.
  static QByteArray thumbnail(const QString& path, double seconds);

  // One run of the probe program: its standard output when the run ended well and printed a JSON
  // object, else none; callers turn that into their own sentences.
  struct ProbeRun {
    bool timedOut = false;
    std::optional<Json> description;
  };
  static ProbeRun probe(const QString& program, const QStringList& arguments, std::chrono::milliseconds limit);

  // The readers of the probe program's output, kept apart from the runs so that any text can be
  // tried on them. The output as a description: a JSON object, else none.
  static std::optional<Json> readDescription(QByteArrayView output);
  // The first stream of `type` ("audio", "video") in the probe program's description, or null.
  static const Json* findStream(const Json& probe, const char* type);
  // The length of an audio file's description; throws the sentences of `metadata`.
  static double audioSeconds(const Json& probe);
  // The first video stream that is moving pictures, not a cover picture attached to the file, or null.
  static const Json* videoStream(const Json& probe);
  // Width and height of that video stream's pictures as shown (a quarter turn swaps them),
  // whole numbers, 0 where unknown; none without a video stream.
  static std::optional<std::pair<double, double>> pictureSize(const Json& probe);

  // True for an absolute path of an existing regular file: the only paths handed to the
  // encoder, the probe and the players; anything else counts as missing media.
  static bool usableMediaPath(const QString& path);
};

}  // namespace vantrel
