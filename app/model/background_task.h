#pragma once

#include <utility>

#include "app/core/serial_queue.h"

namespace vantrel {

// Runs one file job off the UI thread on the stores' pool and gives its future; for reads and
// one-off writes that no store object orders.
template <class Job>
auto runInBackground(Job job) {
  return SerialQueue().enqueue(std::move(job));
}

}  // namespace vantrel
