#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace vantrel {

// Runs `then` once `delay` has passed. What waits for time takes one, so that its tests move time
// themselves.
using DelayTimer = std::function<void(std::chrono::milliseconds delay, std::function<void()> then)>;

// Qt's timer: `then` runs in `context`'s thread, and never once `context` is gone.
inline DelayTimer qtDelayTimer(QObject* context) {
  return [context](std::chrono::milliseconds delay, std::function<void()> then) {
    QTimer::singleShot(delay, context, std::move(then));
  };
}
// `given`, or Qt's timer in `context` when none is given.
inline DelayTimer timerOr(const DelayTimer& given, QObject* context) { return given ? given : qtDelayTimer(context); }

}  // namespace vantrel
