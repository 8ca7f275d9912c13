// The storage pages: figures with and without restricted clean-up, and a file list in selection.
#include "tour.h"

#include "app/core/paths.h"
#include "app/export/export_bridge.h"
#include "app/export/export_client.h"
#include "app/media/storage_files_page.h"
#include "app/media/storage_files_state.h"
#include "app/media/storage_page.h"
#include "app/media/storage_state.h"
#include "app/ui/navigator.h"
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
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.resize(bytes);
  f.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutes), QFileDevice::FileModificationTime);
}

const Entry storageEntry("storage", [](Tour& tour) {
  engine::MessageLink link;
  engine::MethodChannel session(link.host(), "vantrel/session");
  session.setMethodCallHandler([](const engine::MethodCall& call, const engine::MethodResult& result) {
    if (call.method != "diskFree") return result.notImplemented();
    result.success(engine::EncodableValue(std::int64_t(QStorageInfo(QDir::homePath()).bytesAvailable())));
  });
  ExportBridge bridge(&link.module());
  ExportClient client(bridge);

  const QString docs = paths::documents() + "/vantrel/accounts/guest";
  const QString support = paths::appSupport();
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
  project.write(QString(R"({"version":1,"clip":"%1"})")
                    .arg(docs + "/projects/1765700000000000/media/1765700000000001.mp4")
                    .toUtf8());
  project.close();

  Navigator& navigator = tour.navigator({1000, 900});
  navigator.setHome(new QWidget);
  auto* page = new StoragePage(client, &tour.messages(), Routes{});
  navigator.push(page);
  tour.wait(800);
  tour.shoot("usage");

  auto* files = new StorageFilesPage(client, "media", &tour.messages());
  navigator.push(files);
  tour.wait(600);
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
