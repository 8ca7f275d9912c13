// The editor in each step and layout, arrange mode, a text style sheet, the image placement page and
// the failure page.
#include "tour.h"

#include "app/core/paths.h"
#include "app/editor/editor_page.h"
#include "app/editor/editor_workspace.h"
#include "app/editor/preview_images.h"
#include "app/editor/scene_preview.h"
#include "app/model/account_workspace.h"
#include "app/render/media_thumbnail.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "tools/bench_pictures.h"

namespace vantrel::tour {
namespace {

// Draws a gradient picture with a white ellipse, saves it under documents/Pictures and returns its
// path. Calling it again with the same name overwrites the file.
QString writePicture(const QString& name, QColor a, QColor b, QSize size) {
  QImage image = bench::gradientPicture(size, a, b);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::white, size.width() / 60.0));
  painter.drawEllipse(QRectF(size.width() * 0.3, size.height() * 0.2, size.width() * 0.4, size.height() * 0.6));
  painter.end();
  const QString folder = paths::documents() + QStringLiteral("/Pictures");
  QDir().mkpath(folder);
  image.save(folder + QLatin1Char('/') + name);
  return folder + QLatin1Char('/') + name;
}

// Builds an EditorPage for the guest account whose messages go to the tour's bar, pushes it at the
// given size, then waits 300 ms and for all its images before returning.
EditorPage* openEditor(Tour& t, std::optional<int> theme, QSize size) {
  EditorServices services;
  services.documents = paths::documents();
  services.accountKey = [] { return QStringLiteral("guest"); };
  EditorPageServices links;
  MessageBar* messages = &t.messages();
  links.showMessage = [messages](const QString& text) { messages->showMessage(text); };
  auto* page = new EditorPage(services, links, std::nullopt, theme);
  t.navigator(size).push(page);
  t.wait(300);
  page->images().waitForAll();
  return page;
}

// Returns the first visible QDialog among the top-level widgets, or null. shoot() then captures
// the whole window.
QWidget* openDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// Rejects every visible dialog, so the next sheet opens alone.
void closeDialogs() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
}

const Entry editor("editor", [](Tour& t) {
  EditorPage* page = openEditor(t, 102, {1280, 800});
  EditorState& state = page->state();
  const QString photo = writePicture(QStringLiteral("harbour.jpg"), QColor(0x1F, 0x6F, 0xB0), QColor(0xE8, 0xA3, 0x3C), {1600, 900});
  const QString logo = writePicture(QStringLiteral("logo.png"), QColor(0xCE, 0x35, 0x35), QColor(0x40, 0x10, 0x10), {256, 256});
  // All changes to the active scene are made in one edit, and syncText runs inside it.
  state.edit(state.activeScene(), [&](Scene& s) {
    s.clips.push_back(Clip{.path = photo, .name = QStringLiteral("harbour.jpg"), .seconds = 4});
    s.previewPath = photo;
    s.logoPath = logo;
    s.headline = QStringLiteral("Harbour bridge opens to traffic");
    s.content.set(QStringLiteral("showCity"), QStringLiteral("true"));
    s.content.set(QStringLiteral("cityName"), QStringLiteral("Pune"));
    s.content.set(QStringLiteral("newsBadge"), QStringLiteral("Breaking News"));
    state.syncText();
  });
  t.wait(200);
  page->images().waitForAll();

  // Each layout gives four shots. For example, "pinned" with step index 2 gives pinned-step3 at
  // 900x900 with the preview pinned.
  const struct {
    const char* name;
    QSize size;
    bool pinned;
  } layouts[] = {{"wide", {1280, 800}, false}, {"pinned", {900, 900}, true}, {"narrow", {760, 720}, false}};
  for (const auto& layout : layouts) {
    state.setPreviewPinned(layout.pinned);
    t.navigator(layout.size);
    for (int step = 0; step < 4; ++step) {
      state.setStep(step);
      t.shoot(QStringLiteral("%1-step%2").arg(QLatin1String(layout.name)).arg(step + 1), nullptr, 250);
    }
  }
  // Sets back the pin and size the loop left, so later shots use the wide layout.
  state.setPreviewPinned(false);
  t.navigator({1280, 800});
  // The Text step's headline, rotating headlines (opened, with two more messages) and ticker.
  state.setStep(1);
  state.edit(state.activeScene(), [](Scene& s) {
    s.content.set(QStringLiteral("headlineCards"), QStringLiteral("[\"Bridge tolls waived for a week\",\"Traffic police add two lanes\"]"));
    s.content.set(QStringLiteral("rotateHeadlines"), QStringLiteral("true"));
  });
  t.wait(100);
  // Clicks the visible Rotating headlines button. It then walks up to the first ancestor scroll
  // area that can scroll and brings tickerInput into view with a 40 px margin.
  for (QWidget* w : page->findChildren<QWidget*>())
    if (w->accessibleName() == QStringLiteral("Rotating headlines") && w->isVisible())
      if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->click();
        t.wait(100);
        for (QWidget* p = b->parentWidget(); p; p = p->parentWidget())
          if (auto* scroll = qobject_cast<QScrollArea*>(p); scroll && scroll->verticalScrollBar()->maximum() > 0) {
            if (QWidget* last = page->findChild<QWidget*>(QStringLiteral("tickerInput"))) scroll->ensureWidgetVisible(last, 0, 40);
            break;
          }
      }
  t.shoot(QStringLiteral("text-headlines"), nullptr, 250);
  state.setStep(0);
  state.setArrangeMode(true);
  t.wait(50);
  // In arrange mode, positionElement picks the headline, so the shot shows it selected.
  state.positionElement(QStringLiteral("headline"));
  t.shoot(QStringLiteral("arrange-selected"), nullptr, 250);
  state.setArrangeMode(false);

  page->textOptions(QStringLiteral("headline"), QStringLiteral("Headline"), false);
  t.wait(250);
  // openDialog() finds the sheet that textOptions opened. If none is open, shoot captures the
  // window.
  t.shoot(QStringLiteral("text-style-sheet"), openDialog(), 100);
  // The animation chooser open: each name beside its moving sample.
  if (QWidget* sheet = openDialog())
    for (auto* chooser : sheet->findChildren<QComboBox*>())
      if (chooser->accessibleName() == QStringLiteral("Animation")) {
        chooser->showPopup();
        // The popup list lives in its own window, so the view's window is captured, not the sheet.
        t.shoot(QStringLiteral("animation-chooser"), chooser->view()->window(), 400);
        chooser->hidePopup();
      }
  closeDialogs();
  page->editPreviewText(QStringLiteral("ticker"));
  t.wait(250);
  t.shoot(QStringLiteral("text-edit-sheet"), openDialog(), 100);
  closeDialogs();
  page->labelSheet(QStringLiteral("newsBadge"));
  t.wait(250);
  t.shoot(QStringLiteral("badge-sheet"), openDialog(), 100);
  closeDialogs();

  state.setStep(0);
  t.wait(100);
  // The accessible name contains the part count, so with one scene the button is "Video parts ·
  // 1".
  for (QWidget* w : page->findChildren<QWidget*>())
    if (w->accessibleName() == QStringLiteral("Video parts · 1") && w->isVisible())
      if (auto* b = qobject_cast<QAbstractButton*>(w)) b->click();
  t.shoot(QStringLiteral("parts-open"), nullptr, 300);
  // The clip list under the strip: each row opens the clip full size.
  if (auto* row = page->findChild<MediaThumbnail*>()) {
    // Walks up from the first clip row to the nearest scroll area that can scroll and moves the
    // row into view with an 80 px margin.
    for (QWidget* p = row->parentWidget(); p; p = p->parentWidget())
      if (auto* scroll = qobject_cast<QScrollArea*>(p); scroll && scroll->verticalScrollBar()->maximum() > 0) {
        scroll->ensureWidgetVisible(row, 0, 80);
        break;
      }
    t.shoot(QStringLiteral("parts-clips"), nullptr, 300);
  }

  state.setPlacementMode(true);
  t.shoot(QStringLiteral("placement"), nullptr, 250);
  state.setPlacementMode(false);
  // Closes the editor before the draft is broken, so the next openEditor builds a new page.
  Navigator::of(page)->close(page);
  t.wait(200);

  // A draft that cannot be read: the failure page.
  const QString workspace = accountWorkspace(paths::documents(), QStringLiteral("guest"));
  // Writes unreadable JSON and deletes the backup. Opened with no theme, the editor then has only
  // this draft to read and shows the failure page.
  QFile broken(workspace + QStringLiteral("/project.json"));
  if (broken.open(QIODevice::WriteOnly)) broken.write("{ broken");
  broken.close();
  QFile::remove(workspace + QStringLiteral("/project.backup.json"));
  openEditor(t, std::nullopt, {1280, 800});
  t.shoot(QStringLiteral("failure"), nullptr, 250);
});

// A project of many parts: the strip opens around the part being edited, a card dragged along it
// shows where it would go, and its far end.
const Entry editorStrip("editor-strip", [](Tour& t) {
  EditorPage* page = openEditor(t, 102, {1280, 800});
  EditorState& state = page->state();
  const Scene first = state.scene();
  // 24 parts, each with its own picture. Hues step by 37 degrees mod 360, so part index 10 uses 10
  // and 130. Clip lengths cycle 3, 4 and 5 seconds.
  for (int i = 0; i < 24; ++i) {
    Scene part = first.duplicate();
    const QString photo = writePicture(QStringLiteral("part-%1.jpg").arg(i + 1), QColor::fromHsv((i * 37) % 360, 150, 220),
                                       QColor::fromHsv((i * 37 + 120) % 360, 200, 90), {640, 360});
    part.clips = {Clip{.path = photo, .name = QStringLiteral("part-%1.jpg").arg(i + 1), .seconds = 3.0 + i % 3}};
    part.previewPath = photo;
    part.headline = QStringLiteral("Headline of part %1").arg(i + 1);
    // The first part is replaced by the 24 made from it.
    if (i == 0)
      state.edit(0, [&](Scene& s) { s = std::move(part); });
    else
      state.addPart(std::move(part));
  }
  // The part is selected before the strip opens, so the strip opens around it.
  state.selectPart(15);
  state.setStep(0);
  t.wait(200);
  for (QWidget* w : page->findChildren<QWidget*>())
    if (w->accessibleName() == QStringLiteral("Video parts · 24") && w->isVisible())
      if (auto* b = qobject_cast<QAbstractButton*>(w)) b->click();
  t.shoot(QStringLiteral("active-in-view"), nullptr, 600);

  // Part 17 held by the mouse and dragged two places to the left.
  QAbstractButton* card = nullptr;
  for (auto* b : page->findChildren<QAbstractButton*>())
    if (b->accessibleName() == QStringLiteral("Part 17") && b->isVisible()) card = b;
  if (card) {
    const QPoint from = card->rect().center();
    // The target is 318 px left of the card's centre (2 × 144 + 30).
    const QPoint to = from - QPoint(2 * 144 + 30, 0);
    // Builds each mouse event at a local point and its global position from mapToGlobal, and sends
    // it to the card directly. The buttons argument gives the held state: left while dragging,
    // none on release.
    auto send = [card](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
      QMouseEvent event(type, at, card->mapToGlobal(at), Qt::LeftButton, buttons, {});
      QCoreApplication::sendEvent(card, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A short 20 px move comes first, then the long move to the target. The first shot is taken
    // while the button is still held.
    send(QEvent::MouseMove, from - QPoint(20, 0), Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    t.shoot(QStringLiteral("dragging"), nullptr, 150);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    t.shoot(QStringLiteral("dropped"), nullptr, 300);
  }
  // Finds the scroll area that scrolls sideways and has its vertical bar switched off, and moves
  // it to its far end.
  for (auto* area : page->findChildren<QScrollArea*>())
    if (area->horizontalScrollBar()->maximum() > 0 && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
      area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
  t.shoot(QStringLiteral("far-end"), nullptr, 600);
  Navigator::of(page)->close(page);
  t.wait(200);
});

}  // namespace
}  // namespace vantrel::tour
