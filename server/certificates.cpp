#include "server/certificates.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>

#include <stdexcept>

namespace vantrel::server {
namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void openssl(const QString& folder, const QStringList& arguments) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral("openssl"), arguments);
  // A process that cannot start, or does not finish within 120 seconds, also fails. Its merged
  // output goes into the exception text.
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw std::runtime_error("openssl " + arguments.join(' ').toStdString() + " failed: " +
                             process.readAll().toStdString());
}

bool usable(const QString& certificatePath, const QString& authorityPath) {
  const QList<QSslCertificate> certificate = QSslCertificate::fromPath(certificatePath);
  const QList<QSslCertificate> authority = QSslCertificate::fromPath(authorityPath);
  if (certificate.isEmpty() || authority.isEmpty()) return false;
  // The certificate is replaced once it comes within 30 days of expiry. Only common names are
  // compared, but each authority's name carries its creation time, so a certificate issued by an
  // earlier authority does not match.
  return certificate[0].expiryDate() > QDateTime::currentDateTimeUtc().addDays(30) &&
         certificate[0].issuerInfo(QSslCertificate::CommonName) == authority[0].subjectInfo(QSslCertificate::CommonName);
}

}  // namespace

TlsFiles ensureCertificates(const QString& folder) {
  const TlsFiles files{folder + "/ca.pem", folder + "/server.pem", folder + "/server.key"};
  const QStringList ecKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  // If either the authority's certificate or its key is gone, the pair is made again.
  if (!QFile::exists(files.authority) || !QFile::exists(folder + "/ca.key")) {
    const QString name = "/CN=Vantrel local server authority " + QString::number(QDateTime::currentSecsSinceEpoch());
    openssl(folder, QStringList{"req", "-x509"} + ecKey +
                        QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "3650", "-subj", name, "-addext",
                                    "basicConstraints=critical,CA:TRUE", "-addext",
                                    "keyUsage=critical,keyCertSign,cRLSign"});
    QFile::remove(files.certificate);
  }
  // Permissions are set on every call, so an existing authority key is also narrowed to the owner.
  QFile::setPermissions(folder + "/ca.key", kOwnerOnly);
  if (!QFile::exists(files.key) || !usable(files.certificate, files.authority)) {
    openssl(folder, QStringList{"req"} + ecKey +
                        QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
    QFile extensions(folder + "/server.ext");
    if (!extensions.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                         "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n") < 0)
      throw std::runtime_error("cannot write " + extensions.fileName().toStdString());
    extensions.close();
    // The server certificate lasts 397 days, and -CAcreateserial keeps its serial file beside
    // ca.pem. The file names are relative to the working directory set in openssl().
    openssl(folder, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                     "-out", "server.pem", "-days", "397", "-extfile", "server.ext"});
    QFile::remove(folder + "/server.csr");
    QFile::remove(folder + "/server.ext");
  }
  QFile::setPermissions(files.key, kOwnerOnly);
  return files;
}

}  // namespace vantrel::server
