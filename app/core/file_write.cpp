#include "app/core/file_write.h"

#include "app/core/failure.h"

#include <QFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace vantrel {
namespace {

std::filesystem::path nativePath(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

QString sentence(const char* action, const QString& path, int error) {
  return QStringLiteral("Could not %1 \"%2\": %3.").arg(QLatin1String(action), path, errorReason(error));
}

// Best effort: some file systems refuse to sync a folder, and the rename has happened by now.
void syncFolderOf(const QString& path) {
  const std::filesystem::path folder = nativePath(path).parent_path();
  FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

QString errorReason(int error) { return QString::fromStdString(std::generic_category().message(error)); }

void writeFileSynced(const QString& path, QByteArrayView bytes) {
  FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) throw Failure(sentence("write", path, errno));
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

void writeThroughRename(const QString& target, const QString& pending,
                        const std::function<void(const QString& pending)>& fill) {
  try {
    fill(pending);
    renameOver(pending, target);
  } catch (...) {
    QFile::remove(pending);
    throw;
  }
}

}  // namespace vantrel
