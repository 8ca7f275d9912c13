/*
 * Joins the encoded part files into one video. The join is either started early on a FIFO that
 * gets the part list later, or run at the end on a plain list file.
 * WindowsExport::EarlyJoin::start comes before the parts exist. Once they do, joinParts builds the
 * list and hands it to the early join when running() is true, or writes the file and runs the join
 * itself.
 */
#include "app/export/export_join.h"

#include "app/core/failure.h"
#include "app/core/process.h"
#include "app/export/export_sentences.h"

#include <QFile>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vantrel {

using namespace std::chrono_literals;

QString WindowsExport::EarlyJoin::listPath(const QString& work) { return work + "/segments.txt"; }

QStringList WindowsExport::EarlyJoin::arguments(const QString& work) {
  return {"-f", "concat", "-safe", "1", "-i", listPath(work), "-c", "copy", "-movflags", "+faststart",
          work + "/complete.mp4"};
}

// owner_ is set before any early return so that stop can hand a started process back to the owner.
// Every failed start leaves running() false and removes the FIFO, so joinParts can write a regular
// file at the same path.
void WindowsExport::EarlyJoin::start(WindowsExport& owner, const QString& work, int parts) {
  owner_ = &owner;
  if (parts > kMaxParts) return;
  const QByteArray path = QFile::encodeName(listPath(work));
  if (mkfifo(path.constData(), 0600) != 0) return;
  fd_ = ::open(path.constData(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) {
    ::unlink(path.constData());
    return;
  }
  try {
    process_ = owner.start(arguments(work), false, false, kLongRunLimit);
  } catch (...) {
    stop();
    ::unlink(path.constData());
  }
}

void WindowsExport::EarlyJoin::finish(const QByteArray& list) {
  for (qsizetype done = 0; done < list.size();) {
    const ssize_t n = ::write(fd_, list.constData() + done, static_cast<size_t>(list.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Failure(export_sentences::kCouldNotWriteSegmentList);
    done += n;
  }
  // The join may not have opened the FIFO yet, and a FIFO that nobody holds drops what is in
  // it: this side lets go only once the list has been read, or the join has ended.
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  int unread = 0;
  // FIONREAD gives the bytes still unread in the FIFO. The loop polls every 2 ms until that
  // reaches 0, the join exits, or kRunLimit passes.
  while (::ioctl(fd_, FIONREAD, &unread) == 0 && unread > 0 && !process_->wait(2ms) &&
         std::chrono::steady_clock::now() < deadline) {
  }
  ::close(std::exchange(fd_, -1));
  owner_->finishRun(std::exchange(process_, nullptr), kRunLimit);
}

void WindowsExport::EarlyJoin::stop() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (process_) {
    process_->terminate();
    process_->wait(3s);
    owner_->forget(std::exchange(process_, nullptr));
  }
}

void WindowsExport::joinParts(const QString& work, int parts, EarlyJoin& early) {
  QStringList lines;
  // For three parts the list is file 'scene-0.mp4', file 'scene-1.mp4' and file 'scene-2.mp4',
  // joined by newlines with none after the last line.
  for (int i = 0; i < parts; ++i) lines << QString("file 'scene-%1.mp4'").arg(i);
  const QByteArray list = lines.join('\n').toUtf8();
  if (early.running()) {
    early.finish(list);
    return;
  }
  QFile file(EarlyJoin::listPath(work));
  if (!file.open(QIODevice::WriteOnly) || file.write(list) < 0 || !file.flush())
    throw Failure(export_sentences::kCouldNotWriteSegmentList);
  file.close();
  run(EarlyJoin::arguments(work));
}

}  // namespace vantrel
