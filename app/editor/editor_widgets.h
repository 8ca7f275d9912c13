#pragma once

#include "app/ui/bottom_sheet.h"
#include "app/ui/fitting.h"

#include <QIcon>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QToolButton>

namespace vantrel {

// Small builders the editor's widgets share, naming the look's roles.
namespace ew {

// How much the user's text setting enlarges text (1 = normal).
double textScale();

// A Material icon by its ligature name ("undo", "play_arrow").
QIcon icon(const QString& name, const QColor& color = {});

// A card frame.
void card(QWidget* widget);

using Sheet = BottomSheet;

// A plain-text input that grows with its lines, from minLines up to maxLines (0: no limit); Enter
// starts a new line.
class GrowingTextEdit : public QPlainTextEdit {
 public:
  GrowingTextEdit(int minLines, int maxLines, QWidget* parent = nullptr);
  // Replaces the text without reporting an edit.
  void setTextQuietly(const QString& text);
  // Sets `button`, a child of this input made right after it, inside the input's right edge; the
  // text keeps clear of it.
  void setTrailingButton(QToolButton* button);

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void fit();
  void placeTrailing();
  int minLines_;
  int maxLines_;
  QPointer<QToolButton> trailing_;
};

using FlowLayout = vantrel::FlowLayout;

// The controls in a wrapping row, `spacing` apart both ways.
QWidget* wrapRow(const QList<QWidget*>& controls, int spacing, QWidget* parent);

// Removes every item of a layout and deletes its widgets later (they may be running a handler).
void clearLayout(QLayout* layout);

// What a dialog opened from a panel belongs to: the page that holds `widget` (a rebuild deletes
// panels, never their page), else its window.
QWidget* pageOf(QWidget* widget);

}  // namespace ew
}  // namespace vantrel
