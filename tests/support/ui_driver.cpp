/*
 * Implements UiDriver, which finds widgets in the root's tree by what a person reads and drives
 * them with QTest input. Each action ends with settle, so layouts, posted events and deferred
 * deletes are done before the test checks anything. Lookups consider only widgets that show
 * whenever the root shows. Static helpers search top-level dialogs and combo popups, which lie
 * outside the root's tree. contrast and expectPageKeys are free checks that need no driver.
 */
#include "tests/support/ui_driver.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace vantrel::test {

namespace {

// The root is accepted as it stands; any other widget must not be hidden, either itself or through
// an ancestor below the root.
bool shown(const QWidget* w, const QWidget* root) { return w == root || w->isVisibleTo(root); }

// Only buttons and labels give text; other widgets can match only by their names.
QString textOf(const QWidget* w) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  return {};
}

}  // namespace

UiDriver::UiDriver(QWidget* root, QSize size) : root_(root) {
  root_->resize(size);
  root_->show();
  // Settling here lays the root out at its size before the first lookup.
  settle();
}

void UiDriver::resize(QSize size) {
  root_->resize(size);
  settle();
}

QList<QWidget*> UiDriver::matches(const QString& name) const {
  QList<QWidget*> found;
  // The root comes first and then its descendants in findChildren order, so find returns the
  // earliest match in that order.
  QList<QWidget*> all{root_};
  all += root_->findChildren<QWidget*>();
  for (QWidget* w : all) {
    if (!shown(w, root_)) continue;
    const auto* edit = qobject_cast<const QLineEdit*>(w);
    if (textOf(w) == name || w->accessibleName() == name || w->objectName() == name ||
        (edit && edit->placeholderText() == name)) {
      found.push_back(w);
    }
  }
  return found;
}

void UiDriver::click(QWidget* widget) {
  if (!widget) {
    ADD_FAILURE() << "click on a missing widget";
    return;
  }
  // A person sees the page laid out and scrolls to what they click.
  for (int i = 0; i < 2; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  // The walk includes the window itself and then stops, scrolling every enclosing scroll area with
  // no margin.
  for (QWidget* p = widget->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
    if (auto* scroll = qobject_cast<QScrollArea*>(p)) scroll->ensureWidgetVisible(widget, 0, 0);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
  settle();
}

void UiDriver::click(const QString& name) {
  QWidget* w = find(name);
  if (!w) ADD_FAILURE() << "no visible widget named " << name.toStdString();
  else click(w);
}

void UiDriver::type(QWidget* widget, const QString& text) {
  // ASSERT_TRUE here returns only from this function; the test carries on with a recorded failure.
  ASSERT_TRUE(widget) << "typing into a missing widget";
  widget->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(widget, text);
  settle();
}

void UiDriver::key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
  ASSERT_TRUE(widget) << "a key for a missing widget";
  QTest::keyClick(widget, Qt::Key(key), modifiers);
  settle();
}

void UiDriver::pressKey(int key, Qt::KeyboardModifiers modifiers) {
  // With no active window there is no focus widget, so the driven window is activated and waited
  // for first.
  if (!QApplication::activeWindow()) {
    root_->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root_->window()));
  }
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : QApplication::activeWindow(), Qt::Key(key), modifiers);
  settle();
}

// Only visible dialogs are searched; the first visible button with exactly this text wins, in
// topLevelWidgets order.
QAbstractButton* UiDriver::dialogButton(const QString& text) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !qobject_cast<QDialog*>(w)) continue;
    for (auto* b : w->findChildren<QAbstractButton*>())
      if (b->text() == text && b->isVisible()) return b;
  }
  return nullptr;
}

bool UiDriver::pressInDialog(const QString& text, int milliseconds) {
  QAbstractButton* found = nullptr;
  // The predicate keeps the button from its successful poll, so it is clicked without a second
  // search.
  if (!waitFor([&] { return (found = dialogButton(text)) != nullptr; }, milliseconds)) return false;
  found->click();
  return true;
}

QString UiDriver::openListFault(QComboBox* combo) {
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  QWidget* popup = view->window();
  if (!waitFor([&] { return popup->isVisible(); })) return QStringLiteral("the list did not open");
  // One more round lets the shown popup settle its geometry before it is measured.
  QApplication::processEvents();
  QStringList faults;
  int entries = 0;
  for (int i = 0; i < combo->count(); ++i) {
    const QModelIndex index = combo->model()->index(i, combo->modelColumn(), combo->rootModelIndex());
    // Each entry counts at the larger of its drawn and hinted heights; for example, five 24-pixel
    // entries need 120 pixels, and a 100-pixel viewport reports "100 of the entries' 120 pixels
    // show".
    entries += std::max(view->visualRect(index).height(), view->sizeHintForIndex(index).height());
  }
  if (view->viewport()->height() < entries)
    faults << QStringLiteral("%1 of the entries' %2 pixels show").arg(view->viewport()->height()).arg(entries);
  if (view->verticalScrollBar()->maximum() > view->verticalScrollBar()->minimum()) faults << QStringLiteral("it scrolls");
  for (QWidget* child : popup->findChildren<QWidget*>())
    if (child->isVisible() && child->inherits("QComboBoxPrivateScroller")) faults << QStringLiteral("a scroll arrow shows");
  const QRect screen = combo->screen()->availableGeometry();
  if (!screen.contains(popup->geometry()))
    faults << QStringLiteral("it lies at %1,%2 %3x%4, beyond the screen %5x%6")
                  .arg(popup->x())
                  .arg(popup->y())
                  .arg(popup->width())
                  .arg(popup->height())
                  .arg(screen.width())
                  .arg(screen.height());
  combo->hidePopup();
  // Waiting for the popup to close keeps it from lingering into the test's next steps; no faults
  // joins to an empty string.
  waitFor([&] { return !popup->isVisible(); });
  return faults.join(QStringLiteral("; "));
}

void expectPageKeys(QWindow* window, QScrollBar* bar, const std::vector<PageKey>& keys) {
  // The start lies a page and a line down, leaving room for upward keys; with pageStep 400 and
  // singleStep 20 it is 420, so Page Up with moved -400 expects 20.
  const int start = bar->pageStep() + bar->singleStep();
  for (const PageKey& k : keys) {
    SCOPED_TRACE(k.name);
    // Resetting before each key measures every move from the same start.
    bar->setValue(start);
    k.focus->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window, k.key, k.modifiers);
    EXPECT_EQ(bar->value(), start + k.moved);
  }
}

bool UiDriver::waitFor(const std::function<bool()>& done, int milliseconds) {
  // A negative limit selects the shared hang limit.
  return waitUntil(done, milliseconds < 0 ? kHangLimit : std::chrono::milliseconds(milliseconds));
}

void UiDriver::settle() {
  // Three rounds deliver work posted while earlier rounds were handled; deferred deletes are sent
  // explicitly because processEvents skips them.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

QStringList UiDriver::visibleText() const {
  QStringList texts;
  // Unlike matches, the root's own text is not included.
  for (QWidget* w : root_->findChildren<QWidget*>()) {
    if (!shown(w, root_)) continue;
    const QString t = textOf(w);
    if (!t.isEmpty()) texts.push_back(t);
  }
  return texts;
}

bool UiDriver::seenOn(QWidget* window, const QString& text) {
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (label->text() != text || !label->isVisibleTo(window)) continue;
    const QPoint centre = label->mapTo(window, label->rect().center());
    // childAt gives the deepest widget at the centre, so a sibling drawn over the label, or a
    // child of the label, makes this fail.
    if (window->rect().contains(centre) && window->childAt(centre) == label) return true;
  }
  return false;
}

QImage UiDriver::shot(QWidget* widget) const {
  QWidget* w = widget ? widget : root_;
  return w->grab().toImage();
}

QColor UiDriver::pixel(QWidget* widget, QPoint at) const {
  const QImage image = shot(widget);
  // The point is in logical pixels and is scaled to the image; at (2, 2) with ratio 2 it reads
  // pixel (4, 4).
  return image.pixelColor(at * image.devicePixelRatio());
}

double contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    // Each sRGB channel is linearised before weighting.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter luminance goes over the darker, each plus 0.05; white against black gives 1.05 /
  // 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace vantrel::test
