// The storage pages: figures with and without restricted clean-up, and a file list in selection.
#include "tour.h"
#include "tour_server.h"

#include "app/core/paths.h"
#include "app/export/export_bridge.h"
#include "app/export/export_client.h"
#include "app/media/storage_files_page.h"
#include "app/media/storage_files_state.h"
#include "app/media/storage_page.h"
#include "app/media/storage_state.h"
#include "app/ui/navigator.h"
#include "engine/encodable_value.h"
#include "engine/messenger.h"
#include "engine/method_channel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStorageInfo>

namespace vantrel::tour {
namespace {

// A file of `bytes` last changed `minutes` ago.
void put(const QString& path, qint64 bytes, int minutes) {
  // Makes the parent folders, sizes the file with resize and moves its modification time back; for
  // example, minutes = 600 sets it 36000 seconds earlier. Failures of open or resize are not
  // checked.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.resize(bytes);
  f.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutes), QFileDevice::FileModificationTime);
}

const Entry storageEntry("storage", [](Tour& tour) {
  engine::MessageLink link;
  engine::MethodChannel session(link.host(), "vantrel/session");
  // Answers as the host does: for the folder asked about, and not at all for one that does not exist.
  session.setMethodCallHandler([](const engine::MethodCall& call, const engine::MethodResult& result) {
    if (call.method != "diskFree") return result.notImplemented();
    const std::string* path = engine::stringEntry(call.arguments, "path");
    // With no path in the arguments, the QStorageInfo is built from an empty string and the check
    // below answers with the STORAGE error.
    const QStorageInfo disk(path ? QString::fromStdString(*path) : QString());
    if (!disk.isValid() || !disk.isReady()) return result.error("STORAGE", "Could not read disk space.");
    result.success(engine::EncodableValue(std::int64_t(disk.bytesAvailable())));
  });
  ExportBridge bridge(&link.module());
  ExportClient client(bridge);
  Navigator& navigator = tour.navigator({1000, 900});
  navigator.setHome(new QWidget);

  // A new user's: nothing has made the support folder yet.
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  // Points XDG_DATA_HOME at a folder under home that nothing has created.
  qputenv("XDG_DATA_HOME", QDir::homePath().toUtf8() + "/new-user/.local/share");
  auto* fresh = new StoragePage(client, &tour.messages(), Routes{});
  navigator.push(fresh);
  // Uses the tour_server.h waitUntil, so it waits at most 200 × 25 ms = 5 seconds for the usage
  // figures to arrive and the page to stop being busy.
  waitUntil(tour, [&] { return fresh->state().usage().has_value() && !fresh->state().busy(); });
  for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
    tour.navigator(size);
    // Each shot is taken after tour.navigator has been called with that size.
    tour.shoot(QStringLiteral("new-user-%1x%2").arg(size.width()).arg(size.height()), nullptr, 800);
  }
  navigator.close(fresh);
  // A null value from qgetenv means the variable was unset, so it is removed again rather than set
  // to an empty value.
  if (dataHome.isNull())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", dataHome);
  // Goes back to the entry's own size before the next page is shown.
  tour.navigator({1000, 900});

  const QString docs = paths::documents() + "/vantrel/accounts/guest";
  const QString support = paths::appSupport();
  // Files are spread over project media, loose media, recordings, exports and a hidden working
  // folder in exports, each with its own size and age.
  put(docs + "/projects/1765700000000000/media/1765700000000001.mp4", 48'300'000, 600);
  put(docs + "/projects/1765700000000000/media/1765700000000002.jpg", 2'400'000, 600);
  put(docs + "/media/1765600000000000.mp4", 31'000'000, 3000);
  put(docs + "/media/1765600000000001.png", 1'900'000, 3000);
  put(docs + "/media/1765790000000000.jpg", 3'100'000, 10);
  put(support + "/recordings/recording-1765600000000.wav", 5'200'000, 3000);
  put(support + "/exports/Vantrel-1765600000000.mp4", 12'600'000, 3000);
  put(support + "/exports/.working-a1b2/scene-0.mp4", 7'400'000, 200);
  QFile project(docs + "/projects/1765700000000000/project.json");
  project.open(QIODevice::WriteOnly);
  // The project file names only the first video, by its full path.
  project.write(QString(R"({"version":1,"clip":"%1"})")
                    .arg(docs + "/projects/1765700000000000/media/1765700000000001.mp4")
                    .toUtf8());
  project.close();

  auto* page = new StoragePage(client, &tour.messages(), Routes{});
  navigator.push(page);
  // A fixed wait is used here rather than a poll, so a slow scan may be shot before it finishes.
  tour.wait(800);
  tour.shoot("usage");

  auto* files = new StorageFilesPage(client, "media", &tour.messages());
  navigator.push(files);
  tour.wait(600);
  // toggleAll is called on the files page's own state after its fixed wait.
  files->state().toggleAll();
  tour.shoot("files-selected");
  navigator.close(files);
  auto* unused = new StorageFilesPage(client, "unused", &tour.messages());
  navigator.push(unused);
  tour.wait(600);
  tour.shoot("files-unused");
  navigator.close(unused);

  QFile broken(docs + "/projects/1765700000000000/project.backup.json");
  broken.open(QIODevice::WriteOnly);
  broken.write("{not json");
  broken.close();
  // refresh makes the storage page read the folders again, now with the backup file that cannot be
  // parsed.
  page->state().refresh();
  tour.wait(800);
  tour.shoot("restricted");
  auto* restricted = new StorageFilesPage(client, "export", &tour.messages());
  navigator.push(restricted);
  tour.wait(600);
  tour.shoot("files-restricted");
});

}  // namespace
}  // namespace vantrel::tour
