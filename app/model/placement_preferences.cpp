/*
 * Keeps one account's placement preferences as JSON with pending and backup files, through the
 * shared JSON file helpers. load reads on the calling thread and commits only a fully parsed file.
 * save serialises at once and queues the write on a SerialQueue keyed by the cleaned file path.
 * saveDefaults collects a scene's default values, copies its watermark image, and takes its styles
 * and placements before saving; apply writes all of them back into a scene.
 */
#include "app/model/placement_preferences.h"

#include <QDir>

#include <filesystem>
#include <system_error>

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/core/file_write.h"
#include "app/core/json_file.h"
#include "app/core/json_values.h"
#include "app/model/background_task.h"

namespace vantrel {

namespace fs = std::filesystem;

namespace {

JsonFiles placementFiles(const QString& directory) {
  return {directory, "placements.json", "placements.pending.json", "placements.backup.json"};
}

// Everything one file holds; committed to the instance only when the whole file has parsed.
struct Parsed {
  ImagePlacement logo;
  ImagePlacement reporter;
  StringMap defaults;
  TextSettingsMap styles;
};

ImagePlacement placementAt(const Json& root, const char* key) {
  const auto it = root.find(key);
  // A missing or non-object placement throws, so the whole file is rejected rather than half read.
  if (it == root.end() || !it->is_object()) throw std::invalid_argument("placement missing");
  return ImagePlacement::fromJson(*it);
}

// Placements written by earlier versions as defaults; they now mean today's defaults.
ImagePlacement updated(const ImagePlacement& p, const ImagePlacement& former, const ImagePlacement& now) {
  // A stored placement of exactly the former value becomes today's default; one that differs in
  // any field is kept as it is.
  return p == former ? now : p;
}

Parsed parse(const Json& root) {
  if (!root.is_object()) throw std::invalid_argument("not an object");
  Parsed out;
  out.logo = placementAt(root, "logo");
  out.reporter = placementAt(root, "reporter");
  // Like the project reader, a null entry counts as absent: empty maps.
  if (const Json* defaults = jsonField(root, "defaults")) {
    if (!defaults->is_object()) throw std::invalid_argument("defaults");
    for (const auto& [key, value] : defaults->items()) {
      const std::optional<QString> text = jsonString(value);
      // A single non-string default rejects the whole file instead of dropping that entry.
      if (!text) throw std::invalid_argument("default is not a string");
      out.defaults.set(QString::fromStdString(key), *text);
    }
  }
  if (const Json* it = jsonField(root, "styles")) {
    if (!it->is_object()) throw std::invalid_argument("styles");
    for (const auto& [key, value] : it->items()) {
      if (!value.is_object()) throw std::invalid_argument("style is not an object");
      out.styles.set(QString::fromStdString(key), TextSettings::fromJson(value));
    }
  }
  // Migration runs only after every check has passed, so it is applied only to a file that is
  // accepted.
  out.logo = updated(out.logo, {0.97, 0.18, 0.16}, defaultLogoPlacement());
  out.reporter = updated(out.reporter, {0.03, 0.18, 0.16}, defaultReporterPlacement());
  return out;
}

// The backup guard: the primary may replace the backup only when its placements read.
bool placementsRead(const Json& root) {
  if (!root.is_object()) return false;
  // A missing placement throws from placementAt rather than making this return false; defaults and
  // styles are not checked at all.
  placementAt(root, "logo");
  placementAt(root, "reporter");
  return true;
}

// Round-trips through JSON, so the scene receives exactly what a save followed by a reload would
// give it.
ImagePlacement throughJson(const ImagePlacement& p) { return ImagePlacement::fromJson(p.toJson()); }

}  // namespace

const QStringList& PlacementPreferences::defaultKeys() {
  static const QStringList keys{"layout.logo",
                                "layout.reporter",
                                "watermarkEnabled",
                                content_keys::watermarkType(),
                                content_keys::watermarkText(),
                                content_keys::watermarkOpacity(),
                                content_keys::watermarkImage(),
                                "musicLevel",
                                "muteOriginal"};
  return keys;
}

PlacementPreferences::PlacementPreferences(QString directory)
    : directory(std::move(directory)), queue_(SerialQueue::forKey(QDir::cleanPath(this->directory) + "/placements.json")) {}

PlacementPreferences::~PlacementPreferences() = default;

QFuture<void> PlacementPreferences::load(const Scene* scene) {
  // Scene placements are taken first, so a readable file overrides them and an unreadable one
  // leaves the scene's.
  if (scene) remember(*scene);
  // The files are a few kilobytes: read here, so the instance is never touched by another thread.
  std::optional<Parsed> parsed;
  readJsonWithFallback(placementFiles(directory), [&parsed](const Json& root) {
    parsed = parse(root);
    return true;
  });
  // All four fields change together or not at all.
  if (parsed) {
    logo = parsed->logo;
    reporter = parsed->reporter;
    defaults = std::move(parsed->defaults);
    styles = std::move(parsed->styles);
  }
  // The read is already done, so the future is ready when it is returned.
  return QtFuture::makeReadyFuture();
}

void PlacementPreferences::remember(const Scene& scene) {
  logo = scene.logoPlacement;
  reporter = scene.reporterPlacement;
}

void PlacementPreferences::apply(Scene& scene) const {
  // Overwrites without removing: scene keys absent from defaults or styles keep their values.
  for (const auto& [key, value] : defaults) scene.content.set(key, value);
  for (const auto& [key, style] : styles) scene.textSettings.set(key, style);
  scene.logoPlacement = throughJson(logo);
  scene.reporterPlacement = throughJson(reporter);
}

QFuture<void> PlacementPreferences::save() {
  Json root = Json::object();
  root["logo"] = logo.toJson();
  root["reporter"] = reporter.toJson();
  Json defaultsJson = Json::object();
  for (const auto& [key, value] : defaults) defaultsJson[key.toStdString()] = value.toStdString();
  root["defaults"] = std::move(defaultsJson);
  Json stylesJson = Json::object();
  for (const auto& [key, style] : styles) stylesJson[key.toStdString()] = style.toJson();
  root["styles"] = std::move(stylesJson);
  // Serialised now on the caller's thread, so later changes to the instance do not reach this
  // write.
  const std::string text = root.dump(2);
  return queue_.enqueue([dir = directory, text = QByteArray::fromStdString(text)] {
    // An existing primary becomes the backup only when placementsRead accepts it.
    writeJsonFile(placementFiles(dir), text, copyWhenValid(placementsRead));
  });
}

QFuture<void> PlacementPreferences::saveDefaults(Scene& scene) {
  StringMap collected;
  for (const QString& key : defaultKeys())
    if (const QString* value = scene.content.find(key)) collected.set(key, *value);

  // An empty image path is kept as it is and nothing is copied.
  if (QString* image = collected.find(content_keys::watermarkImage()); image && !image->isEmpty()) {
    const QString assets = directory + "/assets";
    const QString target = assets + "/watermark-" + Clock::timestamp() + ".png";
    std::error_code ec;
    const fs::path source(image->toStdString());
    fs::create_directories(fs::path(assets.toStdString()), ec);
    // Only a regular file is copied: a pipe or device would never finish.
    if (!ec && !fs::is_regular_file(source, ec) && !ec) ec = std::make_error_code(std::errc::invalid_argument);
    if (!ec) fs::copy_file(source, fs::path(target.toStdString()), ec);
    if (ec) {
      // Returns before any field is touched, so a failed copy leaves the instance and the files
      // unchanged.
      return QtFuture::makeExceptionalFuture<void>(std::make_exception_ptr(
          Failure(QStringLiteral("Could not copy the watermark image: %1.").arg(errorReason(ec.value())))));
    }
    *image = target;
  }

  scene.storeShownTextStyles();
  for (const char* key : {"headline", "ticker", "cityName", "reporterName"}) scene.textStyle(key);
  // Defaults are replaced as a whole, not merged with the earlier ones.
  defaults = std::move(collected);
  styles = scene.textSettings;
  remember(scene);
  // remember takes the scene's placements first, so the queued write holds them together with the
  // new defaults and styles.
  return save();
}

}  // namespace vantrel
