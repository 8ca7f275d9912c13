#include "app/ui/combo_popup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QScreen>

#include <algorithm>

namespace vantrel {

QRect fittedComboPopup(const QRect& placed, int height, const QRect& screen) {
  QRect fitted = placed;
  fitted.setHeight(std::min(std::max(height, placed.height()), screen.height()));
  if (fitted.bottom() > screen.bottom()) fitted.moveBottom(screen.bottom());
  if (fitted.top() < screen.top()) fitted.moveTop(screen.top());
  return fitted;
}

namespace {

// The scroll arrows of an open list: Qt shows them while the entries do not fit.
QList<QWidget*> scrollArrows(const QWidget& popup) {
  QList<QWidget*> arrows;
  for (QWidget* child : popup.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->inherits("QComboBoxPrivateScroller")) arrows.push_back(child);
  return arrows;
}

// The height the open list needs to show every entry whole.
int neededHeight(const QComboBox& combo, const QWidget& popup) {
  QAbstractItemView* view = combo.view();
  int rows = 0;
  for (int i = 0; i < combo.count(); ++i) {
    const QModelIndex index = combo.model()->index(i, combo.modelColumn(), combo.rootModelIndex());
    const QRect at = view->visualRect(index);
    if (at.isEmpty()) continue;  // a hidden row
    rows += std::max(at.height(), view->sizeHintForIndex(index).height());
  }
  // Everything round the entries: the list's frame and the popup's margins, less the arrows.
  int around = popup.height() - view->viewport()->height();
  for (QWidget* arrow : scrollArrows(popup))
    if (arrow->isVisible()) around -= arrow->height();
  return rows + around;
}

class PopupFit : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* popup = static_cast<QWidget*>(watched);
    auto* combo = popup->isWindow() ? qobject_cast<QComboBox*>(popup->parentWidget()) : nullptr;
    if (!combo || combo->view()->window() != popup) return false;
    fit(*combo, *popup);
    return false;
  }

 private:
  static void fit(QComboBox& combo, QWidget& popup) {
    QAbstractItemView* view = combo.view();
    // The list takes its fonts and lays its entries out now, not after it has been measured.
    view->ensurePolished();
    view->doItemsLayout();
    if (popup.layout()) popup.layout()->activate();
    QScreen* screen = combo.screen();
    const QRect bounds = screen ? screen->availableGeometry() : popup.geometry();
    const int needed = neededHeight(combo, popup);
    const QRect fitted = fittedComboPopup(popup.geometry(), needed, bounds);
    if (fitted == popup.geometry()) return;
    // Every entry fits now: the arrows go, and their room is the list's.
    if (fitted.height() >= needed)
      for (QWidget* arrow : scrollArrows(popup)) arrow->hide();
    popup.setGeometry(fitted);
    if (popup.layout()) popup.layout()->activate();
  }
};

}  // namespace

void installComboPopupFit(QApplication& app) {
  static bool installed = false;
  if (installed) return;
  installed = true;
  app.installEventFilter(new PopupFit(&app));
}

}  // namespace vantrel
