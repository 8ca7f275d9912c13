/*
 * Builds the live preview page (a canvas, status line, seek slider, restart and play/pause
 * buttons) over a LiveProjectPreviewState that owns the clock and the players. Buttons and the
 * slider call the state's seek or toggle; the state's changed signal calls refresh, which copies
 * the shown part, its slots, the status line and the position back into the widgets. The file also
 * maps project times onto parts and part times onto slot clips.
 */
#include "app/render/live_project_preview_page.h"

#include "app/model/project.h"
#include "app/render/live_project_preview_state.h"
#include "app/render/preview_canvas.h"
#include "app/render/render_sentences.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/lifecycle.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/seek_slider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vantrel {

// Same mapping as the header describes: scenes of 3 and 2 seconds map time 3 to {1, 0}, and any
// time past 5 to {1, 2}.
PreviewPosition previewPosition(const Project& project, double time) {
  if (project.scenes.empty()) return {};
  const double total = project.seconds();
  double v = std::clamp(std::isnan(time) ? 0.0 : time, 0.0, std::max(total, 0.0));
  const int count = static_cast<int>(project.scenes.size());
  for (int i = 0; i < count; ++i) {
    const double s = project.scenes[i].seconds();
    if (v < s || i == count - 1) return {i, std::clamp(v, 0.0, std::max(s, 0.0))};
    v -= s;
  }
  return {};
}

namespace {

double repeated(const Scene& scene, const Clip& clip, double time) {
  const QString* mode = scene.content.find(QStringLiteral("voiceVideoEnd"));
  if (!mode || *mode != QLatin1String("repeat") || !clip.video || !(clip.seconds > 0)) return time;
  // A negative remainder is moved up by one clip length, so a 4-second video at -1 shows second 3.
  double r = std::fmod(time, clip.seconds);
  if (r < 0) r += clip.seconds;
  return r;
}

}  // namespace

PreviewClip previewClipAt(const Scene& scene, int slot, double time) {
  if (scene.hasTwoFrames()) {
    const std::optional<Clip>& frame = slot == 0 ? scene.leftFrame : scene.rightFrame;
    if (!frame) return {};
    return {&*frame, repeated(scene, *frame, time)};
  }
  if (scene.clips.empty()) return {};
  double r = time;
  for (size_t i = 0; i < scene.clips.size(); ++i) {
    const Clip& clip = scene.clips[i];
    if (r < clip.seconds || i + 1 == scene.clips.size()) return {&clip, repeated(scene, clip, r)};
    r -= clip.seconds;
  }
  return {};
}


// ---- the page ------------------------------------------------------------------------------------

LiveProjectPreview::LiveProjectPreview(Project project, MessageBar* messages, QWidget* parent,
                                       MediaPlayerFactory players, std::function<qint64()> clock)
    : QWidget(parent) {
  look::setRole(this, look::Role::Page);
  setObjectName(QStringLiteral("livePreview"));
  // The lambda holds a guarded pointer, so a sentence announced after the message bar is destroyed
  // is dropped instead of reaching a dangling bar.
  const QPointer<MessageBar> bar(messages);
  // Both the emptiness and the scene copy are taken here because project is moved into the state
  // just below and is not read after that.
  const bool empty = project.scenes.empty();
  const std::vector<Scene> parts = project.scenes;
  state_ = new LiveProjectPreviewState(
      std::move(project), std::move(players),
      [bar](const QString& sentence) {
        if (bar) bar->showMessage(sentence);
      },
      this, std::move(clock));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(QString(render_sentences::kLivePreview), this));
  // Named once its bar has made it a page: naming it earlier fixes its role as a plain filler.
  setAccessibleName(QString(render_sentences::kLivePreview));
  // With no scenes only the bar and this line exist: canvas_, status_, slider_ and the buttons
  // stay null, the changed signal is never connected, and refresh returns at once.
  if (empty) {
    auto* line = new QLabel(QStringLiteral("Add a scene first."), this);
    line->setAlignment(Qt::AlignCenter);
    look::setRole(line, look::Role::Body);
    column->addWidget(line, 1);
    return;
  }

  canvas_ = new PreviewCanvas(this);
  canvas_->setParts(parts, state_->shown().scene);
  column->addWidget(canvas_, 1);

  auto* controls = new QVBoxLayout;
  controls->setContentsMargins(16, 8, 16, 12);
  controls->setSpacing(4);
  column->addLayout(controls);
  status_ = new QLabel(this);
  status_->setAlignment(Qt::AlignCenter);
  look::setRole(status_, look::Role::Body);
  controls->addWidget(status_);
  slider_ = new SeekSlider(this);
  slider_->setAccessibleName(QStringLiteral("Position"));
  controls->addWidget(slider_);
  // Slider values are milliseconds, so 2500 seeks to 2.5 seconds. refresh blocks this signal while
  // it moves the slider, so only the user's moves reach seek.
  connect(slider_, &QSlider::valueChanged, this, [this](int millis) { state_->seek(millis / 1000.0); });

  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addStretch(1);
  restart_ = new QToolButton(this);
  look::setRole(restart_, look::Role::IconButton);
  restart_->setIcon(icons::icon(QStringLiteral("replay")));
  restart_->setIconSize(QSize(24, 24));
  restart_->setToolTip(QString(render_sentences::kRestartPreview));
  restart_->setAccessibleName(QString(render_sentences::kRestartPreview));
  // Restart only seeks to 0; it leaves playing or paused as it was.
  connect(restart_, &QToolButton::clicked, this, [this] { state_->seek(0); });
  row->addWidget(restart_);
  playPause_ = new QPushButton(this);
  look::setRole(playPause_, look::Role::FilledButton);
  playPause_->setIconSize(QSize(20, 20));
  connect(playPause_, &QPushButton::clicked, this, [this] { state_->toggle(); });
  row->addWidget(playPause_);
  row->addStretch(1);
  controls->addLayout(row);
  controls->addSpacing(8);
  auto* note = new QLabel(QStringLiteral("Live playback • No video processing"), this);
  note->setAlignment(Qt::AlignCenter);
  look::setRole(note, look::Role::Caption);
  controls->addWidget(note);
  auto* back = new QPushButton(QStringLiteral("Back to editing"), this);
  look::setRole(back, look::Role::TextButton);
  connect(back, &QPushButton::clicked, this, [this] {
    // A page pushed on a navigator closes through it, which completes the future from open;
    // otherwise the widget closes itself.
    if (Navigator* navigator = Navigator::of(this)) {
      navigator->close(this);
    } else {
      close();
    }
  });
  controls->addWidget(back, 0, Qt::AlignHCenter);

  new LifecycleWatcher(this, [this](Lifecycle s) {
    // Only leaving the foreground matters: the state pauses if it was playing, and coming back
    // never resumes playback.
    if (vantrel::leftForeground(s)) state_->leftForeground();
  });
  connect(state_, &LiveProjectPreviewState::changed, this, &LiveProjectPreview::refresh);
  refresh();
}

LiveProjectPreview::~LiveProjectPreview() {
  // The players go before the canvas that shows them.
  state_->disconnect(this);
  // The state's signals are cut first so changed cannot call refresh on a page being destroyed;
  // deleting it here runs before the QWidget destructor deletes the child widgets.
  delete state_;
  state_ = nullptr;
}

QFuture<void> LiveProjectPreview::open(Navigator& navigator, MessageBar* messages, const Project& project) {
  // A copy through the JSON form: the page never shares anything with the editor's project.
  Project copy = Project::fromJsonText(project.toJsonText());
  // The navigator's result value is ignored; the future only marks that the page has closed.
  return navigator.push(new LiveProjectPreview(std::move(copy), messages)).then([](const QVariant&) {});
}

void LiveProjectPreview::refresh() {
  if (!canvas_) return;
  const PreviewPosition shown = state_->shown();
  canvas_->showFrame(shown.scene, shown.time, state_->slots());
  status_->setText(state_->statusLine());
  // The 0.001 floor keeps the range positive for a zero-length project, giving a one-millisecond
  // slider.
  const double top = std::max(state_->total(), 0.001);
  {
    const QSignalBlocker quiet(slider_);
    // A total of 12.3456 seconds gives a range of 0 to 12346; the position is clamped to the same
    // span before conversion.
    slider_->setRange(0, int(std::lround(top * 1000)));
    slider_->setValue(int(std::lround(std::clamp(state_->position(), 0.0, top) * 1000)));
  }
  const bool playing = state_->playing();
  // Text and icon change only when playing flips, or on the first refresh while the button still
  // has no text, so ticks do not reload the icon each time.
  if (playing != shownPlaying_ || playPause_->text().isEmpty()) {
    shownPlaying_ = playing;
    playPause_->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    playPause_->setIcon(icons::icon(playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"), Qt::white));
  }
}

}  // namespace vantrel
