/*
 * Formats the texts on an exported video's card and holds the page's list state, fetched through
 * ExportClient; each change is announced by changed, and a failed save also by message.
 */
#include "app/export/exports_state.h"

#include "app/core/count_text.h"
#include "app/core/date_text.h"
#include "app/core/settled.h"

#include <QDateTime>

#include <cmath>

namespace vantrel {

namespace exportsrules {

QString dateLine(std::int64_t createdMs) {
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(createdMs).toLocalTime();
  // Hours and minutes are zero-padded, so 9:05 local time reads "09:05" after the day text.
  return dayText(t.date()) + QString(" · %1:%2")
      .arg(t.time().hour(), 2, 10, QChar('0'))
      .arg(t.time().minute(), 2, 10, QChar('0'));
}

QString lengthText(double durationMs) {
  // Negative or non-finite lengths become 0; 61,499 ms rounds to 61 s and reads "1:01".
  const double rounded = std::isfinite(durationMs) ? std::round(std::max(0.0, durationMs) / 1000) : 0;
  const auto seconds = static_cast<std::int64_t>(rounded);
  return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

// 5,242,880 bytes reads "5.0 MB".
QString sizeText(std::int64_t bytes) { return QString::number(double(bytes) / 1048576.0, 'f', 1) + " MB"; }

QString lengthAndSize(const ExportedVideo& video) {
  return lengthText(video.durationMs) + " · " + sizeText(video.bytes);
}

QString countLine(std::size_t count) { return countText(qsizetype(count), "exported video", "exported videos"); }

}  // namespace exportsrules

ExportsPageState::ExportsPageState(ExportClient& client, QObject* parent) : QObject(parent), client_(client) {}

QFuture<void> ExportsPageState::load() {
  // A newer load answers for the page; the older answer is dropped.
  return whenSettled(client_.exportedVideos(), this, loads_.next(), [this](Settled<std::vector<ExportedVideo>> done) {
    if (done.ok()) {
      // On failure entries_ is kept as it was and only loadError_ is set.
      entries_ = std::move(*done.value);
      loadError_.reset();
    } else {
      loadError_ = "Could not load exported videos. Tap refresh to retry.";
    }
    loading_ = false;
    Q_EMIT changed();
  });
}

void ExportsPageState::save(const QString& path) {
  // Only one save runs at a time; a call during another is ignored.
  if (savingPath_) return;
  savingPath_ = path;
  Q_EMIT changed();
  whenSettled(client_.saveGallery(path), this, [this](Settled<std::optional<QString>> done) {
    if (!done.ok()) Q_EMIT message(failureSentence(done.failure, "Could not save video"));
    savingPath_.reset();
    Q_EMIT changed();
    // The list is reloaded after every save, whether it succeeded or failed.
    load();
  });
}

}  // namespace vantrel
