#pragma once

#include <QFuture>
#include <QImage>
#include <QString>

#include "app/core/serial_queue.h"
#include "app/core/thread_priority.h"

#include <chrono>
#include <functional>

class QThreadPool;

namespace vantrel {

// Bundled pictures ("assets/…") decoded off the UI thread at a width, once per asset and width for
// the whole process, and shared by everyone who shows them. A failed decode is forgotten, so the
// next caller tries again.
QFuture<QImage> decodedAsset(const QString& asset, int width);

// The workers that decode and compose pictures. Work still queued when the application ends is
// dropped and running work is waited for, so nothing paints or decodes after Qt is gone.
QThreadPool* pictureWorkers();

// Runs a picture job on those workers.
template <class Job>
auto runPictureJob(Job job);

// Tests replace the decoder to count decodes or to fail; an empty function restores the real one.
using AssetDecoder = std::function<QImage(const QString& asset, int width)>;
void setAssetDecoder(AssetDecoder decoder);
void forgetDecodedAssets();

// Holds picture work back until the returned function is called (once is enough; later calls do
// nothing) or `limit` has passed, whichever comes first: jobs queue meanwhile and start after.
// At start-up the window's first frame goes first, as the workers would otherwise take processor
// time, memory and the font lock from it.
std::function<void()> holdPictureWork(std::chrono::milliseconds limit = std::chrono::seconds(1));
// Waits, on a worker, while picture work is held.
void waitWhilePictureWorkHeld();
// How many jobs wait for picture work to be released now.
int heldPictureJobs();

template <class Job>
auto runPictureJob(Job job) {
  return SerialQueue(pictureWorkers()).enqueue([job = std::move(job)]() mutable {
    yieldToUiThread();  // pictures never slow the UI thread
    waitWhilePictureWorkHeld();
    return job();
  });
}

}  // namespace vantrel
