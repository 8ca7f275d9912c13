#pragma once

#include "app/editor/editor_import.h"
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

class BrandImages;
class ChannelPresetsWorkflow;
class ClipPictures;
class ExportHandOver;
class EditorWorkspace;
class PreviewImages;
class ScenePreview;

// The editor page of one project: opened with a project folder, a theme to start from, or neither
// (the account's current draft).
class EditorPage : public QWidget, public EditorOps {
  Q_OBJECT
 public:
  EditorPage(EditorServices stateServices, EditorPageServices services, std::optional<QString> path, std::optional<int> theme,
             QWidget* parent = nullptr);
  ~EditorPage() override;

  EditorState& state() { return *state_; }
  const EditorPageServices& services() const { return services_; }
  PreviewImages& images() { return *images_; }
  EditorWorkspace* workspace() const { return workspace_; }
  ScenePreview* placementPreview() const { return placementPreview_; }
  // Whether the page lies on top; the root sets it (a page covered by another takes no drops).
  std::function<bool()> isCurrentPage;

  void receiveDesktopFiles(const QStringList& paths);
  // "Export": checks and saves the project, then opens the export page, or signs a guest in first.
  void exportProject();
  // Someone signed in elsewhere while this page holds a guest project: it moves into the account.
  // False when there is no guest project here to move.
  bool followSignIn();
  // Why the page must stay (its audio panel records or works), or empty when it may be left.
  QString leaveRefusal() const;

  // EditorOps
  void importMedia(const ImportRequest& request) override;
  void mediaOptions(int frame) override;
  void editPreviewText(const QString& key) override;
  void labelSheet(const QString& key) override;
  void textOptions(const QString& key, const QString& label, bool scrolling) override;
  void brandOptions(bool logo) override;
  void addScene() override;
  void importBrandImage(bool logo, bool advertisement, const QString& adKey) override;
  void trimClip(std::optional<int> frame, const Clip* clip, std::optional<double> aspect) override;
  void adjustCrop(int frame) override;
  void pickWatermark() override;
  void channelPreset(bool save) override;
  void openClip(const Clip& clip) override;
  void mediaOptions(int frame, const QString& initialAction);

 Q_SIGNALS:
  void messageShown(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Refused while the audio panel records or works; otherwise a running import stops, and the
  // pages above, opened from this one, close first.
  void closeEvent(QCloseEvent* event) override;

 private:
  void rebuild();
  void buildLoaded();
  QWidget* buildPlacementPage();
  void showMessage(const QString& text);
  // The dialogs, sheets and pages the import asks through.
  EditorImport::Services importServices();
  QFuture<PhotoChoice> askPhoto(const Clip& photo, int number, int count);
  QFuture<std::optional<double>> askDuration(const Clip& photo);
  void dropBrandImage(const QString& file, const QString& target);
  // The one-picture dialog handed in, or the system's.
  OpenImageDialog imageDialog() const;
  // Runs `start`; when what it started keeps the editor busy (an import or a crop, through pages and
  // dialogs of its own), the focus goes back to the control that started it once it is over.
  // Answers whether it started.
  bool returningFocus(const std::function<bool()>& start);
  // The trim page over this page; the future gives the page's clip, or none.
  QFuture<std::optional<Clip>> openTrimPage(const Clip& clip, std::optional<double> aspect);

  EditorPageServices services_;
  std::unique_ptr<ClipPictures> ownPictures_;  // when no shared cache was handed in
  std::unique_ptr<PreviewImages> images_;
  std::unique_ptr<EditorState> state_;
  // The workflows work on the state: they go before it.
  std::unique_ptr<BrandImages> brandImages_;
  std::unique_ptr<ChannelPresetsWorkflow> presets_;
  std::unique_ptr<ExportHandOver> exportHandOver_;
  std::unique_ptr<EditorImport> import_;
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
