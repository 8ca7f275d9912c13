/*
 * Deletes chosen drafts, and the media files only they reference, off the UI thread. Deletion
 * first validates and resolves every draft folder. It then scans the workspace's JSON files,
 * sorting their absolute-path references into those from the doomed project files and those from
 * every other file. After that it deletes the project files, then media referenced only by doomed
 * files, then emptied draft folders. A link, an unparsed file or a failed removal clears
 * complete_, which blocks the media step and is reported as incomplete.
 */
#include "app/model/draft_deletion.h"

#include <QDir>
#include <QSet>

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/core/failure.h"
#include "app/core/json_file.h"
#include "app/model/account_workspace.h"
#include "app/model/background_task.h"
#include "app/model/project.h"
#include "app/model/project_store.h"

namespace vantrel {

namespace fs = std::filesystem;

namespace {

// The three names a draft's project may occupy: all are deleted, and any of them marks its file's
// references as doomed.
const char* const kProjectFiles[] = {"project.json", "project.backup.json", "project.pending.json"};

// The kept copies that belong to a draft: those of its own project files, beside them.
bool isKeptProjectCopy(const QString& name) { return name.startsWith(QLatin1String("project.")) && isKeptCopy(name); }

QString toQ(const fs::path& p) { return QString::fromStdString(p.string()); }
fs::path toPath(const QString& p) { return fs::path(p.toStdString()); }

// Absolute, "." and ".." removed, links untouched, no trailing separator.
QString lexical(const QString& path) {
  std::error_code ec;
  fs::path p = fs::absolute(toPath(path), ec).lexically_normal();
  QString s = toQ(p);
  while (s.size() > 1 && s.endsWith('/')) s.chop(1);
  return s;
}

QString canonical(const QString& path) {
  return toQ(fs::canonical(toPath(path)));  // throws filesystem_error
}

bool isRegularNoFollow(const QString& path) {
  std::error_code ec;
  // symlink_status describes the link itself, so a link to a regular file answers false.
  return fs::is_regular_file(fs::symlink_status(toPath(path), ec));
}

class Deletion {
 public:
  explicit Deletion(const QString& workspace) : workspace_(workspace) {
    // root_ and saved_ have links resolved; base_ keeps the workspace as spelled, so normalized
    // can translate one onto the other.
    root_ = canonical(workspace);
    const QString savedFolder = workspace + "/saved_projects";
    std::error_code ec;
    // canonical throws on a missing path, so an absent saved_projects falls back to its lexical
    // form.
    saved_ = fs::exists(toPath(savedFolder), ec) ? canonical(savedFolder) : lexical(savedFolder);
    base_ = lexical(workspace);
  }

  DraftDeletionResult run(const QStringList& drafts) {
    QStringList targets;
    for (const QString& d : drafts) {
      const QString real = validate(d);
      // Two spellings of one folder collapse to one target, so it is neither deleted nor counted
      // twice.
      if (!targets.contains(real)) targets.push_back(real);
    }
    QSet<QString> doomedFiles;
    for (const QString& t : targets)
      for (const char* name : kProjectFiles) doomedFiles.insert(t + '/' + name);

    scan(doomedFiles);
    DraftDeletionResult result;
    deleteProjectFiles(targets, result);
    // Media are touched only when every JSON file was read and no link was met during the scan.
    if (complete_) deleteMedia(result);
    removeEmptyFolders(targets);
    result.incomplete = !complete_;
    return result;
  }

 private:
  // Any spelling through the workspace folder maps onto the resolved root.
  QString normalized(const QString& path) const {
    const QString p = lexical(path);
    if (p == base_) return root_;
    // For example, with base_ "/home/u/ws" and root_ "/data/ws", "/home/u/ws/media/a.png" maps to
    // "/data/ws/media/a.png".
    if (p.startsWith(base_ + '/')) return root_ + p.mid(base_.size());
    return p;
  }

  bool owned(const QString& path) const {
    if (!path.startsWith(root_ + '/')) return false;
    const QStringList parts = path.mid(root_.size() + 1).split('/');
    if (parts[0] == "media" || parts[0] == "audio") return true;
    // Only files under the root's "media" or "audio", or a saved draft's:
    // "saved_projects/x/media/a.png" has four parts and passes, while "saved_projects/x/media" has
    // three and fails.
    return parts.size() >= 4 && parts[0] == "saved_projects" && (parts[2] == "media" || parts[2] == "audio");
  }

  QString validate(const QString& d) const {
    std::error_code ec;
    // A link to a folder is not a directory by symlink_status, so a linked draft fails here before
    // canonical.
    if (!fs::is_directory(fs::symlink_status(toPath(d), ec))) throw Failure("Draft folder is unavailable");
    const QString real = canonical(d);
    // A draft is the root itself or a direct child of saved_projects; "saved_projects/a/b" has
    // parent ".../a" and is refused.
    if (real != root_ && toQ(toPath(real).parent_path()) != saved_) throw Failure("Invalid draft folder");
    // When the resolved path differs from the spelling mapped onto root_, some segment below the
    // workspace is a link.
    if (normalized(d) != real) throw Failure("Linked draft folders cannot be deleted");
    return real;
  }

  // Walks with a stack of its own: a damaged file may nest deeper than the thread's stack allows.
  void collect(const Json& root, QSet<QString>& into) const {
    std::vector<const Json*> pending{&root};
    while (!pending.empty()) {
      const Json& value = *pending.back();
      pending.pop_back();
      if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        if (!isAbsolutePathText(text)) continue;
        // Relative texts are skipped; absolute ones are mapped onto root_ so that owned can judge
        // any spelling through the workspace.
        const QString path = normalized(text);
        if (owned(path)) into.insert(path);
      } else if (value.is_structured()) {
        for (const Json& element : value) pending.push_back(&element);  // a map gives its values
      }
    }
  }

  void scan(const QSet<QString>& doomedFiles) {
    // Errors of the listing itself fail the whole deletion; nothing has been deleted yet.
    for (auto it = fs::recursive_directory_iterator(toPath(workspace_)); it != fs::recursive_directory_iterator();
         ++it) {
      const fs::file_status status = it->symlink_status();
      if (fs::is_symlink(status)) {
        complete_ = false;  // what lies behind a link cannot be vouched for
        continue;
      }
      const QString path = toQ(it->path());
      if (!path.endsWith(".json") || fs::is_directory(status)) continue;
      // Files whose names isKeptCopy accepts are not read, so their references neither keep nor
      // doom any media.
      if (isKeptCopy(toQ(it->path().filename()))) continue;
      // Unreadable, malformed or not a regular file: its references cannot be vouched for.
      const JsonFileContent content = readJsonFile(path);
      if (content.state != JsonFileContent::State::Parsed) {
        complete_ = false;
        continue;
      }
      // A file's references are doomed only if it is one of the targets' three project files;
      // every other draft and preference file keeps its references alive.
      collect(content.value, doomedFiles.contains(normalized(path)) ? doomedRefs_ : keptRefs_);
    }
  }

  // Each target's project files, and the kept copies beside them, which go with their draft.
  void deleteProjectFiles(const QStringList& targets, DraftDeletionResult& result) const {
    for (const QString& target : targets) {
      bool deleted = false;
      // The call comes before "|| deleted", so every name is tried even after one has succeeded.
      for (const char* name : kProjectFiles) deleted = deleteFile(target, QString::fromLatin1(name), result) || deleted;
      for (const QString& name : QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isKeptProjectCopy(name)) deleteFile(target, name, result);
      }
      // Only a target that lost at least one of its three project files is counted; kept copies
      // alone do not count.
      if (deleted) ++result.drafts;
    }
  }

  bool deleteFile(const QString& target, const QString& name, DraftDeletionResult& result) const {
    const QString file = target + '/' + name;
    if (!isRegularNoFollow(file)) return false;
    // Throws, stopping the whole deletion, when the file's resolved folder is not the target.
    if (toQ(toPath(canonical(file)).parent_path()) != target) throw Failure("Invalid draft metadata");
    // The size is read before removal, so bytes reports what the removal freed.
    const auto size = fs::file_size(toPath(file));
    fs::remove(toPath(file));
    result.bytes += qint64(size);
    return true;
  }

  void deleteMedia(DraftDeletionResult& result) {
    QSet<QString> keep;
    for (const QString& ref : keptRefs_) {
      std::error_code ec;
      if (fs::is_regular_file(toPath(ref), ec)) {
        const fs::path real = fs::canonical(toPath(ref), ec);
        // keep holds resolved paths, so a doomed reference spelled differently but naming the same
        // file is spared.
        if (!ec) keep.insert(toQ(real));
      }
    }
    for (const QString& ref : doomedRefs_) {
      // A doomed reference that is itself a link is left alone.
      if (!isRegularNoFollow(ref)) continue;
      try {
        const QString real = canonical(ref);
        // owned is checked again after resolving, because a link on the way could lead outside the
        // media and audio folders.
        if (!owned(real) || keep.contains(real)) continue;
        const auto size = fs::file_size(toPath(real));
        fs::remove(toPath(real));
        result.bytes += qint64(size);
      } catch (const fs::filesystem_error&) {
        // A failed resolution or removal only marks the result incomplete; the remaining
        // references are still tried.
        complete_ = false;
      }
    }
  }

  void removeEmptyFolders(const QStringList& targets) {
    for (const QString& target : targets) {
      // The workspace's own draft is the workspace folder itself and is never removed.
      if (target == root_) continue;
      std::error_code ec;
      // Only an empty folder goes, so one still holding media or other files stays; a failed check
      // or removal leaves ec set.
      if (fs::is_directory(toPath(target), ec) && fs::is_empty(toPath(target), ec) && !ec) fs::remove(toPath(target), ec);
      if (ec) complete_ = false;
    }
  }

  QString workspace_;
  QString root_;
  QString saved_;
  QString base_;
  bool complete_ = true;
  QSet<QString> doomedRefs_;
  QSet<QString> keptRefs_;
};

}  // namespace

QFuture<DraftDeletionResult> DraftDeletion::deleteDrafts(const QStringList& drafts) const {
  // With no drafts, a ready empty result is given, and no background job or scan runs.
  if (drafts.isEmpty()) return QtFuture::makeReadyFuture(DraftDeletionResult{});
  // Each run builds a fresh Deletion, so complete_ and the reference sets never carry over between
  // calls.
  return runInBackground([workspace = workspace, drafts] { return Deletion(workspace).run(drafts); });
}

}  // namespace vantrel
