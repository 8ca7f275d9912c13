/*
 * Decodes bundled pictures once per asset and width and shares the result. decodedAsset keeps one
 * Entry per "asset@width" key in a UI-thread hash: the first caller starts a worker job, later
 * callers get the finished image at once or queue a promise that resolve answers when the job
 * settles. A failed decode answers every waiter with an exception and drops the entry, so a later
 * call decodes again. holdPictureWork raises a hold count and a deadline, and
 * waitWhilePictureWorkHeld, run at the start of each job, blocks until the count is back to zero
 * or the deadline passes.
 */
#include "app/render/asset_images.h"

#include "app/core/paths.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/render/picture_decode.h"

#include <QCoreApplication>
#include <QHash>

#include <memory>
#include <vector>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace vantrel {

namespace {

QImage decode(const QString& file, int width) {
  QImage image = decodeUprightFile(file, [width](QSize upright) {
    // Keeps the aspect ratio at the requested width, at least one row: a 4000x3000 file at width
    // 1024 decodes to 1024x768.
    return QSize(width, std::max(1, int(std::lround(double(upright.height()) * width / upright.width()))));
  });
  if (image.isNull()) return {};
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

AssetDecoder& decoder() {
  static AssetDecoder current;
  return current;
}

// One decode and everyone waiting for it. A QFuture takes a single continuation, so each caller
// gets a future of its own, answered from here. Touched on the UI thread only.
struct Entry {
  bool done = false;
  QImage image;
  std::vector<promises::Promise<QImage>> waiters;
};

QHash<QString, std::shared_ptr<Entry>>& shared() {
  static QHash<QString, std::shared_ptr<Entry>> images;
  return images;
}

struct Hold {
  std::mutex mutex;
  std::condition_variable released;
  int holds = 0;
  int waiting = 0;  // jobs held now
  std::chrono::steady_clock::time_point until;
};

Hold& pictureHold() {
  static Hold hold;
  return hold;
}

void resolve(const QString& key, const std::shared_ptr<Entry>& entry, const QImage& image) {
  if (image.isNull()) {
    // Forgotten, so the next caller tries again.
    auto it = shared().find(key);
    // Only the entry this job belongs to is erased; if forgetDecodedAssets and a new request
    // replaced it meanwhile, the newer entry stays.
    if (it != shared().end() && *it == entry) shared().erase(it);
  } else {
    entry->done = true;
    entry->image = image;
  }
  // Every waiter gets an answer, the image or an exception, and its future finishes.
  for (const auto& waiter : entry->waiters) {
    if (image.isNull()) waiter->setException(std::make_exception_ptr(std::runtime_error("undecodable picture")));
    else waiter->addResult(image);
    waiter->finish();
  }
  entry->waiters.clear();
}

}  // namespace

std::function<void()> holdPictureWork(std::chrono::milliseconds limit) {
  Hold& hold = pictureHold();
  {
    std::lock_guard lock(hold.mutex);
    const auto until = std::chrono::steady_clock::now() + limit;
    // Overlapping holds keep the later deadline; a first hold replaces any stale one.
    hold.until = hold.holds == 0 ? until : std::max(hold.until, until);
    ++hold.holds;
  }
  auto done = std::make_shared<std::atomic_bool>(false);
  return [done] {
    // exchange makes a second call do nothing, so the count is lowered once per hold.
    if (done->exchange(true)) return;
    Hold& hold = pictureHold();
    {
      std::lock_guard lock(hold.mutex);
      --hold.holds;
    }
    hold.released.notify_all();
  };
}

void waitWhilePictureWorkHeld() {
  Hold& hold = pictureHold();
  std::unique_lock lock(hold.mutex);
  ++hold.waiting;
  // Wakes when all holds are released or at the deadline; with no hold the predicate is already
  // true and it returns at once.
  hold.released.wait_until(lock, hold.until, [&hold] { return hold.holds == 0; });
  --hold.waiting;
}

int heldPictureJobs() {
  Hold& hold = pictureHold();
  std::lock_guard lock(hold.mutex);
  return hold.waiting;
}

QThreadPool* pictureWorkers() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    // Half the processor threads, at least one, go to picture work.
    p->setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2));
    qAddPostRoutine([] {
      pool->clear();
      pool->waitForDone();
    });
    return p;
  }();
  return pool;
}

QFuture<QImage> decodedAsset(const QString& asset, int width) {
  auto promise = promises::make<QImage>();
  QFuture<QImage> future = promise->future();
  // The key joins asset and width with '@', so one asset at two widths is decoded twice.
  const QString key = asset + QLatin1Char('@') + QString::number(width);
  if (auto it = shared().find(key); it != shared().end()) {
    if ((*it)->done) {
      promise->addResult((*it)->image);
      promise->finish();
    } else {
      (*it)->waiters.push_back(promise);
    }
    return future;
  }
  auto entry = std::make_shared<Entry>();
  entry->waiters.push_back(promise);
  shared().insert(key, entry);
  // The decoder is copied into the job, so replacing it later affects only new decodes.
  AssetDecoder custom = decoder();
  const QFuture<QImage> decoded = runPictureJob([asset, file = paths::asset(asset), width, custom] {
    return custom ? custom(asset, width) : decode(file, width);
  });
  // A decoder that threw counts as a picture that could not be decoded.
  whenSettled(decoded, qApp, [key, entry](Settled<QImage> done) { resolve(key, entry, done.ok() ? *done.value : QImage()); });
  return future;
}

void setAssetDecoder(AssetDecoder d) { decoder() = std::move(d); }

// Pending entries leave the hash, but their jobs still answer their waiters, since resolve holds
// the entry itself.
void forgetDecodedAssets() { shared().clear(); }

}  // namespace vantrel
