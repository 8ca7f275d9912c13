#pragma once

#include "app/core/featured_feed.h"
#include "app/core/json_file.h"
#include "app/core/promises.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vantrel {

// The featured theme ids the server publishes, for the whole process. The gallery refreshes it
// (there is no timer); the last good answer is kept in "vantrel-featured.json" in the Documents
// folder and read while no list is known yet. Failures are silent: the ids stay as they were.
class RemoteFeatured : public FeaturedFeed {
  Q_OBJECT

 public:
  // Made at first use and never destroyed.
  static RemoteFeatured& instance();

  // `cacheFile` empty: "vantrel-featured.json" in the Documents folder.
  explicit RemoteFeatured(QString cacheFile = {}, QObject* parent = nullptr);

  std::optional<QList<int>> ids() const override { return ids_; }
  bool loading() const { return loading_; }

  // Reads the cache while no list is known, then fetches the feed. Never fails; returns at once
  // while a refresh runs. Listeners hear `changed` each time the list is replaced.
  QFuture<void> refresh() override;

  // The ids of a featured answer in order, without repeats. Throws Failure ("Invalid featured
  // response" for another shape or application, "Invalid theme" for a bad entry).
  static QList<int> parse(const Json& answer);

 private:
  void take(QList<int> ids);
  void fetch(const QString& cache, promises::Promise<void> done);

  QString cacheFile_;
  std::optional<QList<int>> ids_;
  bool loading_ = false;
};

}  // namespace vantrel
