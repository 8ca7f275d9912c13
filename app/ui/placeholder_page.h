#pragma once

#include <QFuture>
#include <QWidget>

namespace vantrel {

class Navigator;

// Stands in for a destination whose page is not built yet: an app bar and one line naming it.
class PlaceholderPage : public QWidget {
  Q_OBJECT

 public:
  explicit PlaceholderPage(const QString& destination, QWidget* parent = nullptr);

  // Pushes a placeholder for the destination; completes when it is closed.
  static QFuture<void> open(Navigator& navigator, const QString& destination);
};

}  // namespace vantrel
