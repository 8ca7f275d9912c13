#pragma once

#include "app/model/project.h"
#include "app/render/element_clocks.h"
#include "app/render/paint_layer.h"
#include "app/render/scrolling_ticker.h"
#include "app/render/styled_text.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace vantrel {

// How a picture fills a rectangle.
enum class ImageFit { Fill, Contain, Cover };

// Where one slot draws a picture in the frames of one size: the slot's pixels, the fit and the crop.
struct SlotFitting {
  QSize frame;
  QRectF rect;
  ImageFit fit = ImageFit::Contain;
  std::optional<Rect> crop;
  QImage::Format format = kLayerFormat;  // of the scaled picture

  bool isNull() const { return frame.isEmpty(); }
  friend bool operator==(const SlotFitting&, const SlotFitting&) = default;
};

// A picture scaled into its slot once, byte for byte what the painter would draw there from the picture
// itself: a video frame is scaled when it arrives, and every paint of it only blits.
struct FittedPicture {
  SlotFitting fitting;
  PlacedImage placed;  // null when nothing of the picture shows
};

// Scales `picture` into place by `fitting`. `reuse` may be an earlier result's image: its memory is taken
// when nobody else holds it. Safe on any thread.
FittedPicture fitIntoSlot(const QImage& picture, const SlotFitting& fitting, QImage reuse = {});

// What one media slot shows in one frame: the clip and its picture (a photo's decoded file, or the current
// decoded frame of a video), or that picture already scaled into the slot by whoever decoded it.
struct SlotPicture {
  SlotPicture() = default;
  SlotPicture(const Clip* clip, QImage image, std::optional<FittedPicture> fitted = std::nullopt)
      : clip(clip), image(std::move(image)), fitted(std::move(fitted)) {}

  const Clip* clip = nullptr;
  QImage image;
  std::optional<FittedPicture> fitted;  // shown in place of `image` when its fitting is this slot's
};

// One entry per media slot of the part's layout, in slot order; an absent entry leaves the slot empty.
using SlotPictures = std::vector<std::optional<SlotPicture>>;

// The clocks of one frame, in seconds. A frame at one part time has all three equal; the editor picks
// its headline by its own counter, restarts the headline's animation with each new message, and lets
// every other text and the ticker run on.
struct FrameTimes {
  double headline = 0;           // picks the message on show
  double headlineAnimation = 0;  // into the headline's animation
  double animation = 0;          // into the loops of the other texts and the ticker
  // The clocks of a screen's own elements, read at `animation`; they then stand in for the headline's
  // time and the loops of the texts and the ticker.
  const ElementClocks* clocks = nullptr;
};

// Where the pictures of a frame are made to differ: the export canvas and the on-screen previews.
struct ScenePaintOptions {
  TextFit textFit = TextFit::Canvas;
  TickerCrawl::Rule tickerRule = TickerCrawl::Rule::Canvas;
  bool cropPhotos = true;            // the previews show photos whole
  double reporterCornerRadius = 0;   // in frame units
  bool labelsAboveReporter = true;   // the export paints the label boxes over the reporter photo
  bool labelsAsStudioText = true;    // export: fitted, animated text; previews: shrunk to fit, unscaled
  // The watermark text: the export wraps it as its other texts, the live preview fills its box with
  // it, the editor keeps it on one line and only makes it smaller.
  TextFit watermarkFit = TextFit::Canvas;
  bool showUnavailablePhotos = false;  // previews say "Image unavailable" where a photo cannot be read
  // The editor's own picture: the base colour under the backdrop, headline cards with rounded corners,
  // the slanted news badge and rounded name boxes, the reporter photo on a white card.
  bool editorLook = false;
  // The editor rims each frame of a two-frame design with a border this many pixels wide, inside the
  // frame's box; the frame's picture stands within it. 0: no border.
  double frameBorder = 0;
  // The reader's system text scaling, which the ticker line follows on screen (its speed and gap do
  // not); the export's ticker keeps the frame's own scale.
  double tickerTextScale = 1;
  QImage::Format layerFormat = kLayerFormat;  // of every cached picture

  friend bool operator==(const ScenePaintOptions&, const ScenePaintOptions&) = default;

  static ScenePaintOptions exportFrame();
  static ScenePaintOptions preview();
  static ScenePaintOptions editor();
};

// The pictures a part draws, by key: a file by its path, a bundled asset by "asset:" and its asset path.
// Answers a null image for a picture it does not have.
using SceneImages = std::function<QImage(const QString& key)>;

QString assetImageKey(const QString& assetPath);

// A picture a part draws: a file by its path, or a bundled asset by its asset path ("assets/...").
struct NeededImage {
  QString path;
  bool asset = false;

  QString key() const { return asset ? assetImageKey(path) : path; }
  friend bool operator==(const NeededImage&, const NeededImage&) = default;
};


// Draws the picture (its `crop` fractions, intersected with the picture, when given) into `destination`
// by `fit`, clipped to the destination, with bilinear filtering. Nothing for a source or destination
// without area.
void drawFittedImage(QPainter& painter, const QImage& image, const QRectF& destination, ImageFit fit,
                     const std::optional<Rect>& crop = std::nullopt);

// Paints one part at any time in the layer order every picture of a part shares: backdrop, back panels,
// media slots, front panels, headline card, fields, ticker, logo, label boxes and reporter photo,
// watermark. Everything that stays the same for the part (backdrop and back panels as one picture,
// scaled photos, fitted texts, the ticker line, the logo, branding images) is made once in `make`;
// painting a frame then only copies, blits and moves those pictures and reads no file.
//
// Immutable after `make`: `paint` may run on several threads at once.
class ScenePainter {
 public:
  // Keeps a copy of the part and builds every cached picture for frames of
  // `size` pixels. `images` is asked only here.
  static ScenePainter make(const Scene& scene, QSize size, const SceneImages& images,
                           const ScenePaintOptions& options);
  // The same, taking over from `previous` every cached picture whose inputs did not change, so that an
  // edit of one element re-makes that element alone. The pixels are those of a painter made afresh.
  static ScenePainter make(const Scene& scene, QSize size, const SceneImages& images,
                           const ScenePaintOptions& options, const ScenePainter* previous);

  // Every picture `make` may ask `images` for, each once, in the order a failure is reported: backdrop,
  // logo, reporter photo, advertisements, watermark image, photo clips and frames, the theme's sample
  // advertisement. Whoever decodes pictures for a part decodes these.
  static std::vector<NeededImage> imagesNeeded(const Scene& scene);

  QSize size() const { return size_; }
  const Scene& scene() const { return scene_; }
  // The part's layout with the user's moved rectangles.
  const ThemeLayout& layout() const { return layout_; }
  // The texts that animate in a frame whose headline counter is at `headlineTick`, for the clocks of a
  // screen; the headline is known by its message.
  std::vector<AnimatedText> animatedTexts(double headlineTick) const;
  // The ticker line as laid out for this frame size (empty without a band).
  const TickerCrawl& ticker() const { return ticker_; }
  // Where the card of the headline shown at `headlineTick` is drawn; empty without a headline.
  QRectF headlineCard(double headlineTick) const;

  // Where slot `slot` draws `clip`'s pictures; hand it to fitIntoSlot to scale a picture once.
  SlotFitting fitting(int slot, const Clip& clip) const;
  // The same for a video clip without a painter, for decoders that start before it is made.
  static SlotFitting videoFitting(const Scene& scene, QSize size, int slot, const Clip& clip);

  // Paints the frame at t seconds into the part, over whatever the painter holds.
  void paint(QPainter& painter, const SlotPictures& slots, double t) const;
  void paint(QPainter& painter, const SlotPictures& slots, const FrameTimes& times) const;

  // Paints the frame into `target`, made `size()` and of the options' layer format when it is not. The
  // frame is opaque.
  void paintFrame(QImage& target, const SlotPictures& slots, double t) const;

 private:
  // What each cached picture is made from; a picture is taken over when its inputs compare equal.
  struct StaticInputs {
    qint64 backdrop = 0;  // QImage::cacheKey of the decoded backdrop
    std::vector<LayoutPanel> panels;
    std::vector<Rect> media;
    uint32_t color = 0;
    double frameBorder = 0;
    friend bool operator==(const StaticInputs&, const StaticInputs&) = default;
  };
  struct HeadlineInputs {
    QString message;
    QRectF card;
    TextSettings settings;
    uint32_t color = 0;
    double inset = 0;
    bool center = false;
    friend bool operator==(const HeadlineInputs&, const HeadlineInputs&) = default;
  };
  struct FieldInputs {
    LayoutField field;
    QString text;
    TextSettings settings;
    qint64 image = 0;
    ImageFit fit = ImageFit::Fill;
    friend bool operator==(const FieldInputs&, const FieldInputs&) = default;
  };
  struct TickerInputs {
    QString text;
    TextSettings settings;
    uint32_t color = 0;
    QRectF band;
    friend bool operator==(const TickerInputs&, const TickerInputs&) = default;
  };
  struct ImageInputs {
    QRectF rect;
    qint64 image = 0;
    bool builtIn = false;
    friend bool operator==(const ImageInputs&, const ImageInputs&) = default;
  };
  struct LabelInputs {
    LabelBox box;
    TextSettings settings;
    QString text;
    double scale = 1;  // the reporter name grows with the reporter photo
    friend bool operator==(const LabelInputs&, const LabelInputs&) = default;
  };
  struct WatermarkInputs {
    QRectF rect;
    qint64 image = 0;
    bool isImage = false;
    QString text;
    friend bool operator==(const WatermarkInputs&, const WatermarkInputs&) = default;
  };

  struct Headline {
    HeadlineInputs inputs;
    QRectF card;
    TextBlock text;
  };
  struct Photo {
    int slot = 0;
    Clip clip;
    qint64 imageKey = 0;  // QImage::cacheKey of the decoded file it was made from
    QRectF rect;
    ImageFit fit = ImageFit::Contain;
    PlacedImage placed;
  };
  struct Label {
    LabelInputs inputs;
    QRectF box;
    TextBlock text;
    PlacedImage picture;  // the editor's badge or name box, drawn whole
  };

  // The steps of `make`, in layer order.
  class Maker;
  void makeStaticLayer(const Maker& maker);
  void makePhotos(const Maker& maker);
  void makeFrontPanels(const Maker& maker);
  void makeHeadlines(const Maker& maker);
  void makeFields(const Maker& maker);
  void makeTicker(const Maker& maker);
  void makeLogo(const Maker& maker);
  void makeReporter(const Maker& maker);
  void makeLabels(const Maker& maker);
  void makeWatermark(const Maker& maker);

  void paintOverStatic(QPainter& painter, const SlotPictures& slots, const FrameTimes& times) const;
  void paintMedia(QPainter& painter, const SlotPictures& slots) const;
  void paintLabels(QPainter& painter, const FrameTimes& times) const;
  const Headline* headlineAt(double tick) const;

  Scene scene_;
  ThemeLayout layout_;
  ScenePaintOptions options_;
  QSize size_;
  double unit_ = 1;
  StaticInputs staticInputs_;
  QImage staticLayer_;  // backdrop, back panels, slot colours and frame borders
  std::vector<QRectF> mediaRects_;  // where each slot's picture goes: inside its frame border
  std::vector<Photo> photos_;
  std::vector<LayoutPanel> frontInputs_;
  std::vector<PlacedImage> frontPanels_;
  std::vector<std::pair<QString, Headline>> headlines_;  // by message
  QColor cardColor_;
  QRectF titleArea_;  // where the headline card stands before it grows
  double headlinePeriod_ = 3;
  std::vector<FieldInputs> fieldInputs_;
  std::vector<PlacedImage> fieldImages_;
  std::vector<TextBlock> fieldTexts_;
  QRectF tickerBand_;
  QColor tickerColor_;
  TickerInputs tickerInputs_;
  TickerCrawl ticker_;
  ImageInputs logoInputs_;
  PlacedImage logo_;
  ImageInputs reporterInputs_;
  PlacedImage reporter_;
  std::vector<Label> labels_;
  WatermarkInputs watermarkInputs_;
  PlacedImage watermark_;
  double watermarkOpacity_ = 1;
  std::vector<TextBlock> unavailable_;  // per slot, previews only
};

}  // namespace vantrel
