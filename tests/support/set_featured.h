#pragma once

#include "app/core/featured_feed.h"

#include <QFuture>
#include <QList>

#include <optional>

namespace vantrel::test {

// A featured list the test sets; a refresh changes nothing.
struct SetFeatured : FeaturedFeed {
  std::optional<QList<int>> ids() const override { return list; }
  QFuture<void> refresh() override { return QtFuture::makeReadyFuture(); }
  void set(std::optional<QList<int>> ids) {
    list = std::move(ids);
    Q_EMIT changed();
  }
  std::optional<QList<int>> list;
};

}  // namespace vantrel::test
