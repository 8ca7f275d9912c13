#pragma once

#include <QString>

namespace vantrel::test {

// Certificates made with openssl the first time a process asks, in a temporary folder that lives as
// long as the process: a certificate authority, a server certificate for 127.0.0.1 signed by it,
// and a self-signed one for 127.0.0.1 that nobody trusts.
struct TestCertificates {
  QString caCertificate;      // PEM, what the program is told to trust
  QString serverCertificate;  // PEM, signed by the authority
  QString serverKey;
  QString untrustedCertificate;  // PEM, self-signed
  QString untrustedKey;
};

const TestCertificates& testCertificates();

}  // namespace vantrel::test
