#pragma once

#include "app/ui/bottom_sheet.h"
#include "app/ui/fitting.h"

#include <QIcon>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QToolButton>

#include <functional>

class QLabel;

namespace vantrel {

// Small builders the editor's widgets share, naming the look's roles.
namespace ew {

// How much the user's text setting enlarges text (1 = normal).
double textScale();

// A Material icon by its ligature name ("undo", "play_arrow").
QIcon icon(const QString& name, const QColor& color = {});

QToolButton* iconButton(const QString& iconName, const QString& tooltip, QWidget* parent = nullptr);
// A card frame.
void card(QWidget* widget);
// The row at the foot of a dialog: a text button, then the filled default one, at the right.
std::pair<QPushButton*, QPushButton*> dialogButtons(QLayout* into, const QString& dismiss, const QString& confirm,
                                                    QWidget* dialog);

using Sheet = BottomSheet;

// Adds a text button to the sheet's body that closes the sheet, then runs `action`.
QPushButton* sheetAction(Sheet* sheet, const QString& text, const QString& iconName, std::function<void()> action);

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

}  // namespace ew
}  // namespace vantrel
