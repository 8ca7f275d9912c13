#pragma once

#include <QFuture>
#include <QScrollArea>
#include <QWidget>

#include "app/core/promises.h"


#include <functional>
#include <memory>

class QAbstractScrollArea;

namespace vantrel {

// Reloads a scrolling page the desktop way a pull-down does on a phone: F5 (or the platform's
// refresh key) while it is shown in the active window, wherever the focus is (an empty list has
// none to take), or a firm wheel pull upward while the content is at its top. A ring spins at the
// top until the reload completes; a second pull meanwhile waits for the running one.
//
//   auto* area = new QScrollArea;
//   auto* pull = new PullRefresh([this] { return state_->reload(); }, area, this);
//   column->addWidget(pull);
class PullRefresh : public QWidget {
  Q_OBJECT

 public:
  // Wheel travel at the top that counts as a pull: three notches.
  static constexpr int pullDistance = 360;

  PullRefresh(std::function<QFuture<void>()> onRefresh, QAbstractScrollArea* child, QWidget* parent = nullptr);
  ~PullRefresh() override;

  QAbstractScrollArea* child() const { return child_; }
  // Puts another scrolling child in place (a list for a placeholder, say); the old one is deleted.
  void setChild(QAbstractScrollArea* child);
  // Starts a reload unless one runs; completes when the running one does. Never fails.
  QFuture<void> refresh();
  bool refreshing() const { return refreshing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::function<QFuture<void>()> onRefresh_;
  QAbstractScrollArea* child_;
  QWidget* ring_;
  QFuture<void> running_;
  promises::Promise<void> promise_;
  bool refreshing_ = false;
  int pulled_ = 0;
};

// An empty, loading or failure state that still reloads: a scroll area that fills its place and
// centres `child`, to be given to a PullRefresh in place of the list it stands for.
class RefreshPlaceholder : public QScrollArea {
  Q_OBJECT

 public:
  explicit RefreshPlaceholder(QWidget* child, QWidget* parent = nullptr);
};

}  // namespace vantrel
