#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QScrollBar;
class QWindow;

namespace vantrel::test {

// Drives widgets offscreen as a person would, for page tests:
//
//   UiDriver ui(page);                       // shows it at 1280 × 800
//   ui.click("Save");                        // a visible widget by text, accessible name or object name
//   ui.type(ui.find<QLineEdit>("Search"), "diwali");
//   ASSERT_TRUE(ui.waitFor([&] { return ui.visibleText().contains("Saved"); }));
//   EXPECT_EQ(ui.pixel(card, {2, 2}), QColor(0xFFFFFFFF));
class UiDriver {
 public:
  explicit UiDriver(QWidget* root, QSize size = {1280, 800});

  QWidget* root() const { return root_; }
  void resize(QSize size);

  // The first visible widget whose button or label text, accessible name, placeholder or object
  // name equals name; nullptr when none.
  template <class T = QWidget>
  T* find(const QString& name) const {
    for (QWidget* w : matches(name)) {
      if (auto* t = qobject_cast<T*>(w)) return t;
    }
    return nullptr;
  }
  QList<QWidget*> matches(const QString& name) const;

  // Clicks the middle of the widget (found by name: fails the test when missing).
  void click(QWidget* widget);
  void click(const QString& name);
  void type(QWidget* widget, const QString& text);
  void key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // The key as a person presses it: to the widget with the focus, or to the active window when
  // nothing has it (the driven window is made active when none is).
  void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  // A visible button with this text in a shown dialog or sheet; nullptr when none.
  static QAbstractButton* dialogButton(const QString& text);
  // Waits for that button and clicks it; false when it never came.
  static bool pressInDialog(const QString& text, int milliseconds = 15000);

  // waitUntil (test_support.h), for tests that hold a driver; the default limit is waitUntil's.
  static bool waitFor(const std::function<bool()>& done, int milliseconds = -1);
  void settle();

  // Every visible text of labels and buttons, in tree order.
  QStringList visibleText() const;
  // Opens the drop-down's list as a click would and closes it again: empty when the list showed
  // every entry whole, without scroll arrows, inside the screen; else what was wrong.
  static QString openListFault(QComboBox* combo);
  // Whether `window` shows a label with this text that nothing in the window covers.
  static bool seenOn(QWidget* window, const QString& text);

  QImage shot(QWidget* widget = nullptr) const;
  QColor pixel(QWidget* widget, QPoint at) const;

 private:
  QWidget* root_;
};

// How far apart two colours read (the contrast ratio of their relative luminances, 1 to 21); a
// focus mark must stand 3:1 from what it covers.
double contrast(const QColor& a, const QColor& b);

// A key pressed with the focus on a widget, and how far it moves a page's scroll bar.
struct PageKey {
  const char* name;
  QWidget* focus;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int moved;
};
// Presses each key in `window` from a screen and a line down the bar, with room both ways, and
// checks how far the bar moved.
void expectPageKeys(QWindow* window, QScrollBar* bar, const std::vector<PageKey>& keys);

}  // namespace vantrel::test
