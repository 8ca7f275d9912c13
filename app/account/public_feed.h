#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include "app/core/json_file.h"
#include "app/core/json_values.h"

namespace vantrel {

// Limits of one public feed fetch.
struct FeedLimits {
  int connectMs = 10000;
  int stepMs = 12000;  // each of: opening, sending and receiving the head, reading the body
  qint64 maxBytes = 1024 * 1024;
};

// GETs "/vantrel/api/v1/" + file without a token and gives the body, which is strict UTF-8. Fails
// with a Failure for anything but a whole answer with status 200 within the limits.
QFuture<QByteArray> fetchFeed(const QString& file, FeedLimits limits = {});

// The body as a JSON value; throws Failure when it is not JSON.
Json parseFeed(const QByteArray& body);

// A feed's cache file, read off the UI thread within the feed's own size bound.
QFuture<JsonFileContent> readFeedCache(const QString& path);

// Replaces a feed's cache file in the Documents folder crash-safely, off the UI thread.
QFuture<void> writeFeedCache(const QString& path, const QByteArray& body);

}  // namespace vantrel
