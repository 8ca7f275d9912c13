#include "app/editor/editor_panels.h"
#include "app/ui/look.h"
#include "app/core/settled.h"

#include "app/editor/branding_controls.h"
#include "app/editor/editor_navigation.h"
#include "app/editor/editor_parts.h"
#include "app/editor/editor_state.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/editor_workspace.h"
#include "app/editor/layout_handles.h"
#include "app/editor/option_help.h"
#include "app/editor/text_options.h"
#include "app/model/backgrounds.h"
#include "app/model/placement_preferences.h"
#include "app/render/headline_sequence_editor.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

namespace vantrel {

namespace {

// Lays its buttons out in one or two columns by its own width.
class ActionGroup : public QWidget {
 public:
  ActionGroup(const QList<QWidget*>& controls, QWidget* parent) : QWidget(parent), controls_(controls) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 8, 0, 0);
    grid_->setSpacing(8);
    for (QWidget* c : controls_) c->setParent(this);
    place(2);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    place(actionColumns(width(), 14 * ew::textScale()));
  }

 private:
  void place(int columns) {
    if (columns == columns_) return;
    columns_ = columns;
    for (QWidget* c : controls_) grid_->removeWidget(c);
    for (int i = 0; i < controls_.size(); ++i) grid_->addWidget(controls_[i], i / columns, i % columns);
    for (int c = 0; c < 2; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
  }
  QList<QWidget*> controls_;
  QGridLayout* grid_;
  int columns_ = 0;
};

// A section that opens on a tap and stays open until its scroll area is rebuilt.
QWidget* collapsible(PanelMemory& memory, const QString& key, const QString& icon, const QString& title,
                     const QString& subtitle, std::function<QWidget*(QWidget*)> content, QWidget* parent) {
  auto* box = new QFrame(parent);
  ew::card(box);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(8, 4, 8, 4);
  // Title and subtitle each keep to one line, cut where the column is narrow.
  auto* header = new FittingToolButton(1, box);
  header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header->setIcon(ew::icon(icon));
  header->setText(QString(title + QStringLiteral("\n") + subtitle).replace(QLatin1Char('&'), QLatin1String("&&")));
  header->setAccessibleName(title);
  header->setCheckable(true);
  header->setAutoRaise(true);
  header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  v->addWidget(header);
  auto* holder = new QWidget(box);
  auto* h = new QVBoxLayout(holder);
  h->setContentsMargins(0, 0, 0, 0);
  v->addWidget(holder);
  PanelMemory* mem = &memory;
  auto built = std::make_shared<bool>(false);
  auto setOpen = [holder, h, content, built](bool open) {
    if (open && !*built) {
      *built = true;
      h->addWidget(content(holder));
    }
    holder->setVisible(open);
  };
  const bool open = memory.open[key];
  header->setChecked(open);
  setOpen(open);
  QObject::connect(header, &QToolButton::toggled, box, [mem, key, setOpen](bool on) {
    mem->open[key] = on;
    setOpen(on);
  });
  return box;
}

QPushButton* actionButton(const QString& text, const QString& icon, bool enabled, QWidget* parent,
                          std::function<void()> run) {
  auto* b = ew::button(text, icon, QStringLiteral("outlined"), parent);
  b->setEnabled(enabled);
  QObject::connect(b, &QPushButton::clicked, b, std::move(run));
  return b;
}

bool isPhotoStory(int theme) { return theme >= 84 && theme <= 86; }

const LayoutField* fieldOf(const ThemeLayout& layout, const QString& key) {
  for (const LayoutField& f : layout.fields)
    if (f.key == key) return &f;
  return nullptr;
}

// "Show full photo / video" or "Fill frame" for the clip a slot shows.
QWidget* fitControls(EditorState& state, EditorOps& ops, int frame, std::function<Clip*()> clipOf, const QString& title,
                     QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 4, 0, 4);
  v->addWidget(ew::label(title, QStringLiteral("title"), box));
  Clip* clip = clipOf();
  const bool fill = clip && clip->fillFrame ? *clip->fillFrame : state.scene().fillMedia;
  auto* full = ew::button(!clip || clip->video ? QStringLiteral("Show full video") : QStringLiteral("Show full photo"),
                          QString(), QStringLiteral("chip"), box);
  auto* cover = ew::button(QStringLiteral("Fill frame"), QString(), QStringLiteral("chip"), box);
  full->setCheckable(true);
  cover->setCheckable(true);
  full->setChecked(!fill);
  cover->setChecked(fill);
  full->setEnabled(!state.busy() && clip);
  cover->setEnabled(!state.busy() && clip);
  QPointer<EditorState> guard(&state);
  QObject::connect(full, &QPushButton::clicked, box, [guard, clipOf] {
    Clip* c = guard ? clipOf() : nullptr;
    if (!c) return;
    c->fillFrame = false;
    c->crop = Rect{0, 0, 1, 1};
    guard->changed();
  });
  QObject::connect(cover, &QPushButton::clicked, box, [guard, clipOf] {
    Clip* c = guard ? clipOf() : nullptr;
    if (!c) return;
    c->fillFrame = true;
    guard->changed();
  });
  QList<QWidget*> row{full, cover};
  if (clip && clip->video) {
    auto* crop = ew::button(QStringLiteral("Adjust crop"), QStringLiteral("crop"), QStringLiteral("text"), box);
    crop->setEnabled(!state.busy());
    EditorOps* o = &ops;
    QObject::connect(crop, &QPushButton::clicked, box, [o, frame] { o->adjustCrop(frame); });
    row << crop;
  }
  v->addWidget(ew::wrapRow(row, 8, box));
  if (fill)
    v->addWidget(ew::label(QStringLiteral("Edges may be cropped. Adjust crop to keep your subject visible."),
                           QStringLiteral("small"), box));
  return box;
}

QString arrangeCaption(EditorState& state) {
  return state.selectedElement ? QStringLiteral("Selected: ") + elementLabel(state.scene(), *state.selectedElement)
                               : QStringLiteral("Tap an element in the preview to select it");
}

// The card and what keeps it current: selecting another element changes its caption and buttons in
// place, so the first step of a drag does not build the whole panel again.
QWidget* arrangeCard(EditorState& state, QWidget* parent, std::vector<std::function<void()>>& refreshers) {
  auto* card = new QFrame(parent);
  ew::card(card);
  auto* v = new QVBoxLayout(card);
  QPointer<QLabel> caption = ew::label(arrangeCaption(state), QString(), card);
  v->addWidget(caption);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  struct Nudge {
    const char* tooltip;
    const char* icon;
    double dx, dy, factor;
  };
  static const Nudge nudges[] = {{"Move left", "arrow_back", -0.01, 0, 1},   {"Move right", "arrow_forward", 0.01, 0, 1},
                                 {"Move up", "arrow_upward", 0, -0.01, 1},   {"Move down", "arrow_downward", 0, 0.01, 1},
                                 {"Reduce size", "remove", 0, 0, 0.95},      {"Increase size", "add", 0, 0, 1.05}};
  QPointer<EditorState> guard(&state);
  auto buttons = std::make_shared<std::vector<QPointer<QToolButton>>>();
  for (const Nudge& n : nudges) {
    auto* b = ew::iconButton(QString::fromLatin1(n.icon), QString::fromLatin1(n.tooltip), card);
    b->setEnabled(state.selectedElement.has_value());
    const Nudge nudge = n;
    QObject::connect(b, &QToolButton::clicked, card, [guard, nudge] {
      if (!guard) return;
      if (auto layer = guard->handles.lock()) layer->adjust(nudge.dx, nudge.dy, nudge.factor);
    });
    row->addWidget(b);
    buttons->push_back(b);
  }
  row->addStretch(1);
  v->addLayout(row);
  refreshers.push_back([guard, caption, buttons] {
    if (!guard) return;
    const QString text = arrangeCaption(*guard);
    if (caption && caption->text() != text) caption->setText(text);
    for (const auto& b : *buttons)
      if (b) b->setEnabled(guard->selectedElement.has_value());
  });
  return card;
}

}  // namespace

QWidget* editorActions(const QList<QWidget*>& controls, QWidget* parent) { return new ActionGroup(controls, parent); }

StepPanel buildStepPanel(EditorState& state, EditorOps& ops, PreviewImages& images, const EditorPageServices& links,
                         PanelMemory& memory, QWidget* parent) {
  StepPanel panel;
  auto* root = new QWidget(parent);
  root->setObjectName(QStringLiteral("stepPanel"));
  auto* column = new QVBoxLayout(root);
  column->setContentsMargins(0, 0, 0, 0);
  panel.widget = root;
  Scene& s = state.scene();
  const bool busy = state.busy();
  const ThemeLayout& themeLayout = layoutFor(s.theme);
  const ThemeLayout layout = s.layout();
  const bool twoFrames = s.hasTwoFrames();
  const bool slots = !themeLayout.media.empty();
  QPointer<EditorState> guard(&state);
  EditorState* st = &state;
  EditorOps* o = &ops;
  // The part active now: after an undo the Text step's inputs stay and may show another part.
  auto sceneAt = [guard]() -> Scene* {
    if (!guard || guard->activeScene < 0 || guard->activeScene >= int(guard->project.scenes.size())) return nullptr;
    return &guard->scene();
  };
  auto refreshers = std::make_shared<std::vector<std::function<void()>>>();

  column->addWidget(new EditorStepHint(state.step, isPhotoStory(s.theme), twoFrames, !s.clips.empty(), root));
  if (state.arrangeMode) {
    column->addWidget(arrangeCard(state, root, *refreshers));
    column->addWidget(new OptionHelp(QStringLiteral("Arrange elements"),
                                     QStringLiteral("Tap an element, drag to move, or pull a corner to resize. Guides "
                                                    "snap to the centre."),
                                     root));
  }

  if (state.step == 0) {
    if (!twoFrames && slots) {
      QString text = busy                   ? QStringLiteral("Adding media…")
                     : isPhotoStory(s.theme) ? QStringLiteral("Select images")
                     : !s.clips.empty()      ? QStringLiteral("Add photos or videos")
                                             : QStringLiteral("Select photos or videos");
      auto* add = ew::button(text, isPhotoStory(s.theme) ? QStringLiteral("add_photo_alternate") : QStringLiteral("add"),
                             QStringLiteral("filled"), root);
      add->setMinimumHeight(54);
      add->setEnabled(!busy);
      QObject::connect(add, &QPushButton::clicked, root, [o] { o->importMedia({}); });
      column->addWidget(add);
    }
    QList<QWidget*> actions;
    if (!twoFrames && slots) {
      if (Clip* clip = state.previewClip()) {
        const bool video = clip->video;
        actions << actionButton(video ? QStringLiteral("Replace video") : QStringLiteral("Replace photo"),
                                QStringLiteral("swap_horiz"), !busy, root, [guard, o, video] {
                                  if (!guard) return;
                                  ImportRequest request;
                                  request.replaceClip = guard->previewClip();
                                  request.videoOnly = video;
                                  o->importMedia(request);
                                });
      }
    }
    if (twoFrames) {
      const std::optional<Clip>* frames[2] = {&s.leftFrame, &s.rightFrame};
      for (int i = 0; i < 2; ++i) {
        actions << actionButton((frames[i]->has_value() ? QStringLiteral("Replace") : QStringLiteral("Select")) +
                                    QStringLiteral(" frame %1").arg(i + 1),
                                QStringLiteral("add_photo_alternate"), !busy, root, [o, i] {
                                  ImportRequest request;
                                  request.frame = i;
                                  o->importMedia(request);
                                });
      }
      for (int i = 0; i < 2; ++i)
        if (frames[i]->has_value() && (*frames[i])->video)
          actions << actionButton(QStringLiteral("Trim frame %1").arg(i + 1), QStringLiteral("content_cut"), !busy, root,
                                  [o, i] { o->trimClip(i, nullptr, std::nullopt); });
      actions << actionButton(QStringLiteral("Swap frames"), QStringLiteral("swap_horiz"), !busy, root, [sceneAt, guard] {
        if (Scene* sc = sceneAt()) {
          std::swap(sc->leftFrame, sc->rightFrame);
          guard->changed();
        }
      });
      for (int i = 0; i < 2; ++i)
        if (frames[i]->has_value())
          actions << actionButton(QStringLiteral("Clear frame %1").arg(i + 1), QStringLiteral("clear"), !busy, root,
                                  [sceneAt, guard, i] {
                                    if (Scene* sc = sceneAt()) {
                                      (i == 0 ? sc->leftFrame : sc->rightFrame).reset();
                                      guard->changed();
                                    }
                                  });
    }
    const LayoutField* sponsor = fieldOf(layout, QStringLiteral("sponsor"));
    const LayoutField* sponsorRight = fieldOf(layout, QStringLiteral("sponsorRight"));
    if (sponsorRight) {
      actions << actionButton(QStringLiteral("Right advertisement image"), QStringLiteral("image"), !busy, root,
                              [o] { o->importBrandImage(false, true, QStringLiteral("sponsorRight")); });
      if (s.content.contains(QStringLiteral("sponsorRightPath"))) {
        auto* reset = actionButton(QStringLiteral("Reset right advertisement"), QString(), true, root, [sceneAt, guard] {
          if (Scene* sc = sceneAt()) {
            sc->content.remove(QStringLiteral("sponsorRightPath"));
            guard->changed();
          }
        });
        look::setRole(reset, look::Role::TextButton);
        actions << reset;
      }
    }
    if (sponsor) {
      const bool has = s.advertisementPath && !s.advertisementPath->isEmpty();
      const QString text = has ? (sponsorRight ? QStringLiteral("Change left advertisement") : QStringLiteral("Change advertisement"))
                               : (sponsorRight ? QStringLiteral("Left advertisement image")
                                               : QStringLiteral("Upload advertisement banner"));
      auto* ad = new QWidget(root);
      auto* v = new QVBoxLayout(ad);
      v->setContentsMargins(0, 0, 0, 0);
      v->addWidget(actionButton(text, QStringLiteral("campaign"), !busy, ad,
                                [o] { o->importBrandImage(false, true, QStringLiteral("sponsor")); }));
      v->addWidget(ew::label(sponsor->label, QStringLiteral("small"), ad));
      actions << ad;
      if (has) {
        auto* restore = actionButton(QStringLiteral("Restore demo advertisement"), QString(), !busy, root, [sceneAt, guard] {
          if (Scene* sc = sceneAt()) {
            sc->advertisementPath.reset();
            guard->changed();
          }
        });
        look::setRole(restore, look::Role::TextButton);
        actions << restore;
      }
    }
    column->addWidget(editorActions(actions, root));
    column->addSpacing(16);

    const QString backdrop = studioBackgrounds().value(s.effectiveBackgroundIndex()).label;
    column->addWidget(collapsible(
        memory, QStringLiteral("fit"), QStringLiteral("tune"), QStringLiteral("Fit, crop & background"),
        QStringLiteral("Tap to adjust your video or background"),
        [&state, &ops, st, backdrop, &links, twoFrames, slots, sceneAt, refreshers, guard](QWidget* holder) {
          auto* box = new QWidget(holder);
          auto* v = new QVBoxLayout(box);
          v->setContentsMargins(0, 0, 0, 0);
          auto* background = ew::button(QStringLiteral("Background · ") + backdrop, QStringLiteral("wallpaper"),
                                        QStringLiteral("text"), box);
          background->setEnabled(bool(links.chooseBackground));
          const EditorPageServices* l = &links;
          QObject::connect(background, &QPushButton::clicked, box, [l, guard] {
            if (guard && l->chooseBackground) l->chooseBackground(*guard);
          });
          v->addWidget(background);
          auto* row = new QHBoxLayout;
          auto* openClip = ew::button(QStringLiteral("Open clip"), QStringLiteral("play_arrow"), QStringLiteral("text"), box);
          // Also while busy: the page only shows the clip.
          openClip->setEnabled(!twoFrames && st->previewClip());
          EditorOps* opener = &ops;
          QObject::connect(openClip, &QPushButton::clicked, box, [guard, opener] {
            if (!guard || guard->scene().hasTwoFrames()) return;
            if (const Clip* clip = guard->previewClip()) opener->openClip(*clip);
          });
          row->addWidget(openClip);
          row->addStretch(1);
          auto* total = ew::label(QString(), QStringLiteral("small"), box);
          total->setWordWrap(false);
          QPointer<QLabel> totalRef(total);
          auto showTotal = [totalRef, guard] {
            if (totalRef && guard)
              totalRef->setText(QString::number(std::llround(guard->project.seconds())) + QStringLiteral(" sec total"));
          };
          showTotal();
          refreshers->push_back(showTotal);
          row->addWidget(total);
          v->addLayout(row);
          if (slots) {
            Scene* sc = sceneAt();
            if (twoFrames && sc && (sc->leftFrame || sc->rightFrame)) {
              for (int i = 0; i < 2; ++i)
                v->addWidget(fitControls(state, ops, i, [sceneAt, i]() -> Clip* {
                  Scene* x = sceneAt();
                  if (!x) return nullptr;
                  auto& f = i == 0 ? x->leftFrame : x->rightFrame;
                  return f ? &*f : nullptr;
                }, QStringLiteral("Frame %1").arg(i + 1), box));
            } else if (!twoFrames && st->previewClip()) {
              v->addWidget(fitControls(state, ops, 0, [guard]() -> Clip* { return guard ? guard->previewClip() : nullptr; },
                                       QStringLiteral("Picture fit"), box));
            }
          }
          return box;
        },
        root));
    column->addSpacing(8);
    if (busy) {
      auto* progress = new QProgressBar(root);
      progress->setRange(0, 0);
      progress->setTextVisible(false);
      progress->setMaximumHeight(6);
      column->addWidget(progress);
    }
    column->addWidget(collapsible(memory, QStringLiteral("parts"), QStringLiteral("video_library"),
                                  QStringLiteral("Video parts · %1").arg(state.project.scenes.size()),
                                  QStringLiteral("Editing part %1 · Tap to see the order").arg(state.activeScene + 1),
                                  [&state, &ops, &links, &memory, refreshers](QWidget* holder) {
                                    auto* content = new EditorParts(state, ops, *links.pictures, memory, holder);
                                    refreshers->push_back([strip = QPointer(content)] {
                                      if (strip) strip->showScenes();
                                    });
                                    return content;
                                  },
                                  root));
    column->addSpacing(12);
  } else if (state.step == 1) {
    // What shows the part's values in the inputs: after an undo in every input; on every other
    // refresh in those without the focus, so a text edited in the preview's sheet shows here too.
    auto refillers = std::make_shared<std::vector<std::function<void(bool evenFocused)>>>();
    if (s.theme == 25 || s.theme == 37 || s.theme == 38)
      column->addWidget(electionControls(state, ops, root, *refillers));
    for (const LayoutField& field : layout.fields) {
      if (fieldCoveredByElection(s.theme, field.key)) continue;
      auto* w = new QWidget(root);
      auto* v = new QVBoxLayout(w);
      v->setContentsMargins(0, 4, 0, 4);
      v->setSpacing(2);
      v->addWidget(ew::label(field.label, QStringLiteral("small"), w));
      auto* edit = new ew::GrowingTextEdit(1, 0, w);
      const QString* value = s.content.find(field.key);
      edit->setTextQuietly(value ? *value : field.defaultText);
      edit->setAccessibleName(field.label);
      const QString key = field.key;
      QObject::connect(edit, &QPlainTextEdit::textChanged, w, [edit, sceneAt, guard, key] {
        if (Scene* sc = sceneAt()) {
          sc->content.set(key, edit->toPlainText());
          guard->changed();
        }
      });
      refillers->push_back([edit = QPointer<ew::GrowingTextEdit>(edit), sceneAt, key,
                            fallback = field.defaultText](bool evenFocused) {
        Scene* sc = sceneAt();
        if (!edit || !sc || (edit->hasFocus() && !evenFocused)) return;
        const QString* now = sc->content.find(key);
        edit->setTextQuietly(now ? *now : fallback);
      });
      auto* tune = ew::iconButton(QStringLiteral("tune"), QString(), edit);
      tune->setToolTip(QString());
      tune->setAccessibleName(field.label + QStringLiteral(" options"));
      const QString label = field.label;
      QObject::connect(tune, &QToolButton::clicked, w, [o, key, label] { o->textOptions(key, label, false); });
      edit->setTrailingButton(tune);
      v->addWidget(edit);
      column->addWidget(w);
    }
    // Headline.
    column->addWidget(ew::label(QStringLiteral("Headline · multiple lines"), QStringLiteral("small"), root));
    auto* headline = new ew::GrowingTextEdit(2, 4, root);
    headline->setObjectName(QStringLiteral("headlineInput"));
    headline->setAccessibleName(QStringLiteral("Headline · multiple lines"));
    headline->setTextQuietly(s.headline);
    auto* headlineTune = ew::iconButton(QStringLiteral("tune"), QStringLiteral("Headline text options"), headline);
    QObject::connect(headlineTune, &QToolButton::clicked, root, [o] { o->textOptions(QStringLiteral("headline"), QStringLiteral("Headline"), false); });
    headline->setTrailingButton(headlineTune);
    column->addWidget(headline);
    auto* rotating = new HeadlineSequenceEditor(
        sceneAt,
        [guard] {
          if (!guard) return;
          guard->headlineTick = 0;
          guard->changed();
        },
        [](const QString& title, const QString& body, QWidget* p) -> QWidget* { return new OptionHelp(title, body, p); },
        root);
    rotating->setOpen(memory.open[QStringLiteral("headlines")]);
    PanelMemory* mem = &memory;
    QPointer<HeadlineSequenceEditor> rotatingRef(rotating);
    QObject::connect(headline, &QPlainTextEdit::textChanged, root, [headline, sceneAt, guard, rotatingRef] {
      if (Scene* sc = sceneAt()) {
        sc->headline = headline->toPlainText();
        guard->changed();
        if (rotatingRef) rotatingRef->refreshHeadline();
      }
    });
    column->addWidget(rotating);
    refreshers->push_back([rotatingRef, mem] {
      if (rotatingRef) mem->open[QStringLiteral("headlines")] = rotatingRef->isOpen();
    });
    // Ticker.
    column->addWidget(ew::label(QStringLiteral("Scrolling ticker · single line"), QStringLiteral("small"), root));
    auto* tickerRow = new QHBoxLayout;
    auto* ticker = new QLineEdit(s.ticker, root);
    ticker->setObjectName(QStringLiteral("tickerInput"));
    ticker->setAccessibleName(QStringLiteral("Scrolling ticker · single line"));
    QObject::connect(ticker, &QLineEdit::textEdited, root, [sceneAt, guard](const QString& text) {
      if (Scene* sc = sceneAt()) {
        sc->ticker = text;
        guard->changed();
      }
    });
    tickerRow->addWidget(ticker, 1);
    auto* tickerTune = ew::iconButton(QStringLiteral("tune"), QStringLiteral("Scrolling text options"), root);
    QObject::connect(tickerTune, &QToolButton::clicked, root,
                     [o] { o->textOptions(QStringLiteral("ticker"), QStringLiteral("Scrolling text"), true); });
    tickerRow->addWidget(tickerTune);
    column->addLayout(tickerRow);
    QPointer<ew::GrowingTextEdit> headlineRef(headline);
    QPointer<QLineEdit> tickerRef(ticker);
    QObject::connect(&state, &EditorState::textsSynced, root, [headlineRef, tickerRef, sceneAt, rotatingRef] {
      Scene* sc = sceneAt();
      if (!sc) return;
      if (headlineRef) headlineRef->setTextQuietly(sc->headline);
      if (tickerRef && tickerRef->text() != sc->ticker) tickerRef->setText(sc->ticker);
      if (rotatingRef) rotatingRef->refreshHeadline();
    });
    refillers->push_back([headlineRef, tickerRef, sceneAt](bool evenFocused) {
      Scene* sc = sceneAt();
      if (!sc || !evenFocused) return;  // otherwise syncText puts them in
      if (headlineRef) headlineRef->setTextQuietly(sc->headline);
      if (tickerRef && tickerRef->text() != sc->ticker) tickerRef->setText(sc->ticker);
    });
    // The widgets depend on the part's design, its media (the hint), the mode and the number of
    // rotating headlines; the values are put in again.
    auto shapeOf = [](EditorState& st) {
      const Scene& sc = st.scene();
      return std::make_tuple(st.step, st.arrangeMode, st.busy(), sc.theme, sc.hasTwoFrames(), sc.clips.empty());
    };
    panel.refill = [guard, shapeOf, shape = shapeOf(state), refillers, rotatingRef]() -> bool {
      if (!guard || !rotatingRef || guard->project.scenes.empty() || shapeOf(*guard) != shape) return false;
      if (!rotatingRef->refill()) return false;
      for (const auto& r : *refillers) r(true);
      rotatingRef->setOpen(false);
      return true;
    };
    refreshers->push_back([refillers] {
      for (const auto& r : *refillers) r(false);
    });
  } else if (state.step == 2) {
    if (links.audioPanel) {
      column->addWidget(links.audioPanel(state, root));
    } else {
      auto* placeholder = ew::label(QStringLiteral("Narration, voices and music are added here."), QStringLiteral("small"), root);
      placeholder->setObjectName(QStringLiteral("audioPlaceholder"));
      column->addWidget(placeholder);
    }
  } else {
    column->addWidget(ew::label(QStringLiteral("Starts with your profile images. Replacements apply to this video only. "
                                               "Change Edit Profile to update your permanent defaults."),
                                QStringLiteral("small"), root));
    column->addWidget(editorActions({brandImageControl(state, ops, images, true, root),
                                     brandImageControl(state, ops, images, false, root)},
                                    root));
    column->addSpacing(12);
    auto* move = ew::button(QStringLiteral("Move & resize images"), QStringLiteral("open_with"), QStringLiteral("tonal"), root);
    move->setMinimumHeight(52);
    QObject::connect(move, &QPushButton::clicked, root, [guard] {
      if (!guard) return;
      guard->placementMode = true;
      guard->touch();
    });
    column->addWidget(move);
    column->addWidget(collapsible(memory, QStringLiteral("watermark"), QStringLiteral("branding_watermark"),
                                  QStringLiteral("Watermark"), QStringLiteral("Add a text or image watermark"),
                                  [&state, &ops](QWidget* holder) { return watermarkOptions(state, ops, holder); }, root));
    auto* defaults = ew::button(QStringLiteral("Save as defaults for new projects"), QStringLiteral("bookmark_add"),
                                QStringLiteral("outlined"), root);
    defaults->setEnabled(!busy && state.placementPrefs());
    QObject::connect(defaults, &QPushButton::clicked, root, [guard] {
      if (!guard || !guard->placementPrefs()) return;
      whenSettled(guard->placementPrefs()->saveDefaults(guard->scene()), guard.data(), [guard](Settled<void> f) {
        try {
          f.get();
          if (guard) guard->message(QStringLiteral("Defaults saved for new projects and scenes"));
        } catch (...) {
          if (guard) guard->message(QStringLiteral("Could not save defaults. Please try again."));
        }
      });
    });
    column->addWidget(defaults);
    column->addWidget(new OptionHelp(QStringLiteral("Saved defaults"),
                                     QStringLiteral("Remembers watermark, text styles, image positions, music level and "
                                                    "mute choice."),
                                     root));
    column->addWidget(collapsible(memory, QStringLiteral("labels"), QStringLiteral("badge"),
                                  QStringLiteral("City, reporter & news badge"),
                                  QStringLiteral("Customize location, reporter and news labels"),
                                  [&state, &ops](QWidget* holder) { return optionalLabels(state, ops, holder); }, root));
  }

  column->addSpacing(20);
  const EditorStep& info = editorStep(state.step);
  auto* next = ew::button(info.nextText, state.step == 3 ? QStringLiteral("play_arrow") : QStringLiteral("arrow_forward"),
                          QStringLiteral("filled"), root);
  next->setObjectName(QStringLiteral("nextButton"));
  next->setMinimumHeight(56);
  QPointer<QPushButton> nextRef(next);
  auto nextEnabled = [nextRef, guard] {
    if (!nextRef || !guard) return;
    nextRef->setEnabled(!guard->busy() && (guard->step < 3 || guard->project.seconds() > 0));
  };
  nextEnabled();
  refreshers->push_back(nextEnabled);
  QObject::connect(next, &QPushButton::clicked, root, [guard] {
    if (!guard) return;
    if (guard->step == 3) {
      guard->playFullVideo();
      return;
    }
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    ++guard->step;
    guard->touch();
  });
  column->addWidget(next);
  panel.refresh = [refreshers] {
    for (const auto& r : *refreshers) r();
  };
  return panel;
}

}  // namespace vantrel
