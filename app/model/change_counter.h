#pragma once

#include <QObject>

#include <atomic>

namespace vantrel {

// A process-wide count of completed saves that pages listen to. It may be raised from the worker
// that finished a write; listeners in other threads are called through their event loop.
class ChangeCounter : public QObject {
  Q_OBJECT
 public:
  int value() const { return value_.load(); }
  void increase() { Q_EMIT changed(++value_); }

 Q_SIGNALS:
  void changed(int value);

 private:
  std::atomic<int> value_{0};
};

}  // namespace vantrel
