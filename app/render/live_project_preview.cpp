/*
 * Maps a project time onto a part and a time inside it, and a part time onto the clip a media slot
 * shows there with the time inside that clip. The functions are pure: they only read the project
 * or scene they are given.
 */
#include "app/render/live_project_preview.h"

#include "app/model/project.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

PreviewPosition previewPosition(const Project& project, double time) {
  if (project.scenes.empty()) return {};
  const double total = project.seconds();
  // NaN becomes 0, and the time is held inside the project's length, so a time past the end lands
  // on the last part.
  double v = std::clamp(std::isnan(time) ? 0.0 : time, 0.0, std::max(total, 0.0));
  const int count = static_cast<int>(project.scenes.size());
  for (int i = 0; i < count; ++i) {
    const double s = project.scenes[i].seconds();
    // With parts of 3 and 2 seconds, time 3 fails 3 < 3, leaves 0 and gives {1, 0}; time 9 is
    // clamped to 5, leaves 2 after the first part and gives {1, 2}.
    if (v < s || i == count - 1) return {i, std::clamp(v, 0.0, std::max(s, 0.0))};
    v -= s;
  }
  return {};
}

namespace {

double repeated(const Scene& scene, const Clip& clip, double time) {
  const QString* mode = scene.content.find(QStringLiteral("voiceVideoEnd"));
  if (!mode || *mode != QLatin1String("repeat") || !clip.video || !(clip.seconds > 0)) return time;
  // fmod keeps the sign of time, so a negative remainder is moved up by one clip length: with a
  // 4-second video, time 9 gives 1 and time -1 gives 3.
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

}  // namespace vantrel
