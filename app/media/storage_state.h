#pragma once

#include "app/core/settled.h"
#include "app/media/storage_actions.h"

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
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
