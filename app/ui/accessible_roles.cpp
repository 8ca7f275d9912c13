/*
 * Gives the program's widgets accessible roles through one interface factory. mark stores a kind
 * as a dynamic property and drops any interface Qt already made; factory reads that property back
 * when Qt next asks. What an interface needs later (a press, page titles) lives in a Hooks child
 * of the widget, found by object name, so an interface made again still reaches it. An unmarked
 * QComboBox gets a DropDown once install has run.
 */
#include "app/ui/accessible_roles.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <vector>

namespace vantrel::accessible {

namespace {

// Holds a Kind as an int; a widget without the property reads 0, which is NotOurs.
constexpr char kindProperty[] = "vantrelAccessibleKind";
enum Kind { NotOurs = 0, ButtonKind, PictureKind, PageKind, AlertKind };

// What the interface, made later and perhaps made again, asks of the widget.
class Hooks : public QObject {
 public:
  explicit Hooks(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("vantrelAccessibleHooks")); }

  // Makes the Hooks on first use as the widget's child, so it dies with the widget and later calls
  // add to the same one.
  static Hooks& of(QWidget* widget) {
    if (Hooks* hooks = find(widget)) return *hooks;
    return *new Hooks(widget);
  }
  // Direct children only, so a nested widget's Hooks is never taken for this widget's.
  static Hooks* find(const QWidget* widget) {
    return widget->findChild<Hooks*>(QStringLiteral("vantrelAccessibleHooks"), Qt::FindDirectChildrenOnly);
  }

  std::function<void()> press;
  // Kept in the order added; Page takes the first that returns non-empty.
  std::vector<std::function<QString()>> titles;
};

class ButtonLike : public QAccessibleWidget {
 public:
  explicit ButtonLike(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

  void doAction(const QString& name) override {
    // A press does nothing while the widget is disabled or before actsAsButton has set one.
    if (name != pressAction()) return QAccessibleWidget::doAction(name);
    const Hooks* hooks = Hooks::find(widget());
    if (widget()->isEnabled() && hooks && hooks->press) hooks->press();
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == pressAction()) return {QStringLiteral("Return")};
    return QAccessibleWidget::keyBindingsForAction(name);
  }
};

// Unnamed, passed over: neither visible to a reader nor a stop of its review.
class Picture : public QAccessibleWidget {
 public:
  explicit Picture(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // Worked out at each query, so a name set after the mark makes the picture heard from then on.
    if (widget()->accessibleName().isEmpty()) s.invisible = true;
    return s;
  }
};

class Page : public QAccessibleWidget {
 public:
  explicit Page(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Pane) {}

  QString text(QAccessible::Text t) const override {
    const QString own = QAccessibleWidget::text(t);
    // Only the Name falls back, and only when the widget has none: a page whose first title
    // returns empty and second returns "Settings" is named "Settings".
    if (t != QAccessible::Name || !own.isEmpty()) return own;
    if (const Hooks* hooks = Hooks::find(widget())) {
      for (const auto& title : hooks->titles) {
        if (const QString shown = title(); !shown.isEmpty()) return shown;
      }
    }
    return own;
  }
};

// What Qt's own drop-down gives, but named by its label: its list, and its text field when editable.
class DropDown : public QAccessibleWidget {
 public:
  explicit DropDown(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

  QString text(QAccessible::Text t) const override {
    // When editable, the value is what is typed, which need not be an entry of the list.
    const QString value = combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
    if (t == QAccessible::Value) return value;
    const QString own = QAccessibleWidget::text(t);
    // Unlabelled, its choice says more than nothing.
    return t == QAccessible::Name && own.isEmpty() ? value : own;
  }

  // Child 0 is always the popup list, child 1 the line edit only while editable; child and
  // indexOfChild keep this numbering.
  int childCount() const override { return combo()->isEditable() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(combo()->view());
    if (index == 1 && combo()->isEditable()) return QAccessible::queryAccessibleInterface(combo()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child && child->object() == combo()->view()) return 0;
    if (child && combo()->isEditable() && child->object() == combo()->lineEdit()) return 1;
    return -1;
  }
  QAccessibleInterface* focusChild() const override { return combo()->isEditable() ? child(1) : nullptr; }

  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    // Both actions toggle: they open a hidden popup and close a shown one.
    if (name != showMenuAction() && name != pressAction()) return QAccessibleWidget::doAction(name);
    if (combo()->view()->isVisible())
      combo()->hidePopup();
    else
      combo()->showPopup();
  }
};

// A mark wins over the combo check; an unmarked non-combo returns null, leaving Qt's own
// interface.
QAccessibleInterface* factory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  switch (widget->property(kindProperty).toInt()) {
    case ButtonKind: return new ButtonLike(widget);
    case PictureKind: return new Picture(widget);
    case PageKind: return new Page(widget);
    case AlertKind: return new QAccessibleWidget(widget, QAccessible::AlertMessage);
    default: break;
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return new DropDown(combo);
  return nullptr;
}

void mark(QWidget* widget, Kind kind) {
  install();
  // The same kind again keeps the interface Qt already made.
  if (widget->property(kindProperty).toInt() == kind) return;
  widget->setProperty(kindProperty, int(kind));
  // Qt makes an interface once and keeps it, and setting a name makes one: one made before the
  // mark goes, so the next question gets the marked kind.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace

// The static initializer installs the factory once, however many marks call this.
void install() {
  // After the application's own factory, so that ours is asked first.
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

void actsAsButton(QWidget* widget, std::function<void()> press) {
  mark(widget, ButtonKind);
  Hooks::of(widget).press = std::move(press);
}

void picture(QWidget* widget) { mark(widget, PictureKind); }

void page(QWidget* page, std::function<QString()> title) {
  mark(page, PageKind);
  // Each call adds one more fallback title after the earlier ones.
  Hooks::of(page).titles.push_back(std::move(title));
}

void alert(QWidget* widget) { mark(widget, AlertKind); }

void announce(QWidget* alert, bool wasShown) {
  // Readers here say an alert as it shows; one already shown is shown to them anew.
  if (wasShown) {
    QAccessibleEvent shown(alert, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
  }
  // Sent on every call, after the show event when there was one.
  QAccessibleEvent said(alert, QAccessible::Alert);
  QAccessible::updateAccessibility(&said);
}

}  // namespace vantrel::accessible
