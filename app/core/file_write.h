#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <utility>

namespace vantrel {

// A file descriptor closed on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The system's reason for an errno value, as a sentence fragment.
QString errorReason(int error);

// Writes the whole file and forces it to disk before returning. Throws Failure with a sentence.
void writeFileSynced(const QString& path, QByteArrayView bytes);

// Puts `pending` in the place of `target` in one step, replacing an existing target, and syncs the
// folder. Throws Failure with a sentence; then `pending` is left where it was.
void renameOver(const QString& pending, const QString& target);

// Makes `target` through `pending` and a rename, so the name never holds half a file: `fill` writes
// the pending file (throwing on failure). On any failure the pending file is removed and the target
// is as it was.
void writeThroughRename(const QString& target, const QString& pending,
                        const std::function<void(const QString& pending)>& fill);

}  // namespace vantrel
