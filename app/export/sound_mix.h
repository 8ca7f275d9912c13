#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel {

struct Scene;

// One input the part's sound may take, before the probe decides whether it has sound.
struct SoundTrack {
  QString path;
  double start = 0;     // seconds into the file
  double duration = 0;  // seconds taken from it
  double delay = 0;     // seconds into the part where it begins
  double volume = 1.0;
  bool loop = false;
  bool optional = false;  // a file without sound is left out instead of failing the mix
  // A clip's own sound: cut on the file's timeline shared with its picture, so sound that starts
  // later than the picture keeps its place against it.
  bool besidePicture = false;
};

// The candidate inputs of a part's sound, in input order: the original sound of its video
// clips or frames, the voice, then the music. `partSeconds` is the part's encoded length.
std::vector<SoundTrack> soundMixCandidates(const Scene& scene, double partSeconds);

// The mixer's arguments after the fixed prefix, for the inputs that passed the probe.
QStringList soundMixArguments(const std::vector<SoundTrack>& inputs, double partSeconds, const QString& output);

}  // namespace vantrel
