/*
 * Shows the trim and crop page for one video clip and closes it through the Navigator: with the
 * edited clip, or on Skip with the clip unchanged. The page is a stack of loading, failure and
 * editor views. openVideo starts the player and a 30 s limit, opened checks the length, and
 * pictureKnown reads the picture's proportions, fills the control values from video_edit::opening
 * and sets ready_. Until then every control call returns early. Handles, chips and sliders change
 * start_, end_, cropAspect_, zoom_ and offset_ through setters that clamp or refuse, then refresh
 * writes all of them back into the widgets.
 */
#include "app/media/video_edit_page.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

#include "app/media/video_edit.h"
#include "app/render/prepared_video_picture.h"
#include "app/render/video_surface.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/lifecycle.h"
#include "app/ui/look.h"
#include "app/ui/navigator.h"

namespace vantrel {
namespace {

// A clip whose first picture hasn't come within 30 s fails, even if the player has already
// answered that it opened.
constexpr int openLimitMs = 30000;
// Zoom 1.5 is slider value 150, so the zoom slider runs from 100 to 400.
constexpr int zoomSteps = 100;     // slider units per 1× of zoom
constexpr int offsetSteps = 1000;  // slider units over the free room

qint64 milliseconds(double seconds) { return std::llround(seconds * 1000); }

// The video, cropped and fitted whole into the area on black.
class VideoArea : public QWidget {
 public:
  VideoArea(VideoEditPage* page, std::function<QImage()> picture)
      : QWidget(page), page_(page), picture_(std::move(picture)) {
    setObjectName(QStringLiteral("trimVideo"));
    // A picture prepared in the background repaints the area once it is ready.
    connect(&prepared_, &PreparedVideoPicture::ready, this, qOverload<>(&QWidget::update));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(80);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Black shows around the picture wherever the crop's proportions differ from the area's.
    painter.fillRect(rect(), Qt::black);
    // Each picture is scaled once for the area, off the UI thread; a paint copies it.
    prepared_.paint(painter, picture_(), page_->crop(), ImageFit::Contain, QRectF(rect()));
  }
  void resizeEvent(QResizeEvent*) override {
    // The play button stays in the middle of the picture.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      child->move((width() - child->width()) / 2, (height() - child->height()) / 2);
  }

 private:
  VideoEditPage* page_;
  std::function<QImage()> picture_;
  PreparedVideoPicture prepared_;
};

// One end of the trim range: a Tab stop of its own, ringed when the keyboard reaches it, whose arrows
// move it by tenths of a second. The track takes the mouse and gives the focus to the handle it moves.
class TrimHandle : public QWidget {
 public:
  static constexpr int size = 22;

  TrimHandle(VideoEditPage* page, bool end, QWidget* parent) : QWidget(parent), page_(page), end_(end) {
    installAccessibleSlider();
    setFixedSize(size, size);
    setFocusPolicy(Qt::StrongFocus);
    // Mouse presses pass through to the track, which picks the nearer handle itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(end ? QStringLiteral("Trim end") : QStringLiteral("Trim start"));
  }

  VideoEditPage* page() const { return page_; }
  bool isEnd() const { return end_; }
  double value() const { return end_ ? page_->end() : page_->start(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look::scheme().primary);
    painter.drawEllipse(QRectF(rect()).center(), 9, 9);
  }

  void keyPressEvent(QKeyEvent* event) override {
    const int tenths = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    // Left and right without modifiers step the handle. Any other key, Tab included, goes to
    // QWidget, so focus moves as usual.
    if (tenths == 0 || event->modifiers() != Qt::NoModifier) return QWidget::keyPressEvent(event);
    page_->stepHandle(end_, tenths);
  }

 private:
  static void installAccessibleSlider();

  VideoEditPage* page_;
  bool end_;
};

// A handle to assistive technology: a slider from 0 to the video's length, its value the handle's time.
class AccessibleTrimHandle : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit AccessibleTrimHandle(TrimHandle* handle) : QAccessibleWidget(handle, QAccessible::Slider) {}

  // Qt asks for the value interface through this cast; other interface types fall back to the
  // widget's.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QString::number(handle()->value(), 'f', 1) + QStringLiteral(" seconds");
    return QAccessibleWidget::text(t);
  }

  QVariant currentValue() const override { return handle()->value(); }
  void setCurrentValue(const QVariant& value) override {
    // A value set by assistive technology goes through moveHandle. It is clamped and refused when
    // too close to the other handle, and it seeks as a drag does.
    handle()->page()->moveHandle(handle()->isEnd(), value.toDouble());
  }
  QVariant maximumValue() const override { return handle()->page()->duration(); }
  QVariant minimumValue() const override { return 0.0; }
  QVariant minimumStepSize() const override { return 0.1; }

 private:
  TrimHandle* handle() const { return static_cast<TrimHandle*>(widget()); }
};

void TrimHandle::installAccessibleSlider() {
  // Before the first handle: Qt asks for an object's interface once and keeps it.
  static const bool installed = [] {
    QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
      if (auto* handle = dynamic_cast<TrimHandle*>(object)) return new AccessibleTrimHandle(handle);
      return nullptr;
    });
    return true;
  }();
  (void)installed;
}

}  // namespace

// Two handles on one track, from 0 to the video's length.
class TrimRange : public QWidget {
 public:
  explicit TrimRange(VideoEditPage* page) : QWidget(page), page_(page) {
    setMinimumHeight(40);
    setAccessibleName(QStringLiteral("Trim range"));
    setToolTip(QStringLiteral("Drag the handles to choose the part of the video to use"));
    // Index false (0) is the start handle and true (1) is the end handle; told_ and the drag
    // choice use the same order.
    for (bool end : {false, true}) handles_[end] = new TrimHandle(page, end, this);
  }

  // Places the handles at the page's times and tells assistive technology of a moved one.
  void sync() {
    for (TrimHandle* handle : handles_) {
      // Each handle is centred on its time's x and on the track's middle.
      handle->move(int(std::lround(xOf(handle->value()))) - TrimHandle::size / 2, (height() - TrimHandle::size) / 2);
      double& told = told_[handle->isEnd()];
      // told_ starts at -1, below any time, so the first sync announces both handles; after that,
      // only a moved handle is announced.
      if (told == handle->value()) continue;
      told = handle->value();
      QAccessibleValueChangeEvent event(handle, told);
      QAccessible::updateAccessibility(&event);
    }
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double y = height() / 2.0;
    painter.setPen(QPen(look::scheme().surfaceContainerHighest, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(margin, y), QPointF(width() - margin, y));
    painter.setPen(QPen(look::scheme().primary, 4, Qt::SolidLine, Qt::RoundCap));
    // The whole track is drawn first, and the chosen range over it in the primary colour.
    painter.drawLine(QPointF(xOf(page_->start()), y), QPointF(xOf(page_->end()), y));
  }
  void resizeEvent(QResizeEvent*) override { sync(); }

  void mousePressEvent(QMouseEvent* event) override {
    const double x = event->position().x();
    // The press takes the nearer handle; on a tie, as when both sit at one place, the start handle
    // moves. Example: with the start at x 100 and the end at x 300, a press at 250 picks the end.
    dragged_ = handles_[std::abs(x - xOf(page_->end())) < std::abs(x - xOf(page_->start()))];
    // The arrows go on with the handle the mouse moved.
    dragged_->setFocus(Qt::MouseFocusReason);
    moveTo(x);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (dragged_) moveTo(event->position().x());
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (!dragged_) return;
    dragged_ = nullptr;
    // The player seeks to the start only when the drag ends, not on each move.
    page_->rangeDragFinished();
  }

 private:
  // Room at the ends for a handle and the ring round it.
  static constexpr double margin = 16;
  double xOf(double seconds) const {
    // A span of at least 1 pixel keeps a tiny track from dividing by zero. A zero duration puts
    // every time at the left margin.
    const double span = std::max(1.0, width() - 2 * margin);
    return margin + span * (page_->duration() > 0 ? seconds / page_->duration() : 0);
  }
  void moveTo(double x) {
    const double span = std::max(1.0, width() - 2 * margin);
    // Example: width 232 gives a span of 200, and a press at x 116 on a 10 s video means 5 s. The
    // end handle can't pass the start, nor the start the end. setRange may still refuse a range
    // under the shortest one, which leaves the handles where they are.
    const double t = std::clamp((x - margin) / span, 0.0, 1.0) * page_->duration();
    if (dragged_->isEnd())
      page_->setRange(page_->start(), std::max(t, page_->start()));
    else
      page_->setRange(std::min(t, page_->end()), page_->end());
  }

  VideoEditPage* page_;
  std::array<TrimHandle*, 2> handles_{};
  std::array<double, 2> told_{-1, -1};
  TrimHandle* dragged_ = nullptr;
};

namespace {

QSlider* slider(int maximum, int minimum, const QString& name) {
  // Made without a parent; the layout that takes it in buildControls gives it one.
  auto* s = new QSlider(Qt::Horizontal);
  s->setRange(minimum, maximum);
  s->setAccessibleName(name);
  return s;
}

}  // namespace

VideoEditPage::VideoEditPage(Clip clip, std::optional<double> aspect, MediaPlayerFactory players, QWidget* parent)
    : QWidget(parent), clip_(std::move(clip)), aspect_(aspect), players_(std::move(players)) {
  look::setRole(this, look::Role::Page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildAppBar());
  // The order of views matters: refresh picks 0 for loading, 1 for failure and 2 for the editor.
  views_ = new QStackedWidget;
  column->addWidget(views_, 1);
  views_->addWidget(buildLoading());
  views_->addWidget(buildFailure());
  views_->addWidget(buildEditor());
  // The widgets exist before openVideo, whose callbacks update them, and refresh then shows the
  // loading view.
  pauseWhenLeft();
  openVideo();
  refresh();
}

QWidget* VideoEditPage::buildAppBar() {
  auto* bar = new AppBar(QStringLiteral("Trim & crop video"), this);
  skip_ = new QPushButton(QStringLiteral("Skip"));
  look::setRole(skip_, look::Role::TextButton);
  connect(skip_, &QPushButton::clicked, this, &VideoEditPage::skip);
  bar->addAction(skip_);
  return bar;
}

QWidget* VideoEditPage::buildLoading() {
  auto* loading = new QWidget;
  auto* loadingColumn = new QVBoxLayout(loading);
  auto* spinner = new QProgressBar;
  spinner->setRange(0, 0);
  spinner->setMaximumWidth(160);
  spinner->setTextVisible(false);
  spinner->setAccessibleName(QStringLiteral("Opening video"));
  loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
  return loading;
}

QWidget* VideoEditPage::buildFailure() {
  auto* failure = new QLabel(QStringLiteral("Could not open video. Go back and try another file."));
  failure->setAlignment(Qt::AlignCenter);
  failure->setWordWrap(true);
  look::setRole(failure, look::Role::Body);
  return failure;
}

// The video with its play button over it, the trim and crop controls, and "Apply & Continue".
QWidget* VideoEditPage::buildEditor() {
  auto* content = new QWidget;
  auto* contentColumn = new QVBoxLayout(content);
  contentColumn->setContentsMargins(0, 0, 0, 12);
  contentColumn->setSpacing(8);
  // Before a player exists, the area paints an empty picture.
  videoArea_ = new VideoArea(this, [this] { return player_ ? player_->picture() : QImage(); });
  contentColumn->addWidget(videoArea_, 1);
  playButton_ = new QToolButton(videoArea_);
  playButton_->setFixedSize(56, 56);
  playButton_->setIconSize(QSize(32, 32));
  playButton_->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0,0,0,140); border-radius: 28px; }"));
  connect(playButton_, &QToolButton::clicked, this, &VideoEditPage::togglePreview);
  contentColumn->addWidget(buildControls());
  contentColumn->addLayout(buildApplyRow());
  return content;
}

// The trim range, the aspect chips and the zoom and offset sliders, scrolling when the window is low.
QWidget* VideoEditPage::buildControls() {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // what it holds are the Tab stops, and it scrolls to them
  controls_ = scroll;
  auto* inner = new QWidget;
  auto* controlColumn = new QVBoxLayout(inner);
  controlColumn->setContentsMargins(16, 4, 16, 4);
  trimLabel_ = new QLabel;
  look::setRole(trimLabel_, look::Role::Title);
  controlColumn->addWidget(trimLabel_);
  range_ = new TrimRange(this);
  controlColumn->addWidget(range_);
  auto* chips = new QHBoxLayout;
  const std::pair<const char*, std::optional<double>> choices[] = {
      {"Original", std::nullopt}, {"9:16", 0.5625}, {"1:1", 1.0}, {"16:9", 16.0 / 9.0}};
  for (auto [text, value] : choices) {
    auto* chip = new QPushButton(QString::fromLatin1(text));
    look::setRole(chip, look::Role::Chip);
    chip->setCheckable(true);
    connect(chip, &QPushButton::clicked, this, [this, aspect = value] { chooseAspect(aspect); });
    aspectChips_.append({chip, value});
    chips->addWidget(chip);
  }
  chips->addStretch();
  controlColumn->addLayout(chips);
  zoomSlider_ = slider(int(video_edit::maxZoom) * zoomSteps, zoomSteps, QStringLiteral("Zoom"));
  xSlider_ = slider(offsetSteps, 0, QStringLiteral("Left / right"));
  ySlider_ = slider(offsetSteps, 0, QStringLiteral("Up / down"));
  for (QSlider* each : {zoomSlider_, xSlider_, ySlider_}) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(each->accessibleName());
    label->setMinimumWidth(96);
    row->addWidget(label);
    row->addWidget(each, 1);
    controlColumn->addLayout(row);
  }
  // refresh sets these sliders with their signals blocked, so only a user's move reaches setZoom
  // and setOffset. Each offset slider keeps the other axis as it is.
  connect(zoomSlider_, &QSlider::valueChanged, this, [this](int v) { setZoom(double(v) / zoomSteps); });
  connect(xSlider_, &QSlider::valueChanged, this, [this](int v) { setOffset({double(v) / offsetSteps, offset_.y()}); });
  connect(ySlider_, &QSlider::valueChanged, this, [this](int v) { setOffset({offset_.x(), double(v) / offsetSteps}); });
  controlColumn->addStretch();
  scroll->setWidget(inner);
  return scroll;
}

QLayout* VideoEditPage::buildApplyRow() {
  // "&&": a single ampersand would make "C" a shortcut letter.
  auto* apply = new QPushButton(icons::icon(QStringLiteral("check"), Qt::white), QStringLiteral("Apply && Continue"));
  apply->setAccessibleName(QStringLiteral("Apply & Continue"));
  look::setRole(apply, look::Role::FilledButton);
  connect(apply, &QPushButton::clicked, this, &VideoEditPage::applyAndContinue);
  auto* applyRow = new QHBoxLayout;
  applyRow->setContentsMargins(16, 0, 16, 0);
  applyRow->addWidget(apply);
  return applyRow;
}

void VideoEditPage::pauseWhenLeft() {
  lifecycle_ = new LifecycleWatcher(this, [this](Lifecycle state) {
    // Leaving the foreground pauses a playing preview; coming back doesn't resume it.
    if (leftForeground(state) && player_ && player_->isPlaying()) player_->pause();
  });
}

// Opens the clip; one not ready within openLimitMs fails.
void VideoEditPage::openVideo() {
  openLimit_ = new QTimer(this);
  openLimit_->setSingleShot(true);
  connect(openLimit_, &QTimer::timeout, this, [this] {
    if (!ready_) fail();
  });
  openLimit_->start(openLimitMs);
  // With no factory given, the platform's players are used.
  if (!players_) players_ = platformMediaPlayers();
  player_ = players_(clip_.path);
  connect(player_.get(), &MediaPlayer::changed, this, &VideoEditPage::checkRange);
  connect(player_.get(), &MediaPlayer::pictureChanged, this, [this] {
    // The first picture after opening makes the page ready when opened found none yet; later
    // pictures only repaint.
    if (opened_ && !ready_ && !failed_) pictureKnown();
    videoArea_->update();
  });
  player_->open([this](bool ok) { opened(ok); });
}

VideoEditPage::~VideoEditPage() = default;

void VideoEditPage::opened(bool ok) {
  // A timeout has already failed the page, so a late answer is ignored.
  if (failed_) return;
  duration_ = player_->duration() / 1000.0;
  // opening's answer here depends only on the times, so aspect 1 checks the length before the
  // picture's proportions are known.
  if (!ok || !video_edit::opening(clip_, aspect_, duration_, 1)) return fail();
  opened_ = true;
  // The crop needs the picture's proportions, which the first picture brings.
  if (!player_->picture().isNull()) return pictureKnown();
  // Seeking to the start brings a first picture, whose pictureChanged signal then calls
  // pictureKnown.
  const auto first = video_edit::opening(clip_, aspect_, duration_, 1);
  player_->seek(milliseconds(first->start), {});
}

void VideoEditPage::pictureKnown() {
  // The aspect comes from the picture's size, and the control values are worked out again with it.
  videoAspect_ = VideoSurface::aspectRatio(player_->picture().size());
  const auto start = video_edit::opening(clip_, aspect_, duration_, videoAspect_);
  if (!start) return fail();
  start_ = start->start;
  end_ = start->end;
  cropAspect_ = start->cropAspect;
  zoom_ = start->zoom;
  offset_ = start->offset;
  openLimit_->stop();
  seek(start_);
  ready_ = true;
  refresh();
}

void VideoEditPage::fail() {
  // Once the page is ready, a failure is ignored and the editor stays.
  if (ready_) return;
  failed_ = true;
  openLimit_->stop();
  refresh();
}

Rect VideoEditPage::crop() const { return video_edit::crop(videoAspect_, cropAspect_, zoom_, offset_); }

Clip VideoEditPage::resultClip() const { return video_edit::result(clip_, aspect_, start_, end_, crop()); }

bool VideoEditPage::setRange(double start, double end) {
  // Until the page is ready, or for a range under the shortest allowed, nothing changes and false
  // tells the caller.
  if (!ready_ || !video_edit::rangeAllowed(duration_, start, end)) return false;
  start_ = start;
  end_ = end;
  refresh();
  return true;
}

bool VideoEditPage::moveHandle(bool end, double seconds) {
  if (!ready_ || !std::isfinite(seconds)) return false;
  // Example: 12 s asked for on a 10 s video puts the handle at 10 s.
  const double at = std::clamp(seconds, 0.0, duration_);
  if (!(end ? setRange(start_, at) : setRange(at, end_))) return false;
  rangeDragFinished();
  return true;
}

bool VideoEditPage::stepHandle(bool end, int tenths) {
  // Example: the end at 4.93 stepped right moves to 5.0; a refused step leaves it where it was.
  return moveHandle(end, video_edit::steppedTime(end ? end_ : start_, tenths));
}

void VideoEditPage::rangeDragFinished() {
  if (ready_) seek(start_);
}

void VideoEditPage::chooseAspect(std::optional<double> aspect) {
  if (!ready_) return;
  cropAspect_ = aspect;
  // A new aspect starts the crop over, at whole size and centred.
  zoom_ = 1;
  offset_ = {0.5, 0.5};
  refresh();
}

void VideoEditPage::setZoom(double zoom) {
  if (!ready_ || !std::isfinite(zoom)) return;
  zoom_ = std::clamp(zoom, 1.0, video_edit::maxZoom);
  refresh();
}

void VideoEditPage::setOffset(QPointF offset) {
  if (!ready_) return;
  offset_ = QPointF(std::clamp(offset.x(), 0.0, 1.0), std::clamp(offset.y(), 0.0, 1.0));
  refresh();
}

void VideoEditPage::seek(double seconds) {
  // Only one seek is in flight at a time: a request while one runs is dropped, and seeking_ clears
  // whatever the outcome.
  if (seeking_ || !player_) return;
  seeking_ = true;
  player_->seek(milliseconds(seconds), [this](bool) { seeking_ = false; });
}

void VideoEditPage::checkRange() {
  refresh();
  // Every player change refreshes the widgets. While playing, a position at or past the end, or
  // before the start, goes back to the start, so the preview loops over the trim.
  if (!ready_ || seeking_ || !player_->isPlaying()) return;
  const double position = player_->position() / 1000.0;
  if (position >= end_ || position < start_) seek(start_);
}

void VideoEditPage::togglePreview() {
  if (!ready_) return;
  if (player_->isPlaying()) {
    player_->pause();
  } else {
    // The preview always plays from the trim's start.
    seek(start_);
    player_->play();
  }
  refresh();
}

void VideoEditPage::applyAndContinue() {
  if (!ready_) return;
  // Without a Navigator above the page, nothing happens.
  if (Navigator* navigator = Navigator::of(this)) navigator->close(this, QVariant::fromValue(resultClip()));
}

void VideoEditPage::skip() {
  if (!ready_) return;
  if (Navigator* navigator = Navigator::of(this)) navigator->close(this, QVariant::fromValue(clip_));
}

void VideoEditPage::applicationStateChanged(Qt::ApplicationState state) { lifecycle_->notify(lifecycleOf(state)); }

void VideoEditPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int total = window() ? window()->height() : height();
  // The controls take 43% of the window's height, at least 120 pixels: a window 800 high gives
  // 344.
  controls_->setFixedHeight(std::max(120, int(total * 0.43)));
  refresh();
}

void VideoEditPage::refresh() {
  skip_->setEnabled(ready_);
  views_->setCurrentIndex(failed_ ? 1 : ready_ ? 2 : 0);
  if (!ready_) return;
  const bool playing = player_->isPlaying();
  playButton_->setIcon(icons::icon(playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"), Qt::white));
  playButton_->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Preview trim"));
  playButton_->setAccessibleName(playButton_->toolTip());
  trimLabel_->setText(video_edit::trimLabel(start_, end_));
  for (auto& [chip, value] : aspectChips_) chip->setChecked(video_edit::sameAspect(value, cropAspect_));
  // Zoom 1.5 becomes 150 and offset 0.25 becomes 250; the blocker keeps these writes from calling
  // setZoom or setOffset back.
  for (auto [s, v] : {std::pair{zoomSlider_, std::lround(zoom_ * zoomSteps)},
                      {xSlider_, std::lround(offset_.x() * offsetSteps)},
                      {ySlider_, std::lround(offset_.y() * offsetSteps)}}) {
    const QSignalBlocker block(s);
    s->setValue(int(v));
  }
  range_->sync();
  videoArea_->update();
}

}  // namespace vantrel
