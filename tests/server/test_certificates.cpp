#include "tests/server/test_certificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

namespace vantrel::test {
namespace {

// Output and errors share one channel, so the exception carries whatever openssl printed; a
// failure to start, a 60-second timeout, a crash or a non-zero exit all throw.
void runOpenssl(const QString& folder, const QStringList& arguments) {
  QProcess openssl;
  openssl.setWorkingDirectory(folder);
  openssl.setProcessChannelMode(QProcess::MergedChannels);
  openssl.start(QStringLiteral("openssl"), arguments);
  if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
    throw std::runtime_error("openssl " + arguments.join(' ').toStdString() + " failed: " +
                             openssl.readAll().toStdString());
}

void writeText(const QString& path, const QByteArray& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

TestCertificates make() {
  // Static, so the folder and its files live until the process exits instead of being removed when
  // make() returns.
  static QTemporaryDir folder(QDir::tempPath() + "/vantrel-tls-XXXXXX");
  if (!folder.isValid()) throw std::runtime_error("no folder for the test certificates");
  const QString dir = folder.path();
  // P-256 EC keys written without a passphrase, so QSslKey can load them with no password.
  const QStringList ecKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  runOpenssl(dir, QStringList{"req", "-x509"} + ecKey +
                      QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                                  "/CN=Vantrel test authority", "-addext", "basicConstraints=critical,CA:TRUE",
                                  "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  runOpenssl(dir, QStringList{"req"} + ecKey +
                      QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
  writeText(dir + "/server.ext",
            "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  runOpenssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                   "-out", "server.pem", "-days", "2", "-extfile", "server.ext"});
  runOpenssl(dir, QStringList{"req", "-x509"} + ecKey +
                      QStringList{"-keyout", "untrusted.key", "-out", "untrusted.pem", "-days", "2", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
  // The order must follow TestCertificates' fields: authority, server certificate and key,
  // untrusted certificate and key.
  return {dir + "/ca.pem", dir + "/server.pem", dir + "/server.key", dir + "/untrusted.pem", dir + "/untrusted.key"};
}

}  // namespace

const TestCertificates& testCertificates() {
  // Initialized once and thread-safely; if make() throws, the next call tries again.
  static const TestCertificates certificates = make();
  return certificates;
}

}  // namespace vantrel::test
