/*
 * Keeps a cache of preview pictures keyed by path and decodes each missing key once on a
 * background worker. Every finished decode, good or bad, emits ready; failures are remembered so
 * they are not retried.
 */
#include "app/editor/preview_images.h"

#include "app/core/settled.h"
#include "app/model/background_task.h"
#include "app/render/picture_decode.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace vantrel {

// The width applies only to the first request of a key; later calls get the cached picture
// whatever width they ask for.
QImage PreviewImages::get(const QString& key, int maxWidth) {
  if (const auto it = images_.constFind(key); it != images_.constEnd()) return *it;
  // An empty, already pending or failed key returns a null image without starting work.
  if (key.isEmpty() || pending_.contains(key) || failed_.contains(key)) return {};
  pending_.insert(key);
  ++running_;
  // Decoded on a worker; the answer is dropped when these images go first.
  whenSettled(runInBackground([key, maxWidth] { return decodePictureKey(key, maxWidth); }), this, [this, key](Settled<QImage> done) {
    const QImage image = done.value.value_or(QImage());
    --running_;
    pending_.remove(key);
    if (image.isNull())
      failed_.insert(key);
    else
      images_.insert(key, image);
    Q_EMIT ready();
  });
  return {};
}

void PreviewImages::waitForAll() {
  // Pumps events so that finished decodes, delivered on this thread, can run and lower running_.
  while (running_ > 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

}  // namespace vantrel
