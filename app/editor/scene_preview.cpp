/*
 * Draws the active scene through a ScenePainter into a frame centred in the widget at the theme's
 * aspect ratio, and lays child widgets over that picture: a live video player per video slot, an
 * edit button per media frame, invisible buttons and named areas for the keyboard and assistive
 * technology, and, in arrange mode, a LayoutHandles layer shared with EditorState. EditorState's
 * rebuild signal and every resize run the same sync steps; handles come before the named areas
 * because the areas include the handles' rectangles. targets() is the single list both the mouse
 * hit test and the keyboard buttons are made from, so a click and a keypress reach the same
 * action. Mouse presses go to the arrange handles first, then to the top-most target: a moved drag
 * shifts the logo or reporter placement, and a press without a drag runs tap().
 */
#include "app/editor/scene_preview.h"
#include "app/ui/look.h"

#include "app/editor/editor_ops.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/editor_state.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/preview_images.h"
#include "app/model/placement_preferences.h"
#include "app/render/headline_layout.h"
#include "app/render/media_placeholder.h"
#include "app/ui/accessible_roles.h"
#include "app/ui/page_parts.h"
#include "app/ui/ui_settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vantrel {

namespace {

// Rect is in frame units (fractions of the frame), so each coordinate is scaled by the frame's
// size and offset by its origin; r.x = 0.5 in a frame at x = 10, 200 wide, gives x = 110.
QRectF pixelsOf(const Rect& r, const QRectF& frame) {
  return {frame.x() + r.x * frame.width(), frame.y() + r.y * frame.height(), r.w * frame.width(),
          r.h * frame.height()};
}

// An unset path and a path of only whitespace both count as absent.
bool isSet(const std::optional<QString>& path) { return path && !path->trimmed().isEmpty(); }

// Only these two field keys are advertisement slots; every other layout field is a text field.
bool isAdvertisementField(const QString& key) {
  return key == QLatin1String("sponsor") || key == QLatin1String("sponsorRight");
}

// The left sponsor reads the scene's advertisement path, while the right one reads a content
// entry; the right entry counts as set whenever it is non-empty, without trimming.
bool showsAdvertisementImage(const Scene& s, const QString& key) {
  if (key == QLatin1String("sponsor")) return isSet(s.advertisementPath);
  const QString* right = s.content.find(content_keys::sponsorRightPath());
  return key == QLatin1String("sponsorRight") && right && !right->isEmpty();
}

// Writes the icon name as text in the Material Icons font, centred in box; it changes the
// painter's font and pen, so callers keep it inside a save/restore pair.
void drawIcon(QPainter& painter, const QRectF& box, const QString& name, int pixels, const QColor& color) {
  QFont font(QStringLiteral("Material Icons"));
  font.setPixelSize(pixels);
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(box, Qt::AlignCenter, name);
}

// An element of the picture that a tap edits, for the keyboard and assistive technology: a button with
// the element's name, which does what a tap on it does. It draws nothing (the program's focus ring
// marks it when the keyboard reaches it); the mouse reaches the preview.
class TapArea : public QAbstractButton {
 public:
  // Mouse events pass through to the preview, whose own handlers do the hit test, so this button
  // is only ever activated from the keyboard or assistive technology.
  explicit TapArea(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // After the click has finished: what it opens may rebuild the preview, and this area with it.
    connect(
        this, &QAbstractButton::clicked, this,
        [this] {
          // press may still be empty if the button was activated before placeNamedAreas set it.
          if (press) press();
        },
        Qt::QueuedConnection);
  }

  // Replaced on every placeNamedAreas pass with a copy of the target's current Press.
  std::function<void()> press;

 protected:
  // Left empty so the button shows nothing over the painted scene.
  void paintEvent(QPaintEvent*) override {}
};

// Ticker text follows the user's text scale; UiSettings::changed marks the painter stale, so the
// next ensurePainter picks up the new scale.
ScenePaintOptions editorOptions() {
  ScenePaintOptions options = ScenePaintOptions::editor();
  options.tickerTextScale = UiSettings::textScale();
  return options;
}

}  // namespace

// The slot count comes from the scene's own layout, but the two-frame case is chosen by the
// theme's layout. Example: three slots, clips A and B, previewPath equal to B's path gives {B, B,
// B}; with no clips every slot is null.
std::vector<const Clip*> slotClips(const Scene& s) {
  const size_t count = s.layout().media.size();
  std::vector<const Clip*> clips(count, nullptr);
  // Two-frame scenes map slot 0 to the left frame and slot 1 to the right; any further slot stays
  // null.
  if (layoutFor(s.theme).media.size() == 2) {
    if (count > 0 && s.leftFrame) clips[0] = &*s.leftFrame;
    if (count > 1 && s.rightFrame) clips[1] = &*s.rightFrame;
    return clips;
  }
  const Clip* shown = nullptr;
  if (s.previewPath)
    for (const Clip& c : s.clips)
      if (c.path == *s.previewPath) {
        shown = &c;
        break;
      }
  // The first clip stands in when previewPath matches none of the clips or is unset.
  if (!shown && !s.clips.empty()) shown = &s.clips.front();
  std::fill(clips.begin(), clips.end(), shown);
  return clips;
}

// Two-frame identities carry the slot index, so the same clip in both frames gets two players, for
// example "frame-1-<path>-false". Otherwise only the path and the compatibility flag count, so the
// shared clip keeps one identity per slot. Toggling compatibilityPreview changes the identity and
// therefore replaces the player.
QString slotVideoIdentity(const Scene& s, size_t slot, const Clip& clip) {
  const QString compatibility = clip.compatibilityPreview ? QStringLiteral("true") : QStringLiteral("false");
  if (layoutFor(s.theme).media.size() == 2)
    return QStringLiteral("frame-%1-%2-%3").arg(slot).arg(clip.path, compatibility);
  return clip.path + QLatin1Char('\n') + compatibility;
}

QRectF previewFrame(QSizeF box, double aspect) {
  // !(aspect > 0) also rejects NaN; any invalid input yields an empty rect, which callers treat as
  // nothing to draw.
  if (box.width() <= 0 || box.height() <= 0 || !(aspect > 0) || !std::isfinite(aspect)) return {};
  double w = box.width();
  double h = w / aspect;
  // Fits the width first and falls back to the height. Example at 16:9: a 400×300 box gives
  // 400×225 at y = 37.5, while a 400×200 box gives h = 200, w ≈ 355.6 at x ≈ 22.2.
  if (h > box.height()) {
    h = box.height();
    w = h * aspect;
  }
  return {(box.width() - w) / 2, (box.height() - h) / 2, w, h};
}

ImagePlacement dragPlacement(ImagePlacement placement, double dx, double dy, double w, double h, double p) {
  // The free room is the frame size minus the picture width p, on both axes. Example: w = 360 and
  // p = 60 give roomX = 300, so dx = 30 moves x by 0.1.
  const double roomX = w - p;
  const double roomY = h - p;
  // With half a pixel of room or less, the axis keeps its value instead of dividing by a near-zero
  // room; non-finite moves and results are dropped as well.
  if (roomX > 0.5 && std::isfinite(dx)) {
    const double x = clampLowWins(placement.x + dx / roomX, 0, 1);
    if (std::isfinite(x)) placement.x = x;
  }
  if (roomY > 0.5 && std::isfinite(dy)) {
    const double y = clampLowWins(placement.y + dy / roomY, 0, 1);
    if (std::isfinite(y)) placement.y = y;
  }
  return placement;
}

// Entries are keyed by name in drawing order: "media0"… for each slot, then headline, ticker,
// layout fields, overlays, and the logo, reporter photo and watermark when they are shown.
LayoutHandles::Rects arrangeRects(const Scene& part, double headlineTick, double scale) {
  Scene s = part;
  const ThemeLayout layout = s.layout();
  LayoutHandles::Rects rects;
  for (size_t i = 0; i < layout.media.size(); ++i) rects.emplace_back(QStringLiteral("media%1").arg(i), layout.media[i]);
  rects.emplace_back(QStringLiteral("headline"), headlineRectFor(s, s.headlineAt(headlineTick), scale));
  rects.emplace_back(QStringLiteral("ticker"), layout.ticker);
  for (const LayoutField& field : layout.fields) rects.emplace_back(field.key, field.rect);
  for (const LabelBox& label : s.overlays()) rects.emplace_back(label.key, label.rect);
  if (s.showLogo) rects.emplace_back(QStringLiteral("logo"), s.logoDisplayRect());
  if (s.showReporterPhoto && isSet(s.reporterPath)) rects.emplace_back(QStringLiteral("reporter"), s.reporterDisplayRect());
  // The watermark appears only when the content entry is exactly "true"; the rect literal is
  // handed to elementRect together with the key.
  const QString* watermark = s.content.find(content_keys::watermarkEnabled());
  if (watermark && *watermark == QLatin1String("true"))
    rects.emplace_back(QStringLiteral("watermark"), s.elementRect(QStringLiteral("watermark"), Rect{0.2, 0.4, 0.6, 0.2}));
  return rects;
}

ScenePreview::ScenePreview(EditorState& state, EditorOps& ops, PreviewImages& images, QWidget* parent)
    : QWidget(parent), state_(state), ops_(ops), images_(images) {
  // The smallest size keeps a 16:9 shape.
  setMinimumSize(80, 45);
  // Move events then arrive only while a button is held, which is all the arrange and brand drags
  // need.
  setMouseTracking(false);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAccessibleName(QStringLiteral("Scene preview"));
  // Every state rebuild re-syncs the child widgets; a headline tick only repaints.
  connect(&state_, &EditorState::rebuild, this, &ScenePreview::stateChanged);
  connect(&state_, &EditorState::headlineTicked, this, qOverload<>(&QWidget::update));
  // Clearing painterFresh_ makes ensurePainter rebuild even when the scene and size are unchanged,
  // because a newly decoded picture or a new text size changes what it draws.
  const auto remake = [this] {
    painterFresh_ = false;
    update();
  };
  connect(&images_, &PreviewImages::ready, this, remake);
  // The ticker line follows the reader's text size.
  connect(&UiSettings::notifier(), &UiSettings::changed, this, remake);
  // Texts animate and the ticker crawls on their own loops.
  animation_.setInterval(33);
  // The 33 ms timer repaints about 30 times a second; it is started and stopped by showEvent and
  // hideEvent.
  connect(&animation_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  steady_.start();
  // With an injected animation clock, time counts from its reading now; otherwise seconds() uses
  // steady_.
  startMs_ = state_.services().animationClock ? state_.services().animationClock() : 0;
  loading_.start();
  // Builds the child widgets for the state as it already is.
  stateChanged();
}

ScenePreview::~ScenePreview() {
  // The preview may be destroyed while an arrange press still has it filtering application events.
  qApp->removeEventFilter(this);
  // A drag that loses its layer ends with it, so the history is never left paused.
  if (handles_) handles_->end();
  // Clears the shared pointer only if EditorState still holds this preview's handles and not a
  // newer owner's.
  if (state_.handles.lock() == handles_) state_.handles.reset();
  // The players go while the preview is whole: none of their signals may reach a half-destroyed one.
  for (SlotVideo& slot : videos_) delete slot.video.data();
}

// Empty until a project is loaded, and that empty frame stops painting and hit tests.
QRectF ScenePreview::frame() const {
  if (!state_.loaded) return {};
  return previewFrame(size(), layoutFor(state_.scene().theme).aspect);
}

// Both sources are in milliseconds and are converted to seconds.
double ScenePreview::seconds() const {
  const auto& clock = state_.services().animationClock;
  return double(clock ? clock() - startMs_ : steady_.elapsed()) / 1000.0;
}

FrameTimes ScenePreview::now() {
  const double t = seconds();
  // The painter must exist first, because the clocks follow its scene's animated texts and ticker.
  ensurePainter();
  clocks_.follow(painter_->animatedTexts(state_.headlineTick), painter_->scene().ticker, t);
  return {state_.headlineTick, t, t, &clocks_};
}

void ScenePreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  animation_.start();
}

// togglePlayback is only called on players that are playing, so it pauses them.
void ScenePreview::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  animation_.stop();
  // A preview out of sight is not heard either.
  for (const SlotVideo& slot : videos_)
    if (slot.video && slot.video->isPlaying()) slot.video->togglePlayback();
}

void ScenePreview::stateChanged() {
  if (!state_.loaded) return;
  // The crawling line is read out as one line of text.
  const QString tickerLine = cleanTickerText(state_.scene().ticker);
  // The description is only set when the ticker text differs.
  if (accessibleDescription() != tickerLine) setAccessibleDescription(tickerLine);
  // syncHandles must run before placeNamedAreas, which reads handles_->rects.
  syncHandles();
  placeFrameButtons();
  syncVideos();
  placeNamedAreas();
  update();
}

// A slot whose player is gone, or which has no video, gives a null entry.
std::vector<LiveVideo*> ScenePreview::videos() const {
  std::vector<LiveVideo*> out;
  for (const SlotVideo& v : videos_) out.push_back(v.video.data());
  return out;
}

// Keeps one SlotVideo per slot returned by slotClips. A player is created when a slot gains a
// video identity, reconfigured in place while its identity holds, and scheduled for deletion when
// the identity changes or its slot disappears.
void ScenePreview::syncVideos() {
  const Scene& s = state_.scene();
  const ThemeLayout layout = s.layout();
  const std::vector<const Clip*> clips = state_.loaded ? slotClips(s) : std::vector<const Clip*>{};
  const bool twoFrames = layoutFor(s.theme).media.size() == 2;
  const QString* mute = s.content.find(QStringLiteral("muteOriginal"));
  const QRectF f = frame();
  // Slots beyond the new count are hidden now and deleted later, since one of them may be the
  // sender of the signal being handled.
  for (size_t i = clips.size(); i < videos_.size(); ++i)
    if (videos_[i].video) {
      videos_[i].video->hide();
      videos_[i].video->deleteLater();
    }
  videos_.resize(clips.size());
  for (size_t i = 0; i < clips.size(); ++i) {
    SlotVideo& slot = videos_[i];
    const Clip* clip = clips[i];
    const QString identity = clip && clip->video ? slotVideoIdentity(s, i, *clip) : QString();
    // A non-empty identity whose QPointer has gone null also starts a fresh player.
    if (slot.identity != identity || (!identity.isEmpty() && !slot.video)) {
      if (slot.video) {
        slot.video->hide();
        slot.video->deleteLater();  // it may be the sender of the signal being handled
      }
      slot = {identity, nullptr};
    }
    if (identity.isEmpty()) continue;
    // The preview is silent during full-video playback and while busy; otherwise a two-frame slot
    // follows its frame's audio switch, and a single-slot scene follows the muteOriginal entry
    // being "true".
    const bool muted = state_.playingFullVideo || state_.busy() ||
                       (twoFrames ? !s.frameAudioEnabled(int(i)) : mute && *mute == QLatin1String("true"));
    // A clip's own fillFrame setting overrides the scene's fillMedia.
    const ImageFit fit = clip->fillFrame.value_or(s.fillMedia) ? ImageFit::Cover : ImageFit::Contain;
    if (!slot.video) {
      // Parented to the preview, so Qt deletes any player still alive when the preview goes.
      slot.video = new LiveVideo(clip->path, *clip, muted, fit, this, state_.services().players);
      // paintFrame draws the player's picture itself; the child widget stays for its button and
      // accessibility.
      slot.video->setOwnerPainted(true);
      slot.video->setAccessibleName(QStringLiteral("Video in frame %1").arg(i + 1));
      // A ready or failed player re-runs syncVideos from inside its own signal, which is why
      // replaced players are only deleteLater'd.
      connect(slot.video, &LiveVideo::changed, this, [this] {
        // Ready or failed changes what the slot shows and whether its button is there.
        syncVideos();
        update();
      });
    } else {
      slot.video->configure(*clip, muted, fit);
    }
    // The slot's pixel rect is clipped to the frame, so a slot reaching past the frame edge gets a
    // box cut at it.
    const QRect box = QRectF(f.x() + layout.media[i].x * f.width(), f.y() + layout.media[i].y * f.height(),
                             layout.media[i].w * f.width(), layout.media[i].h * f.height())
                          .toAlignedRect()
                          .intersected(f.toAlignedRect());
    // Geometry is only set when it changed.
    if (slot.video->geometry() != box) slot.video->setGeometry(box);
    // The arrange layer lies over everything; the button is reached again when it is gone.
    slot.video->setVisible(!state_.arrangeMode() && slot.video->isReady() && !slot.video->hasFailed() && !box.isEmpty());
  }
}

// Creates the handles on entering arrange mode, refreshes their rectangles while it lasts, and
// tears them down on leaving it.
void ScenePreview::syncHandles() {
  if (!state_.arrangeMode()) {
    if (!handles_) return;
    // An arrange press in progress is dropped together with the application-wide Escape filter.
    if (press_.kind == Press::Arrange) {
      press_ = {};
      qApp->removeEventFilter(this);
    }
    // Leaving arrange mode mid-drag ends the drag where it is.
    const std::shared_ptr<LayoutHandles> gone = std::exchange(handles_, nullptr);
    // Exchanging first leaves handles_ null before end() runs its callbacks, so anything those
    // callbacks trigger sees no handles.
    if (state_.handles.lock() == gone) state_.handles.reset();
    gone->end();
    return;
  }
  if (!handles_) {
    // EditorState gets a shared reference through state_.handles; the callbacks capture this, and
    // the destructor and the exit path both clear that reference.
    handles_ = std::make_shared<LayoutHandles>();
    // A moved handle is stored as JSON under "layout.<key>" in the active scene's content.
    handles_->onChanged = [this](const QString& key, const Rect& r) {
      state_.edit(state_.activeScene(), [&](Scene& s) {
        s.content.set(QStringLiteral("layout.") + key, QString::fromStdString(rectToJson(r).dump()));
      });
    };
    handles_->onStart = [this] { state_.beginGesture(); };
    // cancelling_ is true only while Escape runs cancel(), which tells endGesture to cancel the
    // gesture.
    handles_->onEnd = [this] { state_.endGesture(cancelling_); };
    handles_->onSelect = [this](const QString& key) { state_.setSelectedElement(key); };
    state_.handles = handles_;
  }
  // The scale is painted frame pixels per 360 of width, matching headlineCard().
  handles_->rects = arrangeRects(state_.scene(), state_.headlineTick, paintedSize().width() / 360.0);
}

void ScenePreview::placeFrameButtons() {
  const bool show = state_.loaded && !state_.placementMode() && !state_.arrangeMode();
  // No buttons are shown when nothing is loaded, in placement mode or in arrange mode, so all of
  // them are removed then.
  const size_t slots = show ? layoutFor(state_.scene().theme).media.size() : 0;
  // Buttons are reused by index; surplus ones are deleted later because the click being handled
  // may come from one of them.
  while (frameButtons_.size() > slots) {
    frameButtons_.back()->deleteLater();
    frameButtons_.pop_back();
  }
  while (frameButtons_.size() < slots) {
    const int i = int(frameButtons_.size());
    auto* b = parts::iconButton(QStringLiteral("edit"), QStringLiteral("Edit frame %1").arg(i + 1), this);
    b->setIconSize(QSize(18, 18));
    b->setAutoRaise(false);
    look::setRole(b, look::Role::IconButton);
    connect(b, &QToolButton::clicked, this, [this, i] { ops_.mediaOptions(i); });
    frameButtons_.push_back(b);
  }
  if (slots == 0) return;
  const QRectF f = frame();
  const ThemeLayout layout = state_.scene().layout();
  // Bounded by both counts, since the buttons follow the theme's layout and the positions follow
  // the scene's layout.
  for (size_t i = 0; i < frameButtons_.size() && i < layout.media.size(); ++i) {
    const QRectF r = pixelsOf(layout.media[i], f);
    // The button sits inset 2 px from the slot's top-left corner and is disabled while the editor
    // is busy.
    frameButtons_[i]->move(int(r.x()) + 2, int(r.y()) + 2);
    frameButtons_[i]->setEnabled(!state_.busy());
    frameButtons_[i]->show();
  }
}

void ScenePreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Handles and videos read the scene, so they wait for a loaded state; the other two steps handle
  // an unloaded state themselves.
  if (state_.loaded) syncHandles();
  placeFrameButtons();
  if (state_.loaded) syncVideos();
  placeNamedAreas();
}

namespace {

// Under the frame buttons and the videos' buttons.
void showUnder(QWidget* area) {
  // lower() puts the area beneath its sibling widgets, so the frame buttons and video buttons stay
  // on top of it.
  area->lower();
  area->show();
}

}  // namespace

// Order matters: hit() scans from the end, so later entries win overlaps, and placeNamedAreas
// chains the tab order in this order. Empty media slots and advertisement slots are disabled while
// busy; text and label targets are not.
std::vector<ScenePreview::Target> ScenePreview::targets() const {
  std::vector<Target> out;
  if (!state_.loaded) return out;
  const Scene& s = state_.scene();
  const ThemeLayout layout = s.layout();
  const bool busy = state_.busy();
  // Tap targets carry a "kind:name" key, which tap() splits at the first colon.
  const auto tapOn = [](const QString& key) { return Press{Press::Tap, false, key}; };
  const QString edit = QStringLiteral("Edit ");
  const bool twoFrames = layoutFor(s.theme).media.size() == 2;
  for (size_t i = 0; i < layout.media.size(); ++i) {
    // A two-frame slot is empty when its own frame is unset; in a single-slot scene every slot is
    // empty exactly when there are no clips.
    const bool empty = twoFrames ? !(i == 0 ? s.leftFrame : s.rightFrame).has_value() : s.clips.empty();
    if (!empty) continue;
    const QString name = twoFrames ? QStringLiteral("Add media to frame %1").arg(i + 1) : QStringLiteral("Add media");
    // The key "media:-1" asks for a plain import, while "media:<n>" targets frame n.
    out.push_back({name, layout.media[i], tapOn(QStringLiteral("media:%1").arg(twoFrames ? int(i) : -1)), !busy});
  }
  // Uses the headline rectangle at the current tick as painted, so it moves with the headline.
  out.push_back({edit + QStringLiteral("headline"), headlineCard(), tapOn(QStringLiteral("text:headline"))});
  out.push_back({edit + QStringLiteral("scrolling ticker"), layout.ticker, tapOn(QStringLiteral("text:ticker"))});
  for (const LayoutField& field : layout.fields) {
    // An advertisement field with an image shows no target at all; without one, it offers an
    // import.
    if (!isAdvertisementField(field.key))
      out.push_back({edit + field.label, field.rect, tapOn(QStringLiteral("text:") + field.key)});
    else if (!showsAdvertisementImage(s, field.key))
      out.push_back({QStringLiteral("Add ") + field.label, field.rect, tapOn(QStringLiteral("ad:") + field.key), !busy});
  }
  // A logo with a file is a drag target; the built-in logo only gets a name and lets taps through.
  if (s.showLogo && isSet(s.logoPath))
    out.push_back({QStringLiteral("Drag logo to move"), s.logoDisplayRect(), Press{Press::Drag, true, QStringLiteral("logo")}});
  else if (s.showLogo)
    out.push_back({QStringLiteral("Vantrel logo"), s.logoDisplayRect(), std::nullopt});
  // Label overlays come after the fields, so they win overlaps with them.
  for (const LabelBox& label : s.overlays())
    out.push_back({edit + label.label, label.rect, tapOn(QStringLiteral("label:") + label.key)});
  if (s.showReporterPhoto && isSet(s.reporterPath))
    out.push_back({QStringLiteral("Drag reporter photo to move"), s.reporterDisplayRect(),
                   Press{Press::Drag, false, QStringLiteral("reporter")}});
  return out;
}

// Tap buttons are matched to last pass's buttons by key, so a button and its keyboard focus
// survive a rebuild; plain areas are reused by position.
void ScenePreview::placeNamedAreas() {
  std::vector<Target> named = targets();
  // In arrange mode, each handle rectangle is added as a named area that does nothing.
  if (handles_)
    for (const auto& [key, r] : handles_->rects) named.push_back({QStringLiteral("Select ") + key, r, std::nullopt});
  const QRectF f = frame();
  // A button stays with what it does while the picture changes round it, so the focus does too.
  std::vector<std::pair<QString, QWidget*>> taps;
  size_t plain = 0;
  for (const Target& n : named) {
    QWidget* area = nullptr;
    if (n.press) {
      // Repeated keys get '+' suffixes in order: two "text:x" targets become "text:x" and
      // "text:x+".
      QString id = n.press->key;
      while (std::any_of(taps.begin(), taps.end(), [&](const auto& t) { return t.first == id; })) id += QLatin1Char('+');
      // Each reused button is taken out of tapAreas_, so whatever remains there afterwards has no
      // target left.
      const auto kept = std::find_if(tapAreas_.begin(), tapAreas_.end(), [&](const auto& t) { return t.first == id; });
      auto* button = kept != tapAreas_.end() ? static_cast<TapArea*>(kept->second) : nullptr;
      if (kept != tapAreas_.end()) tapAreas_.erase(kept);
      if (!button) {
        button = new TapArea(this);
        showUnder(button);
      }
      // Tab moves through the buttons in target order.
      if (!taps.empty()) setTabOrder(taps.back().second, button);
      // The Press is copied into the lambda, so the button does not depend on the target list.
      button->press = [this, press = *n.press] { tap(press); };
      button->setEnabled(n.enabled);
      taps.emplace_back(id, button);
      area = button;
    } else {
      // A new plain area is only made when the reused ones run out.
      if (plain == namedAreas_.size()) {
        auto* widget = new QWidget(this);
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        accessible::picture(widget);
        namedAreas_.push_back(widget);
        showUnder(widget);
      }
      area = namedAreas_[plain++];
    }
    area->setAccessibleName(n.name);
    // Geometry is the target's rect mapped into widget pixels.
    area->setGeometry(pixelsOf(n.rect, f).toAlignedRect());
  }
  // Later: the one pressed may be what is running now.
  for (const auto& gone : tapAreas_) {
    gone.second->hide();
    gone.second->deleteLater();
  }
  tapAreas_ = std::move(taps);
  // Surplus plain areas run no handlers, so they can be deleted immediately.
  while (namedAreas_.size() > plain) {
    delete namedAreas_.back();
    namedAreas_.pop_back();
  }
}

// Rounded to whole pixels and at least 1×1, so the painter never gets an empty size.
QSize ScenePreview::paintedSize() const {
  const QRectF f = frame();
  return QSize(std::max(1, int(std::round(f.width()))), std::max(1, int(std::round(f.height()))));
}

// Same scale rule as syncHandles, so the tap target and the arrange handle line up.
Rect ScenePreview::headlineCard() const {
  const Scene& s = state_.scene();
  return headlineRectFor(s, s.headlineAt(state_.headlineTick), paintedSize().width() / 360.0);
}

// Rebuilds only when marked stale, resized, or when the scene differs from the painter's copy.
void ScenePreview::ensurePainter() {
  const QSize size = paintedSize();
  const Scene& s = state_.scene();
  if (painter_ && painterFresh_ && painter_->size() == size && painter_->scene() == s) return;
  // Decode widths: logo and reporter at 512, two-frame pictures at 720, everything else at 1280.
  auto widthFor = [&s](const QString& k) {
    if ((s.logoPath && k == *s.logoPath) || (s.reporterPath && k == *s.reporterPath)) return 512;
    if ((s.leftFrame && k == s.leftFrame->path) || (s.rightFrame && k == s.rightFrame->path)) return 720;
    return 1280;
  };
  // Only what the change touched is made again; the rest of the painter's pictures carry over.
  ScenePainter next = ScenePainter::make(s, size, [this, &widthFor](const QString& k) { return images_.get(k, widthFor(k)); },
                                         editorOptions(), painter_ ? &*painter_ : nullptr);
  // The previous painter is passed to make before it is replaced, so its pictures can carry over.
  painter_.emplace(std::move(next));
  painterFresh_ = true;
}

// Two passes: the scene painter draws clipped to an 8 px rounded frame in frame coordinates, then
// the editor's overlays are drawn in widget coordinates.
void ScenePreview::paintFrame(QPainter& painter, const FrameTimes& times) {
  const QRectF f = frame();
  if (f.isEmpty()) return;
  ensurePainter();
  const Scene& s = painter_->scene();
  const ThemeLayout& layout = painter_->layout();
  const bool twoFrames = layoutFor(s.theme).media.size() == 2;

  // Which picture each slot shows: the two frames, or the preview clip in every slot.
  const std::vector<const Clip*> slotClips = vantrel::slotClips(s);
  // Slots start empty and are only filled for a clip with a picture; a video slot gets a picture
  // only once its player is ready.
  SlotPictures slots(layout.media.size());
  for (size_t i = 0; i < layout.media.size() && i < slotClips.size(); ++i) {
    const Clip* clip = slotClips[i];
    if (!clip) continue;
    if (clip->video) {
      LiveVideo* video = i < videos_.size() ? videos_[i].video.data() : nullptr;
      if (video && video->isReady()) slots[i] = SlotPicture{clip, video->picture()};
      continue;
    }
    // Uses the same widths as ensurePainter's rule for frame and preview pictures.
    slots[i] = SlotPicture{clip, images_.get(clip->path, twoFrames ? 720 : 1280)};
  }

  painter.save();
  QPainterPath rounded;
  rounded.addRoundedRect(f, 8, 8);
  painter.setClipPath(rounded);
  painter.translate(f.topLeft());
  painter_->paint(painter, slots, times);
  painter.restore();

  // What the painter leaves to the editor: empty, broken and video slots.
  painter.save();
  // The overlay pass covers slots with no clip, video slots that are missing, failed or still
  // loading, and images that failed to decode.
  painter.setRenderHint(QPainter::Antialiasing);
  for (size_t i = 0; i < layout.media.size(); ++i) {
    const QRectF r = pixelsOf(layout.media[i], f);
    const Clip* clip = i < slotClips.size() ? slotClips[i] : nullptr;
    // An empty two-frame slot draws its icon 14 px above centre with the frame number 30 px below
    // it; a single slot draws a faded icon.
    if (!clip) {
      if (twoFrames) {
        drawIcon(painter, r.adjusted(0, -14, 0, -14), QStringLiteral("add_circle"), 28, Qt::white);
        QFont label = font();
        label.setPixelSize(12);
        painter.setFont(label);
        painter.setPen(Qt::white);
        painter.drawText(r.adjusted(0, 30, 0, 0), Qt::AlignCenter, QString(editor_sentences::kFrameNumber).arg(i + 1));
      } else {
        QColor c(Qt::white);
        c.setAlphaF(0.54);
        drawIcon(painter, r, QStringLiteral("add_photo_alternate"), 36, c);
      }
    } else if (clip->video) {
      const LiveVideo* video = i < videos_.size() ? videos_[i].video.data() : nullptr;
      painter.save();
      // The notice and spinner are kept inside the part of the slot within the frame.
      painter.setClipRect(r.intersected(f));
      if (!video || video->hasFailed())
        paintMediaNotice(painter, r, QStringLiteral("Video unavailable"));
      else if (!video->isReady())
        paintProgressSpinner(painter, r, loading_.elapsed());
      painter.restore();
    } else if (images_.failed(clip->path)) {
      drawIcon(painter, r, QStringLiteral("broken_image"), 32, Qt::white);
    }
  }
  // Branding pictures that cannot be read show the same icon in their place (a watermark shows nothing).
  auto broken = [&](const std::optional<QString>& path, const Rect& rect) {
    // A broken branding picture gets a smaller 24 px icon over its rect.
    if (isSet(path) && images_.failed(*path)) drawIcon(painter, pixelsOf(rect, f), QStringLiteral("broken_image"), 24, Qt::white);
  };
  if (s.showLogo) broken(s.logoPath, s.logoDisplayRect());
  if (s.showReporterPhoto) broken(s.reporterPath, s.reporterDisplayRect());
  for (const LayoutField& field : layout.fields) {
    if (field.key == QLatin1String("sponsor")) broken(s.advertisementPath, field.rect);
    if (field.key == QLatin1String("sponsorRight")) {
      const QString* right = s.content.find(content_keys::sponsorRightPath());
      // The right sponsor's content entry is wrapped into an optional so it goes through the same
      // isSet test.
      broken(right ? std::optional<QString>(*right) : std::nullopt, field.rect);
    }
  }
  // Handles draw last, on top, in frame coordinates.
  if (handles_) {
    painter.translate(f.topLeft());
    handles_->paint(painter, f.size());
  }
  painter.restore();
}

void ScenePreview::paintEvent(QPaintEvent*) {
  // Returns before creating a QPainter when there is no frame to draw.
  if (!state_.loaded || frame().isEmpty()) return;
  const auto start = std::chrono::steady_clock::now();
  QPainter painter(this);
  paintFrame(painter, now());
  // Wall time of this paint, in milliseconds, for lastPaintMs().
  lastPaintMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Paints at the fixed time t for the headline and the scene, without the element clocks now()
// supplies; an unloaded state gives a transparent image of the widget's size.
QImage ScenePreview::render(double t) {
  QImage image(size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (!state_.loaded) return image;
  QPainter painter(&image);
  paintFrame(painter, FrameTimes{t, t, t});
  return image;
}

ScenePreview::Press ScenePreview::hit(QPointF point) {
  const QRectF f = frame();
  // Outside the frame, nothing is hit.
  if (f.isEmpty() || !f.contains(point)) return {};
  // Scans from the end, so the top-most target wins; disabled targets and ones without a press are
  // skipped, letting the press fall through to a target beneath.
  const std::vector<Target> all = targets();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->press && it->enabled && pixelsOf(it->rect, f).contains(point)) return *it->press;
  return {};
}

void ScenePreview::mousePressEvent(QMouseEvent* event) {
  press_ = {};
  // A new press always clears the previous one, even when it is ignored.
  if (event->button() != Qt::LeftButton || !state_.loaded) return;
  const QPointF pos = event->position();
  const QRectF f = frame();
  // The handles hit-test in frame coordinates and take priority over every tap target.
  if (handles_ && handles_->press(pos - f.topLeft(), f.size())) {
    press_.kind = Press::Arrange;
    // Escape reaches the drag wherever the keyboard is.
    qApp->installEventFilter(this);
    update();
    return;
  }
  // origin and last are recorded even when nothing was hit; move and release ignore a None press.
  press_ = hit(pos);
  press_.origin = press_.last = pos;
}

void ScenePreview::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  // Arrange drags pass the position in frame coordinates and repaint on every move.
  if (press_.kind == Press::Arrange) {
    if (handles_) handles_->moveTo(pos - frame().topLeft());
    update();
    return;
  }
  if (press_.kind != Press::Drag) return;
  // The drag starts only after 3 px of Manhattan movement; before that, release treats it as a
  // tap.
  if (!press_.moved && (pos - press_.origin).manhattanLength() < 3) return;
  press_.moved = true;
  // Each step applies the delta since the last event, not since the origin.
  const QPointF delta = pos - press_.last;
  press_.last = pos;
  const QRectF f = frame();
  const bool logo = press_.logo;
  // Points the placement target at the element being dragged when it differs.
  if (state_.placementTargetIsLogo() != logo) state_.setPlacementTarget(logo);
  state_.edit(state_.activeScene(), [&](Scene& s) {
    const Rect r = logo ? s.logoDisplayRect() : s.reporterDisplayRect();
    // p is the picture's width in pixels, which dragPlacement subtracts to get the free room.
    const double p = r.w * f.width();
    ImagePlacement& placement = logo ? s.logoPlacement : s.reporterPlacement;
    placement = dragPlacement(placement, delta.x(), delta.y(), f.width(), f.height(), p);
    // A rectangle set in arrange mode gives way to the placement being dragged.
    s.content.remove(logo ? QStringLiteral("layout.logo") : QStringLiteral("layout.reporter"));
    // Placement preferences, when present, record the new placement.
    if (auto* prefs = state_.placementPrefs()) prefs->remember(s);
  });
}

void ScenePreview::mouseReleaseEvent(QMouseEvent* event) {
  const Press press = press_;
  press_ = {};
  // An arrange press ends on any button's release and never falls through to a tap.
  if (press.kind == Press::Arrange) {
    qApp->removeEventFilter(this);
    if (handles_) handles_->release();
    update();
    return;
  }
  if (event->button() != Qt::LeftButton || press.kind == Press::None) return;
  // A moved drag ends at its release; an unmoved one goes to tap() and opens brand options.
  if (press.kind == Press::Drag && press.moved) return;
  tap(press);
}

// Installed on the whole application only for the duration of an arrange press.
bool ScenePreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && press_.kind == Press::Arrange &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    press_ = {};
    qApp->removeEventFilter(this);
    // cancelling_ is raised around cancel() so the onEnd callback passes it to endGesture, and it
    // is lowered straight after.
    cancelling_ = true;
    if (handles_) handles_->cancel();
    cancelling_ = false;
    update();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ScenePreview::tap(const Press& press) {
  // A drag press without movement opens the logo's or reporter's brand options, chosen by
  // press.logo.
  if (press.kind == Press::Drag) {
    ops_.brandOptions(press.logo);
    return;
  }
  // The key after the first colon: "ad:sponsorRight" gives "sponsorRight" and "media:1" gives "1".
  const QString key = press.key.section(':', 1);
  if (press.key.startsWith(QLatin1String("text:"))) {
    ops_.editPreviewText(key);
  } else if (press.key.startsWith(QLatin1String("label:"))) {
    ops_.labelSheet(key);
  } else if (press.key.startsWith(QLatin1String("ad:"))) {
    ops_.importBrandImage(false, true, key);
  } else if (press.key.startsWith(QLatin1String("media:"))) {
    // "-1" from a single-slot scene leaves request.frame unset, so the import targets no specific
    // frame.
    const int frame = key.toInt();
    ImportRequest request;
    if (frame >= 0) request.frame = frame;
    ops_.importMedia(request);
  }
}

}  // namespace vantrel
