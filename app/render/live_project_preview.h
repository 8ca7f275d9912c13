#pragma once

namespace vantrel {

struct Clip;
struct Project;
struct Scene;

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

}  // namespace vantrel
