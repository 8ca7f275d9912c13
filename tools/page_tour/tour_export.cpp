// The export page in its states, the exported videos and the player.
#include "tour.h"

#include "app/core/account_identity.h"
#include "app/core/failure.h"
#include "app/core/json_values.h"
#include "app/core/paths.h"
#include "app/export/export_bridge.h"
#include "app/export/export_client.h"
#include "app/export/export_page.h"
#include "app/export/export_state.h"
#include "app/export/export_responsibility_notice.h"
#include "app/export/export_playback_page.h"
#include "app/export/exports_page.h"
#include "app/model/theme_layout.h"
#include "app/render/media_player.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "engine/messenger.h"
#include "engine/method_channel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPromise>
#include <QStorageInfo>

#include <memory>

namespace vantrel::tour {
namespace {


// Shoots the export page in its settings, notice, progress, cancel, result, failure and empty
// states, then the list of exported videos and the player. Services holds a stub host whose
// session channel answers only diskFree, an identity that is always signed in, and a real
// ExportBridge and ExportClient. pages() builds each page's services from these, with any
// ExportClient and a fixed channel status. StagedClient stands in for the real client where the
// tour sets the progress value and ends the export itself. The photos and projects are drawn and
// built here, so each run exports the same two landscape scenes.
class SignedIn : public AccountIdentity {
 public:
  std::optional<AccountUser> user() const override { return AccountUser{{"id", "tour"}, {"name", "Asha"}}; }
};

// The host's session channel as far as these pages ask it: the free space of a folder's disk.
struct TourHost {
  TourHost() : session(link.host(), "vantrel/session") {
    session.setMethodCallHandler([](const engine::MethodCall& call, const engine::MethodResult& result) {
      // Any method other than diskFree is answered as not implemented.
      if (call.method != "diskFree") return result.notImplemented();
      // Without a path argument, the free space of the home folder is reported.
      const std::string* path = engine::stringEntry(call.arguments, "path");
      result.success(engine::EncodableValue(std::int64_t(QStorageInfo(path ? QString::fromStdString(*path)
                                                                           : QDir::homePath())
                                                              .bytesAvailable())));
    });
  }
  engine::MessageLink link;
  engine::MethodChannel session;
};

// A photo of a news scene, drawn here.
QString photo(const QString& path, QColor from, QColor to, const QString& text) {
  QImage image(1280, 720, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, 1280, 720);
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  p.fillRect(image.rect(), g);
  p.setPen(Qt::white);
  p.setFont(QFont("sans-serif", 64, QFont::Bold));
  p.drawText(image.rect(), Qt::AlignCenter, text);
  p.end();
  // Creates the parent folder first, so saving into a new tour-media folder works.
  QDir().mkpath(QFileInfo(path).absolutePath());
  image.save(path);
  return path;
}

// Returns the first theme below 144 whose aspect equals the given value exactly and that has one
// media slot, or 0 if none does.
int themeOf(double aspect) {
  for (int t = 0; t < 144; ++t)
    if (layoutFor(t).aspect == aspect && layoutFor(t).media.size() == 1) return t;
  return 0;
}

// Builds a scene with one clip, named after the photo's file name, and a headline.
Scene part(int theme, const QString& photoPath, double seconds, const QString& headline) {
  Scene::Args args;
  args.theme = theme;
  Clip clip;
  clip.path = photoPath;
  clip.name = QFileInfo(photoPath).fileName();
  clip.seconds = seconds;
  args.clips = {clip};
  args.headline = headline;
  return Scene(args);
}

// An export service whose progress the tour sets, for the waiting view's states.
class StagedClient : public ExportClient {
 public:
  QFuture<void> prepare(const Project&) override { return QtFuture::makeReadyFuture(); }
  QFuture<QString> exportVideo(const Project&, int, const QString&) override {
    // Each export gets a new promise that is started but left unfinished, so the page stays in its
    // waiting view until the tour ends it.
    running = std::make_shared<QPromise<QString>>();
    running->start();
    return running->future();
  }
  // Progress returns whatever value the tour last set.
  QFuture<double> progress() override { return QtFuture::makeReadyFuture(value); }
  QFuture<void> cancel() override { return QtFuture::makeReadyFuture(); }
  double value = 0;
  std::shared_ptr<QPromise<QString>> running;
};

struct Services {
  // The bridge's save request always resolves to an empty optional.
  Services()
      : bridge(&host.link.module(),
               [](const ExportBridge::SaveRequest&) { return QtFuture::makeReadyFuture(std::optional<QString>()); }),
        client(bridge) {}

  // Unless a channel is given, the channel status resolves to an empty JSON object.
  ExportPageServices pages(MessageBar& messages, ExportClient& using_, Json channel = Json::object()) {
    ExportPageServices s;
    s.client = &using_;
    s.account = &identity;
    s.messages = &messages;
    s.channelStatus = [channel] { return QtFuture::makeReadyFuture(channel); };
    s.players = platformMediaPlayers();
    return s;
  }

  TourHost host;
  SignedIn identity;
  ExportBridge bridge;
  // Members are built in declaration order, so host exists before the bridge uses its link and the
  // bridge exists before the client takes it.
  ExportClient client;
};

Project landscapeProject(const QString& folder) {
  const int wide = themeOf(16.0 / 9.0);
  Project::Args args;
  args.name = "Evening bulletin";
  args.scenes = {part(wide, photo(folder + "/market.png", QColor(0xFF0D47A1), QColor(0xFF26A69A), "MARKET"), 4,
                      "City market reopens after the rain"),
                 part(wide, photo(folder + "/bridge.png", QColor(0xFFB71C1C), QColor(0xFFFFA000), "BRIDGE"), 3.5,
                      "New bridge opens to traffic")};
  return Project(args);
}

const Entry exportEntry("export", [](Tour& tour) {
  Services services;
  Navigator& navigator = tour.navigator({1100, 780});
  // A plain home widget gives the navigator a page to return to when each export page is closed.
  navigator.setHome(new QWidget);
  const QString media = paths::documents() + "/vantrel/tour-media";
  const Project landscape = landscapeProject(media);

  auto* page = new ExportPage(landscape, services.pages(tour.messages(), services.client));
  navigator.push(page);
  tour.shoot("settings-landscape");

  Project::Args mixed;
  mixed.name = "Mixed formats";
  // The mixed project pairs the first landscape scene with a square scene; activeScene 1 makes the
  // square one current.
  mixed.scenes = {landscape.scenes[0], part(themeOf(1.0), media + "/bridge.png", 2, "Square scene")};
  mixed.activeScene = 1;
  navigator.close(page);
  auto* mixedPage = new ExportPage(Project(mixed), services.pages(tour.messages(), services.client));
  navigator.push(mixedPage);
  tour.shoot("settings-mixed");
  // Turning off current-scene-only shows the settings for every scene.
  mixedPage->state().setCurrentSceneOnly(false);
  tour.shoot("settings-mixed-all-scenes");
  navigator.close(mixedPage);

  for (const auto& [name, status] :
       {std::pair{"notice", Json{{"channel", {{"verification_status", "pending"}}}}},
        std::pair{"notice-verified", Json{{"channel", {{"verification_status", "approved"}}}}}}) {
    auto* notice = new ExportResponsibilityNotice(&tour.window(), [status] { return QtFuture::makeReadyFuture(status); },
                                                  [] { return QtFuture::makeReadyFuture(); });
    // The notice is 520 wide and as tall as its size hint, and it is deleted after its shot.
    notice->resize(520, notice->sizeHint().height());
    tour.shoot(name, notice);
    delete notice;
  }

  // The waiting view, driven by a staged service and a clock the tour moves.
  StagedClient staged;
  auto* waiting = new ExportPage(landscape, services.pages(tour.messages(), staged));
  std::int64_t now = 0;
  // The page reads time from now; moving it to 35000 while progress stays at 0.42 gives the
  // stalled view.
  waiting->state().setClock([&now] { return now; });
  waiting->state().setServices({{}, [] { return QtFuture::makeReadyFuture(std::optional<bool>(true)); }});
  navigator.push(waiting);
  waiting->state().start();
  tour.wait(100);
  tour.shoot("progress-start");
  staged.value = 0.42;
  now = 12000;
  tour.wait(700);
  now = 35000;
  tour.shoot("progress-stalled", nullptr, 600);
  waiting->state().cancel();
  tour.shoot("cancelling");
  // The staged export ends with a Failure once cancel is asked, which moves the page from
  // cancelling to cancelled.
  staged.running->setException(std::make_exception_ptr(Failure("Export cancelled.")));
  staged.running->finish();
  tour.wait(200);
  tour.shoot("cancelled");
  navigator.close(waiting);

  // A real export at 360p, then its result screen.
  auto* real = new ExportPage(landscape, services.pages(tour.messages(), services.client));
  real->state().setServices({{}, [] { return QtFuture::makeReadyFuture(std::optional<bool>(true)); }});
  real->state().setExportHeight(360);
  navigator.push(real);
  real->state().start();
  // Waits for a result path or a message, for up to 1200 waits of 100 ms, about two minutes.
  const auto ended = [real] { return real->state().resultPath() || real->state().message(); };
  for (int i = 0; i < 1200 && !ended(); ++i)
    tour.wait(100);
  tour.shoot("result");
  navigator.close(real);

  // A failure the engine words itself.
  Project::Args broken;
  // gone.png is never drawn, so the export fails with the engine's own message.
  broken.scenes = {part(themeOf(16.0 / 9.0), media + "/gone.png", 3, "Missing photo")};
  auto* failing = new ExportPage(Project(broken), services.pages(tour.messages(), services.client));
  failing->state().setServices({{}, [] { return QtFuture::makeReadyFuture(std::optional<bool>(true)); }});
  navigator.push(failing);
  failing->state().start();
  // Polls while the export runs or no message has arrived yet, for up to 300 waits of 50 ms.
  for (int i = 0; i < 300 && (failing->state().exporting() || !failing->state().message()); ++i) tour.wait(50);
  tour.shoot("failure");
  navigator.close(failing);

  Project::Args empty;
  // A single default scene with no media.
  empty.scenes = {Scene()};
  navigator.push(new ExportPage(Project(empty), services.pages(tour.messages(), services.client)));
  tour.shoot("no-media");
});

const Entry exportsEntry("exports", [](Tour& tour) {
  Services services;
  Navigator& navigator = tour.navigator({1000, 780});
  navigator.setHome(new QWidget);
  auto* empty = new ExportsPage(services.pages(tour.messages(), services.client));
  navigator.push(empty);
  tour.wait(300);
  tour.shoot("empty");
  navigator.close(empty);

  // One real video, listed under several names and dates.
  const QString media = paths::documents() + "/vantrel/tour-media";
  // The state runs an export without a page, only to produce a real video file to copy.
  ExportPageState exporting(landscapeProject(media), services.client, services.identity);
  exporting.setServices({{}, [] { return QtFuture::makeReadyFuture(std::optional<bool>(true)); }});
  exporting.setExportHeight(360);
  exporting.start();
  for (int i = 0; i < 1200 && !exporting.resultPath() && !exporting.message(); ++i) tour.wait(100);
  if (!exporting.resultPath()) {
    qWarning("the tour's export failed: %s", qPrintable(exporting.message().value_or("")));
    return;
  }
  const QString video = *exporting.resultPath();
  const QString folder = QFileInfo(video).absolutePath();
  const struct {
    const char* name;
    int daysAgo;
    int durationMs;
  } copies[] = {{"Morning headlines — traffic and weather update for the whole district", 1, 59600},
                {"Sports roundup", 3, 5000},
                {"Election night special", 40, 184000}};
  int n = 0;
  for (const auto& c : copies) {
    // The copies are named Vantrel-tour-1.mp4 to -3.mp4 next to the exported video.
    const QString copy = folder + QString("/Vantrel-tour-%1.mp4").arg(++n);
    QFile::copy(video, copy);
    // A JSON file beside each copy gives its listed name and duration in milliseconds.
    QFile side(copy + ".json");
    side.open(QIODevice::WriteOnly);
    side.write(QByteArray::fromStdString(Json{{"name", c.name}, {"durationMs", c.durationMs}}.dump()));
    side.close();
    // The file is opened because setFileTime acts on an open file; each copy's modified time is
    // set that many days back.
    QFile f(copy);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::currentDateTime().addDays(-c.daysAgo), QFileDevice::FileModificationTime);
  }
  auto* list = new ExportsPage(services.pages(tour.messages(), services.client));
  navigator.push(list);
  tour.wait(400);
  tour.shoot("videos");

  auto* playback = new ExportPlayback(video, services.pages(tour.messages(), services.client));
  navigator.push(playback);
  // Waits up to five seconds for a first frame, then pauses so the shot holds a still picture.
  for (int i = 0; i < 100 && (!playback->player() || playback->player()->picture().isNull()); ++i) tour.wait(50);
  if (playback->player()) playback->player()->pause();
  tour.shoot("playback", nullptr, 300);
  navigator.close(playback);

  // No file is written at this path, so the player shows its unavailable state.
  auto* missing = new ExportPlayback(folder + "/deleted.mp4", services.pages(tour.messages(), services.client));
  navigator.push(missing);
  tour.shoot("playback-unavailable", nullptr, 300);
});

}  // namespace
}  // namespace vantrel::tour
