#pragma once

#include "app/editor/project_moves.h"

#include <QPointer>
#include <QTimer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantrel {

class ClipPictures;
class EditorOps;
class EditorState;
class LazyArea;
class LazyBox;
class SceneThumbnail;
struct PanelMemory;

namespace parts {
// Appends a new part of the theme with the profile's branding and the remembered defaults, and makes
// it active; false when the project's format does not take the theme.
bool appendScene(EditorState& state, int theme);
// "Photo duration": a decimal number of seconds from 1 to 600.
std::optional<double> photoSeconds(const QString& text);
// Whole seconds, halves away from zero.
QString wholeSeconds(double seconds);
// The length under a part card.
QString partLength(double seconds);
}  // namespace parts

// The "Video parts" section's content: the order strip, the part actions and the clip list.
//
// A part card is built when it comes into view (and a few ahead of it after a paint); until then
// its place holds an empty box of its size. The arrow keys, Home and End walk the cards, Enter or
// Space selects one, Delete removes its part, Control with an arrow key or a drag moves it, all
// whether or not the cards in between were built.
class EditorParts : public QWidget {
  Q_OBJECT
 public:
  EditorParts(EditorState& state, EditorOps& ops, ClipPictures& pictures, PanelMemory& memory,
              QWidget* parent = nullptr);

  // Opens the "Photo duration" dialog for clip i of the active part.
  void photoDuration(int index);
  // Brings the cards that were built up to date after an edit that kept the strip (a headline, a
  // backdrop, a length): only a card whose part changed is drawn again.
  void showScenes();

  LazyArea* strip() const { return strip_; }
  // The card of part i, built now if it was not yet; null when there is no such part.
  QPushButton* card(int index);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Card {
    LazyBox* box = nullptr;
    QPointer<QPushButton> button;
    QPointer<SceneThumbnail> picture;
    QPointer<QLabel> length;
  };
  void addStrip(const EditorState& state, QVBoxLayout* layout);
  void addPartActions(EditorState& state, EditorOps& ops, QVBoxLayout* layout);
  void addClipList(EditorState& state, EditorOps& ops, QVBoxLayout* layout);
  void buildCard(int index, QWidget* box);
  bool cardKey(int index, int key, Qt::KeyboardModifiers modifiers);
  void focusCard(int index);
  void select(int index);
  void movePart(int from, int to);
  // A card dragged with the mouse: the gap it would drop into follows the pointer.
  void dragCard(int index, QPoint global);
  void dropCard(int index, QPoint global);
  void endDrag();
  int gapAt(QPoint global) const;
  // Where the strip opens: where it was, moved as little as shows the card that takes the keyboard,
  // else the active card.
  QPoint startPosition();
  // Runs an edit that came from card `index`; when the keyboard was on that card, the rebuilt strip
  // gives it to card `focusAfter`.
  void cardEdit(int index, int focusAfter, const std::function<void(EditorState&)>& edit);

  QPointer<EditorState> stateRef_;
  ClipPictures& pictures_;
  PanelMemory& memory_;
  LazyArea* strip_ = nullptr;
  QWidget* row_ = nullptr;      // the strip's content
  QWidget* marker_ = nullptr;    // the gap a dragged card would drop into
  QTimer* edgeScroll_ = nullptr;  // scrolls while a dragged card is held at an edge of the strip
  QPoint dragAt_;
  int dragged_ = -1;
  int focusOnShow_ = -1;
  int stripHeight_ = 0;
  std::vector<Card> cards_;
};

}  // namespace vantrel
