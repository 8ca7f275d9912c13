/*
 * Builds the editor's media step: an import button for a one-slot part, actions for a two-frame
 * part's frames, the advertisement image actions, and two collapsible sections, one for fit and
 * background and one for the part list. Buttons either hand work to EditorOps (imports, trims,
 * crops, opening a clip) or change the active part through EditorState::edit. Callbacks hold a
 * QPointer to the state and check it first, so a tap after the state is gone does nothing. Labels
 * and enabled states are fixed from the state at build time. The "sec total" caption and the part
 * strip stay current through closures pushed onto the context's refreshers.
 */
#include "app/editor/editor_steps.h"

#include "app/editor/editor_ops.h"
#include "app/editor/editor_parts.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/editor_state.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/media_import_rules.h"
#include "app/model/backgrounds.h"
#include "app/ui/look.h"
#include "app/ui/page_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace vantrel {

namespace {

// A linear search that returns the first field with this key, or nullptr when the design has none;
// callers read nullptr as "no such field". The pointer points into `layout`, so it is valid only
// while that layout lives.
const LayoutField* fieldOf(const ThemeLayout& layout, const QString& key) {
  for (const LayoutField& f : layout.fields)
    if (f.key == key) return &f;
  return nullptr;
}

// An action that changes the active part.
QPushButton* editButton(StepContext& c, const QString& text, const QString& icon, bool enabled,
                        std::function<void(Scene&)> change) {
  // The guard makes a tap after the state is destroyed do nothing. The change goes to whichever
  // part is active at tap time, not necessarily the one shown when the button was built.
  QPointer<EditorState> guard(&c.state);
  return actionButton(text, icon, enabled, c.root, [guard, change = std::move(change)] {
    if (guard) guard->edit(guard->activeScene(), change);
  });
}

// "Select photos or videos" of a one-slot part.
void addMediaButton(StepContext& c) {
  const Scene& s = c.state.scene();
  const bool busy = c.state.busy();
  const bool photoStory = media_import::isPhotoStory(s.theme);
  // The first match wins: busy, then photo story, then whether the part already has clips. For
  // example, a part with two clips that is neither busy nor a photo story reads "Add photos or
  // videos".
  QString text = busy               ? QStringLiteral("Adding media…")
                 : photoStory       ? QStringLiteral("Select images")
                 : !s.clips.empty() ? QStringLiteral("Add photos or videos")
                                    : QString(editor_sentences::kSelectPhotosOrVideos);
  auto* add = parts::fittingButton(photoStory ? QStringLiteral("add_photo_alternate") : QStringLiteral("add"), text,
                                   look::Role::FilledButton, c.root);
  add->setMinimumHeight(54);
  add->setEnabled(!busy);
  EditorOps* o = &c.ops;
  // An empty request: no frame, no clip to replace, not limited to video.
  QObject::connect(add, &QPushButton::clicked, c.root, [o] { o->importMedia({}); });
  c.column->addWidget(add);
}

// Select, replace, trim, swap and clear of a two-frame part's frames.
void addFrameActions(StepContext& c, QList<QWidget*>& actions) {
  const Scene& s = c.state.scene();
  const bool busy = c.state.busy();
  EditorOps* o = &c.ops;
  // Read only to choose labels and which buttons appear; the callbacks capture just the index, so
  // they act on the frames as they are at tap time.
  const std::optional<Clip>* frames[2] = {&s.leftFrame, &s.rightFrame};
  for (int i = 0; i < 2; ++i) {
    // A filled frame 1 gives "Replace frame 1"; an empty frame 2 gives "Select frame 2".
    actions << actionButton((frames[i]->has_value() ? QStringLiteral("Replace") : QStringLiteral("Select")) +
                                QStringLiteral(" frame %1").arg(i + 1),
                            QStringLiteral("add_photo_alternate"), !busy, c.root, [o, i] {
                              ImportRequest request;
                              request.frame = i;
                              o->importMedia(request);
                            });
  }
  // Trim is offered only for a filled frame whose clip is a video.
  for (int i = 0; i < 2; ++i)
    if (frames[i]->has_value() && (*frames[i])->video)
      actions << actionButton(QStringLiteral("Trim frame %1").arg(i + 1), QStringLiteral("content_cut"), !busy, c.root,
                              [o, i] { o->trimClip(i, nullptr, std::nullopt); });
  // Offered even when both frames are empty; swapping the optionals also moves an empty frame
  // across.
  actions << editButton(c, QStringLiteral("Swap frames"), QStringLiteral("swap_horiz"), !busy,
                        [](Scene& sc) { std::swap(sc.leftFrame, sc.rightFrame); });
  // One clear button per filled frame; reset leaves that frame empty.
  for (int i = 0; i < 2; ++i)
    if (frames[i]->has_value())
      actions << editButton(c, QStringLiteral("Clear frame %1").arg(i + 1), QStringLiteral("clear"), !busy,
                            [i](Scene& sc) { (i == 0 ? sc.leftFrame : sc.rightFrame).reset(); });
}

// The advertisement images of a design with advertisement fields, and their resets.
void addAdvertisementActions(StepContext& c, QList<QWidget*>& actions) {
  const Scene& s = c.state.scene();
  const bool busy = c.state.busy();
  EditorOps* o = &c.ops;
  const ThemeLayout layout = s.layout();
  const LayoutField* sponsor = fieldOf(layout, QStringLiteral("sponsor"));
  // A design may have a left field, a right field, both or neither; the labels below depend on
  // which exist.
  const LayoutField* sponsorRight = fieldOf(layout, QStringLiteral("sponsorRight"));
  if (sponsorRight) {
    actions << actionButton(QStringLiteral("Right advertisement image"), QStringLiteral("image"), !busy, c.root,
                            [o] { o->importBrandImage(false, true, QStringLiteral("sponsorRight")); });
    // The reset appears only when the part holds a right advertisement path. It stays enabled
    // while busy, unlike the other actions.
    if (s.content.contains(content_keys::sponsorRightPath())) {
      auto* reset = editButton(c, QStringLiteral("Reset right advertisement"), QString(), true,
                               [](Scene& sc) { sc.content.remove(content_keys::sponsorRightPath()); });
      look::setRole(reset, look::Role::TextButton);
      actions << reset;
    }
  }
  // Without a left field there are no left advertisement actions, even when the part has an
  // advertisementPath.
  if (!sponsor) return;
  // An empty path counts as no advertisement.
  const bool has = s.advertisementPath && !s.advertisementPath->isEmpty();
  // For example, with both fields and an image set the label is "Change left advertisement"; with
  // only a left field and no image it is "Upload advertisement banner".
  const QString text = has ? (sponsorRight ? QStringLiteral("Change left advertisement") : QStringLiteral("Change advertisement"))
                           : (sponsorRight ? QStringLiteral("Left advertisement image")
                                           : QStringLiteral("Upload advertisement banner"));
  // The button and the field's caption are stacked in one widget, so they stay together in the
  // action row.
  auto* ad = new QWidget(c.root);
  auto* v = new QVBoxLayout(ad);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(actionButton(text, QStringLiteral("campaign"), !busy, ad,
                            [o] { o->importBrandImage(false, true, QStringLiteral("sponsor")); }));
  v->addWidget(parts::text(sponsor->label, look::Role::Caption, ad));
  actions << ad;
  if (has) {
    // Resetting advertisementPath drops the user's image for this part.
    auto* restore = editButton(c, QStringLiteral("Restore demo advertisement"), QString(), !busy,
                               [](Scene& sc) { sc.advertisementPath.reset(); });
    look::setRole(restore, look::Role::TextButton);
    actions << restore;
  }
}

// "Show full photo / video" or "Fill frame" for the clip a slot shows.
// The clip a slot's fit controls act on: frame i of a two-frame part, else the part's preview clip.
template <class Part>
auto fitClip(Part& part, int frame, bool twoFrames) -> decltype(&*part.leftFrame) {
  // The return type follows the constness of the part: a const Scene yields const Clip*, a mutable
  // one Clip*. A two-frame part gives the frame's clip, or nullptr when that frame is empty.
  if (!twoFrames) return previewClipOf(part);
  auto& slot = frame == 0 ? part.leftFrame : part.rightFrame;
  return slot ? &*slot : nullptr;
}

QWidget* fitControls(EditorState& state, EditorOps& ops, int frame, bool twoFrames, const QString& title,
                     QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 4, 0, 4);
  v->addWidget(parts::text(title, look::Role::Title, box));
  const Clip* clip = fitClip(state.scene(), frame, twoFrames);
  // A clip's own fillFrame wins when it is set; otherwise the part's fillMedia decides. For
  // example, a clip with fillFrame unset in a part with fillMedia true has "Fill frame" checked.
  const bool fill = clip && clip->fillFrame ? *clip->fillFrame : state.scene().fillMedia;
  auto* full = parts::fittingButton(
      QString(), !clip || clip->video ? QStringLiteral("Show full video") : QStringLiteral("Show full photo"),
      look::Role::Chip, box);
  auto* cover = parts::fittingButton(QString(), QStringLiteral("Fill frame"), look::Role::Chip, box);
  full->setCheckable(true);
  cover->setCheckable(true);
  full->setChecked(!fill);
  cover->setChecked(fill);
  // Both chips are disabled when the slot has no clip.
  full->setEnabled(!state.busy() && clip);
  cover->setEnabled(!state.busy() && clip);
  QPointer<EditorState> guard(&state);
  // The slot may be empty by the time of the tap: then nothing changes.
  auto setFill = [guard, frame, twoFrames](bool on) {
    // The check runs on the current scene before edit is called, so an emptied slot causes no
    // edit. Inside the edit the clip is looked up again on the scene being changed.
    if (!guard || !fitClip(guard->scene(), frame, twoFrames)) return;
    guard->edit(guard->activeScene(), [&](Scene& sc) {
      Clip* c = fitClip(sc, frame, twoFrames);
      c->fillFrame = on;
      // Showing the full picture also resets the crop to the whole frame (0, 0, 1, 1), so no
      // fill-mode crop stays on it.
      if (!on) c->crop = Rect{0, 0, 1, 1};
    });
  };
  QObject::connect(full, &QPushButton::clicked, box, [setFill] { setFill(false); });
  QObject::connect(cover, &QPushButton::clicked, box, [setFill] { setFill(true); });
  QList<QWidget*> row{full, cover};
  // "Adjust crop" is offered only for a video clip, whether or not fill is on.
  if (clip && clip->video) {
    auto* crop = parts::fittingButton(QStringLiteral("crop"), QString(editor_sentences::kAdjustCrop),
                                      look::Role::TextButton, box);
    crop->setEnabled(!state.busy());
    EditorOps* o = &ops;
    QObject::connect(crop, &QPushButton::clicked, box, [o, frame] { o->adjustCrop(frame); });
    row << crop;
  }
  v->addWidget(ew::wrapRow(row, 8, box));
  // The warning appears only when fill was on at build time.
  if (fill)
    v->addWidget(parts::text(QStringLiteral("Edges may be cropped. Adjust crop to keep your subject visible."),
                             look::Role::Caption, box));
  return box;
}

// The "Fit, crop & background" section's content.
QWidget* fitSection(const StepContext& c, const QString& backdrop, bool twoFrames, bool slots, QWidget* holder) {
  EditorState& state = c.state;
  const Scene& s = state.scene();
  QPointer<EditorState> guard(&state);
  auto* box = new QWidget(holder);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  auto* background = parts::fittingButton(QStringLiteral("wallpaper"), QStringLiteral("Background · ") + backdrop,
                                          look::Role::TextButton, box);
  // Disabled when no background chooser is provided; the click checks for it again.
  background->setEnabled(bool(c.services.chooseBackground));
  const EditorPageServices* l = &c.services;
  QObject::connect(background, &QPushButton::clicked, box, [l, guard] {
    if (guard && l->chooseBackground) l->chooseBackground(*guard);
  });
  v->addWidget(background);
  auto* row = new QHBoxLayout;
  auto* openClip =
      parts::fittingButton(QStringLiteral("play_arrow"), QStringLiteral("Open clip"), look::Role::TextButton, box);
  // Also while busy: the page only shows the clip.
  openClip->setEnabled(!twoFrames && state.previewClip());
  EditorOps* opener = &c.ops;
  QObject::connect(openClip, &QPushButton::clicked, box, [guard, opener] {
    if (!guard || guard->scene().hasTwoFrames()) return;
    if (const Clip* clip = guard->previewClip()) opener->openClip(*clip);
  });
  row->addWidget(openClip);
  row->addStretch(1);
  auto* total = parts::text(QString(), look::Role::Caption, box);
  total->setWordWrap(false);
  QPointer<QLabel> totalRef(total);
  // The project's seconds are rounded to the nearest whole number, so 12.5 shows as "13 sec
  // total". Both pointers are checked, so a refresh after the label or the state is gone does
  // nothing.
  auto showTotal = [totalRef, guard] {
    if (totalRef && guard)
      totalRef->setText(QString::number(std::llround(guard->project().seconds())) + QStringLiteral(" sec total"));
  };
  showTotal();
  c.refreshers->push_back(showTotal);
  row->addWidget(total);
  v->addLayout(row);
  // A part without media slots stops after the background button and the total.
  if (!slots) return box;
  // A two-frame part shows controls for both frames once either is filled; an empty frame's chips
  // are disabled. A one-slot part shows them only when it has a preview clip.
  if (twoFrames && (s.leftFrame || s.rightFrame)) {
    for (int i = 0; i < 2; ++i)
      v->addWidget(fitControls(state, c.ops, i, true, QString(editor_sentences::kFrameNumber).arg(i + 1), box));
  } else if (!twoFrames && state.previewClip()) {
    v->addWidget(fitControls(state, c.ops, 0, false, QStringLiteral("Picture fit"), box));
  }
  return box;
}

}  // namespace

void buildMediaStep(StepContext& c) {
  EditorState& state = c.state;
  const Scene& s = state.scene();
  const bool twoFrames = s.hasTwoFrames();
  // A theme whose layout lists no media slots gets no import or replace actions.
  const bool slots = !layoutFor(s.theme).media.empty();
  QWidget* root = c.root;
  if (!twoFrames && slots) addMediaButton(c);
  QList<QWidget*> actions;
  if (!twoFrames && slots) {
    // Replace is offered only when the part has a preview clip; the label follows whether that
    // clip was a video at build time.
    if (const Clip* clip = state.previewClip()) {
      const bool video = clip->video;
      QPointer<EditorState> guard(&state);
      EditorOps* o = &c.ops;
      actions << actionButton(video ? QStringLiteral("Replace video") : QStringLiteral("Replace photo"),
                              QStringLiteral("swap_horiz"), !state.busy(), root, [guard, o, video] {
                                if (!guard) return;
                                ImportRequest request;
                                // The clip object from the part's list, taken at tap time, so the
                                // import can find and replace that very clip.
                                request.replaceClip = guard->previewClip();
                                // Replacing a video restricts the choice to videos.
                                request.videoOnly = video;
                                o->importMedia(request);
                              });
    }
  }
  if (twoFrames) addFrameActions(c, actions);
  addAdvertisementActions(c, actions);
  c.column->addWidget(editorActions(actions, root));
  c.column->addSpacing(16);

  const QString backdrop = studioBackgrounds().value(s.effectiveBackgroundIndex()).label;
  // The section may open after this context is gone; it gets one of its own.
  auto section = [later = c, backdrop, twoFrames, slots](QWidget* holder) {
    return fitSection(later, backdrop, twoFrames, slots, holder);
  };
  c.column->addWidget(collapsible(c.memory, QStringLiteral("fit"), QStringLiteral("tune"),
                                  QStringLiteral("Fit, crop & background"),
                                  QStringLiteral("Tap to adjust your video or background"), section, root));
  c.column->addSpacing(8);
  if (state.busy()) {
    auto* progress = new QProgressBar(root);
    // A range of 0 to 0 makes the bar an indeterminate busy indicator.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumHeight(6);
    c.column->addWidget(progress);
  }
  // The title counts the parts and the subtitle numbers the active part from 1. State, ops,
  // services and memory are captured by reference and used whenever the section opens.
  c.column->addWidget(collapsible(c.memory, QStringLiteral("parts"), QStringLiteral("video_library"),
                                  QStringLiteral("Video parts · %1").arg(state.project().scenes.size()),
                                  QStringLiteral("Editing part %1 · Tap to see the order").arg(state.activeScene() + 1),
                                  [&state, &ops = c.ops, &services = c.services, &memory = c.memory,
                                   refreshers = c.refreshers](QWidget* holder) {
                                    auto* content = new EditorParts(state, ops, *services.pictures, memory, holder);
                                    // Refreshing repaints the strip's list of parts, and does
                                    // nothing once the strip is destroyed.
                                    refreshers->push_back([strip = QPointer(content)] {
                                      if (strip) strip->showScenes();
                                    });
                                    return content;
                                  },
                                  root));
  c.column->addSpacing(12);
}

}  // namespace vantrel
