#include "app/ui/keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QRadioButton>

namespace vantrel {

namespace {

// A check box or a radio button is a field of a dialog's form: Return there accepts the form.
bool dialogField(const QAbstractButton* button) {
  return qobject_cast<const QDialog*>(button->window()) &&
         (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button));
}

class ButtonKeys : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->isEnabled() || !button->isVisible() || dialogField(button)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (isPlainEnter(key)) {
      button->click();
      return true;
    }
    // A held key presses once; its repeats are taken too, or they would reach the dialog's default.
    return key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && unmodified(key);
  }
};

}  // namespace

bool unmodified(const QKeyEvent* key) { return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }

bool isPlainEnter(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat() && unmodified(key);
}

bool isPlainButton(QObject* widget) {
  auto* button = qobject_cast<QAbstractButton*>(widget);
  return button && !button->autoExclusive() && !button->group();
}

void installButtonKeys(QApplication& app) {
  static ButtonKeys* keys = nullptr;
  if (keys) return;
  keys = new ButtonKeys(&app);
  app.installEventFilter(keys);
}

}  // namespace vantrel
