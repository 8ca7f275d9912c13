#pragma once

#include "app/render/media_player.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace vantrel {

struct Scene;

// The strip of a part's media that plays along while a narration is recorded: one cell, or two
// side by side for a layout with two media slots, each showing what that slot shows at `time`.
class NarrationMediaPreview : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 150;

  // Videos play muted through `players` (none: the platform's).
  NarrationMediaPreview(const Scene& scene, double time, MediaPlayerFactory players = {}, QWidget* parent = nullptr);
  ~NarrationMediaPreview() override;
  void setTime(const Scene& scene, double time);

  int cellCount() const;
  // The path a cell shows now (empty: nothing) and whether a video player shows it, for tests.
  QString cellPath(int cell) const;
  bool cellPlays(int cell) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Cell;
  MediaPlayerFactory players_;
  std::vector<std::unique_ptr<Cell>> cells_;
};

}  // namespace vantrel
