/*
 * Tests the desktop audio service end to end: voice naming and language helpers, speech through
 * the real espeak-ng program, metadata probing, the listening player and recording through the
 * host. Each test builds a VantrelAudio, sometimes with options that swap in fake players, a
 * probe, a host link or a different speech program. It calls actions by name through invokeMethod
 * and waits on the returned future with outcomeOf, which runs the event loop. Success answers are
 * maps read by key, and failures are checked by their code, message and whether they are platform
 * failures.
 */
#include "app/media/desktop_audio.h"

#include "app/core/clock.h"
#include "app/core/paths.h"
#include "app/core/process.h"
#include "app/export/windows_media.h"
#include "engine/method_channel.h"
#include "tests/media/audio_test_support.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace vantrel {
namespace {

using Map = VantrelAudio::Map;
using Value = VantrelAudio::Value;
using test::AudioOutcome;
using test::outcomeOf;

// The espeak-ng failure sentence that every speech failure, including a failed voice listing, is
// expected to carry.
const QString kSpeechFailed = "Speech failed. Install a compatible espeak-ng voice, then refresh.";
// The message shared by every action name the service does not handle.
const QString kUnsupported = "This audio feature is not available on Linux yet.";

TEST(VoiceChoices, GenderLanguagesAndLabels) {
  // Gender comes from the voice id alone. "Femaleish" stays unknown, so the test expects whole
  // words only, and "MALE_FEMALE" gives female when both words appear.
  const std::pair<const char*, const char*> genders[] = {
      {"Voice-Female-2", "female"}, {"reader (male)", "male"}, {"Femaleish", "unknown"},
      {"1234", "unknown"},          {"MALE_FEMALE", "female"}, {"", "unknown"},
  };
  for (const auto& [id, gender] : genders) EXPECT_EQ(voiceGender(id), gender) << id;

  // Of these, only hi-IN, en-IN and bn-IN are offered: the blank id, the record whose third field
  // is false and the en-US voice add no language.
  const std::vector<VoiceRecord> voices{
      {"gmw/en", "en-IN"},         {"inc/hi", "hi-IN"},       {"gmw/en-US", "en-US"},
      {"  ", "ta-IN"},             {"dra/ta", "ta-IN", false}, {"x-female", "bn-IN", true, true},
  };
  const StringMap languages = availableVoiceLanguages(voices);
  // The keys follow the language table's order, not the voices' order: hi-IN comes first although
  // an en-IN voice is listed before it.
  EXPECT_EQ(languages.keys(), (QStringList{"hi-IN", "en-IN", "bn-IN"}));
  EXPECT_EQ(languages.value("hi-IN"), QString::fromUtf8("Hindi · हिन्दी"));
  EXPECT_EQ(voiceLanguageTable().size(), 13);

  // "all" is always the first key. A gender key is added only when some voice id shows that
  // gender, and female is added only by "x-female".
  EXPECT_EQ(availableVoiceGenders({voices[0], voices[1]}).keys(), QStringList{"all"});
  EXPECT_EQ(availableVoiceGenders(voices).keys(), (QStringList{"all", "female"}));
  EXPECT_EQ(availableVoiceGenders({{"a-male"}, {"b-female"}}).keys(), (QStringList{"all", "male", "female"}));

  // The number shown is the index plus one (2 gives "Female 3"). A record whose fourth field is
  // true is labelled Online, and a voice of unknown gender is called "Voice".
  EXPECT_EQ(voiceChoiceLabel({"Voice-Female-2", "hi-IN"}, 2), QString::fromUtf8("Female 3 · On device"));
  EXPECT_EQ(voiceChoiceLabel({"inc/hi", "hi-IN", true, true}, 0), QString::fromUtf8("Voice 1 · Online"));
}

// The real speech program, espeak-ng, behind the service.
class SpeechTest : public ::testing::Test {
 protected:
  // Every call speaks in hi-IN. The sample flag is put in the arguments only when asked for, so a
  // plain call carries no "sample" key.
  AudioOutcome speak(const QString& text, const QString& voice, bool sample = false) {
    Map arguments{{"text", text.toStdString()}, {"language", "hi-IN"}, {"voiceId", voice.toStdString()}};
    if (sample) arguments.set("sample", true);
    return outcomeOf(audio.invokeMethod("speakFile", arguments));
  }
  // Voice files are the ones named voice-* in the app support folder; the tests count them to show
  // what a call left behind.
  QStringList voiceFiles() const { return QDir(paths::appSupport()).entryList({"voice-*"}, QDir::Files); }

  VantrelAudio audio;
};

// Runs the installed espeak-ng. Its ids map to the app's language forms, gmw/en becomes en-IN, and
// gmw/en-US keeps the engine's own lower-case "en-us".
TEST_F(SpeechTest, ListsTheEnginesVoicesInTheLanguageForms) {
  const AudioOutcome listed = outcomeOf(audio.invokeMethod("listVoices"));
  ASSERT_TRUE(listed.ok()) << listed.message.toStdString();
  const std::vector<VoiceRecord> voices = VantrelAudio::voiceRecords(*listed.value.as<VantrelAudio::List>());
  auto languageOf = [&](const QString& id) {
    for (const VoiceRecord& v : voices)
      if (v.id == id) return v.language;
    return QString("(not listed)");
  };
  EXPECT_EQ(languageOf("inc/hi"), "hi-IN");
  EXPECT_EQ(languageOf("dra/ta"), "ta-IN");
  EXPECT_EQ(languageOf("gmw/en"), "en-IN");  // English's main voice
  EXPECT_EQ(languageOf("gmw/en-US"), "en-us");
  const StringMap offered = availableVoiceLanguages(voices);
  EXPECT_EQ(offered.keys().mid(0, 3), (QStringList{"hi-IN", "en-IN", "bn-IN"}));
  // No voice from the local engine is marked as a network voice.
  for (const VoiceRecord& v : voices) EXPECT_FALSE(v.network);
  // Listing makes no file.
  EXPECT_TRUE(voiceFiles().isEmpty());
}

TEST_F(SpeechTest, SpeaksADevanagariScriptIntoAVoiceFileOfItsMeasuredLength) {
  AudioOutcome spoken;
  {
    // The clock is held only for the first call, so its file name is built from the held value,
    // and the later sample gets a name of its own.
    ScopedClockSource clock(1700000000123456);
    spoken = speak(QString::fromUtf8("नमस्ते, आज की मुख्य खबरें। बाज़ार में तेज़ी रही।"), "inc/hi");
  }
  ASSERT_TRUE(spoken.ok()) << spoken.message.toStdString();
  const Map& answer = *spoken.value.as<Map>();
  const QString path = QString::fromStdString(*answer.find(Value("path"))->as<std::string>());
  EXPECT_EQ(path, paths::appSupport() + "/voice-1700000000123456.wav");
  const double seconds = *answer.find(Value("seconds"))->as<double>();
  const double probed = test::probedSeconds(path);
  EXPECT_GT(seconds, 1.0);
  // The answer keeps the probed length floored to whole milliseconds. For example, 2.3456789
  // probed becomes 2345.6789 plus 1e-6, floored to 2345, so 2.345.
  EXPECT_EQ(seconds, std::floor(probed * 1000 + 1e-6) / 1000) << probed;

  // A test sample is a voice file like any other.
  const AudioOutcome sample = speak("Hello", "gmw/en", true);
  ASSERT_TRUE(sample.ok()) << sample.message.toStdString();
  // The first speech and the sample each leave one file.
  EXPECT_EQ(voiceFiles().size(), 2);
}

TEST_F(SpeechTest, AScriptThatLooksLikeOptionsIsSpoken) {
  const QString planted = test::homeDir() + "/planted.wav";
  // The whole text is read aloud as words rather than taken as options, so the answer lasts over a
  // second and no file appears at the planted path.
  const AudioOutcome spoken = speak("--version -w " + planted + " -v gmw/en", "inc/hi");
  ASSERT_TRUE(spoken.ok()) << spoken.message.toStdString();
  EXPECT_GT(*spoken.value.as<Map>()->find(Value("seconds"))->as<double>(), 1.0);
  EXPECT_FALSE(QFileInfo::exists(planted));
}

TEST_F(SpeechTest, FailuresOfTheSpeechRun) {
  struct Case {
    const char* name;
    QString text;
    QString voice;
    bool platform;
    QString message;
  };
  // The first three cases fail inside the speech run and are platform failures with the espeak-ng
  // sentence. An empty script produces no audio, so it fails later as an unreadable file and is
  // not a platform failure.
  const Case cases[] = {
      {"a voice the engine does not list", "Hello", "nosuch", true, kSpeechFailed},
      {"no voice", "Hello", "", true, kSpeechFailed},
      {"an option in place of a voice", "Hello", "-w/tmp/x.wav", true, kSpeechFailed},
      // Nothing to say gives no sound: never a voice of no length.
      {"an empty script", "", "inc/hi", false, "Could not read this audio file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AudioOutcome outcome = speak(c.text, c.voice);
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.platform, c.platform);
    if (c.platform) {
      EXPECT_EQ(outcome.code, "WINDOWS_SPEECH");
    }
    EXPECT_EQ(outcome.message, c.message);
  }
  // A failed speech run leaves no voice file behind.
  EXPECT_TRUE(voiceFiles().isEmpty());

  // "false" exits with failure at once, so listing voices fails with the same code and sentence as
  // a failed speech run.
  VantrelAudio broken({.speechProgram = "false"});
  const AudioOutcome listed = outcomeOf(broken.invokeMethod("listVoices"));
  EXPECT_EQ(listed.code, "WINDOWS_SPEECH");
  EXPECT_EQ(listed.message, kSpeechFailed);
}

TEST(AudioService, UnknownActionsAndVoiceSettingsAreUnsupported) {
  VantrelAudio audio;
  // An empty name, a name differing only in case ("Play") and "voiceSettings" all get the
  // unsupported failure.
  for (const char* action : {"Play", "voiceSettings", "", "explorer"}) {
    const AudioOutcome outcome = outcomeOf(audio.invokeMethod(action));
    EXPECT_EQ(outcome.code, "WINDOWS_UNSUPPORTED") << action;
    EXPECT_EQ(outcome.message, kUnsupported) << action;
  }
}

TEST(AudioService, MetadataProbesWithTheMediaTools) {
  const QString folder = test::homeDir() + "/media";
  const QString music = test::makeTone(folder + "/Song.MP3", 2.0);
  const QString picture = folder + "/still.png";
  // ffmpeg writes a single 32x32 red frame as a PNG, giving a file with no audio track.
  test::runFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=32x32:d=1", "-frames:v", "1", picture});

  // The length probe is supplied as an option that reads the seconds from WindowsMedia::metadata.
  VantrelAudio audio({.audioLength = [](const QString& path) { return WindowsMedia::metadata(path).seconds; }});
  const AudioOutcome probed = outcomeOf(audio.invokeMethod("metadata", Map{{"path", music.toStdString()}}));
  ASSERT_TRUE(probed.ok()) << probed.message.toStdString();
  const Map& answer = *probed.value.as<Map>();
  // The path comes back exactly as given, upper-case "MP3" extension included.
  EXPECT_EQ(*answer.find(Value("path")), Value(music.toStdString()));
  EXPECT_NEAR(*answer.find(Value("seconds"))->as<double>(), 2.0, 0.1);

  // A file without sound gives an ordinary failure with its own sentence, not a platform failure.
  const AudioOutcome silent = outcomeOf(audio.invokeMethod("metadata", Map{{"path", picture.toStdString()}}));
  EXPECT_FALSE(silent.platform);
  EXPECT_EQ(silent.message, "This file has no audio track.");
}

// The listening player, behind a fake device that opens when the test says so.
TEST(AudioService, PlayKeepsOneListeningPlayerAtItsVolume) {
  test::FakeSoundPlayers players;
  VantrelAudio audio({.players = players.factory()});
  const QString file = test::homeDir() + "/a.wav";

  // Each pair is a volume argument and the volume the player is expected to get: none gives 1.0,
  // the integer 2 gives 1.0, 0.2 stays 0.2 and -1.0 gives 0.0.
  for (const auto& [volume, expected] : std::vector<std::pair<Value, double>>{
           {Value(), 1.0}, {Value(std::int32_t{2}), 1.0}, {Value(0.2), 0.2}, {Value(-1.0), 0.0}}) {
    Map arguments{{"path", file.toStdString()}};
    if (!volume.isNull()) arguments.set("volume", volume);
    QFuture<Value> played = audio.invokeMethod("play", arguments);
    // The fake player opens only when told to, so the future would not finish without this call.
    players.last().opened();
    EXPECT_TRUE(outcomeOf(played).ok());
    EXPECT_TRUE(players.last().playing);
    EXPECT_DOUBLE_EQ(players.last().volume, expected);
  }
  // Four plays in a row leave one live player: each play disposes of the player before it.
  EXPECT_EQ(players.alive(), 1);

  // Overlapping plays: the first one's player opens after the second started; it never plays.
  QFuture<Value> first = audio.invokeMethod("play", Map{{"path", "/first.wav"}});
  QFuture<Value> second = audio.invokeMethod("play", Map{{"path", "/second.wav"}});
  // The first play is answered as soon as the second starts, even though its player never opened.
  EXPECT_TRUE(outcomeOf(first).ok());
  EXPECT_EQ(players.alive(), 1);
  players.last().opened();
  EXPECT_TRUE(outcomeOf(second).ok());
  // Only the second file plays; the first player was disposed of before it could open.
  EXPECT_EQ(players.playingPaths(), QStringList{"/second.wav"});

  // "stop" while a player opens: the play is answered, nothing plays.
  QFuture<Value> late = audio.invokeMethod("play", Map{{"path", "/late.wav"}});
  // Stopping answers the pending play successfully and disposes of its player, so none is left
  // alive.
  EXPECT_TRUE(outcomeOf(audio.invokeMethod("stop")).ok());
  EXPECT_TRUE(outcomeOf(late).ok());
  EXPECT_EQ(players.alive(), 0);

  // A file that cannot be opened fails the call with the player's failure.
  QFuture<Value> broken = audio.invokeMethod("play", Map{{"path", "/broken.wav"}});
  // The fake's failure reaches the caller as an ordinary failure, not a platform failure, and
  // nothing plays.
  players.last().fails();
  const AudioOutcome failure = outcomeOf(broken);
  EXPECT_FALSE(failure.ok());
  EXPECT_FALSE(failure.platform);
  EXPECT_TRUE(players.playingPaths().isEmpty());
}

TEST(AudioService, ThePlayerOpensARealFileWithoutAnOutputDevice) {
  // Points the audio server at a socket that does not exist, so there is no output device; opening
  // the file must still succeed.
  qputenv("PULSE_SERVER", "unix:/nonexistent/vantrel-test-socket");
  const QString tone = test::makeTone(test::homeDir() + "/tone.wav", 1.0);
  VantrelAudio audio;
  EXPECT_TRUE(outcomeOf(audio.invokeMethod("play", Map{{"path", tone.toStdString()}, {"volume", 0.5}})).ok());
  EXPECT_TRUE(outcomeOf(audio.invokeMethod("stop")).ok());

  // A relative path fails with the general sentence about opening audio, not as a platform
  // failure.
  const AudioOutcome missing = outcomeOf(audio.invokeMethod("play", Map{{"path", "relative/tone.wav"}}));
  EXPECT_FALSE(missing.platform);
  EXPECT_EQ(missing.message, "Could not open audio. Please try another file.");
}

TEST(AudioService, RecordingGoesThroughTheHostWithItsAnswersAndFailures) {
  // The link joins a host-side channel named "vantrel/session" to the module the service talks
  // through. The handler records every call and answers with whatever next holds, so the test sets
  // the reply before each action.
  engine::MessageLink link;
  engine::MethodChannel host(link.host(), "vantrel/session");
  std::vector<std::pair<std::string, Value>> calls;
  engine::MethodReply next = engine::MethodReply::success(Value());
  host.setMethodCallHandler([&](const engine::MethodCall& call, const engine::MethodResult& result) {
    calls.emplace_back(call.method, call.arguments);
    if (next.kind == engine::MethodReply::Kind::Error) return result.error(next.errorCode, next.errorMessage);
    result.success(next.value);
  });
  // Recording goes through the host given here, and the clock of 42 names the file.
  VantrelAudio audio({.host = &link.module()});
  ScopedClockSource clock(42);

  // Starting creates the recordings folder and passes the host a path built from the clock,
  // recording-42.wav.
  ASSERT_TRUE(outcomeOf(audio.invokeMethod("recordStart")).ok());
  const QString folder = paths::appSupport() + "/recordings";
  EXPECT_TRUE(QFileInfo(folder).isDir());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, "recordStart");
  EXPECT_EQ(calls[0].second, Value(Map{{"path", QString(folder + "/recording-42.wav").toStdString()}}));

  // The host's stop answer is handed back to the caller unchanged.
  next = engine::MethodReply::success(Map{{"path", "/r.wav"}, {"seconds", 12.5}});
  const AudioOutcome stopped = outcomeOf(audio.invokeMethod("recordStop"));
  EXPECT_EQ(stopped.value, Value(Map{{"path", "/r.wav"}, {"seconds", 12.5}}));
  EXPECT_EQ(calls[1].first, "recordStop");

  // A host error comes back with the host's own code and message, not with a code of the service's
  // own.
  next = engine::MethodReply::error("WINDOWS_SESSION", "Recording is already active. Stop it first.");
  const AudioOutcome refused = outcomeOf(audio.invokeMethod("recordStart"));
  EXPECT_EQ(refused.code, "WINDOWS_SESSION");
  EXPECT_EQ(refused.message, "Recording is already active. Stop it first.");
}

}  // namespace
}  // namespace vantrel
