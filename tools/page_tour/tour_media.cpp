// The audio panel of a part in its modes: recording, the synthetic voice, music, original sound.
#include "tour.h"

#include "app/core/paths.h"
#include "app/export/windows_media.h"
#include "app/media/audio_panel.h"
#include "app/model/project.h"
#include "app/model/theme_layout.h"
#include "app/ui/look.h"
#include "engine/method_channel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLayout>
#include <QPainter>

namespace vantrel::tour {
namespace {

// Returns the first theme number from 0 up to 143 whose layout has exactly slots media slots and
// an aspect above 1. If no theme matches, 0 is returned. For example, themeWithSlots(2) walks
// upward from 0 and stops at the first such two-slot layout.
int themeWithSlots(std::size_t slots) {
  for (int theme = 0; theme < 144; ++theme)
    if (layoutFor(theme).media.size() == slots && layoutFor(theme).aspect > 1) return theme;
  return 0;
}

// Writes a 640 by 360 solid-colour image into the tour folder under the documents path and returns
// that path. The file name before the first dot is drawn in the centre, so "Rally.png" shows
// "Rally". Any earlier file of that name is overwritten.
QString picture(const QString& name, QColor colour) {
  const QString path = paths::documents() + "/tour/" + name;
  // mkpath creates the tour folder when it is missing; QImage::save does not create directories.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage image(640, 360, QImage::Format_RGB32);
  image.fill(colour);
  QPainter p(&image);
  p.setPen(Qt::white);
  p.setFont(QFont("sans-serif", 40, QFont::Bold));
  p.drawText(image.rect(), Qt::AlignCenter, name.section('.', 0, 0));
  // The painter is ended before saving so its drawing is finished on the image.
  p.end();
  image.save(path);
  return path;
}

// Wraps a file as a clip lasting the given seconds, named after the file name without its folder.
Clip photo(const QString& path, double seconds) {
  Clip clip;
  clip.path = path;
  clip.name = QFileInfo(path).fileName();
  clip.seconds = seconds;
  return clip;
}

// A panel over one part, with a host that records and a speech engine as the machine has it.
struct PanelShot {
  // Members are initialised in declaration order, and link is declared before host, so link exists
  // when host is built from link.host(). The speech argument names the program the voice service
  // runs; the tour passes "false" to get the failing case.
  explicit PanelShot(Scene part, QString speech = "espeak-ng") : scene(std::move(part)), host(link.host(), "vantrel/session") {
    // The host answers every method call. recordStop reports a fixed recording path of 9 seconds,
    // and any other method succeeds with no value.
    host.setMethodCallHandler([](const engine::MethodCall& call, const engine::MethodResult& result) {
      if (call.method == "recordStop") return result.success(engine::EncodableMap{{"path", "/r.wav"}, {"seconds", 9.0}});
      result.success();
    });
    // Audio lengths come from media metadata. No file chooser is offered, and messages are
    // dropped.
    AudioPanelServices services{
        .audio = VantrelAudio({.host = &link.module(),
                               .audioLength = [](const QString& p) { return WindowsMedia::metadata(p).seconds; },
                               .players = &SoundPlayer::system,
                               .speechProgram = speech}),
        .chooseAudioFile = nullptr,
        .message = [](const QString&) {}};
    // Both the part and write callbacks point at this object's scene, so edits made by the panel
    // land in scene and the next read sees them.
    panel = new AudioPanel(services, {.owner = &owner, .part = [this] { return &scene; },
                                      .write = [this](const std::function<void(Scene&)>& change) { change(scene); }, .onChanged = [] {}, .onBusy = [](bool) {}});
    look::setRole(panel, look::Role::Page);
    panel->setAttribute(Qt::WA_StyledBackground);
  }
  // The panel has no Qt parent here, so it is deleted explicitly. The destructor body runs before
  // the members it captured (scene, owner, link, host) are destroyed.
  ~PanelShot() { delete panel; }

  // The panel is first shown tall so it can lay out, then left for settleMs. It is then shrunk to
  // the height its layout needs at 460 pixels wide, so the shot has no empty space below. A longer
  // settleMs lets time-based state run on, as the recording shot uses.
  void shoot(Tour& tour, const QString& state, int settleMs = 150) {
    panel->resize(460, 1000);
    panel->show();
    tour.wait(settleMs);
    panel->resize(460, panel->layout()->totalHeightForWidth(460));
    tour.wait(50);
    tour.shoot(state, panel, 50);
  }
  // Polls done every 20 ms and gives up after 20 seconds. It returns the same way on timeout as on
  // success.
  void waitFor(Tour& tour, const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000) tour.wait(20);
  }

  Scene scene;
  QObject owner;
  engine::MessageLink link;
  engine::MethodChannel host;
  AudioPanel* panel = nullptr;
};

// Each braced block builds its own PanelShot from a copy of the base part. The closing brace
// destroys that panel before the next one is made.
const Entry audio("audio_panel", [](Tour& tour) {
  const Clip first = photo(picture("Rally.png", QColor(0xFF7A1F2B)), 5);
  const Clip second = photo(picture("Market.png", QColor(0xFF1F4E7A)), 3);
  // The base part uses the first wide one-slot theme, holding the 5-second and 3-second photo
  // clips.
  Scene part(Scene::Args{.theme = themeWithSlots(1), .clips = {first, second}});
  // The blank line separates two headlines, which the next setting rotates.
  part.content.set("headlineMessages", QString::fromUtf8("शहर में आज बड़ी रैली\n\nबाज़ार में तेज़ी जारी"));
  part.content.set("rotateHeadlines", "true");

  {
    PanelShot shot(part);
    shot.shoot(tour, "record");
  }
  {
    Scene voiced = part;
    voiced.content.set("voicePath", "/recordings/recording-1.wav");
    voiced.content.set("voiceSeconds", "12.5");
    voiced.content.set("voiceName", "Recorded voice");
    PanelShot shot(voiced);
    shot.shoot(tour, "record-voiceover");
  }
  {
    Scene repeat = part;
    repeat.content.set("voiceVideoEnd", "repeat");
    repeat.content.set("muteOriginal", "true");
    PanelShot shot(repeat);
    // The first toggle starts recording, and the shot waits until the state reports it. Its 6200
    // ms settle lets the recording run before the picture. The second toggle stops it, and waiting
    // for busy to clear lets that stop finish before the panel is destroyed.
    shot.panel->state().recorder().toggle();
    shot.waitFor(tour, [&] { return shot.panel->state().recording(); });
    shot.shoot(tour, "recording-repeat", 6200);
    shot.panel->state().recorder().toggle();
    shot.waitFor(tour, [&] { return !shot.panel->state().busy(); });
  }
  {
    PanelShot shot(part);
    // Switching to "ai" mode starts a voice listing, and the shot waits for it to end.
    shot.panel->state().setMode("ai");
    shot.waitFor(tour, [&] { return !shot.panel->state().voice().loadingVoices(); });
    shot.shoot(tour, "ai-voices");
  }
  {
    // "false" names a program that exits with failure, so the same steps show the voice list's
    // failed state.
    PanelShot shot(part, "false");
    shot.panel->state().setMode("ai");
    shot.waitFor(tour, [&] { return !shot.panel->state().voice().loadingVoices(); });
    shot.shoot(tour, "ai-voices-failed");
  }
  {
    Scene music = part;
    music.content.set("musicPath", "/audio/1.mp3");
    // The over-long music name shows how the panel treats a name wider than its 460-pixel width.
    music.content.set("musicName", "Evening bulletin theme with a very long file name that does not fit.mp3");
    music.content.set("musicLevel", "30");
    PanelShot shot(music);
    shot.panel->state().setMode("music");
    shot.shoot(tour, "music");
  }
  {
    // This part uses the first wide two-slot theme with one photo per frame, and the second frame
    // is chosen as the audio source.
    Scene twoFrames(Scene::Args{.theme = themeWithSlots(2), .leftFrame = first, .rightFrame = second});
    twoFrames.content.set("frameAudio", "frame2");
    PanelShot shot(twoFrames);
    shot.shoot(tour, "two-frames");
  }
});

}  // namespace
}  // namespace vantrel::tour
