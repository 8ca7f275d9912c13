/*
 * Fetches a public feed file from the server, accepts the body only as a full 200 reply in strict
 * UTF-8, and parses it as JSON with a nesting check first. The cache helpers read and replace the
 * feed's local copy on a background task.
 */
#include "app/account/public_feed.h"

#include "app/account/server_connection.h"
#include "app/core/failure.h"
#include "app/core/json_file.h"
#include "app/core/utf8.h"
#include "app/model/background_task.h"

#include <QFileInfo>

namespace vantrel {

QFuture<QByteArray> fetchFeed(const QString& file, FeedLimits limits) {
  ExchangeRequest request;
  request.method = "GET";
  request.url = serverFileUrl(file);
  request.limits = {.connectMs = limits.connectMs, .totalMs = 0, .stepMs = limits.stepMs, .maxBytes = limits.maxBytes};
  return exchange(std::move(request)).then([](const ExchangeResult& result) {
    // A timeout, a refused connection or any status but 200 all fail the same way.
    if (result.outcome != ExchangeResult::Outcome::Reply || result.status != 200)
      throw Failure(QStringLiteral("Feed unavailable"));
    if (!decodeUtf8(result.body)) throw Failure(QStringLiteral("Feed is not UTF-8"));
    return result.body;
  });
}

Json parseFeed(const QByteArray& body) {
  // Copying a value recurses once per level, so deep nesting is refused before anything copies it.
  if (!jsonDepthWithin(std::string_view(body.constData(), size_t(body.size())))) throw Failure(QStringLiteral("Feed is not JSON"));
  // With no callback and exceptions off, bad JSON yields a discarded value instead of throwing.
  Json json = Json::parse(body.toStdString(), nullptr, false);
  if (json.is_discarded()) throw Failure(QStringLiteral("Feed is not JSON"));
  return json;
}

QFuture<JsonFileContent> readFeedCache(const QString& path) {
  // The cache is bounded by the same byte limit as a default fetch.
  return runInBackground([path] { return readJsonFile(path, FeedLimits{}.maxBytes); });
}

QFuture<void> writeFeedCache(const QString& path, const QByteArray& body) {
  const QFileInfo info(path);
  // The pending file sits beside the cache: "news.json" is written through "news.pending.json".
  const JsonFiles files{info.absolutePath(), info.fileName(), info.completeBaseName() + QStringLiteral(".pending.json"),
                        QString()};
  // The previous cache file is never backed up before being replaced.
  return runInBackground([files, body] { writeJsonFile(files, body, [](const JsonFileContent&) { return BackupStep::Skip; }); });
}

}  // namespace vantrel
