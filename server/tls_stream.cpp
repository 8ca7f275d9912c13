#include "server/tls_stream.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace vantrel::server {
namespace {

// What one wake-up may take off a connection's socket: a client that sends without pause, even
// records that carry no data, holds its network thread for a moment only. Each record costs a
// decryption, whatever it holds, so records of a byte or two are bounded by their number.
constexpr int kBytesPerWakeUp = 64 * 1024;
constexpr int kRecordsPerWakeUp = 16;
// Records after the handshake that carry no data (key updates, alerts): a client needs a few at
// most, so one sending more is closed.
constexpr int kMostControlRecords = 16;

}  // namespace

// Between OpenSSL and the socket: stops reading once the stream's share of this wake-up is used,
// as if nothing more had come, so the notifier brings the rest in a later turn.
struct TlsStream::Metered {
  static BIO_METHOD* method() {
    static BIO_METHOD* const made = [] {
      BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_FILTER, "metered");
      BIO_meth_set_read(m, read);
      BIO_meth_set_write(m, write);
      BIO_meth_set_ctrl(m, control);
      return m;
    }();
    return made;
  }
  static int read(BIO* bio, char* into, int size) {
    auto* stream = static_cast<TlsStream*>(BIO_get_data(bio));
    BIO_clear_retry_flags(bio);
    if (stream->allowance_ <= 0 || stream->records_ >= kRecordsPerWakeUp ||
        stream->controlRecords_ > kMostControlRecords) {
      BIO_set_retry_read(bio);
      return -1;
    }
    const int got = BIO_read(BIO_next(bio), into, std::min(size, stream->allowance_));
    BIO_copy_next_retry(bio);
    if (got > 0) stream->allowance_ -= got;
    return got;
  }
  static int write(BIO* bio, const char* from, int size) {
    BIO_clear_retry_flags(bio);
    const int wrote = BIO_write(BIO_next(bio), from, size);
    BIO_copy_next_retry(bio);
    return wrote;
  }
  static long control(BIO* bio, int command, long number, void* pointer) {
    return BIO_next(bio) ? BIO_ctrl(BIO_next(bio), command, number, pointer) : 0;
  }
  // Counts the records of this wake-up, and those after the handshake whose content is not data:
  // their header's type under TLS 1.2, their inner type under TLS 1.3.
  static void seen(int sent, int, int type, const void* bytes, std::size_t size, SSL*, void* stream) {
    auto* self = static_cast<TlsStream*>(stream);
    if (sent || size < 1 || (type != SSL3_RT_HEADER && type != SSL3_RT_INNER_CONTENT_TYPE)) return;
    if (type == SSL3_RT_HEADER) ++self->records_;
    if (!self->handshaking_ && *static_cast<const unsigned char*>(bytes) != SSL3_RT_APPLICATION_DATA)
      ++self->controlRecords_;
  }
};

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
                                    SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_TICKET);
  // Idle connections give their record buffers back.
  SSL_CTX_set_mode(context_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER |
                                 SSL_MODE_RELEASE_BUFFERS);
  // The program makes a new connection for every request: kept sessions would only hold memory,
  // and no session is resumed, by the cache or by a ticket of either TLS version.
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
  BIO* socket = BIO_new_socket(descriptor, BIO_NOCLOSE);
  BIO* metered = BIO_new(Metered::method());
  if (!ssl_ || !socket || !metered) {
    BIO_free(socket);
    BIO_free(metered);
    fail();
    return;
  }
  BIO_set_data(metered, this);
  BIO_set_init(metered, 1);
  SSL_set_bio(ssl_, BIO_push(metered, socket), metered);
  SSL_set_msg_callback(ssl_, Metered::seen);
  SSL_set_msg_callback_arg(ssl_, this);
  SSL_set_accept_state(ssl_);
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
  allowance_ = kBytesPerWakeUp;
  records_ = 0;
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
  if (controlRecords_ > kMostControlRecords) {
    fail();
    return 0;
  }
  if (SSL_get_error(ssl_, result) == SSL_ERROR_ZERO_RETURN) inputEnded_ = true;
  else if (!waitFor(result, readWaits_)) return 0;
  arm();
  return 0;
}

qint64 TlsStream::discard(qint64 most) {
  char scrap[16 * 1024];
  qint64 total = 0;
  for (qint64 got; total < most && (got = read(scrap, std::min<qint64>(sizeof scrap, most - total))) > 0;) total += got;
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
