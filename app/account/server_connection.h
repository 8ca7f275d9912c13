#pragma once

#include "app/core/delay_timer.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>
#include <vector>

namespace vantrel {

// Where the product's web server is: "https://HOST/vantrel/api/v1/" + file. Empty when the
// configured address is not an https address with a host.
QUrl serverFileUrl(const QString& file);

// Time and size limits of one exchange. Zero means no such limit.
struct ExchangeLimits {
  int connectMs = 0;  // until the TLS connection is open
  int totalMs = 0;    // the whole exchange
  int stepMs = 0;     // each of: connecting, sending and receiving the head, reading the body
  int idleMs = 0;     // without a byte moving either way, so a large upload on a slow line may finish
  qint64 maxBytes = 0;
};

// How one exchange ended.
struct ExchangeResult {
  enum class Outcome {
    Reply,          // `status` and `body` hold the server's reply
    TooLarge,       // the body passed maxBytes; reading stopped there
    TimedOut,       // totalMs or a step ran out
    ConnectFailed,  // refused, reset, unreachable, or not connected within connectMs
    TlsFailed,      // the handshake failed, e.g. a certificate that is not trusted
    ProtocolFailed, // the server broke HTTP, e.g. closed the connection without a reply
    Cancelled,      // `stillWanted` said no once the connection was open
  };
  Outcome outcome = Outcome::ProtocolFailed;
  int status = 0;
  QByteArray body;
};

struct ExchangeRequest {
  QByteArray method;  // "GET" or "POST"
  QUrl url;
  std::vector<std::pair<QByteArray, QByteArray>> headers;
  QByteArray body;
  ExchangeLimits limits;
  // Asked once the connection is open; false ends the exchange as Cancelled before the request
  // is sent.
  std::function<bool()> stillWanted;
};

// One exchange with the server on a network client of its own (no connection is reused), over
// TLS that trusts the system's authorities plus the one VANTREL_SERVER_CA names, never following
// a redirect and never ignoring a TLS error. Runs on the calling thread's event loop; the client
// is dropped (connections closed) before the future finishes.
QFuture<ExchangeResult> exchange(ExchangeRequest request);

inline constexpr std::chrono::milliseconds kExchangeHoldLimit{1000};

// Holds back the exchanges this thread starts until the returned function is called, or
// kExchangeHoldLimit has passed on `timer` (Qt's timers without one), so that the program's first
// frame does not wait for the set-up of its first connections. Called, released and expiring on
// the UI thread; exchanges of other threads go at once.
std::function<void()> holdExchanges(const DelayTimer& timer = {});
// How many exchanges wait for the holds to end.
int heldExchanges();

}  // namespace vantrel
