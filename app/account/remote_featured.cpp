/*
 * Keeps the process-wide list of featured theme ids. A refresh reads the cached answer from disk
 * only while no list is known, then always asks the feed, and each good parse replaces the list
 * through take, which emits changed. While one refresh runs, loading_ makes any other refresh
 * return a ready future; the flag is cleared once the fetch settles, whatever its outcome. Parse
 * errors from the cache or the feed are swallowed, so the ids keep their last value.
 */
#include "app/account/remote_featured.h"

#include "app/account/public_feed.h"
#include "app/core/failure.h"
#include "app/core/paths.h"
#include "app/core/promises.h"
#include "app/core/settled.h"

#include <QRegularExpression>

#include <climits>

namespace vantrel {
namespace {

const QString kInvalidResponse = QStringLiteral("Invalid featured response");
const QString kInvalidTheme = QStringLiteral("Invalid theme");

// A whole number in text: an optional sign and digits, nothing else.
std::optional<qlonglong> wholeNumber(const QString& text) {
  // The anchored pattern rejects fractions, exponents and surrounding text; toLongLong's ok flag
  // then catches digit runs too long for qlonglong, e.g. twenty digits.
  static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
  if (!pattern.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  const qlonglong n = text.toLongLong(&ok);
  return ok ? std::optional(n) : std::nullopt;
}

}  // namespace

RemoteFeatured& RemoteFeatured::instance() {
  static auto* holder = new RemoteFeatured;
  return *holder;
}

RemoteFeatured::RemoteFeatured(QString cacheFile, QObject* parent)
    : FeaturedFeed(parent), cacheFile_(std::move(cacheFile)) {}

QList<int> RemoteFeatured::parse(const Json& answer) {
  if (!answer.is_object() || answer.value("app_id", Json()) != Json("vantrel") ||
      !answer.value("themes", Json()).is_array())
    throw Failure(kInvalidResponse);
  QList<int> ids;
  for (const Json& theme : answer["themes"]) {
    if (!theme.is_object()) throw Failure(kInvalidTheme);
    const Json id = theme.value("theme_id", Json());
    // A theme_id may be a JSON number or a string, and numbers are dumped to text so both take the
    // same check: 42 and "42" both give 42, while 4.2 dumps as "4.2" and null as "null", and both
    // throw.
    const QString text = QString::fromStdString(id.is_string() ? id.get<std::string>() : id.dump());
    const std::optional<qlonglong> number = wholeNumber(text);
    if (!number || *number < 0) throw Failure(kInvalidTheme);
    // No theme has an id this large; the gallery would drop it anyway.
    if (*number > INT_MAX) continue;
    // The linear contains check keeps each id at its first position, so [3, 5, 3] gives [3, 5].
    if (!ids.contains(int(*number))) ids.push_back(int(*number));
  }
  return ids;
}

void RemoteFeatured::take(QList<int> ids) {
  ids_ = std::move(ids);
  Q_EMIT changed();
}

QFuture<void> RemoteFeatured::refresh() {
  if (loading_) return QtFuture::makeReadyFuture();
  loading_ = true;
  QString cache = cacheFile_;
  // With no Documents folder the path stays empty, and both the cache read and the cache write are
  // skipped.
  if (cache.isEmpty() && !paths::documents().isEmpty()) cache = paths::documents() + QStringLiteral("/vantrel-featured.json");
  auto done = promises::make<void>();
  // The cache is read off the UI thread, and before the feed, whose answer is the newer.
  QFuture<JsonFileContent> cached = !ids_ && !cache.isEmpty() ? readFeedCache(cache) : QtFuture::makeReadyFuture(JsonFileContent());
  whenSettled(cached, this, [this, cache, done](Settled<JsonFileContent> read) {
    // Only a file that parsed as JSON is tried; any other state falls straight through to the
    // fetch.
    if (!ids_ && read.ok() && read.value->state == JsonFileContent::State::Parsed) {
      try {
        take(parse(read.value->value));
      } catch (const std::exception&) {
        // A damaged cache is passed over; the feed decides.
      }
    }
    fetch(cache, done);
  });
  return done->future();
}

void RemoteFeatured::fetch(const QString& cache, promises::Promise<void> done) {
  whenSettled(fetchFeed(QStringLiteral("featured.php")), this, [this, cache, done](Settled<QByteArray> fetched) {
    try {
      // A failed download, a bad body or a wrong shape throws here, which skips both the list
      // change and the cache write. The raw bytes are cached, so the cache is later read back
      // through the same parse.
      take(parse(parseFeed(fetched.get())));
      if (!cache.isEmpty()) writeFeedCache(cache, *fetched.value);
    } catch (const std::exception&) {
    }
    // This is reached on success and on failure alike, so a failed fetch cannot leave later
    // refreshes blocked; done finishes without an error either way.
    loading_ = false;
    done->finish();
  });
}

}  // namespace vantrel
