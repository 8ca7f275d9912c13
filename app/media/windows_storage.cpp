/*
 * Takes stock of the app's files under the documents root and the support folder for a cleanup
 * screen. It lists plain files reached without links, collects every absolute path string found in
 * any JSON file among them, classifies files as cache, export or media by their lower-cased path,
 * and marks a file eligible only when all JSON was readable, no export runs, nothing names it and
 * it is over an hour old. usage sums sizes by kind from a fresh inventory, and remove runs the
 * inventory again and deletes only eligible items it was asked for, after checking each path still
 * resolves to itself.
 */
#include "app/media/windows_storage.h"

#include "app/core/failure.h"
#include "app/core/file_write.h"
#include "app/core/json_file.h"
#include "app/core/json_values.h"
#include "app/core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>
#include <unordered_set>
#include <vector>

#include <sys/stat.h>

namespace vantrel {

namespace fs = std::filesystem;

namespace {

fs::path toPath(const QString& s) { return fs::path(s.toStdString()); }
QString fromPath(const fs::path& p) { return QString::fromStdString(p.string()); }

// Marked noreturn so fileSize can end in its catch without a return value.
[[noreturn]] void fail(const QString& what, const fs::filesystem_error& e) {
  throw Failure(what + ": " + QString::fromLocal8Bit(e.code().message().c_str()));
}

// The key of the path with every link resolved; empty when it cannot be resolved.
QString resolvedKey(const QString& path, bool ignoreCase) {
  // The error_code form turns a missing file or broken link into an empty key, which never equals
  // a real key, so callers skip such paths.
  std::error_code ec;
  const fs::path resolved = fs::canonical(toPath(path), ec);
  return ec ? QString() : WindowsStorage::key(fromPath(resolved), ignoreCase);
}

// Whether the file system takes two names that differ only in case for one file: the nearest
// existing folder of `folder` whose name has letters is looked up under that name with the case
// of its letters swapped.
bool ignoresCase(const QString& folder) {
  // Climbs from the cleaned absolute folder toward the root; size() > 1 stops before "/". Names
  // with no letters and folders that do not exist yet are passed over for their parent.
  for (QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); path.size() > 1; path = QFileInfo(path).path()) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    QString swapped;
    for (const QChar c : name) swapped += c.isUpper() ? c.toLower() : c.toUpper();
    if (swapped == name || !info.exists()) continue;
    // Both names must stat to the same device and inode; for "/home/Ann/vantrel" the probe is
    // "/home/Ann/VANTREL", and if that name does not exist stat fails and the answer is false.
    struct stat real {}, other {};
    return ::stat(QFile::encodeName(path).constData(), &real) == 0 &&
           ::stat(QFile::encodeName(info.path() + u'/' + swapped).constData(), &other) == 0 &&
           real.st_dev == other.st_dev && real.st_ino == other.st_ino;
  }
  // With no existing lettered folder on the way up, the file system is taken as case-sensitive.
  return false;
}

// Windows drive and network forms, plus this platform's absolute paths; without the
// latter every file here would look unreferenced and become deletable.
bool isReferencedPath(const std::string& s) {
  // Matches "C:\x" or "c:/x"; a bare relative name such as "clip.mp4" is not treated as a
  // reference.
  static const QRegularExpression drive("^[a-zA-Z]:[/\\\\]");
  if (s.empty()) return false;
  if (s[0] == '/') return true;
  if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') return true;
  return drive.match(QString::fromStdString(s)).hasMatch();
}

// The key in lower case, whatever the file system: what a path's kind is read from, and what a
// reference is matched by. Another copy of the program may have written a path in capitals, and
// matching references in any case only ever protects more.
QString caselessKey(const QString& path) { return WindowsStorage::key(path, true); }

// Walks with a stack of its own: a damaged file may nest deeper than the thread's stack allows.
void collectReferences(const Json& root, std::unordered_set<std::string>& keys) {
  std::vector<const Json*> pending{&root};
  while (!pending.empty()) {
    const Json& value = *pending.back();
    pending.pop_back();
    if (value.is_string()) {
      const auto& s = value.get_ref<const std::string&>();
      // Keys are stored lower-cased so they match caselessKey in inventory.
      if (isReferencedPath(s)) keys.insert(caselessKey(QString::fromStdString(s)).toStdString());
    } else if (value.is_structured()) {
      for (const auto& item : value) pending.push_back(&item);
    }
  }
}

bool readReferences(const QString& path, std::unordered_set<std::string>& keys) {
  // An unreadable or oversized file returns false, which makes inventory protect every file.
  const FileRead file = readFileBounded(path, kMaxJsonFileBytes);
  if (file.state != FileRead::State::Read) return false;
  const QByteArray& bytes = file.bytes;
  try {
    // The parser rejects malformed UTF-8 inside strings.
    collectReferences(parseJson<Json>(std::string_view(bytes.constData(), size_t(bytes.size()))), keys);
    return true;
  } catch (const Json::exception&) {
    return false;
  }
}

const char* kindOf(const QString& k, const QString& parentKey, const QString& exportsKey, const QString& name) {
  static const QRegularExpression mediaExt("\\.(mp4|mov|webm|jpg|jpeg|png|webp|mp3|m4a|aac|wav|ogg|flac)$");
  // Checked first, so a working file under exports counts as cache even when it ends in ".mp4".
  if (k.contains("/exports/.working-") || k.contains("/thumbnail-cache/")) return "cache";
  // Only files directly inside support/exports count as exports; deeper ones fall through to the
  // media test.
  if (parentKey == exportsKey && k.endsWith(".mp4")) return "export";
  // The extension test runs on the lower-cased key, but the "voice-" prefix is matched against the
  // file name as given.
  if (mediaExt.match(k).hasMatch() &&
      (k.contains("/media/") || k.contains("/audio/") || k.contains("/recordings/") || name.startsWith("voice-")))
    return "media";
  // Unclassified files are left out of the inventory, so they are never shown or deleted.
  return nullptr;
}

std::int64_t fileSize(const QString& path) {
  try {
    return static_cast<std::int64_t>(fs::file_size(toPath(path)));
  } catch (const fs::filesystem_error& e) {
    fail("Could not read the size of " + path, e);
  }
}

}  // namespace

// ignoresCase_ is true only when both roots ignore case.
WindowsStorage::WindowsStorage(QString root, QString support, bool exportRunning)
    : root_(std::move(root)),
      support_(std::move(support)),
      exportRunning_(exportRunning),
      ignoresCase_(ignoresCase(root_) && ignoresCase(support_)) {}

WindowsStorage WindowsStorage::open(bool exportRunning) {
  return WindowsStorage(paths::documents() + "/vantrel", paths::appSupport(), exportRunning);
}

QDateTime WindowsStorage::now() const { return now_ ? *now_ : QDateTime::currentDateTimeUtc(); }

QString WindowsStorage::key(const QString& path, bool ignoreCase) {
  QString absolute = path;
  if (!QDir::isAbsolutePath(path)) absolute = QDir::currentPath() + '/' + path;
  absolute.replace('\\', '/');
  return ignoreCase ? absolute.toLower() : absolute;
}

QString WindowsStorage::freeSpaceFolder() const {
  QDir folder(QDir::cleanPath(QFileInfo(support_).absoluteFilePath()));
  while (!folder.exists() && !folder.isRoot()) folder.setPath(QDir::cleanPath(folder.path() + QStringLiteral("/..")));
  return folder.path();
}

QStringList WindowsStorage::files(const QString& folder) {
  QStringList out;
  std::error_code ec;
  const fs::path base = toPath(folder);
  // A folder that does not exist, or a link whose target is missing, gives an empty list rather
  // than a failure.
  if (!fs::exists(fs::symlink_status(base, ec)) || !fs::exists(base, ec)) return out;
  try {
    const bool ignoreCase = ignoresCase(folder);
    // The trailing slash keeps a sibling such as "/x/media2" from passing as inside "/x/media".
    const QString rootKey = key(fromPath(fs::canonical(base)), ignoreCase) + '/';
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_symlink() || !it->is_regular_file()) continue;
      const QString listed = fromPath(it->path());
      const QString resolved = resolvedKey(listed, ignoreCase);
      // A file reached through a linked folder resolves to a different key than its listed path
      // and is dropped.
      if (resolved.startsWith(rootKey) && resolved == key(listed, ignoreCase)) out << listed;
    }
  } catch (const fs::filesystem_error& e) {
    fail("Could not list " + folder, e);
  }
  return out;
}

Json WindowsStorage::inventory() const {
  const QStringList all = files(root_) + files(support_);

  bool referencesChecked = true;
  std::unordered_set<std::string> referenced;
  // Kept copies of damaged files count like any other: a damaged primary may be the only file
  // that names a clip added after its backup.
  for (const QString& path : all)
    if (path.endsWith(".json") && !readReferences(path, referenced)) referencesChecked = false;

  const QDateTime cutOff = now().addSecs(-3600);
  const QString exportsKey = caselessKey(support_) + "/exports";
  struct Item {
    Json value;
    std::int64_t bytes;
  };
  std::vector<Item> items;
  for (const QString& path : all) {
    const QString k = caselessKey(path);
    const QFileInfo info(path);
    const QString name = info.fileName();
    const char* kind = kindOf(k, caselessKey(info.path()), exportsKey, name);
    if (!kind) continue;
    const std::int64_t bytes = fileSize(path);
    const QDateTime modified = info.lastModified();
    if (!modified.isValid()) throw Failure("Could not read the time of " + path);
    const bool isReferenced = referenced.count(k.toStdString()) > 0;
    const bool old = modified < cutOff;
    const bool eligible = referencesChecked && !exportRunning_ && !isReferenced && old;
    // The first reason that applies wins: a referenced file during an export shows "export is
    // running".
    const char* status = !referencesChecked ? "Protected: saved references could not be checked"
                         : exportRunning_   ? "Protected: export is running"
                         : isReferenced     ? "Used by a saved project or recovery copy"
                         : old              ? "Unused app copy"
                                            : "Protected: recently created";
    items.push_back({Json{{"path", path.toStdString()},
                          {"name", name.toStdString()},
                          {"bytes", bytes},
                          {"kind", kind},
                          {"eligible", eligible},
                          {"status", status}},
                     bytes});
  }
  // Largest first; the stable sort keeps files of equal size in listing order, root before
  // support.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.bytes > b.bytes; });
  Json list = Json::array();
  for (Item& item : items) list.push_back(std::move(item.value));
  return Json{{"items", std::move(list)}, {"referencesChecked", referencesChecked}};
}

Json WindowsStorage::usage(std::int64_t freeBytes) const {
  const Json inv = inventory();
  std::int64_t total = 0;
  // The total covers every listed file, classified or not, so "projects" is everything but exports
  // and cache: with 10 MB in all, 3 MB of exports and 2 MB of cache, projects is 5 MB.
  for (const QString& path : files(root_) + files(support_)) total += fileSize(path);
  std::int64_t exports = 0, cache = 0, cleanable = 0, unused = 0, removableExports = 0;
  for (const Json& item : inv["items"]) {
    const std::int64_t bytes = jsonInteger(item, "bytes").value_or(0);
    const QString kind = jsonString(item, "kind").value_or(QString());
    const bool eligible = jsonBool(item, "eligible").value_or(false);
    if (kind == "export") {
      exports += bytes;
      if (eligible) removableExports += bytes;
    } else if (kind == "cache") {
      cache += bytes;
      if (eligible) cleanable += bytes;
    } else if (eligible) {
      unused += bytes;
    }
  }
  return Json{{"projects", total - exports - cache},
              {"exports", exports},
              {"cache", cache},
              {"cleanable", cleanable},
              {"unused", unused},
              {"removableExports", removableExports},
              {"referencesChecked", inv["referencesChecked"]},
              {"free", freeBytes}};
}

WindowsStorage::Removal WindowsStorage::remove(const QStringList& paths, bool temporaryOnly) const {
  std::unordered_set<std::string> requested;
  // Requested paths use this instance's case rule, the same one k uses below.
  for (const QString& p : paths) requested.insert(key(p).toStdString());
  Removal result;
  const Json inv = inventory();
  for (const Json& item : inv["items"]) {
    // Eligibility comes from this fresh inventory, so a requested path that is no longer eligible
    // is skipped without notice.
    if (!jsonBool(item, "eligible").value_or(false)) continue;
    const QString path = jsonString(item, "path").value_or(QString());
    const QString k = key(path);
    // With temporaryOnly the given paths are ignored and every eligible cache item is taken.
    if (temporaryOnly ? item["kind"] != "cache" : requested.count(k.toStdString()) == 0) continue;
    // Resolved again just before deleting: a file now gone or reached through a link is skipped.
    if (resolvedKey(path, ignoresCase_) != k) continue;
    // The size is read before deletion, and freed is the sum of those sizes.
    const std::int64_t bytes = fileSize(path);
    try {
      fs::remove(toPath(path));
    } catch (const fs::filesystem_error& e) {
      // A failed delete throws, so the freed count is lost while files already deleted stay
      // deleted.
      fail("Could not delete " + path, e);
    }
    result.freed += bytes;
  }
  return result;
}

}  // namespace vantrel
