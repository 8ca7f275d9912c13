#include "app/core/file_write.h"

#include "app/core/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {
namespace {

std::filesystem::path nativePath(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

QString sentence(const char* action, const QString& path, const QString& reason) {
  return QStringLiteral("Could not %1 \"%2\": %3.").arg(QLatin1String(action), path, reason);
}
QString sentence(const char* action, const QString& path, int error) { return sentence(action, path, errorReason(error)); }

const QString kNotRegular = QStringLiteral("not a regular file");

// Best effort: some file systems refuse to sync a folder, and the rename has happened by now.
void syncFolderOf(const QString& path) {
  const std::filesystem::path folder = nativePath(path).parent_path();
  FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

// Forces a file written by someone else's code (a copy) to disk. Non-blocking, so a named pipe in
// its place cannot hang the open; its sync then fails.
void syncFile(const QString& path) {
  FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0 || ::fsync(fd.get()) != 0) throw Failure(sentence("write", path, errno));
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

QString errorReason(int error) { return QString::fromStdString(std::generic_category().message(error)); }

FileRead readFileBounded(const QString& path, qint64 maxBytes) {
  FileRead file;
  auto fail = [&](const auto& reason) {
    file.state = FileRead::State::Unreadable;
    file.error = sentence("read", path, reason);
    file.bytes.clear();
    return file;
  };
  // Non-blocking, so a named pipe in place of the file cannot hang the reader.
  FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return errno == ENOENT || errno == ENOTDIR ? file : fail(errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(errno);
  if (S_ISDIR(info.st_mode)) return fail(EISDIR);
  if (!S_ISREG(info.st_mode)) return fail(kNotRegular);
  if (info.st_size > maxBytes) return fail(EFBIG);
  // The bound holds for what is read, not for what the size said a moment ago.
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (file.bytes.size() + n > maxBytes) return fail(EFBIG);
    file.bytes.append(buffer, n);
  }
  file.state = FileRead::State::Read;
  return file;
}

void writeFileSynced(const QString& path, QByteArrayView bytes) {
  // Non-blocking, and truncated only once it is known to be a regular file: opening a named pipe
  // for writing would wait for a reader.
  FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
  if (fd.get() < 0) {
    // A named pipe without a reader.
    if (errno == ENXIO) throw Failure(sentence("write", path, kNotRegular));
    throw Failure(sentence("write", path, errno));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw Failure(sentence("write", path, errno));
  if (!S_ISREG(info.st_mode)) throw Failure(sentence("write", path, kNotRegular));
  if (::ftruncate(fd.get(), 0) != 0) throw Failure(sentence("write", path, errno));
  const char* data = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd.get(), data, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Failure(sentence("write", path, errno));
    }
    data += n;
    left -= n;
  }
  if (::fsync(fd.get()) != 0) throw Failure(sentence("write", path, errno));
  if (::close(fd.release()) != 0) throw Failure(sentence("write", path, errno));
}

void renameOver(const QString& pending, const QString& target) {
  std::error_code ec;
  // std::filesystem::rename replaces the target atomically; QFile::rename refuses to.
  std::filesystem::rename(nativePath(pending), nativePath(target), ec);
  if (ec) throw Failure(QStringLiteral("Could not replace \"%1\": %2.").arg(target, errorReason(ec.value())));
  syncFolderOf(target);
}

struct FileWriteLock::Entry {
  std::mutex write;
  int holders = 0;  // guarded by the table's mutex
};

namespace {

// One entry per file being written, dropped when its last writer is done. Never destroyed: a
// save may still run on a worker while the process exits.
struct LockTable {
  std::mutex mutex;
  QHash<QString, FileWriteLock::Entry*> entries;
};
LockTable& lockTable() {
  static auto* table = new LockTable;
  return *table;
}

}  // namespace

FileWriteLock::FileWriteLock(const QString& path) : key_(QDir::cleanPath(QFileInfo(path).absoluteFilePath())) {
  {
    std::lock_guard guard(lockTable().mutex);
    Entry*& entry = lockTable().entries[key_];
    if (!entry) entry = new Entry;
    ++entry->holders;
    entry_ = entry;
  }
  entry_->write.lock();
}

FileWriteLock::~FileWriteLock() {
  entry_->write.unlock();
  std::lock_guard guard(lockTable().mutex);
  if (--entry_->holders == 0) {
    lockTable().entries.remove(key_);
    delete entry_;
  }
}

void writeThroughRename(const QString& target, const QString& pending,
                        const std::function<void(const QString& pending)>& fill) {
  const FileWriteLock lock(target);
  try {
    fill(pending);
    // Renamed unflushed, a crash or an unplugged stick could leave a short file under the final name.
    syncFile(pending);
    renameOver(pending, target);
  } catch (...) {
    QFile::remove(pending);
    throw;
  }
}

}  // namespace vantrel
