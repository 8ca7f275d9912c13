#include "server/tls_stream.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace vantrel::server {

TlsContext::TlsContext(const TlsFiles& files) : context_(SSL_CTX_new(TLS_server_method())) {
  if (!QFile(files.key).open(QIODevice::ReadOnly)) {
    SSL_CTX_free(context_);
    throw std::runtime_error("cannot read " + files.key.toStdString());
  }
  const QByteArray certificate = QFile::encodeName(files.certificate);
  const QByteArray key = QFile::encodeName(files.key);
  if (!context_ || SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION) != 1 ||
      SSL_CTX_use_certificate_chain_file(context_, certificate.constData()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context_, key.constData(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(context_) != 1) {
    SSL_CTX_free(context_);
    ERR_clear_error();
    throw std::runtime_error("cannot load the server certificate");
  }
  // A FIN without close_notify ends the client's sending like close_notify does: each request's
  // own length says whether it came whole.
  SSL_CTX_set_options(context_, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION | SSL_OP_IGNORE_UNEXPECTED_EOF |
                                    SSL_OP_CIPHER_SERVER_PREFERENCE);
  // Idle connections give their record buffers back.
  SSL_CTX_set_mode(context_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER |
                                 SSL_MODE_RELEASE_BUFFERS);
  // The program makes a new connection for every request: kept sessions would only hold memory.
  SSL_CTX_set_session_cache_mode(context_, SSL_SESS_CACHE_OFF);
  SSL_CTX_set_num_tickets(context_, 0);
}

TlsContext::~TlsContext() { SSL_CTX_free(context_); }

TlsStream::TlsStream(const TlsContext& context, int descriptor, Events events)
    : descriptor_(descriptor),
      events_(std::move(events)),
      ssl_(SSL_new(context.get())),
      readNotifier_(descriptor, QSocketNotifier::Read),
      writeNotifier_(descriptor, QSocketNotifier::Write) {
  writeNotifier_.setEnabled(false);
  connect(&readNotifier_, &QSocketNotifier::activated, this, [this] { ready(); });
  connect(&writeNotifier_, &QSocketNotifier::activated, this, [this] { ready(); });
  if (ssl_ && SSL_set_fd(ssl_, descriptor) == 1) SSL_set_accept_state(ssl_);
  else fail();
}

TlsStream::~TlsStream() {
  abort();
  SSL_free(ssl_);
}

bool TlsStream::waitFor(int result, Wait& into) {
  switch (SSL_get_error(ssl_, result)) {
    case SSL_ERROR_WANT_READ: into = Wait::Readable; return true;
    case SSL_ERROR_WANT_WRITE: into = Wait::Writable; return true;
    default: fail(); return false;
  }
}

void TlsStream::ready() {
  if (over_) return;
  if (handshaking_) return handshake();
  if (bytesToWrite() > 0 || closing_) flush(true);
  if (over_) return;
  if (reading_ && !inputEnded_) events_.readable();
  arm();
}

void TlsStream::handshake() {
  ERR_clear_error();
  const int result = SSL_do_handshake(ssl_);
  if (result == 1) {
    handshaking_ = false;
    arm();
    return events_.encrypted();
  }
  if (waitFor(result, handshakeWaits_)) arm();
}

qint64 TlsStream::read(char* into, qint64 most) {
  if (over_ || handshaking_ || inputEnded_ || most <= 0) return 0;
  ERR_clear_error();
  std::size_t got = 0;
  const int result = SSL_read_ex(ssl_, into, static_cast<std::size_t>(most), &got);
  if (result == 1) {
    readWaits_ = Wait::Readable;
    return static_cast<qint64>(got);
  }
  if (SSL_get_error(ssl_, result) == SSL_ERROR_ZERO_RETURN) inputEnded_ = true;
  else if (!waitFor(result, readWaits_)) return 0;
  arm();
  return 0;
}

qint64 TlsStream::discard() {
  char scrap[16 * 1024];
  qint64 total = 0;
  for (qint64 got; (got = read(scrap, sizeof scrap)) > 0;) total += got;
  return total;
}

void TlsStream::setReading(bool wanted) {
  if (reading_ == wanted) return;
  reading_ = wanted;
  arm();
}

void TlsStream::write(QByteArrayView bytes) {
  if (over_ || closing_) return;
  out_.append(bytes);
  if (!handshaking_) flush(false);
}

void TlsStream::flush(bool report) {
  while (bytesToWrite() > 0) {
    ERR_clear_error();
    std::size_t wrote = 0;
    const int result = SSL_write_ex(ssl_, out_.constData() + sent_, static_cast<std::size_t>(bytesToWrite()), &wrote);
    if (result != 1) {
      if (waitFor(result, writeWaits_)) arm();
      return;
    }
    sent_ += static_cast<qsizetype>(wrote);
  }
  const bool hadQueued = !out_.isEmpty();
  out_ = QByteArray();
  sent_ = 0;
  writeWaits_ = Wait::Writable;
  if (closing_) {
    ERR_clear_error();
    const int result = SSL_shutdown(ssl_);
    if (result < 0) {
      if (waitFor(result, writeWaits_)) arm();
      return;
    }
    ::shutdown(descriptor_, SHUT_WR);
    over_ = true;
    arm();
    QMetaObject::invokeMethod(this, [this] { events_.ended(); }, Qt::QueuedConnection);
    return;
  }
  arm();
  if (hadQueued && report) events_.written();
}

void TlsStream::shutdown() {
  if (over_ || closing_) return;
  closing_ = true;
  if (handshaking_) return fail();
  flush(false);
}

void TlsStream::arm() {
  bool readable = false;
  bool writable = false;
  auto need = [&](Wait wait) {
    readable = readable || wait == Wait::Readable;
    writable = writable || wait == Wait::Writable;
  };
  if (!over_) {
    if (handshaking_) need(handshakeWaits_);
    if (bytesToWrite() > 0 || closing_) need(writeWaits_);
    if (reading_ && !inputEnded_ && !handshaking_) need(readWaits_);
  }
  readNotifier_.setEnabled(readable);
  writeNotifier_.setEnabled(writable);
}

void TlsStream::fail() {
  if (over_) return;
  over_ = true;
  arm();
  QMetaObject::invokeMethod(this, [this] { events_.ended(); }, Qt::QueuedConnection);
}

void TlsStream::abort() {
  over_ = true;
  arm();
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

}  // namespace vantrel::server
