/*
 * Parses an HTTP/1.0 or 1.1 request head from the start of a buffer into one of three results: not
 * yet whole, refused with a status to answer, or read with the head's byte count so the caller can
 * strip it. Bare line feeds are checked first, then the size limits, then the request line, then
 * each header line. Each header line must be a token name, a colon, and a value free of control
 * characters.
 */
#include "server/http_reader.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace vantrel::server {
namespace {

// True only for a non-empty run of visible ASCII holding none of the separator characters listed.
bool isToken(const QByteArray& text) {
  if (text.isEmpty()) return false;
  for (const char c : text)
    if (c <= ' ' || c >= 127 || QByteArrayView("()<>@,;:\\\"/[]?={}").contains(c)) return false;
  return true;
}

// Tab is allowed, as in header values; DEL and the other ASCII control bytes are not.
bool hasControl(const QByteArray& text) {
  for (const char c : text)
    if ((c >= 0 && c < ' ' && c != '\t') || c == 127) return true;
  return false;
}

// "close" or "keep-alive" among the comma-separated options of a Connection header.
bool listsOption(const QByteArray& value, const char* option) {
  for (const QByteArray& part : value.split(','))
    if (part.trimmed().toLower() == option) return true;
  return false;
}

}  // namespace

std::variant<HeadIncomplete, RequestHead, HeadRefusal> readHead(const QByteArray& bytes) {
  const qsizetype end = bytes.indexOf("\r\n\r\n");
  // A bare line feed is refused as soon as it comes: a head of them would never end in the blank
  // line looked for, and the client would wait for its time limit.
  const QByteArrayView lineFeeds = QByteArrayView(bytes).first(end < 0 ? bytes.size() : end);
  // Every LF before the blank line must follow a CR. For example, "GET / HTTP/1.1\n" has LF at 14
  // with byte 13 not CR, so it gives 400.
  for (qsizetype at = lineFeeds.indexOf('\n'); at >= 0; at = lineFeeds.indexOf('\n', at + 1))
    if (at == 0 || lineFeeds[at - 1] != '\r') return HeadRefusal{400};
  if (end < 0) {
    if (bytes.size() > kMaxHeadBytes) return HeadRefusal{431};
    return HeadIncomplete{};
  }
  // The limit counts the blank line too, so a head ending exactly at 64 KiB passes.
  if (end + 4 > kMaxHeadBytes) return HeadRefusal{431};
  const QList<QByteArray> lines = bytes.left(end).split('\n');
  // The extra line is the request line, which is not a header.
  if (lines.size() > kMaxHeaderLines + 1) return HeadRefusal{431};
  RequestHead head;
  head.size = end + 4;

  // Bare line feeds were refused above: every line but the last ends in CR.
  auto line = [&](qsizetype i) { return i + 1 < lines.size() ? lines[i].chopped(1) : lines[i]; };

  const QList<QByteArray> parts = line(0).split(' ');
  if (parts.size() != 3 || !isToken(parts[0]) || !parts[1].startsWith('/') || hasControl(parts[1]))
    return HeadRefusal{400};
  // Another HTTP version gets 505; anything else there gets 400.
  if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0") return HeadRefusal{parts[2].startsWith("HTTP/") ? 505 : 400};
  head.method = parts[0];
  const qsizetype question = parts[1].indexOf('?');
  head.path = question < 0 ? parts[1] : parts[1].left(question);
  head.query = question < 0 ? QByteArray() : parts[1].mid(question + 1);
  head.keepAlive = parts[2] == "HTTP/1.1";

  bool lengthSeen = false;
  bool hostSeen = false;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray text = line(i);
    const qsizetype colon = text.indexOf(':');
    // A folded line such as " x: y" passes this check, but its name " x" then fails isToken.
    if (colon <= 0) return HeadRefusal{400};
    const QByteArray name = text.left(colon).toLower();
    const QByteArray value = text.mid(colon + 1).trimmed();
    if (!isToken(name) || hasControl(value)) return HeadRefusal{400};
    if (name == "content-length") {
      // At most 15 digits keeps toLongLong within qint64: 999999999999999 is far below 2^63.
      if (value.isEmpty() || value.size() > 15 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return HeadRefusal{400};
      const qint64 length = value.toLongLong();
      // A repeated length is accepted only when equal to the first.
      if (lengthSeen && length != head.contentLength) return HeadRefusal{400};
      lengthSeen = true;
      head.contentLength = length;
    } else if (name == "host") {
      if (std::exchange(hostSeen, true)) return HeadRefusal{400};
    } else if (name == "transfer-encoding") {
      return HeadRefusal{411};
    } else if (name == "connection") {
      if (listsOption(value, "close")) head.keepAlive = false;
    } else if (name == "authorization") {
      head.authorization = value;
    } else if (name == "expect") {
      if (value.toLower() != "100-continue") return HeadRefusal{417};
      head.expectsContinue = true;
    }
  }
  return head;
}

}  // namespace vantrel::server
