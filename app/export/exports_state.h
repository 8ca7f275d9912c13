#pragma once

#include "app/core/settled.h"
#include "app/export/export_client.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

// The texts of an exported video's card.
namespace exportsrules {

// "<D>/<M>/<YYYY> · <HH>:<MM>" in local time.
QString dateLine(std::int64_t createdMs);
// "<m>:<SS>" of the length rounded to whole seconds.
QString lengthText(double durationMs);
// "<S> MB" with one decimal.
QString sizeText(std::int64_t bytes);
// "<m>:<SS> · <S> MB".
QString lengthAndSize(const ExportedVideo& video);
// "<n> exported videos".
QString countLine(std::size_t count);

}  // namespace exportsrules

// The list of exported videos and saving a copy of one. Answers change it only while it exists.
class ExportsPageState : public QObject {
  Q_OBJECT

 public:
  explicit ExportsPageState(ExportClient& client, QObject* parent = nullptr);

  const std::vector<ExportedVideo>& entries() const { return entries_; }
  bool loading() const { return loading_; }
  const std::optional<QString>& loadError() const { return loadError_; }
  const std::optional<QString>& savingPath() const { return savingPath_; }

  // At start-up, on refresh, on a pull and after a save; the list stays shown while it reloads.
  // Completes when the listing has answered.
  QFuture<void> load();
  void save(const QString& path);

 Q_SIGNALS:
  void changed();
  // A sentence for the message bar.
  void message(const QString& text);

 private:
  ExportClient& client_;
  std::vector<ExportedVideo> entries_;
  bool loading_ = true;
  std::optional<QString> loadError_;
  std::optional<QString> savingPath_;
  Latest loads_;
};

}  // namespace vantrel
