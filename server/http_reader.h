#pragma once

#include <QByteArray>

#include <variant>

namespace vantrel::server {

// The largest request head taken, and the most header lines in it.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
constexpr int kMaxHeaderLines = 100;

// A request head read in whole: what the server acts on, and how many bytes it took.
struct RequestHead {
  QByteArray method;
  QByteArray path;  // without the query
  QByteArray query;
  QByteArray authorization;
  qint64 contentLength = 0;
  bool keepAlive = true;  // HTTP/1.1 without "Connection: close"
  bool expectsContinue = false;
  qsizetype size = 0;  // bytes of the head with its blank line
};

// A head the server refuses, with the status to answer; the connection closes after it.
struct HeadRefusal {
  int status;
};

// Not yet a whole head.
struct HeadIncomplete {};

// Reads the request head at the start of `bytes`. Only Content-Length bodies are taken: a
// Transfer-Encoding, a second differing length, a second Host, a bare line feed, a folded or
// nameless header line, or a head past kMaxHeadBytes is refused, so no two readers can see
// different requests in the same bytes.
std::variant<HeadIncomplete, RequestHead, HeadRefusal> readHead(const QByteArray& bytes);

}  // namespace vantrel::server
