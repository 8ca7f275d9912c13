/*
 * Tests how a scene's sound becomes one ffmpeg mix. soundMixCandidates picks the tracks, which are
 * the original clip sound, the voice and the music, with their delays, volumes and flags.
 * soundMixArguments turns them, a length in seconds and an output path into an argument list. In
 * both lists checked here, a lavfi silent source is input 0 and its length bounds the mix. Each
 * candidate is trimmed, resampled, scaled and delayed, then mixed over it and limited into 48 kHz
 * stereo 16-bit PCM.
 */
#include "app/export/sound_mix.h"

#include "app/model/project.h"
#include "tests/support/parts.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

Clip photo(double seconds) { return test::photoClip("/m/photo.png", seconds); }

using test::videoClip;

int singleSlotTheme() { return test::themeWithSlots(1); }
int twoFrameTheme() { return test::themeWithSlots(2); }

TEST(SoundMix, BuildsTheWholeMixCommand) {
  Scene::Args args;
  args.theme = singleSlotTheme();
  args.clips = {photo(3), videoClip("/m/clip.mp4", 5, 2)};
  args.content.set("voicePath", "/m/voice.wav");
  args.content.set("musicPath", "/m/music.mp3");
  args.content.set("musicLevel", "20");
  const Scene scene(args);

  // The photo gives no track: the three are the video clip's sound, the voice and the music.
  const auto inputs = soundMixCandidates(scene, 8.0);
  ASSERT_EQ(inputs.size(), 3u);
  const QStringList got = soundMixArguments(inputs, 8.0, "/w/audio-0.wav");
  // The clip is cut from 2.0 s for 5.0 s and delayed 3000 ms by the 3 s photo before it. The music
  // loops and plays at 0.2 from a level of 20, and everything is trimmed to 8.0 s.
  const QStringList expected{
      "-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo",                                //
      "-ss", "2.0", "-i", "/m/clip.mp4",                                                //
      "-ss", "0.0", "-i", "/m/voice.wav",                                               //
      "-stream_loop", "-1", "-ss", "0.0", "-i", "/m/music.mp3",                         //
      "-filter_complex",
      "[0:a]atrim=duration=8.0,asetpts=PTS-STARTPTS[a0];"
      "[1:a]aresample=48000:async=1:min_hard_comp=0.02:first_pts=0,atrim=duration=5.0,asetpts=PTS-STARTPTS,"
      "volume=1.0,adelay=3000:all=1[a1];"
      "[2:a]atrim=duration=8.0,asetpts=PTS-STARTPTS,aresample=48000,volume=1.0,adelay=0:all=1[a2];"
      "[3:a]atrim=duration=8.0,asetpts=PTS-STARTPTS,aresample=48000,volume=0.2,adelay=0:all=1[a3];"
      "[a0][a1][a2][a3]amix=inputs=4:duration=first:normalize=0,alimiter=limit=0.95:level=0,atrim=duration=8.0[out]",
      "-map", "[out]", "-c:a", "pcm_s16le", "-ar", "48000", "-ac", "2", "-t", "8.0", "/w/audio-0.wav"};
  EXPECT_EQ(got, expected);
}

TEST(SoundMix, SilentPartMixesOnlyTheSilence) {
  Scene::Args args;
  args.theme = singleSlotTheme();
  args.clips = {photo(4.125)};
  // With no sound sources only the silent input remains, mixed alone.
  const QStringList got = soundMixArguments(soundMixCandidates(Scene(args), 4.125), 4.125, "/w/a.wav");
  EXPECT_EQ(got.at(got.indexOf("-filter_complex") + 1),
            "[0:a]atrim=duration=4.125,asetpts=PTS-STARTPTS[a0];"
            "[a0]amix=inputs=1:duration=first:normalize=0,alimiter=limit=0.95:level=0,atrim=duration=4.125[out]");
}

TEST(SoundMix, OriginalSoundFollowsMuteAndFrameChoice) {
  Scene::Args args;
  args.theme = singleSlotTheme();
  args.clips = {videoClip("/m/a.mp4", 2), photo(1), videoClip("/m/b.mp4", 3)};
  args.content.set("muteOriginal", "false");
  const auto all = soundMixCandidates(Scene(args), 6);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].delay, 0.0);
  // The second clip waits for the 2 s clip and the 1 s photo before it: 2 + 1 = 3.
  EXPECT_EQ(all[1].delay, 3.0);  // photos count towards the delay
  // The clip sound is flagged optional, unlike the voice below.
  EXPECT_TRUE(all[0].optional);

  args.content.set("muteOriginal", "true");
  args.content.set("voicePath", "/m/v.wav");
  // Muting drops every clip's sound, leaving just the voice.
  const auto muted = soundMixCandidates(Scene(args), 6);
  ASSERT_EQ(muted.size(), 1u);
  EXPECT_EQ(muted[0].path, "/m/v.wav");
  EXPECT_FALSE(muted[0].optional);

  Scene::Args two;
  two.theme = twoFrameTheme();
  // The test stops if no two-slot theme index was found.
  ASSERT_GE(two.theme, 0);
  two.leftFrame = videoClip("/m/left.mp4", 2);
  two.rightFrame = videoClip("/m/right.mp4", 2);
  const struct {
    const char* frameAudio;
    QStringList paths;
  } cases[] = {{nullptr, {"/m/left.mp4", "/m/right.mp4"}},
               {"both", {"/m/left.mp4", "/m/right.mp4"}},
               {"frame1", {"/m/left.mp4"}},
               {"frame2", {"/m/right.mp4"}},
               {"none", {}}};
  for (const auto& c : cases) {
    Scene::Args a = two;
    if (c.frameAudio) a.content.set("frameAudio", c.frameAudio);
    QStringList paths;
    for (const SoundTrack& t : soundMixCandidates(Scene(a), 2)) paths << t.path;
    EXPECT_EQ(paths, c.paths) << (c.frameAudio ? c.frameAudio : "(absent)");
  }
}

TEST(SoundMix, MusicLevelBecomesAClampedVolume) {
  const struct {
    const char* level;
    double volume;
  } cases[] = {{"30", 0.3}, {nullptr, 0.2}, {"loud", 0.2}, {"nan", 0.2}, {"250", 1.0}, {"-5", 0.0}};
  for (const auto& c : cases) {
    Scene::Args args;
    args.theme = singleSlotTheme();
    args.clips = {photo(2)};
    args.content.set("musicPath", "/m/music.mp3");
    if (c.level) args.content.set("musicLevel", c.level);
    const auto inputs = soundMixCandidates(Scene(args), 2);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_DOUBLE_EQ(inputs[0].volume, c.volume) << (c.level ? c.level : "(absent)");
    // Music is set to loop whatever its level.
    EXPECT_TRUE(inputs[0].loop);
  }
}

}  // namespace
}  // namespace vantrel
