/*
 * Stores a scene's branding as JSON preset files in an account's preset folder, lists those files,
 * and puts one back on a scene. save copies the logo and reporter images beside the preset under
 * one timestamp, then writes the JSON through a pending file. list reads the folder's .json files
 * and sorts them. apply reads and checks the whole preset, including that its images lie inside
 * the folder, before it changes the part. Every failure path throws the same
 * Failure(accessFailure), so callers can show one message for any error.
 */
#include "app/editor/channel_presets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/core/json_values.h"
#include "app/render/image_crop.h"
#include "app/model/account_workspace.h"

namespace vantrel::channel_presets {
namespace {

// Only these content entries are saved. apply, by contrast, copies every string entry the preset's
// content holds.
const QStringList contentKeys = {QStringLiteral("channelName"), QStringLiteral("cityName"),
                                 QStringLiteral("reporterName"), QStringLiteral("showCity"),
                                 QStringLiteral("showReporter")};

[[noreturn]] void fail() { throw Failure(accessFailure); }

std::string utf8(const QString& text) { return text.toStdString(); }

// The copy keeps the picture's own kind when it is one we know; anything else is stored as PNG,
// which is what the crop page writes.
QString suffixOf(const QString& path) {
  const QString suffix = QFileInfo(path).suffix();
  // The lowercased suffix is looked up, but the original spelling is kept. For example, "Logo.JPG"
  // keeps "JPG" when "jpg" is known. An unknown suffix, or none at all, gives "png".
  return stillImageSuffixes().contains(suffix.toLower()) ? suffix : QStringLiteral("png");
}

std::optional<QString> copyImage(const std::optional<QString>& source, const QString& folder, const QString& name) {
  // When there is no source, the path is empty, or it is not a regular file, no copy is made and
  // the preset gets no key for that image.
  if (!source || source->isEmpty() || !QFileInfo(*source).isFile()) return std::nullopt;
  const QString target = QDir(folder).filePath(name + suffixOf(*source));
  // Any file already at the target is removed first, because QFile::copy will not overwrite an
  // existing file.
  QFile::remove(target);
  if (!QFile::copy(*source, target)) fail();
  return target;
}

// An image of a preset: absent, or a path of a file inside the folder (a copy deleted since reads as
// absent). Anything else is a preset this program did not write.
std::optional<QString> imageOf(const Json& preset, const char* key, const QString& folder) {
  const Json* field = jsonField(preset, key);
  // A missing key means no image. A key that is present but not a string throws.
  if (!field) return std::nullopt;
  const std::optional<QString> given = jsonString(*field);
  if (!given) fail();
  const QString& path = *given;
  // The path must be absolute and inside the folder, and it must not be the folder itself.
  if (!isAbsolutePathText(path) || !belongsToWorkspace(path, folder) || QFileInfo(path) == QFileInfo(folder)) fail();
  if (!QFileInfo(path).isFile()) return std::nullopt;
  return QFileInfo(path).absoluteFilePath();
}

}  // namespace

QString folder(const QString& documents, const QString& accountKey) {
  return accountWorkspace(documents, accountKey) + QStringLiteral("/channel_presets");
}

QString save(const Scene& part, const QString& folder, const QString& name) {
  // Names with leading or trailing spaces are refused, as are empty names. For example, " News"
  // throws.
  if (name.trimmed().isEmpty() || name.trimmed() != name) fail();
  // Makes the folder if it is missing, so the first save works without setup.
  if (!QDir().mkpath(folder)) fail();
  // The stamp names all of the preset's files: the JSON, the pending file, and both image copies.
  const QString stamp = Clock::timestamp();
  Json preset = Json::object();
  preset["name"] = utf8(name);
  preset["ticker"] = utf8(part.ticker);
  preset["showLogo"] = part.showLogo;
  preset["showReporterPhoto"] = part.showReporterPhoto;
  Json content = Json::object();
  for (const QString& key : contentKeys) {
    // Keys the part lacks are left out rather than stored as empty text.
    if (const QString* value = part.content.find(key)) content[utf8(key)] = utf8(*value);
  }
  preset["content"] = std::move(content);
  // The images are copied before the JSON is written, so a failed copy throws before any preset
  // file exists.
  if (auto logo = copyImage(part.logoPath, folder, stamp + QStringLiteral("-logo."))) preset["logo"] = utf8(*logo);
  if (auto reporter = copyImage(part.reporterPath, folder, stamp + QStringLiteral("-reporter.")))
    preset["reporter"] = utf8(*reporter);
  // Written through a pending file, so a crash never leaves half a preset to be listed.
  const JsonFiles files{folder, stamp + QStringLiteral(".json"), stamp + QStringLiteral(".tmp"), QString()};
  try {
    // The callback answers Skip for any content it is given.
    writeJsonFile(files, QByteArray::fromStdString(preset.dump()),
                  [](const JsonFileContent&) { return BackupStep::Skip; });
  } catch (const Failure&) {
    fail();
  }
  return files.primaryPath();
}

std::vector<Listed> list(const QString& folder) {
  QDir dir(folder);
  // A missing folder throws; callers are expected to make it first.
  if (!dir.exists()) fail();
  std::vector<Listed> presets;
  // Hidden files are included. The directory order is discarded by the sort below.
  for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
    // The match is case-sensitive, so "a.JSON" and the pending ".tmp" files are skipped.
    if (!entry.fileName().endsWith(QStringLiteral(".json"), Qt::CaseSensitive)) continue;
    const JsonFileContent file = readJsonFile(entry.absoluteFilePath());
    // Files that cannot be read or parsed, or that are not JSON objects, are skipped without any
    // error.
    if (file.state != JsonFileContent::State::Parsed || !file.value.is_object()) continue;
    const std::optional<QString> name = jsonString(file.value, "name");
    presets.push_back({name.value_or(unnamed), entry.absoluteFilePath(), file.value, name.has_value()});
  }
  // Named presets come before unnamed ones. Presets with equal names, including all unnamed ones,
  // keep their directory order because the sort is stable.
  std::stable_sort(presets.begin(), presets.end(), [](const Listed& a, const Listed& b) {
    if (a.named != b.named) return a.named;
    // For example, "Zeta" sorts before "apple", because 'Z' (0x5A) is less than 'a' (0x61).
    return a.name < b.name;  // code unit by code unit: capitals first
  });
  return presets;
}

void apply(Scene& part, const Json& preset, const QString& folder) {
  if (!preset.is_object()) fail();
  // Everything is read and checked before the first assignment to part, so any fail() leaves the
  // part untouched.
  const std::optional<QString> logo = imageOf(preset, "logo", folder);
  const std::optional<QString> reporter = imageOf(preset, "reporter", folder);
  const std::optional<QString> ticker = jsonString(preset, "ticker");
  if (!ticker) fail();
  StringMap content;
  // The content object is optional, but when present every value in it must be a string.
  if (const auto given = preset.find("content"); given != preset.end()) {
    if (!given->is_object()) fail();
    for (const auto& [key, value] : given->items()) {
      const std::optional<QString> text = jsonString(value);
      if (!text) fail();
      content.set(QString::fromStdString(key), *text);
    }
  }
  // A flag for which jsonBool gives no value reads as false.
  auto isTrue = [&](const char* key) { return jsonBool(preset, key).value_or(false); };
  // An absent image clears the part's path instead of keeping the old one.
  part.logoPath = logo;
  part.reporterPath = reporter;
  part.showLogo = isTrue("showLogo");
  part.showReporterPhoto = isTrue("showReporterPhoto");
  part.ticker = *ticker;
  // Entries are set over the part's existing content, so keys that the preset lacks keep their
  // current values.
  for (const auto& [key, value] : content) part.content.set(key, value);
}

}  // namespace vantrel::channel_presets
