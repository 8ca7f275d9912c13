/*
 * Declares the storage overview widget; its constructor builds every child and starts the first
 * usage request, and refresh rewrites the labels from the state.
 */
#pragma once

#include "app/ui/routes.h"

#include <QWidget>

#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vantrel {

class MessageBar;
class StorageActions;
class StoragePageState;

// How much the program's files take, and the safe one-tap clean-up.
class StoragePage : public QWidget {
  Q_OBJECT

 public:
  StoragePage(StorageActions& storage, MessageBar* messages, Routes routes, QWidget* parent = nullptr);

  StoragePageState& state() { return *state_; }

 private:
  void refresh();
  void manage(const QString& kind);
  void manageProjects();

  StorageActions& storage_;
  MessageBar* messages_;
  Routes routes_;
  StoragePageState* state_;
  QToolButton* refresh_;
  QProgressBar* busy_;
  QLabel* error_;
  QWidget* figures_;
  QLabel* used_;
  QLabel* free_;
  QLabel* cleanable_;
  QLabel* unused_;
  QLabel* removableExports_;
  QLabel* restricted_;
  // Indexed 0 projects, 1 exports, 2 cache, matching the constructor's table.
  QLabel* rowFigures_[3];
  QLabel* safeToClean_;
  std::vector<QPushButton*> buttons_;
  QPushButton* clean_;
};

}  // namespace vantrel
