#pragma once

#include "app/core/settled.h"
#include "app/model/project.h"
#include "app/render/scene_painter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QTimer;

namespace vantrel {

class DirectPlayer;

// Decoded pictures of the previews by the keys the scene painter asks for (a file path, or "asset:" and
// an asset path), read off the UI thread and shared by every part. Safe to use from several threads.
class PreviewPictures {
 public:
  // Reads and decodes every key not yet known; unreadable files are remembered as null pictures.
  // Blocks: call it off the UI thread.
  void load(const QStringList& keys);
  QImage get(const QString& key) const;

 private:
  mutable std::mutex mutex_;
  QHash<QString, QImage> images_;
};

// The picture keys a part can ask for at any time: backdrop, photos, logo, reporter photo, advertisements,
// watermark image, the theme's sample advertisement.
QStringList previewPictureKeys(const Scene& scene);

// What one media slot of the live preview shows at the current time.
struct PreviewSlot {
  const Clip* clip = nullptr;      // none: only the slot's colour shows
  DirectPlayer* player = nullptr;  // the clip's player when it is a video
};

// The scene composer of the live preview: paints one part at one time through the scene painter with
// the previews' options, in the part's own proportions, centred in the widget. The pictures and the
// painter of a part are prepared off the UI thread for the widget's size, every part of the project up
// front; a paint only copies and moves ready pictures. Video slots show their player's current picture
// (converted when it arrived), a spinner while it opens and "Media unavailable" when it failed.
//
// Time is part time: text animations and the ticker follow it, so they stand still whenever the owner's
// clock does.
class PreviewCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewCanvas(QWidget* parent = nullptr);
  ~PreviewCanvas() override;

  // The parts the canvas can show; preparing them starts at once, the part shown first.
  void setParts(const std::vector<Scene>& parts, int first = 0);
  // The part, its time and its slots (one entry per media slot of the part's layout).
  void showFrame(int part, double time, std::vector<PreviewSlot> slots);

  // True once the part's painter for the current size is ready.
  bool isPrepared(int part) const;
  // The rectangle the part is painted in, in widget coordinates.
  QRectF stageRect() const;

  // Paints the current frame into `target` at the stage's size; for tests and the benchmark.
  void paintStage(QPainter& painter) const;

 Q_SIGNALS:
  // A part's painter became ready.
  void prepared(int part);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Prepared {
    QSize size;
    std::shared_ptr<const ScenePainter> painter;
  };
  void prepareAll();
  void preparePart(int part, QSize size);
  QRectF stageRectFor(int part) const;
  QSize stagePixels(int part) const;
  SlotPictures slotPictures(const ScenePainter& painter, std::vector<Clip>& shownClips) const;
  QImage noticePicture(int slot, QSize size, bool failed) const;

  std::vector<Scene> parts_;
  std::vector<double> aspects_;
  std::shared_ptr<PreviewPictures> pictures_;
  std::shared_ptr<std::atomic<bool>> cancelled_;
  QThreadPool pool_;
  std::vector<Prepared> prepared_;
  std::vector<bool> preparing_;
  Latest preparations_;
  int part_ = 0;
  double time_ = 0;
  std::vector<PreviewSlot> slots_;
  QTimer* spinnerTimer_ = nullptr;
  QTimer* resizeTimer_ = nullptr;
  QElapsedTimer spinnerClock_;
  mutable std::vector<QImage> notices_;  // per slot: "Media unavailable", or the spinner's canvas
};

}  // namespace vantrel
