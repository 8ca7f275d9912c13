#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace vantrel {

class EditorOps;
class EditorState;
class PreviewImages;
struct EditorPageServices;
struct Scene;

// Columns of an action group.
int actionColumns(double width, double scaled14);

// What survives a rebuild of the step panel within one scroll area: open sections and the strip.
struct PanelMemory {
  std::map<QString, bool> open;
  int stripScroll = 0;        // where the parts strip was scrolled to
  int stripFocus = -1;        // the card that takes the keyboard back when the strip is rebuilt
  // Parts whose rotating-headline cards were read, by part key; kept across scroll areas, undo and redo.
  std::set<quint64> cardsRead;
};

struct StepPanel {
  QWidget* widget = nullptr;
  // Updates what changes while the user types (lengths, enabled states) without rebuilding.
  std::function<void()> refresh;
  // After an undo or redo: shows the restored values in the existing inputs and closes the open
  // sections, as a panel made afresh would. False (and nothing changed) when the panel's widgets no
  // longer fit the state; unset when the panel has no such path. Either way it must then be made again.
  std::function<bool()> refill;
};

// What a step's builder is handed: where its controls go and what they use.
struct StepContext {
  EditorState& state;
  EditorOps& ops;
  PreviewImages& images;
  const EditorPageServices& services;
  PanelMemory& memory;
  QWidget* root;
  QVBoxLayout* column;
  // Run by the panel's refresh, in order.
  std::shared_ptr<std::vector<std::function<void()>>> refreshers;
};

// The two-column group of action buttons the step panels use.
QWidget* editorActions(const QList<QWidget*>& controls, QWidget* parent);

// A section that opens on a tap and stays open until its scroll area is rebuilt; its content is made
// when it first opens.
QWidget* collapsible(PanelMemory& memory, const QString& key, const QString& icon, const QString& title,
                     const QString& subtitle, std::function<QWidget*(QWidget*)> content, QWidget* parent);

QPushButton* actionButton(const QString& text, const QString& icon, bool enabled, QWidget* parent,
                          std::function<void()> run);

// The part active when asked, while the state lives: after an undo the Text step's inputs stay and
// may show another part.
std::function<const Scene*()> activePartOf(EditorState& state);

}  // namespace vantrel
