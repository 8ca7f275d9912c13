#include "app/ui/entry_list.h"

#include "app/ui/keys.h"
#include "app/ui/tab_stops.h"

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QScrollArea>
#include <QWidget>

namespace vantrel {

namespace {

constexpr char listProperty[] = "vantrelEntryList";

void showInItsScrollArea(QWidget* entry) {
  for (QWidget* up = entry->parentWidget(); up; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(up)) {
      area->ensureWidgetVisible(entry, 0, 8);
      return;
    }
  }
}

void step(QWidget* list, bool down) {
  const QList<QWidget*> entries = tabStops(list);
  QWidget* focus = QApplication::focusWidget();
  qsizetype at = -1;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    if (focus && (entries[i] == focus || entries[i]->isAncestorOf(focus))) at = i;
  }
  const qsizetype next = at < 0 ? (down ? 0 : entries.size() - 1) : at + (down ? 1 : -1);
  if (next < 0 || next >= entries.size()) return;
  entries[next]->setFocus(down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  showInItsScrollArea(entries[next]);
}

// A button would move the focus through the whole window on an arrow, so its arrows are taken
// before it sees them; any other entry has them first, and those it leaves come up to the list.
class ArrowKeys : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool down = key->key() == Qt::Key_Down;
    if ((!down && key->key() != Qt::Key_Up) || !unmodified(key)) return false;
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* list = widget;
    while (list && !list->property(listProperty).toBool()) list = list->parentWidget();
    if (!list) return false;
    if (widget != list && !isPlainButton(widget)) return false;
    step(list, down);
    key->accept();
    return true;
  }
};

}  // namespace

void moveFocusWithArrows(QWidget* list) {
  static ArrowKeys* keys = [] {
    auto* filter = new ArrowKeys(qApp);
    qApp->installEventFilter(filter);
    return filter;
  }();
  (void)keys;
  // A list is chosen from with Enter, with or without the look.
  installButtonKeys(*qApp);
  list->setProperty(listProperty, true);
}

}  // namespace vantrel
