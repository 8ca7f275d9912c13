#pragma once

#include <QByteArray>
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
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The system's reason for an errno value, as a sentence fragment.
QString errorReason(int error);

// What reading one of the program's own files gave.
struct FileRead {
  enum class State {
    Missing,     // no such file
    Unreadable,  // exists but is no regular file, is larger than allowed or failed to read (`error`)
    Read,        // `bytes` holds the whole file
  };
  State state = State::Missing;
  QString error;
  QByteArray bytes;
};

// Reads a regular file (after links) of at most `maxBytes`. A named pipe, a device or a file that
// grows past the bound while it is read never blocks or swells the reader: it is unreadable.
FileRead readFileBounded(const QString& path, qint64 maxBytes);

// Writes the whole file and forces it to disk before returning; only a regular file (after links)
// or a new one is written, so a named pipe or a device in its place fails at once. Throws Failure
// with a sentence.
void writeFileSynced(const QString& path, QByteArrayView bytes);

// Puts `pending` in the place of `target` in one step, replacing an existing target, and syncs the
// folder. Throws Failure with a sentence; then `pending` is left where it was.
void renameOver(const QString& pending, const QString& target);

// Holds every other writer of one file in this process off while it lives, so two writes of the
// file never share its pending file: the last to finish wins and neither fails for the other.
// Paths are compared in their absolute, cleaned form.
class FileWriteLock {
 public:
  explicit FileWriteLock(const QString& path);
  ~FileWriteLock();
  FileWriteLock(const FileWriteLock&) = delete;
  FileWriteLock& operator=(const FileWriteLock&) = delete;

  struct Entry;  // one per file while someone writes or waits to write it

 private:
  QString key_;
  Entry* entry_;
};

// Makes `target` through `pending` and a rename, so the name never holds half a file: `fill` writes
// the pending file (throwing on failure), which is forced to disk before the rename. On any failure
// the pending file is removed and the target is as it was. Writes of one target run one after
// another.
void writeThroughRename(const QString& target, const QString& pending,
                        const std::function<void(const QString& pending)>& fill);

}  // namespace vantrel
