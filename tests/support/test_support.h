#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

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

// The job's result, or its exception, once the job has finished. Qt 6.4 can crash reading the
// exception of a failed job that is still settling, so never read a future before it finished.
template <typename T>
T awaited(QFuture<T> future) {
  future.waitForFinished();  // rethrows the job's exception
  if constexpr (!std::is_void_v<T>) return future.result();
}

}  // namespace vantrel::test
