#pragma once

#include <QDialog>
#include <QIcon>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QToolButton>

class QLabel;
class QLayout;
class QVBoxLayout;

namespace vantrel {

// Small builders the editor's widgets share, so that roles, icons and sheets look alike.
namespace ew {

// How much the user's text setting enlarges text (1 = normal).
double textScale();

// A Material icon by its ligature name ("undo", "play_arrow").
QIcon icon(const QString& name, const QColor& color = QColor(0x30, 0x30, 0x38));

// Button roles of the application's look: "filled", "tonal", "outlined", "text".
QPushButton* button(const QString& text, const QString& iconName, const QString& role, QWidget* parent = nullptr);
QToolButton* iconButton(const QString& iconName, const QString& tooltip, QWidget* parent = nullptr);
QLabel* label(const QString& text, const QString& role = QString(), QWidget* parent = nullptr);

// A modal sheet with a drag handle at the top; the content goes into its layout.
class Sheet : public QDialog {
 public:
  explicit Sheet(QWidget* parent, const QString& title = QString());
  QVBoxLayout* body() const { return body_; }

 private:
  QVBoxLayout* body_ = nullptr;
};

// A plain-text input that grows with its lines, from minLines up to maxLines (0: no limit); Enter
// starts a new line.
class GrowingTextEdit : public QPlainTextEdit {
 public:
  GrowingTextEdit(int minLines, int maxLines, QWidget* parent = nullptr);
  // Replaces the text without reporting an edit.
  void setTextQuietly(const QString& text);

 private:
  void fit();
  int minLines_;
  int maxLines_;
};

// Removes every item of a layout and deletes its widgets later (they may be running a handler).
void clearLayout(QLayout* layout);

}  // namespace ew
}  // namespace vantrel
