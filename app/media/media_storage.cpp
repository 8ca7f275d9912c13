/*
 * Copies an imported file into a media folder and returns its path, reusing a file already there
 * when one has the same bytes. storeMediaCopyNow creates the folder and checks that the source is
 * a regular file. It then scans the folder's regular files that end in the extension, comparing
 * length first and only then the contents through sameBytes. A new time-named copy is made only
 * when no file matches. Each failure goes through fail, which throws a Failure naming the action,
 * the path and the reason; storeMediaCopy runs the same work through runInBackground.
 */
#include "app/media/media_storage.h"

#include <QFile>

#include <filesystem>
#include <system_error>

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/core/file_write.h"
#include "app/media/media_sentences.h"
#include "app/model/background_task.h"

namespace vantrel {

namespace fs = std::filesystem;

namespace {

// A caller without an error code still gets a reason, since an empty code is replaced by a generic
// I/O error.
[[noreturn]] void fail(const char* what, const QString& path, std::error_code ec = {}) {
  if (!ec) ec = std::make_error_code(std::errc::io_error);
  throw Failure(QStringLiteral("%1 \"%2\": %3.").arg(QLatin1String(what), path, errorReason(ec.value())));
}

// Compares two files in fixed chunks. It returns true only when both reach their end on the same
// read with every chunk equal. A read error on either file throws.
bool sameBytes(const QString& a, const QString& b) {
  QFile fa(a);
  QFile fb(b);
  if (!fa.open(QIODevice::ReadOnly)) fail(media_sentences::kCouldNotReadFile, a);
  if (!fb.open(QIODevice::ReadOnly)) fail(media_sentences::kCouldNotReadFile, b);
  constexpr qint64 kChunk = 65536;
  while (true) {
    const QByteArray ca = fa.read(kChunk);
    const QByteArray cb = fb.read(kChunk);
    if (fa.error() != QFileDevice::NoError) fail(media_sentences::kCouldNotReadFile, a);
    if (fb.error() != QFileDevice::NoError) fail(media_sentences::kCouldNotReadFile, b);
    // A short read on one side only means the lengths differ. Two empty chunks on the same pass
    // mean both files ended together.
    if (ca.size() != cb.size()) return false;
    if (ca.isEmpty()) return true;
    if (ca != cb) return false;
  }
}

}  // namespace

QString storeMediaCopyNow(const QString& file, const QString& folder, const QString& extension, bool* made) {
  if (made) *made = false;
  std::error_code ec;
  fs::create_directories(fs::path(folder.toStdString()), ec);
  if (ec) fail("Could not create folder", folder, ec);

  // Only a regular file is copied: a pipe or device would never finish.
  const fs::path source(file.toStdString());
  // is_regular_file can return false without setting ec, for example for a directory, so
  // invalid_argument gives the failure a reason.
  if (!fs::is_regular_file(source, ec)) fail("Not a regular file", file, ec ? ec : std::make_error_code(std::errc::invalid_argument));
  const auto length = fs::file_size(source, ec);
  if (ec) fail(media_sentences::kCouldNotReadFile, file, ec);

  const QString suffix = '.' + extension;
  // Any iterator or entry error breaks out of the loop and is reported after it, so a partly
  // listed folder fails instead of making a duplicate copy.
  for (fs::directory_iterator it(fs::path(folder.toStdString()), ec), end; it != end; it.increment(ec)) {
    if (ec) break;
    // symlink_status does not follow links, so a symlink is skipped even when it points at a
    // matching file.
    const auto status = it->symlink_status(ec);
    if (ec) break;
    if (!fs::is_regular_file(status)) continue;
    const QString candidate = QString::fromStdString(it->path().string());
    // Only the candidate is lower-cased, so "A.MP3" matches the suffix ".mp3" because the
    // extension is passed in lower case.
    if (!candidate.toLower().endsWith(suffix)) continue;
    const auto size = it->file_size(ec);
    if (ec) break;
    // The size check comes first, so a 10-byte source is never read against a 12-byte candidate.
    if (size == length && sameBytes(file, candidate)) return candidate;
  }
  if (ec) fail("Could not list folder", folder, ec);

  const QString target = folder + '/' + Clock::timestamp() + suffix;
  // copy_options::none makes the copy fail instead of overwriting when another copy already took
  // the same timestamp name.
  fs::copy_file(source, fs::path(target.toStdString()), fs::copy_options::none, ec);
  if (ec) {
    std::error_code ignored;
    // On file_exists the file at the target belongs to that other copy, so it is left in place.
    if (ec != std::errc::file_exists) fs::remove(fs::path(target.toStdString()), ignored);  // no half copy stays
    fail("Could not copy file", file, ec);
  }
  if (made) *made = true;
  return target;
}

QFuture<QString> storeMediaCopy(const QString& file, const QString& folder, const QString& extension) {
  // The arguments are captured by value so they outlive the caller, and `made` is not passed.
  return runInBackground([=] { return storeMediaCopyNow(file, folder, extension); });
}

}  // namespace vantrel
