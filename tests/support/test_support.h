#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel::test {

// The temporary HOME the test process runs in; fresh for every process.
QString homeDir();

// The built assets folder beside the test executables.
QString assetDir();

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace vantrel::test
