/*
 * Lists the focusable descendants of an area by walking the focus chain onward from it, and cycles
 * the focus among them with wrap-around at both ends.
 */
#include "app/ui/tab_stops.h"

#include <QApplication>
#include <QWidget>

namespace vantrel {

QList<QWidget*> tabStops(const QWidget* area) {
  QList<QWidget*> stops;
  auto* start = const_cast<QWidget*>(area);
  for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
    if (area->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
        !w->focusProxy())
      stops.push_back(w);
  }
  return stops;
}

bool focusRoundWithin(const QWidget* area, bool next) {
  const QList<QWidget*> stops = tabStops(area);
  if (stops.isEmpty()) return false;
  QWidget* focus = QApplication::focusWidget();
  qsizetype at = -1;
  for (qsizetype i = 0; i < stops.size(); ++i)
    if (focus && (stops[i] == focus || stops[i]->isAncestorOf(focus))) at = i;
  const qsizetype count = stops.size();
  // With 4 stops, next from the last gives (3+1)%4 = 0 and previous from the first gives (0+3)%4 =
  // 3. With no stop focused, next takes the first and previous the last.
  const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
  stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace vantrel
