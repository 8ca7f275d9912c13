#pragma once

#include "server/certificates.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <limits>

using SSL = struct ssl_st;
using SSL_CTX = struct ssl_ctx_st;

namespace vantrel::server {

// The server's TLS settings and certificate, shared by every connection.
class TlsContext {
 public:
  // Throws std::runtime_error when the certificate or its key cannot be used.
  explicit TlsContext(const TlsFiles& files);
  ~TlsContext();
  TlsContext(const TlsContext&) = delete;
  TlsContext& operator=(const TlsContext&) = delete;

  SSL_CTX* get() const { return context_; }

 private:
  SSL_CTX* context_;
};

// The server's end of one TLS connection over a non-blocking socket, on the thread that made it.
//
// The client's close_notify, or its FIN, ends only its own sending: what it asked before is still
// answered on the same connection, as HTTP lets a client that has finished asking. (Qt's sockets
// close the whole connection at that point.) A reset or any other failure ends the connection.
//
// Each wake-up takes a bounded share off the socket, in bytes and in records, so no client holds
// the thread, and a client that sends more records without data (key updates, alerts) than any client needs is closed.
class TlsStream : public QObject {
 public:
  struct Events {
    std::function<void()> encrypted;  // the handshake is done
    std::function<void()> readable;   // while reading is wanted: bytes, or the end of the client's sending
    std::function<void()> written;    // what was queued has all gone to the system, later than write()
    std::function<void()> ended;      // the connection failed, or closed after shutdown(); once, queued
  };

  // Takes `descriptor`, a connected non-blocking socket; the handshake begins once the client speaks.
  TlsStream(const TlsContext& context, int descriptor, Events events);
  ~TlsStream() override;  // closes the socket at once

  // Up to `most` bytes of what the client sent; 0 when nothing more has come yet, or nothing
  // more will (inputEnded()).
  qint64 read(char* into, qint64 most);
  // Reads and drops what can be read now, up to `most` bytes; the number of bytes.
  qint64 discard(qint64 most = std::numeric_limits<qint64>::max());
  bool inputEnded() const { return inputEnded_; }
  // Whether `readable` is wanted. Without it, bytes wait in the system's buffers.
  void setReading(bool wanted);

  void write(QByteArrayView bytes);
  qint64 bytesToWrite() const { return out_.size() - sent_; }

  // Sends close_notify after what is queued and ends the socket's sending; `ended` follows.
  void shutdown();
  // Closes the socket now; no event follows.
  void abort();

 private:
  enum class Wait { Readable, Writable };
  struct Metered;

  void ready();
  void handshake();
  // `report`: whether `written` may be given now, when the caller did not write itself.
  void flush(bool report);
  void arm();
  void fail();
  // Records what an OpenSSL call that returned `result` waits for; false on a failure.
  bool waitFor(int result, Wait& into);

  int descriptor_;
  Events events_;
  SSL* ssl_;
  QSocketNotifier readNotifier_;
  QSocketNotifier writeNotifier_;
  QByteArray out_;
  qsizetype sent_ = 0;
  bool handshaking_ = true;
  bool reading_ = false;
  bool inputEnded_ = false;
  bool closing_ = false;
  bool over_ = false;  // failed, shut down or aborted: no more work, `ended` given or not wanted
  Wait handshakeWaits_ = Wait::Readable;
  Wait readWaits_ = Wait::Readable;
  Wait writeWaits_ = Wait::Writable;
  int allowance_ = 0;       // of this wake-up's bytes from the socket
  int records_ = 0;         // begun in this wake-up
  int controlRecords_ = 0;  // received since the handshake
};

}  // namespace vantrel::server
