#pragma once

#include "app/core/settled.h"
#include "app/media/storage_actions.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantrel {

// The storage pages' texts and rules, apart from any widget.
namespace storagerules {

// The storage page's figures: B, KB, MB with one decimal, GB with two.
QString bytes(double n);
// The file list's sizes: MB with one decimal, GB with two.
QString size(double n);
// The file list's title for its kind.
QString filesTitle(const QString& kind);
// The items a list of `kind` shows, in the inventory's order.
std::vector<StorageItem> itemsFor(const QString& kind, const std::vector<StorageItem>& all);

}  // namespace storagerules

// The storage page: usage figures and the clean-up of temporary files.
class StoragePageState : public QObject {
  Q_OBJECT

 public:
  explicit StoragePageState(StorageActions& storage, QObject* parent = nullptr);

  bool busy() const { return busy_; }
  const std::optional<StorageUsage>& usage() const { return usage_; }
  const std::optional<QString>& error() const { return error_; }

  // Fresh figures; with `clean`, temporary files are removed first and the answer's figures kept.
  void refresh(bool clean = false);

 Q_SIGNALS:
  void changed();
  void message(const QString& text);

 private:
  StorageActions& storage_;
  bool busy_ = false;
  std::optional<StorageUsage> usage_;
  std::optional<QString> error_;
  Latest requests_;
};

}  // namespace vantrel
