#pragma once

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace vantrel::test {

// Input as the window system delivers it: unlike events sent to a widget, it never reaches a
// window that a modal dialog blocks, and it goes through the window's shortcuts.
inline void clickThroughWindow(QWidget* widget) {
  ASSERT_TRUE(widget) << "a click on a missing widget";
  QWindow* window = widget->window()->windowHandle();
  ASSERT_TRUE(window) << "the widget is in no shown window";
  // A person scrolls to what they click.
  for (QWidget* p = widget->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    if (auto* scroll = qobject_cast<QScrollArea*>(p)) scroll->ensureWidgetVisible(widget, 0, 0);
  QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(widget->mapToGlobal(widget->rect().center())));
}

inline void typeThroughWindow(QWidget* widget, const QString& text) {
  ASSERT_TRUE(widget) << "typing into a missing widget";
  QWindow* window = widget->window()->windowHandle();
  ASSERT_TRUE(window) << "the widget is in no shown window";
  for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
}

}  // namespace vantrel::test
