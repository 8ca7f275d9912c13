#pragma once

#include "app/model/project.h"
#include "app/render/media_player.h"

#include <QFuture>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QSlider;
class QToolButton;

namespace vantrel {

class LiveProjectPreviewState;
class MessageBar;
class Navigator;
class PreviewCanvas;

struct PreviewPosition {
  int scene = 0;    // part index
  double time = 0;  // seconds into that part
};

// Which part, and which time inside it, a project time falls on. A time exactly at the end of a part
// belongs to the start of the next; the last part keeps its own end.
PreviewPosition previewPosition(const Project& project, double time);

struct PreviewClip {
  const Clip* clip = nullptr;  // points into the scene; none: the slot shows nothing
  double time = 0;             // seconds into the clip
};

// The clip a media slot shows at a part time, and the time inside it. Two-frame parts show the left frame
// in slot 0 and the right frame in any other slot; other parts play their clips one after another, the last
// one also covering all later time. With "voiceVideoEnd" "repeat", videos start over.
PreviewClip previewClipAt(const Scene& scene, int slot, double time);

// The "Live preview" page: plays a copy of the whole project in real time, part after part, with its
// videos, narration and music, without encoding anything. Play and pause, a slider to seek, a restart
// button, a status line; it pauses when the application leaves the foreground and holds its clock while
// a player opens its file. "Back to editing" closes it.
class LiveProjectPreview : public QWidget {
  Q_OBJECT
 public:
  // `messages` shows the failure of a narration or music track; `players` and `clock` are for tests.
  LiveProjectPreview(Project project, MessageBar* messages, QWidget* parent = nullptr, MediaPlayerFactory players = {},
                     std::function<qint64()> clock = {});
  ~LiveProjectPreview() override;

  // Pushes the page with a copy of the project; completes when it closes.
  static QFuture<void> open(Navigator& navigator, MessageBar* messages, const Project& project);

  LiveProjectPreviewState& state() { return *state_; }
  PreviewCanvas* canvas() const { return canvas_; }

 private:
  void refresh();

  LiveProjectPreviewState* state_ = nullptr;
  PreviewCanvas* canvas_ = nullptr;
  QLabel* status_ = nullptr;
  QSlider* slider_ = nullptr;
  QToolButton* restart_ = nullptr;
  QPushButton* playPause_ = nullptr;
  bool shownPlaying_ = false;
};

}  // namespace vantrel
