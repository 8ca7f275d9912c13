/*
 * Turns a cropped image into a file in the project's media folder and sets it on one scene part.
 * BrandImages::begin claims the editor's busy flag. store chains the crop's future into a
 * background write, then receives the written path on this object's thread through whenSettled;
 * there the part is edited and saved, and the busy flag is released. setBrandImage decides which
 * field of the part the path fills.
 */
#include "app/editor/brand_images.h"

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/core/file_write.h"
#include "app/core/settled.h"
#include "app/editor/editor_state.h"
#include "app/model/background_task.h"
#include "app/model/project_store.h"

#include <QDir>

namespace vantrel {

// Logo and reporter photo also switch their display on, the advertisement only gets its path, and
// the right advertisement and watermark go into the content map, the watermark also being switched
// to image type.
void setBrandImage(Scene& part, BrandImage kind, const QString& path) {
  switch (kind) {
    case BrandImage::Logo:
      part.logoPath = path;
      part.showLogo = true;
      break;
    case BrandImage::ReporterPhoto:
      part.reporterPath = path;
      part.showReporterPhoto = true;
      break;
    case BrandImage::Advertisement:
      part.advertisementPath = path;
      break;
    case BrandImage::RightAdvertisement:
      part.content.set(content_keys::sponsorRightPath(), path);
      break;
    case BrandImage::Watermark:
      part.content.set(content_keys::watermarkImage(), path);
      part.content.set(content_keys::watermarkType(), QStringLiteral("image"));
      break;
  }
}

BrandImages::BrandImages(EditorState& state, QObject* parent) : QObject(parent), state_(state) {}

bool BrandImages::begin() {
  if (state_.busy() || !state_.loaded) return false;
  state_.setBusy(this, true);
  return true;
}

QFuture<void> BrandImages::store(QFuture<QByteArray> cropped, BrandImage kind, const QString& failure) {
  // The part index and folder are fixed now, so a change of active part before the write ends does
  // not move the image to another part.
  const int part = state_.activeScene();
  const QString folder = state_.store()->directory() + QStringLiteral("/media");
  const QString prefix = kind == BrandImage::Watermark ? QStringLiteral("watermark_") : QString();
  const QFuture<QString> write =
      cropped
          .then(QtFuture::Launch::Sync,
                [folder, prefix](const QByteArray& bytes) -> QFuture<QString> {
                  // An empty crop means cancelled: it becomes an empty path, which the handler
                  // below ignores.
                  if (bytes.isEmpty()) return QtFuture::makeReadyFuture(QString());
                  const QString target = folder + QLatin1Char('/') + prefix + Clock::timestamp() + QStringLiteral(".png");
                  return runInBackground([folder, target, bytes] {
                    if (!QDir().mkpath(folder)) throw Failure(QStringLiteral("The media folder could not be made."));
                    writeFileSynced(target, bytes);
                    return target;
                  });
                })
          .unwrap();
  // Written on a worker, which may finish after the editor has closed.
  return whenSettled(write, this, [this, part, kind, failure](Settled<QString> written) {
    if (!written.ok()) {
      state_.message(failure);
    } else if (const QString& path = *written.value;
               !path.isEmpty() && state_.edit(part, [&](Scene& s) { setBrandImage(s, kind, path); })) {
      state_.persist();
    }
    // Released whatever the outcome, including a failure or a cancelled crop, so the editor does
    // not stay busy.
    state_.setBusy(this, false);
  });
}

}  // namespace vantrel
