#pragma once

#include <QFuture>
#include <QList>
#include <QObject>

#include <optional>

namespace vantrel {

// The server's featured theme ids as the gallery sees them; the account folder implements it.
class FeaturedFeed : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The ids in the server's order; none while the server's list is not known.
  virtual std::optional<QList<int>> ids() const = 0;
  // Fetches the list again; does nothing while a refresh runs. Fails only towards a caller that
  // shows it (pull to refresh).
  virtual QFuture<void> refresh() = 0;

 Q_SIGNALS:
  void changed();
};

}  // namespace vantrel
