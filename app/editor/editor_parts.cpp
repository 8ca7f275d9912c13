#include "app/editor/editor_parts.h"

#include "app/core/numbers.h"
#include "app/editor/editor_ops.h"
#include "app/editor/editor_panels.h"
#include "app/editor/editor_state.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/editor_workspace.h"
#include "app/model/backgrounds.h"
#include "app/model/placement_preferences.h"
#include "app/render/media_thumbnail.h"
#include "app/render/scene_painter.h"
#include "app/render/scene_thumbnail.h"

#include <QDialog>
#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace vantrel {

namespace parts {

bool copyActive(Project& project, int& active) {
  const Scene& current = project.scenes[size_t(active)];
  if (!project.acceptsTheme(current.theme)) return false;
  Scene copy = current.duplicate();
  project.scenes.insert(project.scenes.begin() + active + 1, std::move(copy));
  ++active;
  return true;
}

void moveActive(Project& project, int& active, int delta) {
  const int to = active + delta;
  if (to < 0 || to >= int(project.scenes.size())) return;
  std::swap(project.scenes[size_t(active)], project.scenes[size_t(to)]);
  active = to;
}

void removeActive(Project& project, int& active) {
  if (project.scenes.size() <= 1) return;
  project.scenes.erase(project.scenes.begin() + active);
  active = 0;
}

void copyClip(Scene& scene, int index) {
  if (index < 0 || index >= int(scene.clips.size())) return;
  Clip copy = Clip::fromJson(scene.clips[size_t(index)].toJson());
  scene.clips.insert(scene.clips.begin() + index + 1, std::move(copy));
}

void moveClip(Scene& scene, int from, int to) {
  if (from < 0 || to < 0 || from >= int(scene.clips.size()) || to >= int(scene.clips.size())) return;
  std::swap(scene.clips[size_t(from)], scene.clips[size_t(to)]);
}

void removeClip(Scene& scene, int index) {
  if (index < 0 || index >= int(scene.clips.size())) return;
  scene.clips.erase(scene.clips.begin() + index);
}

std::optional<double> photoSeconds(const QString& text) {
  const auto value = parseFiniteDecimal(text);
  if (!value || *value < 1 || *value > 600) return std::nullopt;
  return value;
}

bool appendScene(EditorState& st, int theme) {
  if (!st.project.acceptsTheme(theme)) {
    st.message(QStringLiteral("Choose a ") + formatLabel(st.project.canvasAspect) + QStringLiteral(" theme."));
    return false;
  }
  Scene fresh(Scene::Args{.theme = theme, .backgroundIndex = defaultThemeBackground(theme)});
  fresh.applyProfile(st.profile);
  if (auto* prefs = st.placementPrefs()) prefs->apply(fresh);
  st.project.scenes.push_back(std::move(fresh));
  st.activeScene = int(st.project.scenes.size()) - 1;
  st.headlineTick = 0;
  st.selectedElement.reset();
  st.syncText();
  st.changed();
  return true;
}

QString wholeSeconds(double seconds) { return QString::number(std::llround(seconds)); }

QString partLength(double seconds) {
  if (!(seconds > 0)) return QStringLiteral("Add photos or video");
  return QString::number(seconds, 'f', 1) + QStringLiteral(" seconds");
}

}  // namespace parts

namespace {

// A clip row: a click or Enter anywhere but on its buttons opens the clip full size.
class ClipRow : public QFrame {
 public:
  ClipRow(std::function<void()> open, QWidget* parent) : QFrame(parent), open_(std::move(open)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) event->accept();
    else QFrame::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open_();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) return open_();
    QFrame::keyPressEvent(event);
  }

 private:
  std::function<void()> open_;
};

}  // namespace

EditorParts::EditorParts(EditorState& state, EditorOps& ops, ClipPictures& pictures, QWidget* parent)
    : QWidget(parent), stateRef_(&state) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ew::label(QStringLiteral("Your video plays these parts in order: 1, 2, 3… Each part has its own "
                                             "pictures, text and audio. Tap a part to edit it."),
                              QStringLiteral("small"), this));
  const bool busy = state.busy();
  QPointer<EditorState> guard(&state);

  // The strip of part cards.
  auto* strip = new QScrollArea(this);
  strip->setWidgetResizable(true);
  strip->setFrameShape(QFrame::NoFrame);
  strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int stripHeight = int(150 + 3 * (12 * ew::textScale() - 12));
  strip->setFixedHeight(stripHeight + 16);
  auto* cards = new QWidget(strip);
  auto* row = new QHBoxLayout(cards);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  const QColor primary = QColor::fromRgba(layoutFor(state.scene().theme).color);
  for (int i = 0; i < int(state.project.scenes.size()); ++i) {
    const Scene& s = state.project.scenes[size_t(i)];
    const bool active = i == state.activeScene;
    auto* card = new QPushButton(cards);
    card->setFixedSize(136, stripHeight);
    card->setEnabled(!busy);
    card->setAccessibleName(QStringLiteral("Part %1").arg(i + 1));
    card->setStyleSheet(QStringLiteral("QPushButton{border:%1px solid %2;border-radius:10px;background:white;padding:5px;}")
                            .arg(active ? 2 : 1)
                            .arg(active ? primary.name() : QStringLiteral("#d0d0d6")));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(5, 5, 5, 5);
    v->setSpacing(6);
    auto* picture = new SceneThumbnail(s, pictures, card);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    thumbnails_.push_back(picture);
    v->addWidget(picture, 1);
    v->addWidget(ew::label(QStringLiteral("Part %1").arg(i + 1) + (active ? QStringLiteral(" · Editing") : QString()),
                           QString(), card));
    auto* length = ew::label(parts::partLength(s.seconds()), QStringLiteral("small"), card);
    length->setAlignment(Qt::AlignCenter);
    v->addWidget(length);
    connect(card, &QPushButton::clicked, this, [guard, i] {
      if (!guard) return;
      guard->activeScene = i;
      guard->headlineTick = 0;
      guard->syncText();
      guard->changed();
    });
    row->addWidget(card);
  }
  row->addStretch(1);
  strip->setWidget(cards);
  layout->addWidget(strip);

  // Actions on the active part.
  layout->addWidget(ew::label(QStringLiteral("Actions for part %1").arg(state.activeScene + 1), QString(), this));
  QList<QWidget*> actions;
  const int count = int(state.project.scenes.size());
  auto add = [&](const QString& text, const QString& icon, bool enabled, std::function<void()> run) {
    auto* b = ew::button(text, icon, QStringLiteral("text"), this);
    b->setEnabled(enabled);
    connect(b, &QPushButton::clicked, this, [guard, run] {
      if (guard) run();
    });
    actions << b;
  };
  EditorState* st = &state;
  EditorOps* o = &ops;
  add(QStringLiteral("Add new part"), QStringLiteral("add"), !busy, [o] { o->addScene(); });
  add(QStringLiteral("Make a copy"), QStringLiteral("content_copy"), !busy, [st] {
    if (!parts::copyActive(st->project, st->activeScene)) {
      st->message(QStringLiteral("Change this scene to a ") + formatLabel(st->project.canvasAspect) +
                  QStringLiteral(" theme before duplicating."));
      return;
    }
    st->syncText();
    st->changed();
  });
  add(QStringLiteral("Play earlier"), QStringLiteral("arrow_back"), !busy && state.activeScene > 0, [st] {
    parts::moveActive(st->project, st->activeScene, -1);
    st->changed();
  });
  add(QStringLiteral("Play later"), QStringLiteral("arrow_forward"), !busy && state.activeScene < count - 1, [st] {
    parts::moveActive(st->project, st->activeScene, 1);
    st->syncText();
    st->changed();
  });
  add(QStringLiteral("Remove part"), QStringLiteral("delete_outline"), !busy && count > 1, [st] {
    parts::removeActive(st->project, st->activeScene);
    st->syncText();
    st->changed();
  });
  layout->addWidget(editorActions(actions, this));

  // The clips of the active part.
  const Scene& s = state.scene();
  const size_t slots = layoutFor(s.theme).media.size();
  if (slots == 2 || s.clips.empty()) return;
  layout->addWidget(ew::label(QStringLiteral("Photos & videos in this part"), QStringLiteral("title"), this));
  if (slots == 0) return;
  for (int i = 0; i < int(s.clips.size()); ++i) {
    const Clip& clip = s.clips[size_t(i)];
    const bool last = i == int(s.clips.size()) - 1;
    auto* rowWidget = new ClipRow([o, clip] { o->openClip(clip); }, this);
    ew::card(rowWidget);
    rowWidget->setAccessibleName(clip.name);
    auto* h = new QHBoxLayout(rowWidget);
    auto* thumb = new MediaThumbnail(clip, pictures, rowWidget);
    thumb->setFixedSize(64, 48);
    thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(thumb);
    auto* middle = new QVBoxLayout;
    auto* name = new QLabel(rowWidget);
    name->setTextFormat(Qt::PlainText);
    name->setText(QFontMetrics(name->font()).elidedText(clip.name, Qt::ElideRight, 180));
    name->setMinimumWidth(60);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(name);
    middle->addWidget(ew::label(parts::wholeSeconds(clip.seconds) + QStringLiteral(" seconds"), QStringLiteral("small"), rowWidget));
    QList<QWidget*> buttons;
    auto clipButton = [&](const QString& text, bool enabled, std::function<void()> run) {
      auto* b = ew::button(text, QString(), QStringLiteral("text"), rowWidget);
      b->setEnabled(enabled);
      connect(b, &QPushButton::clicked, this, [guard, run] {
        if (guard) run();
      });
      buttons << b;
    };
    if (clip.video)
      clipButton(QStringLiteral("Trim / crop"), !busy, [st, o, i] {
        if (i < int(st->scene().clips.size())) o->trimClip(std::nullopt, &st->scene().clips[size_t(i)], std::nullopt);
      });
    clipButton(QStringLiteral("Make a copy"), !busy, [st, i] {
      parts::copyClip(st->scene(), i);
      st->changed();
    });
    clipButton(QStringLiteral("Play later"), !busy && !last, [st, i] {
      parts::moveClip(st->scene(), i, i + 1);
      st->changed();
    });
    clipButton(QStringLiteral("Replace"), !busy, [st, o, i] {
      if (i >= int(st->scene().clips.size())) return;
      ImportRequest request;
      request.replaceClip = &st->scene().clips[size_t(i)];
      o->importMedia(request);
    });
    middle->addWidget(editorActions(buttons, rowWidget));
    h->addLayout(middle, 1);
    if (!clip.video) {
      auto* duration = ew::iconButton(QStringLiteral("timer"), QStringLiteral("Photo duration"), rowWidget);
      connect(duration, &QToolButton::clicked, this, [this, i] { photoDuration(i); });
      h->addWidget(duration);
    }
    auto* earlier = ew::iconButton(QStringLiteral("arrow_upward"), QStringLiteral("Move clip earlier"), rowWidget);
    earlier->setEnabled(i > 0);
    connect(earlier, &QToolButton::clicked, this, [guard, i] {
      if (!guard) return;
      parts::moveClip(guard->scene(), i, i - 1);
      guard->changed();
    });
    h->addWidget(earlier);
    auto* remove = ew::iconButton(QStringLiteral("delete_outline"), QStringLiteral("Remove clip"), rowWidget);
    connect(remove, &QToolButton::clicked, this, [guard, i] {
      if (!guard) return;
      parts::removeClip(guard->scene(), i);
      guard->changed();
    });
    h->addWidget(remove);
    layout->addWidget(rowWidget);
  }
}

void EditorParts::showScenes() {
  if (!stateRef_) return;
  const auto& scenes = stateRef_->project.scenes;
  for (size_t i = 0; i < thumbnails_.size() && i < scenes.size(); ++i)
    if (thumbnails_[i]) thumbnails_[i]->setScene(scenes[i]);
}

void EditorParts::photoDuration(int index) {
  EditorState* st = stateRef_;
  if (!st || index < 0 || index >= int(st->scene().clips.size())) return;
  QPointer<EditorState> guard(st);
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Photo duration"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(ew::label(QStringLiteral("Photo duration"), QStringLiteral("title"), &dialog));
  layout->addWidget(ew::label(QStringLiteral("Seconds (1–600)"), QStringLiteral("small"), &dialog));
  auto* field = new QLineEdit(parts::wholeSeconds(st->scene().clips[size_t(index)].seconds), &dialog);
  field->setAccessibleName(QStringLiteral("Seconds (1–600)"));
  layout->addWidget(field);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = ew::button(QStringLiteral("Cancel"), QString(), QStringLiteral("text"), &dialog);
  auto* apply = ew::button(QStringLiteral("Apply"), QString(), QStringLiteral("filled"), &dialog);
  row->addWidget(cancel);
  row->addWidget(apply);
  layout->addLayout(row);
  std::optional<double> value;
  connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  connect(apply, &QPushButton::clicked, &dialog, [&] {
    value = parts::photoSeconds(field->text());
    if (value) dialog.accept();
  });
  if (dialog.exec() != QDialog::Accepted || !value || !guard) return;
  if (index >= int(guard->scene().clips.size())) return;
  guard->scene().clips[size_t(index)].seconds = *value;
  guard->changed();
}

}  // namespace vantrel
