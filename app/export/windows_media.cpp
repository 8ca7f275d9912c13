/*
 * Finds the ffmpeg and ffprobe programs and runs them as blocking child processes, to read an
 * audio file's length and to make a PNG still of a video. Each public call checks the path with
 * usableMediaPath first, looks the program up anew through engine, then runs it with a 20 second
 * limit and captures its output. A timeout becomes a TimeoutFailure and any other bad run becomes
 * a Failure with a user-facing sentence. The probe's JSON is read by separate functions that take
 * any parsed description, so they can be tried without running a program.
 */
#include "app/export/windows_media.h"

#include "app/core/failure.h"
#include "app/core/json_file.h"
#include "app/core/json_values.h"
#include "app/core/numbers.h"
#include "app/core/process.h"
#include "app/export/export_sentences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace vantrel {

using namespace std::chrono_literals;

namespace {

// Search order: the application's own "ffmpeg" folder, then the working folder's bundled copy,
// then each PATH entry split on ':'. Relative PATH entries are dropped, so the result does not
// depend on the working folder.
QStringList candidateFolders() {
  QStringList folders{QCoreApplication::applicationDirPath() + "/ffmpeg",
                      QDir::currentPath() + "/windows/third_party/ffmpeg"};
  for (const QString& dir : qEnvironmentVariable("PATH").split(':', Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(dir)) folders << QDir::cleanPath(dir);
  return folders;
}

// A folder, or a file without execute permission, that happens to have the program's name is
// passed over.
bool isProgram(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.isExecutable();
}

}  // namespace

// The first match wins, so a bundled copy is used ahead of one found on PATH.
QString WindowsMedia::engine(const QString& name) {
  for (const QString& folder : candidateFolders())
    if (isProgram(folder + '/' + name)) return folder + '/' + name;
  throw Failure("The media engine is missing. Reinstall the complete desktop package.");
}

// Both programs must sit in the same folder; an earlier folder holding only one of them is
// skipped.
std::optional<QString> WindowsMedia::engineFolder() {
  for (const QString& folder : candidateFolders())
    if (isProgram(folder + "/ffmpeg") && isProgram(folder + "/ffprobe")) return folder;
  return std::nullopt;
}

// A description without a "streams" array, or without a stream whose codec_type equals `type`,
// gives null.
const Json* WindowsMedia::findStream(const Json& probe, const char* type) {
  const Json* streams = jsonField(probe, "streams");
  if (!streams || !streams->is_array()) return nullptr;
  for (const Json& s : *streams)
    if (jsonString(s, "codec_type") == QString::fromLatin1(type)) return &s;
  return nullptr;
}

// Empty and relative paths are rejected before the file system is touched; an existing folder
// fails isFile.
bool WindowsMedia::usableMediaPath(const QString& path) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

WindowsMedia::ProbeRun WindowsMedia::probe(const QString& program, const QStringList& arguments,
                                           std::chrono::milliseconds limit) {
  ProcessCommand command;
  command.program = program;
  command.arguments = arguments;
  command.timeLimit = limit;
  command.output = ProcessCommand::Output::Capture;
  const ProcessResult result = runProcess(command);
  ProbeRun run;
  run.timedOut = result.timedOut;
  // A timeout or a non-zero exit leaves description empty; timedOut still tells the two cases
  // apart for the caller.
  if (result.timedOut || result.exitCode != 0) return run;
  run.description = readDescription(result.output);
  return run;
}

// A parse error is swallowed and, like valid JSON that is not an object (an array, a number),
// gives none.
std::optional<Json> WindowsMedia::readDescription(QByteArrayView output) {
  try {
    auto value = parseJson<Json>(std::string_view(output.data(), size_t(output.size())));
    if (value.is_object()) return value;
  } catch (const Json::exception&) {
  }
  return std::nullopt;
}

// The missing-audio sentence is checked before the length, so a file with no audio track never
// reports as empty.
double WindowsMedia::audioSeconds(const Json& probe) {
  if (!findStream(probe, "audio")) throw Failure("This file has no audio track.");
  double seconds = 0;
  // The duration may come as a number or as decimal text: "12.5" gives 12.5, while text that is
  // not a finite decimal, or a missing "format", leaves 0 and fails below.
  if (const Json* format = jsonField(probe, "format")) {
    if (const std::optional<double> number = jsonNumber(*format, "duration")) seconds = *number;
    else if (const std::optional<QString> text = jsonString(*format, "duration")) seconds = parseFiniteDecimal(*text).value_or(0);
  }
  if (!std::isfinite(seconds) || seconds <= 0) throw Failure("The audio file is empty.");
  return seconds;
}

const Json* WindowsMedia::videoStream(const Json& probe) {
  const Json* streams = jsonField(probe, "streams");
  if (!streams || !streams->is_array()) return nullptr;
  for (const Json& s : *streams) {
    if (jsonString(s, "codec_type") != QStringLiteral("video")) continue;
    const Json* disposition = jsonField(s, "disposition");
    // Streams flagged attached_pic (cover art in audio files) are skipped, so an audio file with a
    // cover has no video stream here.
    if (disposition && jsonNumber(*disposition, "attached_pic").value_or(0) != 0) continue;
    return &s;
  }
  return nullptr;
}

std::optional<std::pair<double, double>> WindowsMedia::pictureSize(const Json& probe) {
  const Json* stream = videoStream(probe);
  if (!stream) return std::nullopt;
  // Missing or non-numeric sizes read as 0; fractions are cut off.
  double w = std::trunc(jsonNumber(*stream, "width").value_or(0));
  double h = std::trunc(jsonNumber(*stream, "height").value_or(0));
  // Pixels that are not square (DV and broadcast captures): the picture is placed at its display aspect.
  if (const std::optional<QString> sar = jsonString(*stream, "sample_aspect_ratio")) {
    const QStringList parts = sar->split(':');
    const std::optional<double> across = parts.size() == 2 ? parseFiniteDecimal(parts[0]) : std::nullopt;
    const std::optional<double> down = parts.size() == 2 ? parseFiniteDecimal(parts[1]) : std::nullopt;
    // Width is stretched by the sample aspect ratio: 720 wide at "16:15" becomes round(720 * 16 /
    // 15) = 768. A ratio with a zero or unreadable part leaves the width unchanged.
    if (across && down && *across > 0 && *down > 0) w = std::round(w * *across / *down);
  }
  if (const Json* side = jsonField(*stream, "side_data_list"); side && side->is_array())
    for (const Json& entry : *side)
      if (const std::optional<double> r = jsonNumber(entry, "rotation"); r && std::fmod(std::abs(*r), 180.0) == 90.0) {
        std::swap(w, h);
        break;
      }
  return std::pair{w, h};
}

WindowsMedia::Metadata WindowsMedia::metadata(const QString& path) {
  // The path is checked before the engine lookup, so a missing file is reported as unreadable even
  // when no ffmpeg is installed.
  if (!usableMediaPath(path)) throw Failure(export_sentences::kAudioUnreadable);
  const ProbeRun run = probe(engine("ffprobe"), {"-v", "error", "-show_format", "-show_streams", "-of", "json", path}, 20s);
  if (run.timedOut) throw TimeoutFailure("Reading the audio file took too long.");
  if (!run.description) throw Failure(export_sentences::kAudioUnreadable);
  return {path, audioSeconds(*run.description)};
}

QByteArray WindowsMedia::thumbnail(const QString& path, double seconds) {
  if (!usableMediaPath(path)) throw Failure(export_sentences::kThumbnailUnavailable);
  // For example, -5 gives 0, 100000 gives 86400, and NaN gives 0.
  const double at = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 86400.0) : 0.0;
  ProcessCommand command;
  command.program = engine("ffmpeg");
  // "-ss" before "-i" seeks in the input. One frame is scaled to 320 wide, with the height kept in
  // proportion by -1, and written as PNG to standard output, which is captured.
  command.arguments = {"-v",  "error",       "-ss", formatDecimal(at), "-i",   path,  "-frames:v", "1",
                    "-vf", "scale=320:-1", "-f", "image2pipe",    "-c:v", "png", "pipe:1"};
  command.timeLimit = 20s;
  command.output = ProcessCommand::Output::Capture;
  const ProcessResult run = runProcess(command);
  if (run.timedOut) throw TimeoutFailure("Making the thumbnail took too long.");
  // ffmpeg exits 0 without a frame when the time lies past the end; that is no picture either.
  if (run.exitCode != 0 || run.output.isEmpty()) throw Failure(export_sentences::kThumbnailUnavailable);
  return run.output;
}

}  // namespace vantrel
