/*
 * Builds the shared pieces of the editor's step panels: a grid of action buttons, a collapsible
 * card section, a fitting action button and a guarded accessor for the active part. The action
 * grid changes between one and two columns as its own width and the text scale change. The
 * collapsible section reads and writes its open flag in the caller's PanelMemory under its key,
 * and builds its content only the first time it opens. That memory is held by raw pointer in the
 * toggle handler, so it must outlive the returned box. activePartOf returns a callable that checks
 * the state again on every call instead of keeping a scene.
 */
#include "app/editor/step_controls.h"

#include "app/editor/editor_state.h"
#include "app/editor/editor_widgets.h"
#include "app/ui/fitting.h"
#include "app/ui/page_parts.h"

#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// Lays its buttons out in one or two columns by its own width.
class ActionGroup : public QWidget {
 public:
  // Moves every control into this widget, then lays them out in two columns. Because columns_
  // starts at 0, this first place() always runs; later resizes may drop the grid to one column.
  ActionGroup(const QList<QWidget*>& controls, QWidget* parent) : QWidget(parent), controls_(controls) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 8, 0, 0);
    grid_->setSpacing(8);
    for (QWidget* c : controls_) c->setParent(this);
    place(2);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The second argument is 14 times the text scale. At a scale of 1.5 it is 21, which is above
    // 19, so the grid stays at one column however wide it is.
    place(actionColumns(width(), 14 * ew::textScale()));
  }

 private:
  // Returns early when the column count is unchanged, so most resizes re-add nothing. Otherwise
  // every control is taken out and put back row by row. With two columns, control i goes to row
  // i/2, column i%2, so five controls fill rows 0 to 2 and the fifth sits alone in column 0.
  void place(int columns) {
    if (columns == columns_) return;
    columns_ = columns;
    for (QWidget* c : controls_) grid_->removeWidget(c);
    for (int i = 0; i < controls_.size(); ++i) grid_->addWidget(controls_[i], i / columns, i % columns);
    // Only the columns in use stretch, so in one-column mode column 1 takes no width.
    for (int c = 0; c < 2; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
  }
  QList<QWidget*> controls_;
  QGridLayout* grid_;
  // 0 means the controls have not been placed yet.
  int columns_ = 0;
};

}  // namespace

// Two columns only when the width is at least 320 and the scaled text is at most 19. Width 400 at
// scale 1.2 (16.8) gives 2; width 300 gives 1 at any scale.
int actionColumns(double width, double scaled14) { return width >= 320 && scaled14 <= 19 ? 2 : 1; }

QWidget* editorActions(const QList<QWidget*>& controls, QWidget* parent) { return new ActionGroup(controls, parent); }

QWidget* collapsible(PanelMemory& memory, const QString& key, const QString& icon, const QString& title,
                     const QString& subtitle, std::function<QWidget*(QWidget*)> content, QWidget* parent) {
  auto* box = new QFrame(parent);
  ew::card(box);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(8, 4, 8, 4);
  // Title and subtitle each keep to one line, cut where the column is narrow.
  auto* header = new FittingToolButton(1, box);
  header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header->setIcon(ew::icon(icon));
  // Title and subtitle are joined by a newline to make two lines. Each '&' is doubled so it shows
  // as written instead of marking a shortcut letter.
  header->setText(QString(title + QStringLiteral("\n") + subtitle).replace(QLatin1Char('&'), QLatin1String("&&")));
  header->setAccessibleName(title);
  header->setCheckable(true);
  header->setAutoRaise(true);
  header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  v->addWidget(header);
  auto* holder = new QWidget(box);
  auto* h = new QVBoxLayout(holder);
  h->setContentsMargins(0, 0, 0, 0);
  v->addWidget(holder);
  PanelMemory* mem = &memory;
  // Shared so that the copy of setOpen used now and the copy kept by the toggle handler see the
  // same flag. The content factory therefore runs at most once.
  auto built = std::make_shared<bool>(false);
  auto setOpen = [holder, h, content, built](bool open) {
    if (open && !*built) {
      *built = true;
      h->addWidget(content(holder));
    }
    holder->setVisible(open);
  };
  // operator[] adds a false entry for an unknown key, so a new section starts closed.
  const bool open = memory.open[key];
  // Checked before the toggled handler is connected, so this initial state writes nothing back to
  // the memory.
  header->setChecked(open);
  setOpen(open);
  // The box is the context object, so the handler ends with the box. mem is a raw pointer into the
  // caller's PanelMemory.
  QObject::connect(header, &QToolButton::toggled, box, [mem, key, setOpen](bool on) {
    mem->open[key] = on;
    setOpen(on);
  });
  return box;
}

QPushButton* actionButton(const QString& text, const QString& icon, bool enabled, QWidget* parent,
                          std::function<void()> run) {
  // The cells keep their widths; a label too long for one takes a second line.
  auto* b = parts::fittingButton(icon, text, look::Role::OutlinedButton, parent, 2);
  b->setEnabled(enabled);
  QObject::connect(b, &QPushButton::clicked, b, std::move(run));
  return b;
}

std::function<const Scene*()> activePartOf(EditorState& state) {
  // The guard becomes null when the EditorState is destroyed. The lambda then returns nullptr
  // instead of touching a deleted object.
  QPointer<EditorState> guard(&state);
  return [guard]() -> const Scene* {
    // The active index is checked against the scene count before scene() is called. This covers
    // -1, and an index left past the end after the parts change.
    if (!guard || guard->activeScene() < 0 || guard->activeScene() >= int(guard->project().scenes.size())) return nullptr;
    return &guard->scene();
  };
}

}  // namespace vantrel
