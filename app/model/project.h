#pragma once

#include "app/core/failure.h"
#include "app/core/json_values.h"
#include "app/core/ordered_map.h"
#include "app/core/rect.h"
#include "app/model/theme_layout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

// The text is not a project this program can read: malformed JSON, another version, no parts.
class ProjectFormatError : public Failure {
 public:
  using Failure::Failure;
};

// A required key is missing or a value has the wrong type. Kept apart from ProjectFormatError:
// the project store treats the two differently when it guards the backup.
class ProjectTypeError : public Failure {
 public:
  using Failure::Failure;
};

// Scene::changeDesign to a theme of another size or media setup.
class DesignChangeError : public Failure {
 public:
  using Failure::Failure;
};

// Where a branding image sits: x and y place it inside the free room of the frame (0 = left or top
// edge, 1 = right or bottom edge), size is its width as a fraction of the frame width.
struct ImagePlacement {
  double x = 0;
  double y = 0;
  double size = 0;

  Json toJson() const;
  // Clamps x and y to 0..1 and size to 0.08..0.45.
  static ImagePlacement fromJson(const Json& json);
  friend bool operator==(const ImagePlacement&, const ImagePlacement&) = default;
};

ImagePlacement defaultLogoPlacement();
ImagePlacement defaultReporterPlacement();

// The style of one text element.
struct TextSettings {
  std::optional<uint32_t> color;  // ARGB; none = the renderer's colour for the element
  double size = 14;               // in units of a 360-wide frame
  QString font = QStringLiteral("sans-serif");
  QString animation = QStringLiteral("None");
  bool bold = false;

  // The sizes a project file keeps; a size outside reads back as the nearer bound.
  static constexpr double kMinSize = 8;
  static constexpr double kMaxSize = 72;

  static const QStringList& fonts();       // "sans-serif", "serif", "monospace"
  static const QStringList& animations();  // "None", "Fade", "Slide", "Rise", "Drop", "Pulse", "Bounce"

  Json toJson() const;
  static TextSettings fromJson(const Json& json);
  friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

using TextSettingsMap = OrderedMap<TextSettings>;

// One photo or video of a part.
struct Clip {
  QString path;
  QString name;
  bool video = false;
  double seconds = 0;    // time the item plays in the part (a video: its trimmed length)
  double trimStart = 0;  // seconds skipped at the start of a video
  std::optional<bool> fillFrame = false;  // none = follow the part's fillMedia
  bool compatibilityPreview = false;
  Rect crop{0, 0, 1, 1};  // visible part of the source, fractions of the source frame

  // The crop as drawing code may use it: inside the source with a positive size.
  Rect visibleCrop() const;

  Json toJson() const;
  static Clip fromJson(const Json& json);
  friend bool operator==(const Clip&, const Clip&) = default;
};

// A label box of Scene::overlays.
struct LabelBox {
  QString key;
  QString label;
  Rect rect;
  uint32_t color = 0xFFFFFFFF;

  Json toJson() const;
  friend bool operator==(const LabelBox&, const LabelBox&) = default;
};

// The keys of a part's content entries that several folders read or write.
namespace content_keys {
inline QString newsBadge() { return QStringLiteral("newsBadge"); }
inline QString sponsorRightPath() { return QStringLiteral("sponsorRightPath"); }
inline QString watermarkEnabled() { return QStringLiteral("watermarkEnabled"); }
inline QString watermarkImage() { return QStringLiteral("watermarkImage"); }
inline QString watermarkOpacity() { return QStringLiteral("watermarkOpacity"); }
inline QString watermarkText() { return QStringLiteral("watermarkText"); }
inline QString watermarkType() { return QStringLiteral("watermarkType"); }
}  // namespace content_keys

// One part of a project. Stores only choices; everything drawn is derived by the getters, which
// never change the part, except that textStyle stores the default it creates.
struct Scene {
  // Constructor arguments; what is left unset takes the theme's defaults.
  struct Args {
    std::optional<ImagePlacement> logoPlacement{};
    std::optional<ImagePlacement> reporterPlacement{};
    std::optional<TextSettingsMap> textSettings{};
    int theme = 0;
    std::optional<int> backgroundIndex{};
    bool fillMedia = false;
    bool showLogo = true;
    bool showReporterPhoto = true;
    StringMap content{};
    std::optional<QString> logoPath{};
    std::optional<QString> reporterPath{};
    std::optional<QString> advertisementPath{};
    std::optional<StringMap> profile{};
    std::optional<Clip> leftFrame{};
    std::optional<Clip> rightFrame{};
    std::optional<QString> previewPath{};
    std::optional<QString> headline{};
    std::optional<QString> ticker{};
    std::vector<Clip> clips{};
  };

  Scene();
  explicit Scene(Args args);

  ImagePlacement logoPlacement;
  ImagePlacement reporterPlacement;
  TextSettingsMap textSettings;
  int theme = 0;
  int backgroundIndex = 0;
  bool fillMedia = false;
  bool showLogo = true;
  bool showReporterPhoto = true;
  StringMap content;
  std::optional<QString> logoPath;
  std::optional<QString> reporterPath;
  std::optional<QString> advertisementPath;
  std::optional<StringMap> profile;
  std::optional<Clip> leftFrame;
  std::optional<Clip> rightFrame;
  std::optional<QString> previewPath;
  QString headline;
  QString ticker;
  std::vector<Clip> clips;

  Json toJson() const;
  static Scene fromJson(const Json& json);

  // A deep copy through the JSON form, so every rule of the reader applies.
  Scene duplicate() const;
  bool canChangeDesign(int newTheme) const;
  // Throws DesignChangeError "Choose a design with the same size and media setup".
  void changeDesign(int newTheme);
  void applyProfile(const StringMap& creatorProfile);

  // Geometry, derived from the theme's layout in the part's own aspect.
  double aspect() const;
  Rect elementRect(const QString& key, const Rect& fallback) const;
  ThemeLayout layout() const;
  bool hasTwoFrames() const;
  Rect logoDisplayRect() const;
  double reporterNameScale() const;
  bool hasReporterName() const;
  Rect reporterDisplayRect() const;
  Rect cityNameRect() const;
  Rect reporterNameRect() const;
  std::vector<LabelBox> overlays() const;
  int effectiveBackgroundIndex() const;
  QString backgroundAsset() const;
  // "manualTitle" of the written layout: the headline card keeps the layout's title rect.
  bool manualTitle() const;

  // Headlines and timing.
  QStringList additionalHeadlineCards() const;
  QStringList headlineMessages() const;
  bool rotatingHeadlines() const;
  int headlineInterval() const;
  QString headlineAt(double t) const;
  // Which of `count` messages shown in turn, `interval` seconds each, is on show at `t`.
  static qsizetype headlineIndexAt(double t, double interval, qsizetype count);
  double watermarkOpacity() const;
  double mediaSeconds() const;
  double seconds() const;
  bool frameAudioEnabled(int frame) const;

  // The stored style of an element, created from the theme's default and stored on first use, so
  // asking adds entries that the next save writes. The reference stays valid while other styles
  // are added.
  TextSettings& textStyle(const QString& key);
  // What textStyle gives, without storing: for painters, which only read the parts they draw.
  TextSettings textStyleOrDefault(const QString& key) const;
  // Asks textStyle for every text the part's painters draw: the headline, the ticker, the layout's
  // text fields and the overlays. Done before the part's styles are carried elsewhere (a resized
  // copy, the defaults of new parts), so they carry the sizes the user saw.
  void storeShownTextStyles();
  TextSettings defaultTextSettings(const QString& key) const;
  bool isShorts() const;

  static QString sampleHeadline(int theme);
  static QString sampleTicker(int theme);
  static TextSettingsMap defaultThemeTextSettings(int theme);

  friend bool operator==(const Scene&, const Scene&) = default;
};

// A project: a named, ordered list of parts, never empty.
struct Project {
  struct Args {
    std::optional<QString> name{};
    std::optional<double> canvasAspect{};  // none: the aspect of the first part's layout
    int activeScene = 0;
    std::vector<Scene> scenes{};           // empty: one new part of theme 0
    QList<int> favorites{};
  };

  Project();
  explicit Project(Args args);

  QString name;
  double canvasAspect = kAspectLandscape;
  int activeScene = 0;
  std::vector<Scene> scenes;
  QList<int> favorites;  // a set kept in insertion order

  Json toJson() const;
  // Throws ProjectFormatError or ProjectTypeError.
  static Project fromJson(const Json& json);
  // Compact UTF-8 text of toJson: deterministic, so snapshots compare as text.
  QByteArray toJsonText() const;
  // Decodes UTF-8 JSON text; malformed text is a ProjectFormatError.
  static Project fromJsonText(const QByteArray& text);

  double seconds() const;
  bool acceptsTheme(int theme) const;
  Project copyInTheme(int theme) const;

  friend bool operator==(const Project&, const Project&) = default;
};

}  // namespace vantrel
