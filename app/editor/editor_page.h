#pragma once

#include "app/editor/editor_ops.h"
#include "app/editor/editor_state.h"
#include "app/editor/editor_workspace.h"
#include "app/editor/scene_preview.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;

namespace vantrel {

class EditorWorkspace;
class PreviewImages;
class ScenePreview;

// The editor page of one project: opened with a project folder, a theme to start from, or neither
// (the account's current draft).
class EditorPage : public QWidget, public EditorOps {
  Q_OBJECT
 public:
  EditorPage(EditorServices services, EditorLinks links, std::optional<QString> path, std::optional<int> theme,
             QWidget* parent = nullptr);
  ~EditorPage() override;

  EditorState& state() { return *state_; }
  PreviewImages& images() { return *images_; }
  EditorWorkspace* workspace() const { return workspace_; }
  ScenePreview* placementPreview() const { return placementPreview_; }
  // Whether the page lies on top; the root sets it (a page covered by another takes no drops).
  std::function<bool()> isCurrentPage;

  // Imports files given by path (a drop, or files chosen elsewhere) like chosen ones.
  void importFiles(const QStringList& paths, const ImportRequest& request);
  void receiveDesktopFiles(const QStringList& paths);

  // EditorOps
  void importMedia(const ImportRequest& request) override;
  void mediaOptions(int frame) override;
  void editPreviewText(const QString& key) override;
  void labelSheet(const QString& key) override;
  void textOptions(const QString& key, const QString& label, bool scrolling) override;
  void brandOptions(bool logo) override;
  void addScene() override;
  void importBrandImage(bool logo, bool advertisement, const QString& adKey) override;

 Q_SIGNALS:
  void messageShown(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void buildLoaded();
  QWidget* buildPlacementPage();
  void showMessage(const QString& text);
  void importNext(std::shared_ptr<struct ImportRun> run);
  void askPhoto(std::shared_ptr<struct ImportRun> run, Clip clip);
  void askDuration(std::shared_ptr<struct ImportRun> run, Clip clip);
  void placeClip(std::shared_ptr<struct ImportRun> run, const Clip& clip);
  void finishImport(std::shared_ptr<struct ImportRun> run, bool failed);
  void brandImageFrom(const QString& file, bool logo, bool advertisement, const QString& adKey);

  EditorLinks links_;
  std::unique_ptr<PreviewImages> images_;
  std::unique_ptr<EditorState> state_;
  QStackedWidget* pages_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* failure_ = nullptr;
  QLabel* failureText_ = nullptr;
  QWidget* loaded_ = nullptr;
  QStackedWidget* body_ = nullptr;
  QPointer<EditorWorkspace> workspace_;
  QPointer<QWidget> placementPage_;
  QPointer<ScenePreview> placementPreview_;
  QPointer<QWidget> saveButton_;
  QPointer<QWidget> exportButton_;
  QPointer<QLabel> localMessage_;
  bool placementShown_ = false;
};

}  // namespace vantrel
