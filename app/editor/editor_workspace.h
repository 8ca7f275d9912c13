#pragma once

#include "app/editor/editor_ops.h"
#include "app/editor/editor_state.h"
#include "app/editor/scene_preview.h"
#include "app/editor/step_controls.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vantrel {

class EditorState;
class OneLineLabel;
class PreviewImages;
class ScenePreview;

enum class WorkspaceMode { Wide, Pinned, Scroll };
// `scaled14` is the size 14-pixel text takes with the user's text setting.
WorkspaceMode workspaceMode(double width, double height, bool pinned, bool keyboardOpen, double scaled14);
double previewBoxHeight(WorkspaceMode mode, double height, bool keyboardOpen);
// The loaded editor's workspace: header, preview, tools, steps bar and the current step's panel, laid out
// for the window's size; in wide windows with the "Media & branding" side panel.
class EditorWorkspace : public QWidget {
  Q_OBJECT
 public:
  EditorWorkspace(EditorState& state, EditorOps& ops, PreviewImages& images, const EditorPageServices& services,
                  QWidget* parent = nullptr);

  ScenePreview* preview() const { return preview_; }
  WorkspaceMode mode() const { return mode_; }
  QWidget* panel() const { return panel_; }

  // The control that has the focus in the workspace now, noted before work that goes through pages
  // and dialogs of its own (an import, a crop, a trim), which may remake it meanwhile.
  struct FocusReturn {
    QPointer<QWidget> control;
    QString name;
  };
  FocusReturn focusNow() const;
  // Gives the focus back to that control while it is still there, else to the workspace's control
  // of its name, else to the panel's first: never to the page's "Back" or to no control at all.
  void returnFocus(const FocusReturn& to);
  // The same, once the editor is no longer busy.
  void returnFocusWhenIdle(const FocusReturn& to) { idleReturn_ = to; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void refresh(EditorState::Changes what = {});
  // Makes the step's panel again when what changed is what it lists, or when forced.
  void refreshPanel(EditorState::Changes what, bool force = false);
  QWidget* buildHeader();
  bool designButtonHasText() const;
  QWidget* buildTools();
  QWidget* buildSidePanel();
  void placeSteps();
  // Gives the focus that was in the replaced panel to the new panel's input of the same name, else to
  // the workspace, so it never stays in a widget on its way out and shortcuts still reach the page.
  void carryFocus(const std::optional<QString>& focusName);
  // The first control of the step panel, shown so that it can take the focus; null when it has none.
  QWidget* firstPanelControl();
  // The enabled Tab stop of this name inside `area`, or null.
  static QWidget* tabStopNamed(const QWidget* area, const QString& name);

  EditorState& state_;
  EditorOps& ops_;
  PreviewImages& images_;
  const EditorPageServices& services_;
  WorkspaceMode mode_ = WorkspaceMode::Scroll;
  bool built_ = false;

  QPointer<ScenePreview> preview_;
  QPointer<QWidget> previewBox_;
  QPointer<OneLineLabel> designName_;
  QPointer<OneLineLabel> statusLine_;
  QPointer<QLabel> sideStatus_;
  QPointer<QToolButton> copySize_;
  QPointer<QWidget> changeDesign_;
  QPointer<QToolButton> pin_;
  QPointer<QPushButton> previewButton_;
  QPointer<QPushButton> arrangeButton_;
  QPointer<QToolButton> undo_;
  QPointer<QToolButton> redo_;
  QPointer<QVBoxLayout> stepsHolder_;
  QPointer<QVBoxLayout> panelHolder_;
  QPointer<QWidget> panel_;
  QPointer<QScrollArea> panelScroll_;
  std::vector<QPointer<QWidget>> sideControls_;
  std::function<void()> panelRefresh_;
  std::function<bool()> panelRefill_;
  QString scrollKey_;
  int stepsShown_ = -1;
  bool stepsBusy_ = false;
  PanelMemory memory_;
  std::optional<FocusReturn> idleReturn_;
};

}  // namespace vantrel
