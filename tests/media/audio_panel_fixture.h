/*
 * Builds the world an AudioPanelState runs in for tests. A shell script stands in for espeak-ng:
 * it prints a prepared voice listing, saves the script it reads from standard input, and copies a
 * prepared tone to the path given after -w. The fixture's constructor answers the session
 * channel's recording calls. services() and binding() then build the panel's dependencies from the
 * fixture's own fields, so each test can read back the dialog's parent, file requests, messages,
 * timer delays, change count and busy flags. state() joins the two into a new AudioPanelState for
 * one part of a two-part project.
 */
#pragma once

#include "app/core/paths.h"
#include "app/export/windows_media.h"
#include "app/media/audio_panel.h"
#include "app/model/project.h"
#include "app/model/theme_layout.h"
#include "engine/method_channel.h"
#include "tests/media/audio_test_support.h"
#include "tests/support/manual_clock.h"
#include "tests/support/parts.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>
#include <optional>
#include <vector>

namespace vantrel::test {

// A fake espeak-ng: lists the voices of `listing`, records each script it is given, and writes a
// prepared WAV file as the spoken voice.
inline QString fakeSpeechProgram(const QString& folder, const QString& listing) {
  // The script works in `folder` with four files: listing.txt, spoken.wav, lists and script.txt.
  const QString program = folder + "/fake-espeak";
  writeFile(folder + "/listing.txt", listing.toUtf8());
  makeTone(folder + "/spoken.wav", 1.5);
  // With --voices, the script appends one line to `lists` for each listing and prints the listing.
  // Otherwise it takes the argument after -w as the output path, saves standard input as
  // script.txt, and copies the tone there. %1 becomes the folder.
  writeFile(program, QString("#!/bin/sh\n"
                             "if [ \"$1\" = --voices ]; then echo x >> '%1/lists'; cat '%1/listing.txt'; exit 0; fi\n"
                             "while [ $# -gt 0 ]; do [ \"$1\" = -w ] && out=\"$2\"; shift; done\n"
                             "cat > '%1/script.txt'\n"
                             "cp '%1/spoken.wav' \"$out\"\n")
                         .arg(folder)
                         .toUtf8());
  // The owner-execute bit is added so the file can be run as a program.
  QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
  return program;
}

// The listing uses espeak-ng's --voices column layout and offers Hindi, Tamil and English.
inline const QString kListing = "Pty Language       Age/Gender VoiceName          File                 Other Languages\n"
                                " 5  hi              --/M      Hindi              inc/hi\n"
                                " 5  ta              --/M      Tamil              dra/ta\n"
                                " 2  en-gb           --/M      English            gmw/en               (en 2)\n";
// This listing offers only French, with no Indian language.
inline const QString kNoIndianVoices = "Pty Language       Age/Gender VoiceName          File                 Other Languages\n"
                                       " 5  fr-fr           --/M      French             roa/fr\n";

// A panel's world: the editor's state (a plain object here) owning a project, the host's end of the
// session channel, fake speakers, a file dialog and message bar the test reads, and a clock that
// moves only when the test says.
class AudioPanelFixture : public ::testing::Test {
 protected:
  using Map = VantrelAudio::Map;
  using Value = VantrelAudio::Value;

  // host is the channel's host end, named "vantrel/session", and the handler records every method
  // name it receives.
  AudioPanelFixture() : host(link.host(), "vantrel/session") {
    host.setMethodCallHandler([this](const engine::MethodCall& call, const engine::MethodResult& result) {
      hostCalls.push_back(call.method);
      if (call.method == "recordStart") return result.success();
      // recordStop answers with the fixture's recording path and a length of 12.5 seconds; any
      // other method is answered as not implemented.
      if (call.method == "recordStop") return result.success(Map{{"path", recording.toStdString()}, {"seconds", 12.5}});
      result.notImplemented();
    });
    speech = fakeSpeechProgram(homeDir() + "/speech", kListing);
    // The first part holds an 8-second photo clip; the second part has no clips.
    project.scenes = {partWith(landscapeTheme(1), {photoClip("/p.png", 8)}), Scene(Scene::Args{.theme = landscapeTheme(2)})};
  }

  AudioPanelServices services() {
    // The player factory comes from `players`, so every player the panel creates leaves a record
    // the test can inspect.
    return {.audio = VantrelAudio({.host = &link.module(),
                                   .audioLength = [](const QString& p) { return WindowsMedia::metadata(p).seconds; },
                                   .players = players.factory(),
                                   .speechProgram = speech}),
            .chooseAudioFile =
                [this](QWidget* parent, const FileRequest& request) {
                  dialogParent = parent;
                  requests.push_back(request);
                  // An empty list is returned while `picked` is unset.
                  return QtFuture::makeReadyFuture(picked ? QStringList{*picked} : QStringList());
                },
            .message = [this](const QString& m) { messages << m; },
            .timer = [this](std::chrono::milliseconds delay, std::function<void()> then) {
              // Each delay is recorded, then scheduled on the manual clock, so its callback runs
              // only when the test advances `time`.
              delays.push_back(delay);
              time.after(delay, std::move(then));
            }};
  }
  AudioPanelBinding binding(int part) {
    // The part index is captured by value; `write` changes that same scene in place, then the test
    // sees the result through scene().
    return {.owner = owner.get(),
            .part = [this, part]() -> Scene* { return &project.scenes[static_cast<size_t>(part)]; },
            .write = [this, part](const std::function<void(Scene&)>& change) {
              change(project.scenes[static_cast<size_t>(part)]);
            },
            .onChanged = [this] { ++changes; },
            .onBusy = [this](bool b) { busyCalls.push_back(b); }};
  }
  // Each call builds a new state, so it sees the part's content as it is at that moment.
  std::unique_ptr<AudioPanelState> state(int part = 0) {
    return std::make_unique<AudioPanelState>(services(), binding(part));
  }
  Scene& scene(int part = 0) { return project.scenes[static_cast<size_t>(part)]; }
  // The channel's reply, the client's continuation and the state's own answer each take a turn.
  static void answered() { deliverPosted(3); }
  // False if the work is still busy when waitUntil gives up.
  bool idle(const AudioPanelWork& w) { return waitUntil([&] { return !w.busy(); }); }
  bool idle(AudioPanelState& s) { return idle(s.work()); }
  // script.txt is what the fake speaker read from standard input on its last run.
  QString scriptSpoken() { return QString::fromUtf8(readFile(homeDir() + "/speech/script.txt")); }

  ManualClock time;
  std::vector<std::chrono::milliseconds> delays;  // asked of the timer, in order
  engine::MessageLink link;
  // host is initialised from link, so link must be declared before it, as it is here.
  engine::MethodChannel host;
  std::vector<std::string> hostCalls;
  // The path recordStop reports; nothing here creates the file.
  QString recording = homeDir() + "/recordings/r.wav";
  QString speech;
  FakeSoundPlayers players;
  std::optional<QString> picked;
  QWidget* dialogParent = nullptr;
  std::vector<FileRequest> requests;
  QStringList messages;
  std::unique_ptr<QObject> owner = std::make_unique<QObject>();
  Project project;
  int changes = 0;
  std::vector<bool> busyCalls;
};

}  // namespace vantrel::test
