#include "app/ui/accessible_roles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include <vector>

namespace vantrel::accessible {

namespace {

constexpr char kindProperty[] = "vantrelAccessibleKind";
enum Kind { NotOurs = 0, ButtonKind, PictureKind, PageKind };

// What the interface, made later and perhaps made again, asks of the widget.
class Hooks : public QObject {
 public:
  explicit Hooks(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("vantrelAccessibleHooks")); }

  static Hooks& of(QWidget* widget) {
    if (Hooks* hooks = find(widget)) return *hooks;
    return *new Hooks(widget);
  }
  static Hooks* find(const QWidget* widget) {
    return widget->findChild<Hooks*>(QStringLiteral("vantrelAccessibleHooks"), Qt::FindDirectChildrenOnly);
  }

  std::function<void()> press;
  std::vector<std::function<QString()>> titles;
};

class ButtonLike : public QAccessibleWidget {
 public:
  explicit ButtonLike(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

  void doAction(const QString& name) override {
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
    if (widget()->accessibleName().isEmpty()) s.invisible = true;
    return s;
  }
};

class Page : public QAccessibleWidget {
 public:
  explicit Page(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Pane) {}

  QString text(QAccessible::Text t) const override {
    const QString own = QAccessibleWidget::text(t);
    if (t != QAccessible::Name || !own.isEmpty()) return own;
    if (const Hooks* hooks = Hooks::find(widget())) {
      for (const auto& title : hooks->titles) {
        if (const QString shown = title(); !shown.isEmpty()) return shown;
      }
    }
    return own;
  }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  switch (widget->property(kindProperty).toInt()) {
    case ButtonKind: return new ButtonLike(widget);
    case PictureKind: return new Picture(widget);
    case PageKind: return new Page(widget);
    default: return nullptr;
  }
}

// Before the first widget is marked: Qt asks for an interface once and keeps it.
void mark(QWidget* widget, Kind kind) {
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
  widget->setProperty(kindProperty, int(kind));
}

}  // namespace

void actsAsButton(QWidget* widget, std::function<void()> press) {
  mark(widget, ButtonKind);
  Hooks::of(widget).press = std::move(press);
}

void picture(QWidget* widget) { mark(widget, PictureKind); }

void page(QWidget* page, std::function<QString()> title) {
  mark(page, PageKind);
  Hooks::of(page).titles.push_back(std::move(title));
}

}  // namespace vantrel::accessible
