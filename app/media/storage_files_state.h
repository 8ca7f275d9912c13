#pragma once

#include "app/core/settled.h"
#include "app/media/storage_actions.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

// One kind of file ("unused", "export" or "media"), largest first, and deleting a selection.
class StorageFilesPageState : public QObject {
  Q_OBJECT

 public:
  // Asks the user to confirm deleting `count` files of up to `bytes`; true: delete.
  using Confirm = std::function<QFuture<bool>(int count, std::int64_t bytes)>;

  StorageFilesPageState(StorageActions& storage, QString kind, QObject* parent = nullptr);

  void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

  const QString& kind() const { return kind_; }
  const std::vector<StorageItem>& items() const { return items_; }
  // Grows each time the items are replaced.
  std::uint64_t itemsVersion() const { return itemsVersion_; }
  bool loading() const { return loading_; }
  const std::optional<QString>& message() const { return message_; }
  bool isSelected(const QString& path) const { return selected_.contains(path); }
  int selectedCount() const { return int(selected_.size()); }
  std::int64_t selectedBytes() const;
  int eligibleCount() const;
  // Every eligible listed item is selected (and there is one).
  bool allEligibleSelected() const;

  void load();
  // A row's checkbox; only eligible items can be selected.
  void setSelected(const QString& path, bool on);
  // "Select available" / "Select all / clear".
  void toggleAll();
  // Confirms, deletes the selection and loads again.
  void remove();

 Q_SIGNALS:
  void changed();
  // A sentence for the message bar.
  void notice(const QString& text);

 private:
  StorageActions& storage_;
  QString kind_;
  Confirm confirm_;
  std::vector<StorageItem> items_;
  std::uint64_t itemsVersion_ = 0;
  QSet<QString> selected_;
  bool loading_ = true;
  std::optional<QString> message_;
  Latest loads_;
};

}  // namespace vantrel
