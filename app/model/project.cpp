/*
 * Converts news-bulletin projects and their scenes to and from JSON, and works out each scene's
 * on-screen geometry, timing and text styles. Reading starts at Project::fromJsonText, which
 * checks nesting depth before parsing, then goes down through Project::fromJson, Scene::fromJson
 * and the Clip, TextSettings and ImagePlacement readers; a missing or wrongly typed value throws
 * ProjectTypeError naming its key, and numbers are clamped into usable ranges. Writers store the
 * readers' fallbacks in place of non-finite numbers. Scene geometry starts from layoutFor(theme)
 * and is overridden per element by "layout."-prefixed content entries, each holding a JSON array
 * of four numbers. Scene::duplicate and Project::copyInTheme copy through a toJson/fromJson round
 * trip.
 */
#include "app/model/project.h"

#include "app/core/json_file.h"
#include "app/core/json_values.h"
#include "app/core/numbers.h"
#include "app/model/backgrounds.h"
#include "app/model/demo_advertisement.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vantrel {

namespace {

// A value set in memory from outside measurements can be NaN or infinite; JSON would store null and
// the file would no longer read back, so the writer stores the reader's fallback instead.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Clip::toJson writes a crop with any non-finite part as the whole frame, because Clip::fromJson
// keeps a crop only when all four numbers are finite.
Rect finiteCrop(const Rect& r) {
  const bool finite = std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
  return finite ? r : Rect{0, 0, 1, 1};
}

// Content keys with this prefix hold per-element rectangle overrides: elementRect reads "layout."
// + key, layout() checks whether a field has one before moving its panel, and changeDesign removes
// them all.
const QString kLayoutPrefix = QStringLiteral("layout.");

// ---- reading JSON --------------------------------------------------------------------------

// The parsed text, or a discarded value when it is malformed or nested too deeply.
Json parseOrDiscard(std::string_view text) {
  // The depth check runs first. Parsing with exceptions turned off yields a discarded value on
  // malformed text instead of throwing, so every caller tests is_discarded.
  if (!jsonDepthWithin(text)) return Json(Json::value_t::discarded);
  return Json::parse(text, nullptr, false);
}

// Every field failure in the readers comes through here, so the message names the JSON key, for
// example "Missing or invalid value: clips".
[[noreturn]] void typeError(const char* key) {
  throw ProjectTypeError(QStringLiteral("Missing or invalid value: ") + QString::fromLatin1(key));
}

// Returns the value it was given, so it can be used as a check or passed on.
const Json& requireObject(const Json& value, const char* key) {
  if (!value.is_object()) typeError(key);
  return value;
}

// Numbers read from a file are finite: the decoder refuses overflow, and a value built otherwise
// that is not finite counts as the wrong type rather than reaching the geometry.
double numberValue(const Json& value, const char* key) {
  // Anything jsonNumber does not accept falls through to the type error. A wrong value is never
  // replaced by a default.
  if (const std::optional<double> d = jsonNumber(value)) return *d;
  typeError(key);
}

// A missing key and a present non-number both throw.
double requireNumber(const Json& object, const char* key) {
  const Json* v = jsonField(object, key);
  if (!v) typeError(key);
  return numberValue(*v, key);
}

// A missing key gives nullopt, so the caller picks the default. A key that is present but not a
// number still throws.
std::optional<double> optionalNumber(const Json& object, const char* key) {
  const Json* v = jsonField(object, key);
  if (!v) return std::nullopt;
  return numberValue(*v, key);
}

// Integers of any size are accepted and saturate at the ends of the 64-bit range. A whole number
// written with a fraction (37.0) is that integer, as another writer may print every number so;
// a real fraction (37.5) is the wrong type.
int64_t integerValue(const Json& value, const char* key) {
  // Values held as integers come first. A fraction-free double is then converted, with saturation
  // at both ends: 1e19 becomes INT64_MAX and -1e19 becomes INT64_MIN. Exactly -2^63 is not below
  // -kBeyond, so it converts as is.
  if (const std::optional<int64_t> i = jsonInteger(value)) return *i;
  if (const std::optional<double> d = jsonNumber(value); d && std::trunc(*d) == *d) {
    // 2^63 is the first double beyond the range; the cast of anything from there on is undefined.
    constexpr double kBeyond = 9223372036854775808.0;
    if (*d >= kBeyond) return std::numeric_limits<int64_t>::max();
    if (*d < -kBeyond) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(*d);
  }
  typeError(key);
}

// Narrows a 64-bit value to int by clamping rather than wrapping: 5000000000 becomes 2147483647
// and -5000000000 becomes -2147483648.
int saturatedInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString stringValue(const Json& value, const char* key) {
  if (std::optional<QString> text = jsonString(value)) return std::move(*text);
  typeError(key);
}

// The key must exist and hold a value that jsonString accepts. Otherwise the error names this key.
QString requireString(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) typeError(key);
  return stringValue(*it, key);
}

// An absent key gives nullopt. A present key that jsonString rejects throws.
std::optional<QString> optionalString(const Json& object, const char* key) {
  const Json* v = jsonField(object, key);
  if (!v) return std::nullopt;
  return stringValue(*v, key);
}

// Scene::fromJson pairs these helpers so that fillMedia is on only when isJsonTrue holds, while
// showLogo and showReporterPhoto stay on unless isJsonFalse holds.
bool isJsonTrue(const Json& object, const char* key) { return jsonBool(object, key) == true; }

bool isJsonFalse(const Json& object, const char* key) { return jsonBool(object, key) == false; }

// Each value must be a string. One non-string entry throws for the whole map, and the error names
// the map's key rather than the entry's. Entries are set in JSON iteration order.
StringMap stringMapValue(const Json& value, const char* key) {
  requireObject(value, key);
  StringMap out;
  for (const auto& [k, v] : value.items()) out.set(QString::fromStdString(k), stringValue(v, key));
  return out;
}

// ---- writing JSON --------------------------------------------------------------------------

Json text(const QString& s) { return s.toStdString(); }

// An absent optional is written as JSON null.
Json optionalText(const std::optional<QString>& s) { return s ? text(*s) : Json(nullptr); }

// Keys and values are written as std::string, in the map's own order.
Json stringMapJson(const StringMap& map) {
  Json out = Json::object();
  for (const auto& [k, v] : map) out[k.toStdString()] = v.toStdString();
  return out;
}

Json textList(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(text(s));
  return out;
}

// ---- content values ------------------------------------------------------------------------

// Largest finite double: sums of many long clips stay finite.
double finiteOrMax(double d) { return std::isfinite(d) ? d : std::numeric_limits<double>::max(); }

// ---- placements ----------------------------------------------------------------------------

const ImagePlacement kFormerLogoPlacement{0.97, 0.18, 0.16};
// Earlier default placements. updatedPlacement swaps an exact match for the current default, so
// scenes that never moved the image follow the new default.
const ImagePlacement kFormerReporterPlacement{0.03, 0.18, 0.16};

// Examples: no stored placement gives the current default. A stored logo at {0.97, 0.18, 0.16}
// becomes {0.97, 0.03, 0.136}. A stored {0.5, 0.5, 0.2} is kept as the user's choice.
ImagePlacement updatedPlacement(const std::optional<ImagePlacement>& placement, const ImagePlacement& former,
                                const ImagePlacement& current) {
  if (!placement || *placement == former) return current;
  return *placement;
}


// The equality test catches identical values, infinities included. Otherwise the values must lie
// within 0.001, so 0.5625 and 0.5628 count as the same aspect.
bool sameAspect(double a, double b) { return a == b || std::abs(a - b) < 0.001; }

}  // namespace

// ---- ImagePlacement ------------------------------------------------------------------------

ImagePlacement defaultLogoPlacement() { return {0.97, 0.03, 0.136}; }
ImagePlacement defaultReporterPlacement() { return {0.97, 0.88, 0.1496}; }

// The fallbacks are in-range values: 0.08 for size is also the reader's lower clamp.
Json ImagePlacement::toJson() const {
  Json out = Json::object();
  out["x"] = finiteOr(x, 0.0);
  out["y"] = finiteOr(y, 0.0);
  out["size"] = finiteOr(size, 0.08);
  return out;
}

// All three numbers are required. x and y are clamped to [0, 1] and size to [0.08, 0.45], so a
// stored size of 0.6 reads back as 0.45.
ImagePlacement ImagePlacement::fromJson(const Json& json) {
  requireObject(json, "placement");
  return {std::clamp(requireNumber(json, "x"), 0.0, 1.0), std::clamp(requireNumber(json, "y"), 0.0, 1.0),
          std::clamp(requireNumber(json, "size"), 0.08, 0.45)};
}

// ---- TextSettings --------------------------------------------------------------------------

const QStringList& TextSettings::fonts() {
  // The first entry is the fallback TextSettings::fromJson uses for an unknown or missing font.
  static const QStringList list = {QStringLiteral("sans-serif"), QStringLiteral("serif"), QStringLiteral("monospace")};
  return list;
}

// "None" comes first because it is the fallback for an unknown or missing animation.
const QStringList& TextSettings::animations() {
  static const QStringList list = {QStringLiteral("None"),  QStringLiteral("Fade"),  QStringLiteral("Slide"),
                                   QStringLiteral("Rise"),  QStringLiteral("Drop"),  QStringLiteral("Pulse"),
                                   QStringLiteral("Bounce")};
  return list;
}

// color is written as its integer value, or null when unset.
Json TextSettings::toJson() const {
  Json out = Json::object();
  out["size"] = finiteOr(size, 14.0);
  out["font"] = text(font);
  out["bold"] = bold;
  out["animation"] = text(animation);
  out["color"] = color ? Json(*color) : Json(nullptr);
  return out;
}

// A missing size reads as 14 and any size is clamped to kMinSize..kMaxSize. A font or animation
// that is not a string, or not in its list, falls back to the list's first entry instead of
// throwing.
TextSettings TextSettings::fromJson(const Json& json) {
  requireObject(json, "textSettings");
  TextSettings out;
  out.size = std::clamp(optionalNumber(json, "size").value_or(14.0), kMinSize, kMaxSize);
  const auto oneOf = [&](const char* key, const QStringList& names) {
    const auto it = json.find(key);
    if (it != json.end() && it->is_string()) {
      const QString value = QString::fromStdString(it->get_ref<const std::string&>());
      if (names.contains(value)) return value;
    }
    return names.first();
  };
  out.font = oneOf("font", fonts());
  out.bold = isJsonTrue(json, "bold");
  out.animation = oneOf("animation", animations());
  // color goes through integerValue, so 4294967295.0 is accepted, 1.5 throws, and an absent color
  // stays unset.
  if (const Json* c = jsonField(json, "color")) out.color = static_cast<uint32_t>(integerValue(*c, "color"));
  return out;
}

// ---- Clip ----------------------------------------------------------------------------------

Rect Clip::visibleCrop() const {
  // Width and height are kept within [0.01, 1], then x and y are clamped so the crop stays inside
  // the source. Example: {0.8, 0, 0.5, 1} becomes {0.5, 0, 0.5, 1}.
  if (!std::isfinite(crop.x) || !std::isfinite(crop.y) || !std::isfinite(crop.w) || !std::isfinite(crop.h)) {
    return {0, 0, 1, 1};
  }
  const double w = std::clamp(crop.w, 0.01, 1.0);
  const double h = std::clamp(crop.h, 0.01, 1.0);
  return {std::clamp(crop.x, 0.0, 1.0 - w), std::clamp(crop.y, 0.0, 1.0 - h), w, h};
}

// Numbers that are not finite are written as the values the reader would assume, so the clip reads
// back.
Json Clip::toJson() const {
  Json out = Json::object();
  out["path"] = text(path);
  out["name"] = text(name);
  out["video"] = video;
  out["seconds"] = finiteOr(seconds, 0.0);
  out["trimStart"] = finiteOr(trimStart, 0.0);
  out["fillFrame"] = fillFrame ? Json(*fillFrame) : Json(nullptr);
  out["compatibilityPreview"] = compatibilityPreview;
  out["crop"] = rectToJson(finiteCrop(crop));
  return out;
}

// path, name, video and seconds are required. trimStart defaults to 0. An absent fillFrame stays
// unset, while a present one must be a boolean.
Clip Clip::fromJson(const Json& json) {
  requireObject(json, "clip");
  Clip out;
  out.path = requireString(json, "path");
  out.name = requireString(json, "name");
  const auto video = json.find("video");
  if (video == json.end() || !video->is_boolean()) typeError("video");
  out.video = video->get<bool>();
  out.seconds = requireNumber(json, "seconds");
  out.trimStart = optionalNumber(json, "trimStart").value_or(0.0);
  out.fillFrame = std::nullopt;
  if (const Json* fill = jsonField(json, "fillFrame")) {
    if (!fill->is_boolean()) typeError("fillFrame");
    out.fillFrame = fill->get<bool>();
  }
  out.compatibilityPreview = isJsonTrue(json, "compatibilityPreview");
  // Only exactly four finite numbers make a crop; anything else shows the whole source.
  if (const Json* crop = jsonField(json, "crop")) {
    // A present crop that is not an array throws. An array of the wrong length, or with a
    // non-finite entry, leaves the default-constructed crop in place.
    if (!crop->is_array()) typeError("crop");
    const bool usable = crop->size() == 4 && std::all_of(crop->begin(), crop->end(), [](const Json& v) {
                          return v.is_number() && std::isfinite(v.get<double>());
                        });
    if (usable) out.crop = {(*crop)[0].get<double>(), (*crop)[1].get<double>(), (*crop)[2].get<double>(),
                            (*crop)[3].get<double>()};
  }
  return out;
}

// ---- LabelBox ------------------------------------------------------------------------------

Json LabelBox::toJson() const {
  Json out = Json::object();
  out["key"] = text(key);
  out["label"] = text(label);
  out["rect"] = rectToJson(rect);
  out["color"] = color;
  return out;
}

// ---- Scene ---------------------------------------------------------------------------------

Scene::Scene() : Scene(Args{}) {}

// Each argument left empty is filled from the theme: text styles from defaultThemeTextSettings,
// and headline and ticker from the theme's sample text. Placements pass through updatedPlacement.
Scene::Scene(Args args)
    : logoPlacement(updatedPlacement(args.logoPlacement, kFormerLogoPlacement, defaultLogoPlacement())),
      reporterPlacement(updatedPlacement(args.reporterPlacement, kFormerReporterPlacement, defaultReporterPlacement())),
      textSettings(args.textSettings ? std::move(*args.textSettings) : defaultThemeTextSettings(args.theme)),
      theme(args.theme),
      fillMedia(args.fillMedia),
      showLogo(args.showLogo),
      showReporterPhoto(args.showReporterPhoto),
      content(std::move(args.content)),
      logoPath(std::move(args.logoPath)),
      reporterPath(std::move(args.reporterPath)),
      advertisementPath(std::move(args.advertisementPath)),
      profile(std::move(args.profile)),
      leftFrame(std::move(args.leftFrame)),
      rightFrame(std::move(args.rightFrame)),
      previewPath(std::move(args.previewPath)),
      headline(args.headline ? std::move(*args.headline) : sampleHeadline(args.theme)),
      ticker(args.ticker ? std::move(*args.ticker) : sampleTicker(args.theme)),
      clips(std::move(args.clips)) {
  // The background is chosen in this order: an explicit index, then the theme's festival backdrop,
  // then a random index from 0 to 9. Scene::fromJson always passes an index, so a scene read from
  // a file never takes the random branch.
  if (args.backgroundIndex) {
    backgroundIndex = *args.backgroundIndex;
  } else if (const auto festival = festivalBackground(theme)) {
    backgroundIndex = *festival;
  } else {
    backgroundIndex = static_cast<int>(QRandomGenerator::global()->bounded(10));
  }
}

// Along with the stored inputs, this writes derived values: the effective layout, duration,
// display rectangles and overlays. Scene::fromJson ignores the derived values and recomputes them.
Json Scene::toJson() const {
  const ThemeLayout effective = layout();
  Json layoutJson = effective.toJson();
  layoutJson["backgroundAsset"] = text(backgroundAsset());
  layoutJson["manualTitle"] = manualTitle();

  Json settings = Json::object();
  for (const auto& [key, style] : textSettings) settings[key.toStdString()] = style.toJson();

  Json overlayList = Json::array();
  for (const LabelBox& box : overlays()) overlayList.push_back(box.toJson());

  Json clipList = Json::array();
  for (const Clip& clip : clips) clipList.push_back(clip.toJson());

  Json out = Json::object();
  out["theme"] = theme;
  out["duration"] = seconds();
  out["watermarkOpacity"] = watermarkOpacity();
  // An empty array is written unless headlines rotate, so non-rotating scenes store no message
  // list.
  out["headlineMessages"] = rotatingHeadlines() ? textList(headlineMessages()) : Json::array();
  out["headlineInterval"] = headlineInterval();
  out["fillMedia"] = fillMedia;
  out["backgroundIndex"] = backgroundIndex;
  out["layout"] = std::move(layoutJson);
  out["content"] = stringMapJson(content);
  out["textSettings"] = std::move(settings);
  out["previewPath"] = optionalText(previewPath);
  out["logoPlacement"] = logoPlacement.toJson();
  out["reporterPlacement"] = reporterPlacement.toJson();
  out["reporterDisplayRect"] = rectToJson(reporterDisplayRect());
  out["reporterNameScale"] = reporterNameScale();
  out["logoDisplayRect"] = rectToJson(logoDisplayRect());
  out["watermarkRect"] = rectToJson(elementRect(QStringLiteral("watermark"), {0.2, 0.4, 0.6, 0.2}));
  out["logoPath"] = optionalText(logoPath);
  out["showLogo"] = showLogo;
  out["showReporterPhoto"] = showReporterPhoto;
  out["overlays"] = std::move(overlayList);
  out["advertisementPath"] = optionalText(advertisementPath);
  out["demoAdvertisementAsset"] = optionalText(demoAdvertisement(theme));
  out["reporterPath"] = optionalText(reporterPath);
  out["profile"] = profile ? stringMapJson(*profile) : Json(nullptr);
  out["leftFrame"] = leftFrame ? leftFrame->toJson() : Json(nullptr);
  out["rightFrame"] = rightFrame ? rightFrame->toJson() : Json(nullptr);
  out["headline"] = text(headline);
  out["ticker"] = text(ticker);
  out["clips"] = std::move(clipList);
  return out;
}

// Only theme, headline, ticker and clips are required here. Every other field is optional and
// falls back to the constructor's defaults.
Scene Scene::fromJson(const Json& json) {
  requireObject(json, "scene");
  Args args;
  const auto theme = json.find("theme");
  if (theme == json.end()) typeError("theme");
  args.theme = saturatedInt(integerValue(*theme, "theme"));
  args.fillMedia = isJsonTrue(json, "fillMedia");
  // Without a stored choice the remainder is taken over all 16 backdrops, festival ones included.
  int64_t background = ((args.theme % 16) + 16) % 16;
  if (const Json* b = jsonField(json, "backgroundIndex")) background = integerValue(*b, "backgroundIndex");
  // Example: with no stored index, theme 19 gives 3 and theme -3 gives 13. A stored or computed
  // value is then clamped into 0..kBackgroundCount - 1.
  args.backgroundIndex = static_cast<int>(std::clamp<int64_t>(background, 0, kBackgroundCount - 1));
  if (const Json* c = jsonField(json, "content")) args.content = stringMapValue(*c, "content");
  if (const Json* t = jsonField(json, "textSettings")) {
    requireObject(*t, "textSettings");
    TextSettingsMap settings;
    // Each entry goes through TextSettings::fromJson, so a style that is not an object fails the
    // whole scene.
    for (const auto& [key, value] : t->items()) settings.set(QString::fromStdString(key), TextSettings::fromJson(value));
    args.textSettings = std::move(settings);
  }
  args.previewPath = optionalString(json, "previewPath");
  if (const Json* p = jsonField(json, "logoPlacement")) args.logoPlacement = ImagePlacement::fromJson(*p);
  if (const Json* p = jsonField(json, "reporterPlacement")) args.reporterPlacement = ImagePlacement::fromJson(*p);
  args.logoPath = optionalString(json, "logoPath");
  args.showLogo = !isJsonFalse(json, "showLogo");
  args.showReporterPhoto = !isJsonFalse(json, "showReporterPhoto");
  args.advertisementPath = optionalString(json, "advertisementPath");
  args.reporterPath = optionalString(json, "reporterPath");
  if (const Json* p = jsonField(json, "profile")) args.profile = stringMapValue(*p, "profile");
  if (const Json* f = jsonField(json, "leftFrame")) args.leftFrame = Clip::fromJson(*f);
  if (const Json* f = jsonField(json, "rightFrame")) args.rightFrame = Clip::fromJson(*f);
  args.headline = requireString(json, "headline");
  args.ticker = requireString(json, "ticker");
  const auto clipList = json.find("clips");
  if (clipList == json.end() || !clipList->is_array()) typeError("clips");
  // One unreadable clip fails the whole scene. The clips keep their file order.
  for (const Json& clip : *clipList) args.clips.push_back(Clip::fromJson(clip));
  return Scene(std::move(args));
}

// The round trip gives an independent copy, with placements, text sizes and clip fields passed
// again through the readers' clamps and fallbacks.
Scene Scene::duplicate() const { return fromJson(toJson()); }

// Two designs are compatible when their aspects match within 0.001, they have the same number of
// media frames, and they agree on photoStory.
bool Scene::canChangeDesign(int newTheme) const {
  const ThemeLayout& current = layoutFor(theme);
  const ThemeLayout& next = layoutFor(newTheme);
  return sameAspect(current.aspect, next.aspect) && current.media.size() == next.media.size() &&
         current.photoStory == next.photoStory;
}

// Changing to the same theme does nothing. An incompatible theme throws before any field changes.
// Content, clips, frames, paths, headline, ticker and profile are kept, and the theme-dependent
// values are taken from a freshly built scene.
void Scene::changeDesign(int newTheme) {
  if (newTheme == theme) return;
  if (!canChangeDesign(newTheme)) throw DesignChangeError(QStringLiteral("Choose a design with the same size and media setup"));
  const Scene fresh(Args{.theme = newTheme, .backgroundIndex = defaultThemeBackground(newTheme)});
  theme = newTheme;
  backgroundIndex = fresh.backgroundIndex;
  fillMedia = fresh.fillMedia;
  // The same map object stays: callers may hold on to it.
  textSettings.clear();
  for (const auto& [key, style] : fresh.textSettings) textSettings.set(key, style);
  for (const QString& key : content.keys()) {
    // Element overrides hold rectangles of the old layout, so all of them are dropped.
    if (key.startsWith(kLayoutPrefix)) content.remove(key);
  }
  logoPlacement = fresh.logoPlacement;
  reporterPlacement = fresh.reporterPlacement;
  // The preview showed the old design, so it is cleared.
  previewPath = std::nullopt;
}

// The first profile fills only paths that are unset and content keys that are absent. Later
// profiles change only the values that still equal the previous profile's.
void Scene::applyProfile(const StringMap& creatorProfile) {
  const auto entry = [](const StringMap& map, const QString& key) -> std::optional<QString> {
    const QString* v = map.find(key);
    return v ? std::optional<QString>(*v) : std::nullopt;
  };
  // A path the user chose for this part is left alone; one that came from the previous profile follows
  // the new one.
  const auto brand = [&](std::optional<QString>& path, const QString& key) {
    if (!profile) {
      if (!path) path = entry(creatorProfile, key);
    } else if (path == entry(*profile, key)) {
      path = entry(creatorProfile, key);
    }
  };
  // Example: old profile logo "a.png", new "b.png". A scene logoPath of "a.png" becomes "b.png",
  // while "mine.png" stays. If the new profile has no "logo", a following path becomes unset. The
  // logo is left alone while showLogo is off.
  if (showLogo) brand(logoPath, QStringLiteral("logo"));
  brand(reporterPath, QStringLiteral("reporter"));
  // Content defaults come only from the first profile, so later profile changes never overwrite
  // city or reporter text.
  if (!profile) {
    const auto setIfAbsent = [&](const QString& key, const QString& value) {
      if (!content.contains(key)) content.set(key, value);
    };
    setIfAbsent(QStringLiteral("cityName"), entry(creatorProfile, QStringLiteral("cityName")).value_or(QString()));
    // The reporter name falls back to the profile's "fullName", then to an empty string.
    setIfAbsent(QStringLiteral("reporterName"),
                entry(creatorProfile, QStringLiteral("reporterName"))
                    .value_or(entry(creatorProfile, QStringLiteral("fullName")).value_or(QString())));
    setIfAbsent(QStringLiteral("showCity"),
                entry(creatorProfile, QStringLiteral("showCity")).value_or(QStringLiteral("false")));
    setIfAbsent(QStringLiteral("showReporter"),
                entry(creatorProfile, QStringLiteral("showReporter")).value_or(QStringLiteral("false")));
    // The photo is shown unless the profile stores exactly "false".
    showReporterPhoto = creatorProfile.value(QStringLiteral("showReporterPhoto")) != QLatin1String("false");
  }
  // Stored so the next call can tell which paths still follow the profile.
  profile = creatorProfile;
}

// ---- Scene geometry ------------------------------------------------------------------------

double Scene::aspect() const { return layoutFor(theme).aspect; }

// The override is the text of a JSON array of four finite numbers. Anything else yields the
// fallback. Width is clamped to [0.04, 1] and height to [0.025, 1], then the position is clamped
// so the box stays on screen. Example: "[0.9,0.5,0.3,0.01]" gives {0.7, 0.5, 0.3, 0.025}.
Rect Scene::elementRect(const QString& key, const Rect& fallback) const {
  const QString* stored = content.find(kLayoutPrefix + key);
  if (!stored) return fallback;
  const Json value = parseOrDiscard(stored->toStdString());
  if (value.is_discarded() || !value.is_array() || value.size() != 4) return fallback;
  double n[4];
  for (int i = 0; i < 4; ++i) {
    if (!value[i].is_number()) return fallback;
    n[i] = value[i].get<double>();
    if (!std::isfinite(n[i])) return fallback;
  }
  const double w = std::clamp(n[2], 0.04, 1.0);
  const double h = std::clamp(n[3], 0.025, 1.0);
  return {std::clamp(n[0], 0.0, 1.0 - w), std::clamp(n[1], 0.0, 1.0 - h), w, h};
}

ThemeLayout Scene::layout() const {
  const ThemeLayout& base = layoutFor(theme);
  ThemeLayout out = base;
  // Media frames are overridden by index, under the keys "media0", "media1" and so on.
  for (size_t i = 0; i < out.media.size(); ++i) {
    out.media[i] = elementRect(QStringLiteral("media") + QString::number(i), base.media[i]);
  }
  out.title = elementRect(QStringLiteral("headline"), base.title);
  out.ticker = elementRect(QStringLiteral("ticker"), base.ticker);
  for (LayoutField& field : out.fields) field.rect = elementRect(field.key, field.rect);

  // Designs with a festival or sports banner drop any panel that covers the whole frame.
  const bool dropsFullFrame = std::any_of(base.fields.begin(), base.fields.end(), [](const LayoutField& f) {
    return f.key == QLatin1String("festivalBanner") || f.key == QLatin1String("sportsBanner");
  });
  const Rect fullFrame{0, 0, 1, 1};
  out.panels.clear();
  // A panel follows the first base field that has an override and lies inside the panel, with a
  // 0.001 tolerance. Panels with no such field keep their base rectangle.
  for (const LayoutPanel& panel : base.panels) {
    if (dropsFullFrame && panel.rect == fullFrame) continue;
    const Rect& p = panel.rect;
    const auto framed = std::find_if(base.fields.begin(), base.fields.end(), [&](const LayoutField& f) {
      const Rect& r = f.rect;
      return content.contains(kLayoutPrefix + f.key) && r.x >= p.x - 0.001 && r.y >= p.y - 0.001 &&
             r.x + r.w <= p.x + p.w + 0.001 && r.y + r.h <= p.y + p.h + 0.001;
    });
    // A field of zero width or height cannot give a scale factor, so its panel stays where it was.
    if (framed == base.fields.end() || framed->rect.w <= 0 || framed->rect.h <= 0) {
      out.panels.push_back(panel);
      continue;
    }
    // The panel keeps its place and size relative to the field it frames.
    const Rect& f = framed->rect;
    const Rect m = elementRect(framed->key, f);
    LayoutPanel moved = panel;
    // Example: panel {0.1, 0.8, 0.8, 0.1}, field {0.2, 0.82, 0.6, 0.06}, moved to {0.2, 0.5, 0.3,
    // 0.06}. The scale is 0.5 across and 1 down, so the panel becomes {0.15, 0.48, 0.4, 0.1}.
    moved.rect = {m.x + (p.x - f.x) * m.w / f.w, m.y + (p.y - f.y) * m.h / f.h, p.w * m.w / f.w, p.h * m.h / f.h};
    out.panels.push_back(std::move(moved));
  }
  return out;
}

bool Scene::hasTwoFrames() const { return layoutFor(theme).media.size() == 2; }

// Heights are size * aspect, so the box is square in pixels. Placement x and y choose positions
// within the free space. Example at aspect 16/9 with the default logo: height is about 0.242, left
// is 0.97 * 0.864 ≈ 0.838, and top is 0.03 * 0.758 ≈ 0.023.
Rect Scene::logoDisplayRect() const {
  const double a = aspect();
  Rect fallback{0.91, 0.04, 0.06, 0.06 * a};
  if (logoPath) {
    const auto& p = logoPlacement;
    fallback = {p.x * (1 - p.size), p.y * (1 - p.size * a), p.size, p.size * a};
  }
  return elementRect(QStringLiteral("logo"), fallback);
}

// A width of 0.088 counts as scale 1. The default reporter size of 0.1496 gives 1.7. A
// "layout.reporter" override uses the override's width.
double Scene::reporterNameScale() const {
  return elementRect(QStringLiteral("reporter"), {0, 0, reporterPlacement.size, 0}).w / 0.088;
}

bool Scene::hasReporterName() const {
  return content.value(QStringLiteral("showReporter")) == QLatin1String("true") &&
         !content.value(QStringLiteral("reporterName")).trimmed().isEmpty();
}

// An override is used as it stands. Otherwise, when a name is shown, the photo's top is clamped so
// that the photo and a name line of 0.055 per unit of scale end above the theme's ticker.
Rect Scene::reporterDisplayRect() const {
  if (content.contains(QStringLiteral("layout.reporter"))) {
    return elementRect(QStringLiteral("reporter"), {0.8, 0.7, 0.1, 0.1});
  }
  const auto& p = reporterPlacement;
  const double a = aspect();
  const double s = p.size;
  double top = p.y * (1 - s * a);
  if (hasReporterName()) {
    const double tickerTop = layoutFor(theme).ticker.y;
    top = std::clamp(top, 0.0, std::max(0.0, tickerTop - reporterNameScale() * 0.055 - s * a));
  }
  return {p.x * (1 - s), top, s, s * a};
}

// The city name mirrors the logo across the frame, using 1 - x. With no logo it sits at the top
// left.
Rect Scene::cityNameRect() const {
  if (!logoPath) return {0.03, 0.04, 0.3, 0.06};
  const auto& p = logoPlacement;
  return {(1 - p.x) * (1 - p.size), p.y * (1 - p.size * aspect()), 0.3, 0.06};
}

// The name is at least 0.24 * scale wide and never narrower than the photo. It is also never wider
// than twice the distance from its centre to the nearer edge inset by 0.005, so it stays centred
// on screen. Without a visible photo it sits 0.05 above the ticker.
Rect Scene::reporterNameRect() const {
  const Rect d = reporterDisplayRect();
  const double k = reporterNameScale();
  const double cx = d.x + d.w / 2;
  const double w = std::min(std::max(k * 0.24, d.w), 2 * std::min(cx - 0.005, 0.995 - cx));
  const double top = !showReporterPhoto || !reporterPath ? layoutFor(theme).ticker.y - 0.05 : d.y + d.h + k * 0.005;
  return {cx - w / 2, top, w, k * 0.045};
}

// Each of the three labels appears only when its content turns it on, and each can be moved by its
// own override.
std::vector<LabelBox> Scene::overlays() const {
  std::vector<LabelBox> out;
  if (content.value(QStringLiteral("showCity")) == QLatin1String("true") &&
      !content.value(QStringLiteral("cityName")).trimmed().isEmpty()) {
    out.push_back({QStringLiteral("cityName"), QStringLiteral("City name"),
                   elementRect(QStringLiteral("cityName"), cityNameRect())});
  }
  if (hasReporterName()) {
    out.push_back({QStringLiteral("reporterName"), QStringLiteral("Reporter name"),
                   elementRect(QStringLiteral("reporterName"), reporterNameRect())});
  }
  // The badge sits just above the effective ticker, overrides included. reporterDisplayRect uses
  // the theme's base ticker instead.
  if (!content.value(content_keys::newsBadge()).isEmpty()) {
    const double tickerTop = layout().ticker.y;
    out.push_back({QStringLiteral("newsBadge"), QStringLiteral("News badge"),
                   elementRect(QStringLiteral("newsBadge"), {0.03, tickerTop - 0.063, 0.3, 0.055})});
  }
  return out;
}

int Scene::effectiveBackgroundIndex() const { return effectiveBackground(theme, backgroundIndex, aspect()).index; }

QString Scene::backgroundAsset() const { return effectiveBackground(theme, backgroundIndex, aspect()).asset; }

// The title is placed by hand when the theme's headline does not grow, or when the user has placed
// it.
bool Scene::manualTitle() const {
  return !layoutFor(theme).headlineGrows || content.contains(QStringLiteral("layout.headline"));
}

// ---- headlines and timing ------------------------------------------------------------------

QStringList Scene::additionalHeadlineCards() const {
  // A JSON array made only of strings under "headlineCards" takes priority, blank entries
  // included. Otherwise "headlineMessages" is split on blank lines: "A\n\nB\n\n \n\nC" gives A, B,
  // C.
  if (const QString* cards = content.find(QStringLiteral("headlineCards"))) {
    const Json value = parseOrDiscard(cards->toStdString());
    if (!value.is_discarded() && value.is_array() &&
        std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_string(); })) {
      QStringList out;
      for (const Json& v : value) out.push_back(QString::fromStdString(v.get_ref<const std::string&>()));
      return out;
    }
  }
  QStringList out;
  for (const QString& piece : content.value(QStringLiteral("headlineMessages")).split(QStringLiteral("\n\n"))) {
    if (!piece.trimmed().isEmpty()) out.push_back(piece);
  }
  return out;
}

// The main headline comes first. Blank messages are dropped here, including blank cards.
QStringList Scene::headlineMessages() const {
  QStringList out;
  for (const QString& message : QStringList{headline} + additionalHeadlineCards()) {
    if (!message.trimmed().isEmpty()) out.push_back(message);
  }
  return out;
}

// Rotation needs the flag stored as "true" and at least two non-blank messages. This is also why
// headlineAt never passes a count of zero.
bool Scene::rotatingHeadlines() const {
  return content.value(QStringLiteral("rotateHeadlines")) == QLatin1String("true") && headlineMessages().size() > 1;
}

// Only the stored text "4" selects 4 seconds. Anything else, or nothing, gives 3.
int Scene::headlineInterval() const {
  return content.value(QStringLiteral("headlineInterval")) == QLatin1String("4") ? 4 : 3;
}

// count must be positive. Example with interval 3 and count 2: t = 7.5 gives step 2 and index 0,
// while t = -1 gives step -1, fmod -1, then index 1. A non-finite step, such as from an infinite
// t, gives index 0.
qsizetype Scene::headlineIndexAt(double t, double interval, qsizetype count) {
  const double step = std::floor(t / interval);
  if (!std::isfinite(step)) return 0;
  double index = std::fmod(step, static_cast<double>(count));
  if (index < 0) index += static_cast<double>(count);
  return static_cast<qsizetype>(index);
}

QString Scene::headlineAt(double t) const {
  if (!rotatingHeadlines()) return headline;
  const QStringList messages = headlineMessages();
  return messages[headlineIndexAt(t, headlineInterval(), messages.size())];
}

// A missing or unparsable value means 0.25. The result is always kept within [0.1, 0.7].
double Scene::watermarkOpacity() const {
  const auto value = parseFiniteDecimal(content.value(content_keys::watermarkOpacity()));
  return std::clamp(value.value_or(0.25), 0.1, 0.7);
}

// Two-frame designs last as long as the longer frame. A design with no media frames and no clips
// lasts 4 seconds. Otherwise the clip lengths are summed, and an overflow to infinity is capped at
// the largest finite double.
double Scene::mediaSeconds() const {
  if (hasTwoFrames()) {
    return std::max(leftFrame ? leftFrame->seconds : 0.0, rightFrame ? rightFrame->seconds : 0.0);
  }
  if (layoutFor(theme).media.empty() && clips.empty()) return 4;
  double total = 0;
  for (const Clip& clip : clips) total += clip.seconds;
  return finiteOrMax(total);
}

// The longest of the media, the "voiceSeconds" voice-over and one full headline cycle. Three
// rotating messages at 3 seconds need at least 9 seconds.
double Scene::seconds() const {
  double out = std::max(mediaSeconds(), parseFiniteDecimal(content.value(QStringLiteral("voiceSeconds"))).value_or(0.0));
  if (rotatingHeadlines()) out = std::max(out, static_cast<double>(headlineMessages().size() * headlineInterval()));
  return out;
}

// "muteOriginal" overrides everything. A single-frame design always has audio. A two-frame design
// reads "frameAudio", where a missing or unknown value means both frames.
bool Scene::frameAudioEnabled(int frame) const {
  if (content.value(QStringLiteral("muteOriginal")) == QLatin1String("true")) return false;
  if (!hasTwoFrames()) return true;
  const QString choice = content.value(QStringLiteral("frameAudio"), QStringLiteral("both"));
  if (choice == QLatin1String("frame1")) return frame == 0;
  if (choice == QLatin1String("frame2")) return frame == 1;
  if (choice == QLatin1String("none")) return false;
  return true;
}

// ---- text styles ---------------------------------------------------------------------------

TextSettings& Scene::textStyle(const QString& key) {
  // A missing style is inserted with its default, so changes made through the returned reference
  // are kept in the scene.
  if (TextSettings* stored = textSettings.find(key)) return *stored;
  return textSettings.set(key, defaultTextSettings(key));
}

// Unlike textStyle, this never inserts, so it can be used on a const scene.
TextSettings Scene::textStyleOrDefault(const QString& key) const {
  if (const TextSettings* stored = textSettings.find(key)) return *stored;
  return defaultTextSettings(key);
}

// Stores an explicit style for every text element now shown, so the current sizes no longer depend
// on theme defaults when the theme changes.
void Scene::storeShownTextStyles() {
  const ThemeLayout shown = layout();
  textStyle(QStringLiteral("headline"));
  if (shown.ticker.w > 0 && shown.ticker.h > 0) textStyle(QStringLiteral("ticker"));
  for (const LayoutField& field : shown.fields) {
    // Advertisement fields show pictures.
    if (field.key != QLatin1String("sponsor") && field.key != QLatin1String("sponsorRight")) textStyle(field.key);
  }
  for (const LabelBox& box : overlays()) textStyle(box.key);
}

bool Scene::isShorts() const { return aspect() < 1; }

// ---- Project -------------------------------------------------------------------------------

Project::Project() : Project(Args{}) {}

// A missing name gets a default title. An empty scene list gets one scene of theme 0. A missing
// canvas aspect comes from the first scene's theme. Favorites keep the order of first appearance,
// so [3, 1, 3] becomes [3, 1].
Project::Project(Args args)
    : name(args.name ? std::move(*args.name) : QStringLiteral("My news bulletin")),
      activeScene(args.activeScene),
      scenes(std::move(args.scenes)) {
  if (scenes.empty()) scenes.push_back(Scene(Scene::Args{.theme = 0}));
  canvasAspect = args.canvasAspect ? *args.canvasAspect : layoutFor(scenes.front().theme).aspect;
  QSet<int> seen;
  for (int id : args.favorites) {
    if (seen.contains(id)) continue;
    seen.insert(id);
    favorites.push_back(id);
  }
}

Json Project::toJson() const {
  Json sceneList = Json::array();
  for (const Scene& scene : scenes) sceneList.push_back(scene.toJson());
  Json favoriteList = Json::array();
  for (int id : favorites) favoriteList.push_back(id);
  Json out = Json::object();
  out["version"] = 1;
  // A non-finite canvas aspect is written as the first scene's theme aspect.
  out["canvasAspect"] = finiteOr(canvasAspect, layoutFor(scenes.front().theme).aspect);
  out["activeScene"] = activeScene;
  out["name"] = text(name);
  out["scenes"] = std::move(sceneList);
  out["favorites"] = std::move(favoriteList);
  return out;
}

// version must be the number 1, and 1.0 also passes. A project needs at least one scene.
// activeScene is clamped to the scene list, so 5 with three scenes gives 2 and -1 gives 0.
Project Project::fromJson(const Json& json) {
  requireObject(json, "project");
  const auto version = json.find("version");
  if (version == json.end() || !version->is_number() || version->get<double>() != 1.0) {
    throw ProjectFormatError(QStringLiteral("Unsupported project version"));
  }
  const auto sceneList = json.find("scenes");
  if (sceneList == json.end() || !sceneList->is_array()) typeError("scenes");
  Args args;
  for (const Json& scene : *sceneList) args.scenes.push_back(Scene::fromJson(scene));
  if (args.scenes.empty()) throw ProjectFormatError(QStringLiteral("Project has no scenes"));
  args.canvasAspect = optionalNumber(json, "canvasAspect");
  int64_t active = 0;
  if (const Json* a = jsonField(json, "activeScene")) active = integerValue(*a, "activeScene");
  args.activeScene = static_cast<int>(std::clamp<int64_t>(active, 0, static_cast<int64_t>(args.scenes.size()) - 1));
  args.name = requireString(json, "name");
  const auto favoriteList = json.find("favorites");
  if (favoriteList == json.end() || !favoriteList->is_array()) typeError("favorites");
  // Each favorite must be a whole number, saturated to int.
  for (const Json& id : *favoriteList) args.favorites.push_back(saturatedInt(integerValue(id, "favorites")));
  return Project(std::move(args));
}

QByteArray Project::toJsonText() const {
  // The output is compact, with no indentation. The replace handler substitutes invalid UTF-8
  // instead of throwing during dump.
  return QByteArray::fromStdString(toJson().dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Malformed or too deeply nested text throws ProjectFormatError. Structural problems come from
// fromJson.
Project Project::fromJsonText(const QByteArray& text) {
  const Json json = parseOrDiscard(std::string_view(text.constData(), size_t(text.size())));
  if (json.is_discarded()) throw ProjectFormatError(QStringLiteral("Malformed project file"));
  return fromJson(json);
}

// Scene lengths are summed, with an infinite total capped at the largest finite double.
double Project::seconds() const {
  double total = 0;
  for (const Scene& scene : scenes) total += scene.seconds();
  return finiteOrMax(total);
}

// A theme fits when its aspect matches the project canvas within 0.001.
bool Project::acceptsTheme(int theme) const { return sameAspect(layoutFor(theme).aspect, canvasAspect); }

// canvasAspect is left unset, so the constructor takes it from the first copied scene's new theme.
// Favorites are carried over.
Project Project::copyInTheme(int theme) const {
  Args args;
  args.name = name + QStringLiteral(" - resized copy");
  for (const Scene& scene : scenes) {
    Scene copy = scene.duplicate();
    copy.storeShownTextStyles();  // the old design's sizes, as the user saw them
    // The theme is set directly rather than through changeDesign, so there is no compatibility
    // check and the scene's layout overrides stay in its content.
    copy.theme = theme;
    copy.backgroundIndex = defaultThemeBackground(theme);
    args.scenes.push_back(std::move(copy));
  }
  args.favorites = favorites;
  return Project(std::move(args));
}

}  // namespace vantrel
