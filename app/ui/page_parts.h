#pragma once

#include "app/ui/look.h"

#include <QString>

#include <functional>
#include <utility>

class QBoxLayout;
class QColor;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace vantrel {
class BottomSheet;
}

namespace vantrel::parts {

// Small pieces pages are built from, so every page makes them the same way.

// Plain text (never rich text), wrapped, in a role of the look.
QLabel* text(const QString& text, look::Role role, QWidget* parent = nullptr);
// The same, with its lines `lineHeight` times its font size apart (1.4: a 12-pixel text takes 16.8
// pixels a line), as a plain label cannot be. It follows the text scale.
QLabel* spacedText(const QString& text, look::Role role, double lineHeight, QWidget* parent = nullptr);
// A plain-text label of a given pixel size and weight, in `colour` when one is given.
QLabel* sizedText(const QString& text, double size, int weight, QWidget* parent, const QColor& colour = {});
// Text from a user, a file or the server as a tooltip that shows literally. Qt renders a tooltip
// that looks like HTML as rich text, which loads the files its images name; such text is escaped
// into rich text that shows the characters themselves. Other text is returned as it is.
QString plainToolTip(const QString& text);
// A button in a role of the look, with an optional icon by name; a filled button's icon takes its
// text colour. The text shows as written ("&" marks no shortcut letter) and names the button.
QPushButton* button(const QString& icon, const QString& text, look::Role role, QWidget* parent = nullptr);
// The same, but it shrinks below its text in a narrow column, wrapping the text into at most
// `lines` lines and cutting the last with an ellipsis.
QPushButton* fittingButton(const QString& icon, const QString& text, look::Role role, QWidget* parent = nullptr,
                           int lines = 1);
// An icon-only button by icon name; `text` is its tooltip and names it.
QToolButton* iconButton(const QString& icon, const QString& text, QWidget* parent = nullptr, int iconSize = 22);
// The row at the foot of a dialog, added to `column`: a text button, then the filled default one,
// at the right.
std::pair<QPushButton*, QPushButton*> dialogButtons(const QString& dismiss, const QString& confirm, QBoxLayout* column,
                                                    QWidget* dialog);
// A text button in `sheet`'s body that closes the sheet, then runs `action`.
QPushButton* sheetAction(const QString& icon, const QString& text, BottomSheet* sheet, std::function<void()> action);
// A thin bar that runs while something loads.
QProgressBar* busyBar(QWidget* parent);
// A turning ring that shows while a page has nothing to show yet.
QWidget* spinner(QWidget* parent);
// `inner` in the middle of a new widget of `parent`; wrapped text takes the whole width, so it is
// laid out to its height instead of being cut to the width of its longest word.
QWidget* centred(QWidget* inner, QWidget* parent);
// A scroll area added to `pageColumn`, holding a centred column at most `maxWidth` wide with rows
// `spacing` apart; the column's layout, whose parent widget is the column.
QVBoxLayout* scrollingColumn(QWidget* page, QVBoxLayout* pageColumn, int maxWidth, int spacing = 10);
// The same scroll area for the page to place itself; `rows` receives the column's layout.
QScrollArea* scrollingArea(QWidget* page, int maxWidth, QVBoxLayout*& rows, int spacing = 10);

}  // namespace vantrel::parts
