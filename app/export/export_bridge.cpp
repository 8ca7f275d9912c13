/*
 * Serves the pages' export-side requests. invokeMethod sends an action name and an argument map to
 * helpers that check arguments on the UI thread and run slow work (listing, thumbnails, storage,
 * copying, export) on the bridge's worker pool, giving a QFuture. Questions for the host, such as
 * free disk space or opening a browser, go over the "vantrel/session" channel, and replies come
 * back on the UI thread. Their continuations re-enter the pool through a weak pointer, so a
 * stopped service fails the promise instead of using a pool that is gone. Results are engine
 * values, converted from JSON where the storage layer answers in JSON.
 */
#include "app/export/export_bridge.h"

#include "app/core/channel_arguments.h"
#include "app/core/deployment.h"
#include "app/core/file_write.h"
#include "app/core/host_channel.h"
#include "app/core/json_file.h"
#include "app/core/json_values.h"
#include "app/core/process.h"
#include "app/core/promises.h"
#include "app/export/export_sentences.h"
#include "app/export/windows_export.h"
#include "app/export/windows_media.h"
#include "app/media/windows_storage.h"
#include "app/model/project.h"
#include "engine/method_channel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>


#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>

namespace vantrel {

using namespace std::chrono_literals;
using Value = ExportBridge::Value;
using Map = ExportBridge::Map;
using List = ExportBridge::List;
using channel::argument;
using channel::requireText;

namespace {

using promises::failed;
using promises::onWorker;
using promises::Promise;
using promises::ready;
using promises::settle;

// Runs `produce` on a worker thread and completes `promise` with its result or failure.
template <typename T, typename F>
void onWorker(QThreadPool& workers, Promise<T> promise, F produce) {
  // The task owns `produce`. settle runs it and records its value or the exception it throws, so
  // the promise finishes either way.
  workers.start([promise, produce = std::move(produce)]() mutable { settle(promise, produce); });
}

// The same from the UI thread once the service may have been closed meanwhile.
template <typename T, typename F>
void onLiveWorker(const std::weak_ptr<QThreadPool>& pool, Promise<T> promise, F produce) {
  // The lock succeeds only while the bridge still holds its shared pool. Once the pool is gone,
  // the promise fails with a message rather than leaving its future waiting.
  if (const std::shared_ptr<QThreadPool> workers = pool.lock()) {
    onWorker(*workers, std::move(promise), std::move(produce));
  } else {
    promises::fail(promise, std::make_exception_ptr(Failure("The export service has stopped.")));
  }
}

// Runs `f` on the UI thread, where the channels live.
template <typename F>
void onUiThread(F f) {
  // The call is queued to the application object, so `f` runs later on that object's thread even
  // when called from a worker.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

// Converts parsed JSON into engine values: booleans, integers (signed or unsigned, as int64),
// floats, strings, and arrays and objects recursively. Null and any other kind become a null
// value.
Value toValue(const Json& j) {
  switch (j.type()) {
    case Json::value_t::boolean:
      return j.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return j.get<std::int64_t>();
    case Json::value_t::number_float:
      return j.get<double>();
    case Json::value_t::string:
      return j.get<std::string>();
    case Json::value_t::array: {
      List list;
      for (const Json& item : j) list.push_back(toValue(item));
      return list;
    }
    case Json::value_t::object: {
      Map map;
      for (const auto& [k, v] : j.items()) map.set(Value(k), toValue(v));
      return map;
    }
    default:
      return Value();
  }
}

// Precondition: `v` holds a string. Callers check as<std::string>() before calling.
QString text(const Value& v) { return QString::fromStdString(*v.as<std::string>()); }

// Asks the host's session channel and hands the answer to `done` (on the UI thread).
void askHost(engine::Messenger* host, const std::string& method, const Value& arguments,
             std::function<void(const engine::MethodReply&)> done) {
  // With no messenger given, the module's own link to the host is used. If that is absent too,
  // `done` still runs with a "not implemented" reply.
  if (!host) host = hostchannel::messenger();
  if (!host) {
    done(engine::MethodReply::notImplemented());
    return;
  }
  engine::MethodChannel channel(*host, "vantrel/session");
  channel.invokeMethod(method, arguments, std::move(done));
}

// Free space of the support folder's disk; 0 whenever the host cannot say.
void askDiskFree(engine::Messenger* host, std::function<void(std::int64_t)> done) {
  askHost(host, "diskFree", Map{{Value("path"), Value(WindowsStorage::open(false).freeSpaceFolder().toStdString())}},
          [done](const engine::MethodReply& reply) {
            // A failed or non-integer reply leaves 0, and a negative answer is clamped, e.g. -5
            // becomes 0.
            std::int64_t free = 0;
            if (reply.kind == engine::MethodReply::Kind::Success)
              if (const auto n = reply.value.toInt64()) free = std::max<std::int64_t>(0, *n);
            done(free);
          });
}

QFuture<Value> openBrowser(engine::Messenger* host, const QString& url) {
  Promise<Value> promise = promises::make<Value>();
  askHost(host, "openBrowser", Map{{Value("url"), Value(url.toStdString())}},
          [promise](const engine::MethodReply& reply) {
            // Success resolves with null, and an error reply keeps the host's code and message in
            // HostFailure. Any other kind, such as not implemented, becomes a generic failure.
            settle(promise, [&]() -> Value {
              switch (reply.kind) {
                case engine::MethodReply::Kind::Success:
                  return Value();
                case engine::MethodReply::Kind::Error:
                  throw HostFailure(QString::fromStdString(reply.errorCode), QString::fromStdString(reply.errorMessage));
                default:
                  throw Failure("The browser could not be opened.");
              }
            });
          });
  return promise->future();
}

Value storageUsage(bool exportRunning, std::int64_t free) {
  return toValue(WindowsStorage::open(exportRunning).usage(free));
}

Value thumbnailAction(const QString& path, double time) {
  const QByteArray png = WindowsMedia::thumbnail(path, time);
  // The PNG bytes go into a byte vector so the engine value carries them as binary.
  return std::vector<std::uint8_t>(png.begin(), png.end());
}

QFuture<Value> openHelpLink(engine::Messenger* host, const QString& link) {
  // StrictMode rejects loosely formed text. After that, only https links with a host and no user
  // info pass; anything else throws before the host is asked.
  const QUrl url(link, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().toLower() != "https" || url.host().isEmpty() || !url.userInfo().isEmpty())
    throw BadFormatFailure("Only secure website links can be opened.");
  QUrl normal = url;
  normal.setScheme("https");
  return openBrowser(host, normal.toString(QUrl::FullyEncoded));
}

QFuture<Value> openSupport(engine::Messenger* host, QString phone) {
  // Every '+' is removed first; then exactly 7 to 15 digits must remain. "+1234567" becomes
  // "1234567" and passes, while "12-34567" fails.
  static const QRegularExpression digits("^[0-9]{7,15}$");
  phone.remove('+');
  if (!digits.match(phone).hasMatch()) throw BadFormatFailure("Invalid support number.");
  return openBrowser(host, deployment::supportChatUrl() + phone);
}

// Whether the program ran to a good end; one that cannot be started did not.
bool ranWell(const ProcessCommand& command) {
  try {
    // runProcess may throw Failure when the program cannot start. That counts as not running well,
    // so revealFile falls back instead of failing.
    return runProcess(command).succeeded();
  } catch (const Failure&) {
    return false;
  }
}

// Shows the file selected in the file manager, or opens its folder when none answers. Fails when
// neither could be done, so the page can say so instead of showing nothing.
Value revealFile(const QString& path) {
  QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
  uri.replace(',', "%2C");  // dbus-send splits array items at commas
  ProcessCommand show;
  show.program = "dbus-send";
  show.arguments = {"--session",
                    "--print-reply",
                    "--dest=org.freedesktop.FileManager1",
                    "/org/freedesktop/FileManager1",
                    "org.freedesktop.FileManager1.ShowItems",
                    "array:string:" + uri,
                    "string:"};
  show.timeLimit = 10s;
  // A good dbus-send reply means a file manager showed the item; otherwise the containing folder
  // is opened instead.
  if (ranWell(show)) return Value();
  ProcessCommand open;
  open.program = "xdg-open";
  open.arguments = {QFileInfo(path).absolutePath()};
  open.timeLimit = 10s;
  // xdg-open's own exit code tells whether a file manager took the folder.
  if (!ranWell(open)) throw Failure("The file manager could not be started.");
  return Value();
}

QFuture<Value> shareVideo(QThreadPool& workers, const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // Checked on the calling thread, so a missing file fails at once, before any worker is used.
  if (!QFileInfo(absolute).isFile()) throw Failure("The exported file is missing.");
  return onWorker<Value>(workers, [absolute] { return revealFile(absolute); });
}

// Copies the video to `target` unless it is the video itself; the target's path.
Value copyVideo(const QString& path, const QString& target) {
  const QString from = QFileInfo(path).absoluteFilePath();
  const QString to = QFileInfo(target).absoluteFilePath();
  // Absolute paths are compared, so picking the video itself skips the copy; the target string is
  // still returned as given.
  if (from != to) {
    try {
      // The copy is written to "<target>.partial", after any stale partial is removed, and
      // writeThroughRename then puts it in place. Any Failure on the way is reported as the one
      // save sentence.
      writeThroughRename(to, to + ".partial", [&from](const QString& partial) {
        QFile::remove(partial);
        if (!QFile::copy(from, partial)) throw Failure("Could not copy the video.");
      });
    } catch (const Failure&) {
      throw Failure(export_sentences::kCouldNotSaveVideo);
    }
  }
  return Value(target.toStdString());
}

// A project's name as a file name: no folder separators, no characters other systems refuse in
// names (a copy often goes to a memory stick), not hidden, not longer than a name may be.
QString fileNameOf(const QString& name) {
  static const QRegularExpression refused(R"([\x00-\x1f\x7f/\\:*?"<>|])");
  // Control codes and refused characters become spaces, and simplified() collapses runs of
  // whitespace. Leading dots and spaces are then stripped so the name is not hidden.
  QString out = QString(name).replace(refused, " ").simplified();
  while (out.startsWith('.') || out.startsWith(' ')) out.remove(0, 1);
  // A name holds 255 bytes, and the copy is written as NAME.mp4.partial first; Devanagari takes
  // three bytes a letter. A character is never cut in two.
  constexpr qsizetype kMaxBytes = 255 - 12;
  // 255 - 12 leaves room for the 12 characters of ".mp4.partial", and the loop also stops at 100
  // UTF-16 units. A 90-letter Devanagari name keeps 81 letters, since 81 × 3 = 243 bytes.
  qsizetype kept = 0;
  qsizetype bytes = 0;
  while (kept < out.size()) {
    // A surrogate pair is measured and kept as one unit, so no character is split.
    const qsizetype width = out[kept].isHighSurrogate() && kept + 1 < out.size() ? 2 : 1;
    const qsizetype more = QStringView(out).mid(kept, width).toUtf8().size();
    if (kept + width > 100 || bytes + more > kMaxBytes) break;
    kept += width;
    bytes += more;
  }
  // A cut can leave dots or spaces at the end, so the next loop chops those too.
  out.truncate(kept);
  while (out.endsWith('.') || out.endsWith(' ')) out.chop(1);
  return out;
}

// Where a copy of a video is proposed: the user's videos folder, under the project's name from the
// video's sidecar (else the video's own name).
QString proposedCopy(const QString& video) {
  // Falls back to the home folder when the videos location is unknown or is not a folder.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  // The sidecar is "<video>.json". If it is missing, has no name, or its name cleans to nothing,
  // the video's base name is used, e.g. "clip.v2.mp4" gives "clip.v2".
  QString name = fileNameOf(jsonString(readJsonFile(video + ".json").value, "name").value_or(QString()));
  if (name.isEmpty()) name = QFileInfo(video).completeBaseName();
  return folder + '/' + name + ".mp4";
}

// The paths of a folder's direct entries. Unlike QDir's listing, a folder that cannot be read
// fails rather than looking empty.
QStringList folderEntries(const QString& folder) {
  std::error_code error;
  // The error_code overloads set `error` instead of throwing. The loop stops at the first error
  // from opening or advancing, and the throw below reports it.
  std::filesystem::directory_iterator entry(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
  QStringList paths;
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
    paths << folder + '/' + QFile::decodeName(QByteArray::fromStdString(entry->path().filename().native()));
  if (error) throw Failure("Could not list the exported videos.");
  return paths;
}

List listExports() {
  const QString folder = WindowsExport::directory();
  struct Entry {
    qint64 created;
    Map record;
  };
  std::vector<Entry> entries;
  for (const QString& path : folderEntries(folder)) {
    // Only entries ending in ".mp4", in any case, are listed; folders with that ending are
    // skipped.
    if (!path.toLower().endsWith(".mp4")) continue;
    const QFileInfo info(path);
    if (info.isDir()) continue;
    const JsonFileContent sidecar = readJsonFile(path + ".json");
    const QDateTime modified = info.lastModified();
    if (!modified.isValid()) throw Failure(QString(export_sentences::kCouldNotRead).arg(info.fileName()));
    // The modification time serves both as "created" and as the sort key.
    const qint64 created = modified.toMSecsSinceEpoch();
    const QString name = jsonString(sidecar.value, "name").value_or(info.fileName());
    // Anything but a number counts as 0; a fractional length keeps its fraction.
    Value duration = std::int64_t(0);
    if (const auto whole = jsonInteger(sidecar.value, "durationMs")) duration = *whole;
    else if (const auto part = jsonNumber(sidecar.value, "durationMs")) duration = *part;
    Map record;
    record.set(Value("path"), Value(path.toStdString()));
    record.set(Value("name"), Value(name.toStdString()));
    record.set(Value("created"), Value(std::int64_t(created)));
    record.set(Value("durationMs"), std::move(duration));
    record.set(Value("bytes"), Value(std::int64_t(info.size())));
    // Entries from this listing are always reported as not saved.
    record.set(Value("saved"), Value(false));
    entries.push_back({created, std::move(record)});
  }
  // Newest first; stable_sort keeps folder order among videos with the same time.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.created > b.created; });
  List list;
  for (Entry& e : entries) list.push_back(std::move(e.record));
  return list;
}

}  // namespace

QFuture<Value> ExportBridge::storageAction(const QString& action, const Map& arguments) {
  // The host and the engine's running state are read now, so later callbacks do not touch members.
  engine::Messenger* host = host_;
  const bool running = engine_->running();
  // The inventory needs no host answer, so it goes straight to a worker.
  if (action == "storageInventory")
    return onWorker<Value>(*workers_, [running] { return toValue(WindowsStorage::open(running).inventory()); });
  Promise<Value> promise = promises::make<Value>();
  // Host replies arrive later on the UI thread, when this service may be gone.
  const std::weak_ptr<QThreadPool> pool = workers_;
  if (action == "storageUsage") {
    // Free space comes first; the usage is then computed on a worker if the pool still exists.
    askDiskFree(host, [pool, promise, running](std::int64_t free) {
      onLiveWorker(pool, promise, [running, free] { return storageUsage(running, free); });
    });
    return promise->future();
  }
  QStringList paths;
  // "cleanTemporary" needs no paths. "removeStorageFiles" must give "paths" as a list of strings,
  // and one non-string item rejects the whole request.
  const bool temporaryOnly = action == "cleanTemporary";
  if (!temporaryOnly) {
    const Value* list = argument(arguments, "paths");
    const List* items = list ? list->as<List>() : nullptr;
    if (!items) throw ArgumentTypeFailure(export_sentences::kPathsNotText);
    for (const Value& item : *items) {
      if (!item.as<std::string>()) throw ArgumentTypeFailure(export_sentences::kPathsNotText);
      paths << text(item);
    }
  }
  // Delete, then ask the host for the free space, then take the usage afresh.
  workers_->start([pool, promise, host, running, paths, temporaryOnly] {
    std::int64_t freed = 0;
    try {
      // If removal fails, the promise fails directly and the host is not asked.
      freed = WindowsStorage::open(running).remove(paths, temporaryOnly).freed;
    } catch (...) {
      promise->setException(std::current_exception());
      promise->finish();
      return;
    }
    // The host is asked from the UI thread, where the channels live. The answer then re-enters the
    // pool, and the result is {"freed": bytes freed, "usage": usage taken afresh}.
    onUiThread([pool, promise, host, running, freed] {
      askDiskFree(host, [pool, promise, running, freed](std::int64_t free) {
        onLiveWorker(pool, promise, [running, freed, free] {
          return Value(Map{{Value("freed"), Value(freed)}, {Value("usage"), storageUsage(running, free)}});
        });
      });
    });
  });
  return promise->future();
}

QFuture<Value> ExportBridge::exportAction(const Map& arguments) {
  // The project arrives as JSON text. Unparsable text and a non-object both give the same
  // unreadable-project failure.
  const QString projectText = requireText(arguments, "project");
  Json object;
  try {
    object = parseJson<Json>(projectText.toStdString());
  } catch (const Json::exception&) {
    throw BadFormatFailure(export_sentences::kProjectUnreadable);
  }
  if (!object.is_object()) throw BadFormatFailure(export_sentences::kProjectUnreadable);
  Project project;
  try {
    // Project format errors become bad-format failures and type errors become argument-type
    // failures, each keeping its message.
    project = Project::fromJson(object);
  } catch (const ProjectFormatError& e) {
    throw BadFormatFailure(QString::fromUtf8(e.what()));
  } catch (const ProjectTypeError& e) {
    throw ArgumentTypeFailure(QString::fromUtf8(e.what()));
  }
  const std::optional<std::int64_t> exportHeight = jsonInteger(object, "exportHeight");
  if (!exportHeight) throw ArgumentTypeFailure("The argument \"exportHeight\" must be an integer.");
  const std::optional<QString> id = jsonString(object, "windowsExportId");
  // An exportHeight outside int, e.g. 5000000000, becomes 0 instead of wrapping.
  const int h = *exportHeight < INT_MIN || *exportHeight > INT_MAX ? 0 : static_cast<int>(*exportHeight);
  WindowsExport* engine = engine_.get();
  // The engine is captured as a raw pointer. The destructor drains the pool, and workers_ is
  // declared last, so the engine outlives the task.
  return onWorker<Value>(*workers_, [engine, project = std::move(project), h, id] {
    return Value(engine->exportProject(project, h, id).toStdString());
  });
}

QFuture<Value> ExportBridge::saveGallery(const QString& path) {
  // The proposal is made before checking for a dialog. Without a dialog the answer is null, as if
  // the user closed it.
  const QString proposed = proposedCopy(path);
  if (!saveDialog_) return ready(Value());
  QFuture<std::optional<QString>> chosen = saveDialog_({"Save exported video", proposed, "MP4 video (*.mp4)", "mp4"});
  Promise<Value> promise = promises::make<Value>();
  const std::weak_ptr<QThreadPool> pool = workers_;
  // The Sync launch runs on whichever thread finishes the dialog's future; onLiveWorker then moves
  // the copy onto the pool.
  chosen.then(QtFuture::Launch::Sync, [pool, promise, path](QFuture<std::optional<QString>> answer) {
    std::optional<QString> picked;
    try {
      picked = answer.result();
    } catch (...) {
      promise->setException(std::current_exception());
      promise->finish();
      return;
    }
    // A closed dialog or an empty choice answers null rather than failing.
    if (!picked || picked->isEmpty()) {
      promise->addResult(Value());
      promise->finish();
      return;
    }
    QString target = *picked;
    // The ending is checked in any case: "trip" becomes "trip.mp4", while "Trip.MP4" stays as it
    // is.
    if (!target.toLower().endsWith(".mp4")) target += ".mp4";
    onLiveWorker(pool, promise, [path, target] { return copyVideo(path, target); });
  });
  return promise->future();
}

ExportBridge::ExportBridge(engine::Messenger* host, SaveDialog saveDialog)
    : host_(host), saveDialog_(std::move(saveDialog)), engine_(std::make_unique<WindowsExport>()),
      workers_(std::make_shared<QThreadPool>()) {
  // At least four workers, or more where the ideal thread count is higher; a two-core machine
  // still gets four.
  workers_->setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
}

ExportBridge::~ExportBridge() {
  // Cancelling first lets a running export end, so waitForDone does not wait out a whole export.
  engine_->cancel();
  workers_->waitForDone();
}

QFuture<void> ExportBridge::prepareExport(const Project& project) {
  WindowsExport* engine = engine_.get();
  // The continuation drops the Value to give a QFuture<void>; a throw from prepare still fails it.
  return onWorker<Value>(*workers_, [engine, project] {
           engine->prepare(project);
           return Value();
         })
      .then(QtFuture::Launch::Sync, [](Value) {});
}

QFuture<Value> ExportBridge::invokeMethod(const QString& action, const Map& arguments) {
  // Any throw while reading arguments or dispatching becomes a failed future, so callers see every
  // failure through the future.
  try {
    if (action == "storageUsage" || action == "storageInventory" || action == "cleanTemporary" ||
        action == "removeStorageFiles")
      return storageAction(action, arguments);
    if (action == "thumbnail") {
      const QString path = requireText(arguments, "path");
      double time = 0;
      // A missing or null time means 0, an integer is taken as seconds, and any other type fails.
      if (const Value* t = argument(arguments, "time"); t && !t->isNull()) {
        if (const double* d = t->as<double>()) time = *d;
        else if (const auto i = t->toInt64()) time = static_cast<double>(*i);
        else throw ArgumentTypeFailure("The argument \"time\" must be a number.");
      }
      return onWorker<Value>(*workers_, [path, time] { return thumbnailAction(path, time); });
    }
    if (action == "openHelpLink") return openHelpLink(host_, requireText(arguments, "url"));
    if (action == "openSupport") return openSupport(host_, requireText(arguments, "phone"));
    // Progress is read at once on the calling thread, without a worker.
    if (action == "progress") return ready(Value(engine_->progress()));
    if (action == "cancel") {
      engine_->cancel();
      return ready(Value());
    }
    if (action == "shareVideo") return shareVideo(*workers_, requireText(arguments, "path"));
    if (action == "export") return exportAction(arguments);
    if (action == "saveGallery") return saveGallery(requireText(arguments, "path"));
    throw UnsupportedActionFailure("Unsupported export action: " + action);
  } catch (...) {
    return failed<Value>(std::current_exception());
  }
}

QFuture<std::optional<Map>> ExportBridge::invokeMapMethod(const QString& action, const Map& arguments) {
  Promise<std::optional<Map>> promise = promises::make<std::optional<Map>>();
  QFuture<Value> inner = invokeMethod(action, arguments);
  inner.then(QtFuture::Launch::Sync, [promise](QFuture<Value> done) {
    // done.result() rethrows a failure of the inner future, which settle records. Null becomes an
    // empty optional, and any other non-map value fails.
    settle(promise, [&]() -> std::optional<Map> {
      const Value v = done.result();
      if (v.isNull()) return std::nullopt;
      if (const Map* m = v.as<Map>()) return *m;
      throw ArgumentTypeFailure("The answer is not a map.");
    });
  });
  return promise->future();
}

QFuture<List> ExportBridge::invokeListMethod() {
  // Listing reads the folder and every sidecar, so it runs on a worker.
  return onWorker<List>(*workers_, [] { return listExports(); });
}

}  // namespace vantrel
