/*
 * Shows a part's media in one or two black cells while a narration is recorded. The constructor
 * sizes the cell list from the theme layout, and setTime fills each cell with what previewClipAt
 * says its slot shows at the given time. A cell is rebuilt only when its path or its kind changes:
 * a video gets a muted DirectPlayer, and a photo is decoded once. An unchanged video is only moved
 * to the new time. paintEvent splits the width between the cells and draws the player frame, a
 * notice or the picture.
 */
#include "app/media/narration_media_preview.h"

#include "app/model/project.h"
#include "app/model/theme_layout.h"
#include "app/render/direct_player.h"
#include "app/render/live_project_preview_page.h"
#include "app/render/media_placeholder.h"
#include "app/render/picture_decode.h"
#include "app/render/scene_painter.h"

#include <QPainter>

namespace vantrel {

// path and the player's presence tell setTime whether the cell must be rebuilt. clip is refreshed
// on every call.
struct NarrationMediaPreview::Cell {
  QString path;
  const Clip* clip = nullptr;
  QImage picture;                        // a photo, decoded once
  std::unique_ptr<DirectPlayer> player;  // a video, kept while the slot shows the same clip
};

NarrationMediaPreview::NarrationMediaPreview(const Scene& scene, double time, MediaPlayerFactory players,
                                             QWidget* parent)
    : QWidget(parent), players_(players ? std::move(players) : platformMediaPlayers()) {
  setFixedHeight(kHeight);
  // A layout with any number of slots other than two gets a single cell.
  const int count = layoutFor(scene.theme).media.size() == 2 ? 2 : 1;
  for (int i = 0; i < count; ++i) cells_.push_back(std::make_unique<Cell>());
  setTime(scene, time);
}

NarrationMediaPreview::~NarrationMediaPreview() = default;

int NarrationMediaPreview::cellCount() const { return static_cast<int>(cells_.size()); }

QString NarrationMediaPreview::cellPath(int cell) const {
  // An out-of-range cell reads as empty.
  return cell >= 0 && cell < cellCount() ? cells_[static_cast<size_t>(cell)]->path : QString();
}

bool NarrationMediaPreview::cellPlays(int cell) const {
  return cell >= 0 && cell < cellCount() && cells_[static_cast<size_t>(cell)]->player != nullptr;
}

void NarrationMediaPreview::setTime(const Scene& scene, double time) {
  for (int i = 0; i < cellCount(); ++i) {
    Cell& cell = *cells_[static_cast<size_t>(i)];
    const PreviewClip shown = previewClipAt(scene, i, time);
    const QString path = shown.clip ? shown.clip->path : QString();
    const bool video = shown.clip && shown.clip->video;
    // A cell is rebuilt when the path changes, or when the same path switches between photo and
    // video.
    if (path != cell.path || (cell.player != nullptr) != video) {
      cell.path = path;
      cell.picture = QImage();
      cell.player.reset();
      if (video) {
        DirectPlayer::Description d;
        d.path = path;
        d.duration = shown.clip->seconds;
        d.start = shown.clip->trimStart;
        // The player is silent so only the recorded voice is heard.
        d.volume = 0;
        d.play = true;
        d.crop = shown.clip->visibleCrop();
        d.fit = ImageFit::Contain;
        d.time = shown.time;
        cell.player = std::make_unique<DirectPlayer>(d, players_, [](quint64, bool) {});
        // Each new frame from the player repaints the strip.
        connect(cell.player.get(), &DirectPlayer::changed, this, qOverload<>(&QWidget::update));
      } else if (shown.clip) {
        // Decoded once per clip, at about the cell's size.
        cell.picture = decodeUprightFile(path, [](QSize upright) {
          // Photos taller than twice kHeight are scaled to fit 1200×300. A 4000×3000 photo decodes
          // at 400×300.
          return upright.height() > kHeight * 2 ? upright.scaled(QSize(8 * kHeight, kHeight * 2), Qt::KeepAspectRatio)
                                                : upright;
        });
      }
    } else if (cell.player) {
      // The same video keeps its player and only moves to the new time, so it does not restart
      // each tick.
      DirectPlayer::Description d = cell.player->description();
      d.time = shown.time;
      cell.player->update(d);
    }
    cell.clip = shown.clip;
  }
  update();
}

void NarrationMediaPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const int count = cellCount();
  const int gap = count == 2 ? 8 : 0;
  // For a 408-pixel width and two cells, each cell is 200 wide; the cells start at 0 and 208.
  const int width = (this->width() - gap * (count - 1)) / std::max(1, count);
  for (int i = 0; i < count; ++i) {
    const QRectF box(i * (width + gap), 0, width, height());
    painter.fillRect(box, QColor(0xFF000000));
    const Cell& cell = *cells_[static_cast<size_t>(i)];
    if (cell.player) {
      // A failed video shows a notice instead of its last frame.
      if (cell.player->hasFailed()) paintMediaNotice(painter, box, QStringLiteral("Video unavailable"));
      else drawFittedImage(painter, cell.player->picture(), box, ImageFit::Contain, cell.player->description().crop);
    } else if (!cell.picture.isNull()) {
      drawFittedImage(painter, cell.picture, box, ImageFit::Contain);
    }
  }
}

}  // namespace vantrel
