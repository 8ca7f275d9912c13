#pragma once

#include <QString>

namespace vantrel::server {

struct TlsFiles {
  QString authority;    // PEM of the certificate authority the program is told to trust
  QString certificate;  // the server's, for 127.0.0.1 and localhost, signed by the authority
  QString key;
};

// The server's own authority and certificate in `folder`, made with openssl the first time and
// the server certificate made again when it is missing or near its end. Keys are readable by
// the user only. Throws std::runtime_error when openssl fails.
TlsFiles ensureCertificates(const QString& folder);

}  // namespace vantrel::server
