#pragma once

#include "app/core/settled.h"
#include "app/model/project.h"

#include <QFrame>
#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace vantrel {

class OneLineLabel;

// A project of the workspace and the folder it was loaded from.
struct FoundProject {
  QString folder;
  Project project;
};

// The project of a workspace changed last: the workspace itself (the current draft) and every
// direct sub-folder of its "saved_projects", each dated by its "project.json" or, without one, its
// "project.backup.json"; newest first, equal times by folder path; the first that loads wins.
// None when nothing loads. Throws Failure when a folder cannot be listed. Reads files: call it off
// the UI thread.
std::optional<FoundProject> newestProject(const QString& workspace);

// What the "Continue editing" card shows, for the account it was made for. refresh() scans off
// the UI thread; only the newest scan applies its answer, so an older one finishing later never
// overwrites it.
class DashboardWelcomeState : public QObject {
  Q_OBJECT

 public:
  using Scan = std::function<QFuture<std::optional<FoundProject>>(const QString& workspace)>;

  // scan: newestProject() on a worker unless a test hands in its own.
  DashboardWelcomeState(QString accountKey, QString documents, Scan scan = {}, QObject* parent = nullptr);

  const QString accountKey;
  const std::optional<Project>& project() const { return project_; }
  const std::optional<QString>& projectPath() const { return projectPath_; }

  // Completes when this scan applied its answer or was overtaken; never fails. A scan that fails
  // keeps what was shown.
  QFuture<void> refresh();

 Q_SIGNALS:
  void changed();

 private:
  QString workspace_;
  Scan scan_;
  std::optional<Project> project_;
  std::optional<QString> projectPath_;
  Latest latest_;
};

// The card of the home screen that reopens the newest project: its first picture, "Continue
// editing" and the project's name. It takes no space while there is no project.
class DashboardWelcome : public QFrame {
  Q_OBJECT

 public:
  struct Services {
    std::function<QFuture<void>()> onOpenSaved;
    // Opens the editor on a folder; completes when the editor closed.
    std::function<QFuture<void>(const QString& folder)> onOpenProject;
    // The thumbnail of a clip in a 64 × 48 box; none: a film icon.
    std::function<QWidget*(const Clip& clip, QWidget* parent)> thumbnail;
  };

  DashboardWelcome(DashboardWelcomeState* state, Services services, QWidget* parent = nullptr);

  DashboardWelcomeState* state() const { return state_; }
  void open();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void rebuild();

  DashboardWelcomeState* state_;
  Services services_;
  QWidget* thumbnailBox_;
  QWidget* thumbnail_ = nullptr;
  OneLineLabel* name_;
};

// The first media of a project's active part: its left frame, else its right frame, else its
// first clip.
std::optional<Clip> firstMedia(const Project& project);

}  // namespace vantrel
