/*
 * Holds byte formatting, file-kind titles and item filtering for the storage pages. It also holds
 * StoragePageState, which either fetches usage or runs the temporary clean, then keeps the answer
 * and any error for the page.
 */
#include "app/media/storage_state.h"

#include "app/core/settled.h"
#include "app/media/media_sentences.h"

#include <cmath>

namespace vantrel {

namespace storagerules {

namespace {
constexpr double KB = 1024;
constexpr double MB = 1048576;
constexpr double GB = 1073741824;
}  // namespace

// Binary steps: 1023 gives "1023 B", 1536 gives "1.5 KB", and from 1073741824 the result has two
// decimals in GB.
QString bytes(double n) {
  if (n < KB) return QString::number(std::llround(n)) + " B";
  if (n < MB) return QString::number(n / KB, 'f', 1) + " KB";
  if (n < GB) return QString::number(n / MB, 'f', 1) + " MB";
  return QString::number(n / GB, 'f', 2) + " GB";
}

// Never goes below MB: 524288 bytes read "0.5 MB".
QString size(double n) {
  if (n >= GB) return QString::number(n / GB, 'f', 2) + " GB";
  return QString::number(n / MB, 'f', 1) + " MB";
}

// Any kind other than the two named ones is titled as imported files.
QString filesTitle(const QString& kind) {
  if (kind == "unused") return "Unused media";
  if (kind == "export") return media_sentences::kExportedVideos;
  return "Imported files";
}

std::vector<StorageItem> itemsFor(const QString& kind, const std::vector<StorageItem>& all) {
  std::vector<StorageItem> shown;
  for (const StorageItem& item : all) {
    // "unused" is not an item kind: it lists eligible media items, while every other kind matches
    // item kinds exactly.
    const bool keep = kind == "unused" ? item.kind == "media" && item.eligible : item.kind == kind;
    if (keep) shown.push_back(item);
  }
  return shown;
}

}  // namespace storagerules

StoragePageState::StoragePageState(StorageActions& storage, QObject* parent) : QObject(parent), storage_(storage) {}

void StoragePageState::refresh(bool clean) {
  busy_ = true;
  error_.reset();
  Q_EMIT changed();
  // Only the latest request's answer is shown.
  const Latest::Ticket request = requests_.next();
  const auto failed = [this](const std::exception_ptr& failure) {
    error_ = failureSentence(failure, "Storage could not be checked. Please try again.");
  };
  if (clean) {
    // A clean answer carries fresh usage, so no separate usage request follows.
    whenSettled(storage_.cleanTemporary(), this, request, [this, failed](Settled<StorageRemoval> answer) {
      // Busy is cleared on success and failure alike; on failure the previous usage stays and the
      // error line explains.
      busy_ = false;
      if (answer.ok()) {
        usage_ = answer.value->usage;
        Q_EMIT message("Freed " + storagerules::bytes(double(answer.value->freed)) +
                       ". Saved projects and videos are unchanged.");
      } else {
        failed(answer.failure);
      }
      Q_EMIT changed();
    });
  } else {
    whenSettled(storage_.storageUsage(), this, request, [this, failed](Settled<StorageUsage> answer) {
      busy_ = false;
      if (answer.ok()) usage_ = *answer.value;
      else failed(answer.failure);
      Q_EMIT changed();
    });
  }
}

}  // namespace vantrel
