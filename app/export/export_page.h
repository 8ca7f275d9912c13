#pragma once

#include "app/export/export_responsibility_notice.h"
#include "app/model/project.h"
#include "app/render/media_player.h"
#include "app/ui/routes.h"

#include <QProgressBar>
#include <QWidget>

#include <cstdint>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vantrel {

class AccountIdentity;
class AppBar;
class ExportClient;
class ExportPageState;
class MessageBar;

// What the export folder's pages are handed by the root.
struct ExportPageServices {
  ExportClient* client = nullptr;
  const AccountIdentity* account = nullptr;
  MessageBar* messages = nullptr;
  Routes routes;
  ExportResponsibilityNotice::ChannelStatus channelStatus;
  MediaPlayerFactory players;
};

// The export progress as a ring with the percentage inside; a progress bar underneath, so that
// assistive technology reads its name and value.
class ExportProgressRing : public QProgressBar {
  Q_OBJECT

 public:
  explicit ExportProgressRing(QWidget* parent = nullptr);
  void setProgress(double progress);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The view shown while an export runs.
class ExportWaitingView : public QWidget {
  Q_OBJECT

 public:
  explicit ExportWaitingView(QWidget* parent = nullptr);
  void show(double progress, std::int64_t elapsedMs, bool cancelling, bool slow);

 Q_SIGNALS:
  void cancelRequested();

 private:
  ExportProgressRing* ring_;
  QLabel* title_;
  QLabel* note_;
  QLabel* elapsed_;
  QPushButton* cancel_;
};

// The screen on which a project becomes a video: settings, the sign-in gate and the notice, the
// progress while it exports, and what to do with the result.
class ExportPage : public QWidget {
  Q_OBJECT

 public:
  ExportPage(Project project, ExportPageServices services, QWidget* parent = nullptr);
  ~ExportPage() override;

  ExportPageState& state() { return *state_; }
  const ExportPageServices& services() const { return services_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The constructor's steps: the bar and the settings screen (its rows given), the settings card (its
  // information button given), the result, then the wiring.
  QVBoxLayout* buildScreens();
  QToolButton* buildSettingsCard(QVBoxLayout* rows);
  void buildSettings(QWidget* card);
  void buildResult(QVBoxLayout* rows);
  void connectInput(QToolButton* info);
  void handServicesToState();
  void refresh();
  void showInformation();

  ExportPageServices services_;
  ExportPageState* state_;
  AppBar* bar_;
  QStackedWidget* screens_;
  ExportWaitingView* waiting_;
  QLabel* headerIcon_;
  QLabel* headerTitle_;
  QLabel* summary_;
  QLabel* frameLine_;
  QWidget* settings_;
  QWidget* sceneOnlyRow_;
  QCheckBox* sceneOnly_;
  QLabel* sceneOnlyNote_;
  QButtonGroup* quality_;
  QPushButton* export_;
  QLabel* noMedia_;
  QLabel* message_;
  QWidget* result_;
  QPushButton* play_;
  QPushButton* share_;
  QPushButton* save_;
  QLabel* savedNote_;
  QPushButton* createNew_;
  QPushButton* savedVideos_;
  QPushButton* changeSettings_;
  bool shownExporting_ = false;
};

}  // namespace vantrel
