/*
 * Gives pages typed calls over ExportBridge. Each method packs its arguments into an action map,
 * calls invokeMethod, invokeMapMethod or invokeListMethod, and turns the answer back into a struct
 * or Qt type in a synchronous continuation. Reading is lenient: the getters give 0, empty text or
 * a chosen default when a key is absent or of another type, so a partial answer still yields a
 * value. Failures from the bridge pass through the returned futures. The client holds the bridge
 * by pointer; the default constructor leaves it null, and every method dereferences it.
 */
#include "app/export/export_client.h"

#include "app/core/failure.h"
#include "app/core/json_values.h"
#include "app/export/export_bridge.h"
#include "app/model/project.h"

namespace vantrel {

namespace {

using Value = ExportBridge::Value;
using Map = ExportBridge::Map;
using List = ExportBridge::List;

const Value* entry(const Map& map, const char* key) { return map.find(Value(key)); }

// An integer is taken as is, and a double is truncated toward zero, e.g. 12.9 gives 12. Anything
// else, or a missing key, gives 0.
std::int64_t integer(const Map& map, const char* key) {
  const Value* v = entry(map, key);
  if (!v) return 0;
  if (const auto i = v->toInt64()) return *i;
  if (const double* d = v->as<double>()) return static_cast<std::int64_t>(*d);
  return 0;
}

// A double is taken first; otherwise an integer is converted, e.g. 1500 gives 1500.0, and anything
// else gives 0.
double number(const Map& map, const char* key) {
  const Value* v = entry(map, key);
  if (!v) return 0;
  if (const double* d = v->as<double>()) return *d;
  if (const auto i = v->toInt64()) return static_cast<double>(*i);
  return 0;
}

QString text(const Map& map, const char* key) {
  const Value* v = entry(map, key);
  const std::string* s = v ? v->as<std::string>() : nullptr;
  return s ? QString::fromStdString(*s) : QString();
}

// `absent` is also returned when the value is present but is not a boolean.
bool flag(const Map& map, const char* key, bool absent) {
  const Value* v = entry(map, key);
  const bool* b = v ? v->as<bool>() : nullptr;
  return b ? *b : absent;
}

// A static empty map stands in for a missing or non-map value, so callers can read from the result
// without checks.
const Map& mapOf(const Value* v) {
  static const Map empty;
  const Map* m = v ? v->as<Map>() : nullptr;
  return m ? *m : empty;
}

StorageUsage usageOf(const Map& m) {
  StorageUsage u;
  u.projects = integer(m, "projects");
  u.exports = integer(m, "exports");
  u.cache = integer(m, "cache");
  u.cleanable = integer(m, "cleanable");
  u.unused = integer(m, "unused");
  u.removableExports = integer(m, "removableExports");
  // A missing "referencesChecked" reads as true.
  u.referencesChecked = flag(m, "referencesChecked", true);
  u.free = integer(m, "free");
  return u;
}

StorageRemoval removalOf(const std::optional<Map>& answer) {
  StorageRemoval r;
  // A null answer gives a default StorageRemoval with everything zero.
  if (!answer) return r;
  r.freed = integer(*answer, "freed");
  r.usage = usageOf(mapOf(entry(*answer, "usage")));
  return r;
}

Value pathArgument(const QString& path) { return Value(path.toStdString()); }

template <typename T>
QFuture<void> discard(QFuture<T> future) {
  // The value is dropped, but a failure still reaches the returned future.
  return future.then(QtFuture::Launch::Sync, [](T) {});
}

}  // namespace

ExportClient::ExportClient(ExportBridge& bridge) : bridge_(&bridge) {}
ExportClient::ExportClient() : bridge_(nullptr) {}
ExportClient::~ExportClient() = default;

QFuture<void> ExportClient::prepare(const Project& project) { return bridge_->prepareExport(project); }

QFuture<QString> ExportClient::exportVideo(const Project& project, int exportHeight, const QString& exportId) {
  Json object = project.toJson();
  // ExportBridge::exportAction reads these two keys back from the same object, alongside the
  // project itself.
  object["exportHeight"] = exportHeight;
  object["windowsExportId"] = exportId.toStdString();
  return bridge_->invokeMethod("export", Map{{Value("project"), Value(object.dump())}})
      .then(QtFuture::Launch::Sync, [](Value answer) {
        const std::string* path = answer.as<std::string>();
        // An answer that is not text, or is empty text, fails the future.
        if (!path || path->empty()) throw Failure("No export file was returned");
        return QString::fromStdString(*path);
      });
}

QFuture<double> ExportClient::progress() {
  return bridge_->invokeMethod("progress").then(QtFuture::Launch::Sync, [](Value answer) {
    // A double or an integer is accepted; anything else reads as no progress, 0.0.
    if (const double* d = answer.as<double>()) return *d;
    if (const auto i = answer.toInt64()) return static_cast<double>(*i);
    return 0.0;
  });
}

QFuture<void> ExportClient::cancel() { return discard(bridge_->invokeMethod("cancel")); }

QFuture<void> ExportClient::shareVideo(const QString& path) {
  return discard(bridge_->invokeMethod("shareVideo", Map{{Value("path"), pathArgument(path)}}));
}

QFuture<std::optional<QString>> ExportClient::saveGallery(const QString& path) {
  return bridge_->invokeMethod("saveGallery", Map{{Value("path"), pathArgument(path)}})
      .then(QtFuture::Launch::Sync, [](Value answer) -> std::optional<QString> {
        // A closed dialog answers null, which becomes an empty optional.
        if (const std::string* s = answer.as<std::string>()) return QString::fromStdString(*s);
        return std::nullopt;
      });
}

QFuture<std::vector<ExportedVideo>> ExportClient::exportedVideos() {
  return bridge_->invokeListMethod().then(QtFuture::Launch::Sync, [](List list) {
    std::vector<ExportedVideo> videos;
    videos.reserve(list.size());
    for (const Value& v : list) {
      const Map& m = mapOf(&v);
      // Fields follow ExportedVideo's order, and a missing "saved" reads as false.
      videos.push_back({text(m, "path"), text(m, "name"), integer(m, "created"), number(m, "durationMs"),
                        integer(m, "bytes"), flag(m, "saved", false)});
    }
    return videos;
  });
}

QFuture<StorageUsage> ExportClient::storageUsage() {
  return bridge_->invokeMapMethod("storageUsage").then(QtFuture::Launch::Sync, [](std::optional<Map> answer) {
    return answer ? usageOf(*answer) : StorageUsage{};
  });
}

QFuture<StorageInventory> ExportClient::storageInventory() {
  return bridge_->invokeMapMethod("storageInventory").then(QtFuture::Launch::Sync, [](std::optional<Map> answer) {
    StorageInventory inventory;
    if (!answer) return inventory;
    inventory.referencesChecked = flag(*answer, "referencesChecked", true);
    const Value* items = entry(*answer, "items");
    // A missing or non-list "items" leaves the inventory with no items.
    if (const List* list = items ? items->as<List>() : nullptr) {
      for (const Value& v : *list) {
        const Map& m = mapOf(&v);
        inventory.items.push_back({text(m, "path"), text(m, "name"), integer(m, "bytes"), text(m, "kind"),
                                   flag(m, "eligible", false), text(m, "status")});
      }
    }
    return inventory;
  });
}

QFuture<StorageRemoval> ExportClient::cleanTemporary() {
  return bridge_->invokeMapMethod("cleanTemporary").then(QtFuture::Launch::Sync, removalOf);
}

QFuture<StorageRemoval> ExportClient::removeStorageFiles(const QStringList& paths) {
  List list;
  for (const QString& p : paths) list.push_back(pathArgument(p));
  return bridge_->invokeMapMethod("removeStorageFiles", Map{{Value("paths"), Value(std::move(list))}})
      .then(QtFuture::Launch::Sync, removalOf);
}

QFuture<QByteArray> ExportClient::thumbnail(const QString& path, double seconds) {
  return bridge_->invokeMethod("thumbnail", Map{{Value("path"), pathArgument(path)}, {Value("time"), Value(seconds)}})
      .then(QtFuture::Launch::Sync, [](Value answer) {
        // Any answer other than a byte vector gives an empty QByteArray.
        const auto* bytes = answer.as<std::vector<std::uint8_t>>();
        return bytes ? QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()))
                     : QByteArray();
      });
}

QFuture<void> ExportClient::openHelpLink(const QString& url) {
  return discard(bridge_->invokeMethod("openHelpLink", Map{{Value("url"), Value(url.toStdString())}}));
}

QFuture<void> ExportClient::openSupport(const QString& phone) {
  return discard(bridge_->invokeMethod("openSupport", Map{{Value("phone"), Value(phone.toStdString())}}));
}

}  // namespace vantrel
