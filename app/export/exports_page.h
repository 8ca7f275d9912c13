#pragma once

#include "app/core/settled.h"
#include "app/export/export_page.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vantrel {

class AppBar;
class ExportsPageState;
class PullRefresh;
struct ExportedVideo;

// Every video in the exports folder, newest first; a card plays one or saves a copy.
class ExportsPage : public QWidget {
  Q_OBJECT

 public:
  explicit ExportsPage(ExportPageServices services, QWidget* parent = nullptr);
  ~ExportsPage() override;

  ExportsPageState& state() { return *state_; }
  PullRefresh* pull() const { return pull_; }

  // Cards are made a screenful at a time, so a long list shows its top at once.
  static constexpr int cardsPerBatch = 6;

 private:
  void refresh();
  void rebuildCards();
  void addCards();
  QWidget* card(const ExportedVideo& video);

  ExportPageServices services_;
  ExportsPageState* state_;
  QToolButton* refresh_;
  PullRefresh* pull_;
  QStackedWidget* screens_;
  QLabel* loadError_;
  QLabel* count_;
  QWidget* empty_;
  QVBoxLayout* cards_;
  std::size_t cardsMade_ = 0;
  Latest cardBatches_;  // a rebuilt list stops the batches of the one before
  std::vector<QPushButton*> saveButtons_;
  std::vector<QString> shownKeys_;
  bool cardsShown_ = false;
};

}  // namespace vantrel
