#pragma once

#include <QFuture>
#include <QWidget>

#include <cstdint>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vantrel {

class MessageBar;
class StorageActions;
class StorageFilesPageState;

// One kind of the program's files, largest first, with deleting of the ones the user picks.
class StorageFilesPage : public QWidget {
  Q_OBJECT

 public:
  StorageFilesPage(StorageActions& storage, QString kind, MessageBar* messages, QWidget* parent = nullptr);

  StorageFilesPageState& state() { return *state_; }

  // The question before deleting: true for "Delete files".
  static QFuture<bool> confirmDeleteFiles(QWidget* parent, int count, std::int64_t bytes);

 private:
  void refresh();
  void rebuildRows();

  MessageBar* messages_;
  StorageFilesPageState* state_;
  QToolButton* refresh_;
  QProgressBar* loading_;
  QLabel* message_;
  QWidget* countRow_;
  QLabel* count_;
  QPushButton* toggle_;
  QLabel* none_;
  QVBoxLayout* rows_;
  std::vector<QCheckBox*> boxes_;
  QPushButton* delete_;
  std::uint64_t shownItems_ = 0;
};

}  // namespace vantrel
