#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <chrono>
#include <functional>
#include <type_traits>

namespace vantrel::test {

// The temporary HOME the running test case has; fresh for every case.
QString homeDir();

// For a case that depends on what the libraries fix once per process (Qt asks the sound server for
// its devices once): true in a fresh process of this program that runs the calling case alone, where
// the case then runs; false in the process that started it, once that child's result is checked.
bool inProcessOfItsOwn();

// The built assets folder beside the test executables.
QString assetDir();

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);
// `bytes` bytes written to `path`, last modified `minutes` ago; gives the path.
QString writeFileAged(const QString& path, int bytes, int minutes = 120);

// How long a wait may take before it counts as a hang. Generous on purpose: a test waits for a
// condition, never for a time, so a loaded machine only makes it slower.
inline constexpr std::chrono::milliseconds kHangLimit = std::chrono::minutes(5);

// Runs the event loop (deferred deletes included) until `done` holds or `limit` passes; whether
// it held.
bool waitUntilHeld(const std::function<bool()>& done, std::chrono::milliseconds limit);
template <typename F>
bool waitUntil(F&& done, std::chrono::milliseconds limit = kHangLimit) {
  return waitUntilHeld(std::function<bool()>(std::forward<F>(done)), limit);
}

// Runs the event loop until everything already posted to this thread has been delivered: the
// answers of futures that have finished, queued calls and signals; `hops` times, for answers that
// post answers in turn. Work on other threads is not waited for.
void deliverPosted(int hops = 1);

// The job's result, or its exception, once the job has finished. Qt 6.4 can crash reading the
// exception of a failed job that is still settling, so never read a future before it finished.
template <typename T>
T awaited(QFuture<T> future) {
  future.waitForFinished();  // rethrows the job's exception
  if constexpr (!std::is_void_v<T>) return future.result();
}

}  // namespace vantrel::test
