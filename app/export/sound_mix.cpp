/*
 * Builds the ffmpeg arguments that mix one part's sound into a 48 kHz stereo 16-bit WAV.
 * soundMixCandidates() picks the tracks (clip sound, voice, music), and soundMixArguments() turns
 * each into an input and a filter chain, summed over a silent base exactly the part's length.
 */
#include "app/export/sound_mix.h"

#include "app/core/numbers.h"
#include "app/model/project.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

double musicVolume(const StringMap& content) {
  // A missing or unreadable level means 20, and the result is clamped: 20 gives 0.2, 150 gives 1.0
  // and -5 gives 0.
  const double level = parseFiniteDecimal(content.value("musicLevel")).value_or(20);
  return std::clamp(level / 100.0, 0.0, 1.0);
}

}  // namespace

std::vector<SoundTrack> soundMixCandidates(const Scene& scene, double partSeconds) {
  std::vector<SoundTrack> out;
  // In a two-frame scene each frame's video plays from the start of the part, so its sound has no
  // delay.
  if (scene.hasTwoFrames()) {
    const std::optional<Clip>* frames[] = {&scene.leftFrame, &scene.rightFrame};
    for (int i = 0; i < 2; ++i) {
      const std::optional<Clip>& frame = *frames[i];
      if (frame && frame->video && scene.frameAudioEnabled(i))
        out.push_back({frame->path, frame->trimStart, frame->seconds, 0, 1.0, false, true, true});
    }
  } else if (scene.frameAudioEnabled(0)) {
    double before = 0;
    for (const Clip& clip : scene.clips) {
      if (clip.video) out.push_back({clip.path, clip.trimStart, clip.seconds, before, 1.0, false, true, true});
      // before grows by every clip's length, photos included, so after a 3 s photo the next
      // video's sound is delayed 3 s.
      before += clip.seconds;
    }
  }
  const QString voice = scene.content.value("voicePath");
  if (!voice.isEmpty()) out.push_back({voice, 0.0, partSeconds, 0, 1.0, false, false});
  const QString music = scene.content.value("musicPath");
  if (!music.isEmpty()) out.push_back({music, 0.0, partSeconds, 0, musicVolume(scene.content), true, false});
  return out;
}

QStringList soundMixArguments(const std::vector<SoundTrack>& inputs, double partSeconds, const QString& output) {
  const QString S = formatDecimal(partSeconds);
  // Input 0 is silence trimmed to the part's length; because amix uses duration=first, it sets the
  // length of the mix.
  QStringList args{"-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo"};
  QStringList filters{"[0:a]atrim=duration=" + S + ",asetpts=PTS-STARTPTS[a0]"};
  int n = 1;
  for (const SoundTrack& t : inputs) {
    // Music loops without end and is cut to the part's length by its atrim.
    if (t.loop) args << "-stream_loop" << "-1";
    args << "-ss" << formatDecimal(t.start) << "-i" << t.path;
    // adelay takes whole milliseconds: 3.0 s becomes 3000.
    const long long ms = std::llround(t.delay * 1000.0);
    // After the seek the file's timeline starts at 0; a clip's sound that starts later is preceded by
    // silence there instead of being moved to 0, ahead of its picture.
    const QString duration = formatDecimal(t.duration);
    const QString cut =
        t.besidePicture
            ? QString("aresample=48000:async=1:min_hard_comp=0.02:first_pts=0,atrim=duration=%1,asetpts=PTS-STARTPTS")
                  .arg(duration)
            : QString("atrim=duration=%1,asetpts=PTS-STARTPTS,aresample=48000").arg(duration);
    filters << QString("[%1:a]").arg(n) + cut + ",volume=" + formatDecimal(t.volume) +
                   QString(",adelay=%1:all=1[a%2]").arg(ms).arg(n);
    ++n;
  }
  QString labels;
  // Track inputs are numbered from 1, so two tracks give [a0][a1][a2] and inputs=3.
  for (int i = 0; i < n; ++i) labels += QString("[a%1]").arg(i);
  // normalize=0 keeps each track at its set volume instead of scaling all of them down by their
  // count; the limiter then caps peaks at 0.95.
  filters << labels + QString("amix=inputs=%1:duration=first:normalize=0,alimiter=limit=0.95:level=0,atrim=duration=").arg(n) +
                 S + "[out]";
  args << "-filter_complex" << filters.join(';') << "-map" << "[out]" << "-c:a" << "pcm_s16le" << "-ar" << "48000"
       << "-ac" << "2" << "-t" << S << output;
  return args;
}

}  // namespace vantrel
