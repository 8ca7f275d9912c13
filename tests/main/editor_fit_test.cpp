// The editor fits its window: on every step of every kind of part, at the window sizes a desktop
// has, nothing of the real editor (the root's audio step included) lies beyond the width of the
// scroll area that shows it, and no such area can slide sideways; from 1280 wide no button's label
// is cut.
#include "app/main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QToolButton>

#include "app/core/paths.h"
#include "app/editor/editor_navigation.h"
#include "app/editor/editor_page.h"
#include "app/editor/editor_state.h"
#include "app/ui/fitting.h"
#include "app/ui/look.h"
#include "app/ui/navigator.h"
#include "tests/support/parts.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;

// Creates the Pictures folder first, then writes a solid-colour image of the given size.
// QImage::save picks the format from the suffix, so ".png" and ".jpg" both work. The path is
// returned even if saving fails.
QString picture(const QString& name, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(40, 120, 200));
  QDir().mkpath(paths::documents() + "/Pictures");
  const QString path = paths::documents() + "/Pictures/" + name;
  image.save(path);
  return path;
}

QString video(const QString& name) {
  QDir().mkpath(paths::documents() + "/Videos");
  const QString path = paths::documents() + "/Videos/" + name;
  QProcess ffmpeg;
  // Runs ffmpeg on its lavfi test source to make a one-second 320×180 clip at 10 fps. "-y"
  // overwrites a file left by an earlier run. If ffmpeg is missing or fails, the path is still
  // returned.
  ffmpeg.start("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x180:rate=10", "-t", "1",
                          "-pix_fmt", "yuv420p", path});
  ffmpeg.waitForFinished(60000);
  return path;
}

// The scroll area whose viewport shows the widget, nearest first.
QAbstractScrollArea* areaOf(QWidget* w) {
  // Stops at the first ancestor whose viewport contains the widget. A widget inside a scroll bar
  // or corner of an area, rather than its viewport, is not counted as that area's.
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(p); area && area->viewport()->isAncestorOf(w)) return area;
  return nullptr;
}

QString describe(QWidget* w) {
  QString name = w->accessibleName();
  // The button's text is used only when no accessible name is set. Names are cut to 40 characters,
  // giving lines such as: QPushButton "Add media".
  if (auto* b = qobject_cast<QAbstractButton*>(w); b && name.isEmpty()) name = b->text();
  return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), name.left(40));
}

// What lies beyond the width of a scroll area that does not scroll sideways, or lets it slide.
QStringList overflow(QWidget* page) {
  QStringList found;
  for (auto* area : page->findChildren<QAbstractScrollArea*>()) {
    // Only areas that forbid a horizontal bar are checked; an area with one may lawfully hold
    // wider content.
    if (!area->isVisible() || area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) continue;
    // A maximum above zero means the content is wider than the viewport even though no bar shows.
    // For example, content 1100 wide in a 1024 viewport gives 76.
    if (area->horizontalScrollBar()->maximum() > 0)
      found << describe(area) + QStringLiteral(" slides sideways by %1").arg(area->horizontalScrollBar()->maximum());
    QWidget* view = area->viewport();
    for (QWidget* w : view->findChildren<QWidget*>()) {
      // Widgets that belong to a nested scroll area are skipped here, because that area's own pass
      // checks them against its own viewport.
      if (!w->isVisible() || w->isWindow() || areaOf(w) != area) continue;
      const int left = w->mapTo(view, QPoint(0, 0)).x();
      // Positions are in viewport coordinates. A widget at x = 900 and 200 wide in a 1000-wide
      // viewport spans 900..1100 and is reported.
      if (left < 0 || left + w->width() > view->width())
        found << describe(w) + QStringLiteral(" spans %1..%2 of %3").arg(left).arg(left + w->width()).arg(view->width());
    }
  }
  return found;
}

// The buttons whose labels are cut.
QStringList cutLabels(QWidget* page) {
  QStringList found;
  // Only FittingButton instances are checked; other buttons' labels are not.
  for (auto* button : page->findChildren<FittingButton*>())
    if (button->isVisible() && !button->showsWholeText()) found << describe(button);
  return found;
}

// The name labels traces and test names. The theme function returns the theme id to open, and the
// media function fills the active scene.
struct PartKind {
  const char* name;
  std::function<int()> theme;
  std::function<void(Scene&)> media;
};

// GoogleTest prints the parameter with this function, showing its name instead of raw bytes.
void PrintTo(const PartKind& kind, std::ostream* out) { *out << kind.name; }

class EditorFit : public ::testing::TestWithParam<PartKind> {};

TEST_P(EditorFit, EveryStepFitsTheWindowFrom1024Wide) {
  look::apply(*qApp);
  QWidget content;
  Root root(&content, {});
  UiDriver ui(&content, {1280, 720});
  root.routes().onSelectTheme(GetParam().theme());
  auto* editor = qobject_cast<EditorPage*>(root.navigator().top());
  ASSERT_TRUE(editor);
  ASSERT_TRUE(ui.waitFor([&] { return editor->state().loaded; }));
  const QString music = picture("music.png", {8, 8});
  const QString voice = picture("voice.png", {8, 8});
  editor->state().edit(editor->state().activeScene(), [&](Scene& part) {
    GetParam().media(part);
    // Long texts the user may give, where the panels show them.
    part.content.set("musicPath", music);
    // The sentence is 44 characters, so four repeats give a 176-character name, wider than any
    // panel line.
    part.content.set("musicName", QString("A very long name of a background music file ").repeated(4));
    part.content.set("voicePath", voice);
    part.content.set("voiceName", QString("Imported audio · narration-for-the-evening-bulletin.wav"));
  });
  // Lets the panels rebuild after the edit before any size is measured.
  ui.settle();

  // Overflow is checked at every size; cut labels only at the last three sizes, which are at least
  // 1280 wide.
  const QSize sizes[] = {{1024, 700}, {1100, 700}, {1280, 720}, {1366, 768}, {1920, 1080}};
  for (const QSize size : sizes) {
    ui.resize(size);
    for (int step = 0; step < 4; ++step) {
      SCOPED_TRACE(QStringLiteral("%1 × %2, step %3").arg(size.width()).arg(size.height()).arg(step + 1).toStdString());
      // For step 0 this clicks "1. " followed by that step's label.
      ui.click(QStringLiteral("%1. %2").arg(step + 1).arg(editorStep(step).label));
      ASSERT_EQ(editor->state().step(), step);
      // Every section open, so what it holds is laid out too.
      for (int round = 0; round < 3; ++round)
        for (auto* header : editor->workspace()->panel()->findChildren<QToolButton*>())
          if (header->isVisible() && header->isCheckable() && !header->isChecked()) ui.click(header);
      // Comparing the joined list with "" puts every offending widget into the failure message.
      EXPECT_EQ(overflow(editor).join("\n").toStdString(), "");
      if (size.width() >= 1280) {
        EXPECT_EQ(cutLabels(editor).join("\n").toStdString(), "");
      }
      // Only the third step (index 2) gets the extra audio checks.
      if (step != 2) continue;
      // The voices load, and a voice is listened to, with the panel rebuilt around each.
      auto settled = [&] {
        // The button is looked up again on each call because the panel is rebuilt. If it is
        // deleted, the QPointer becomes null and only busy() is waited on.
        QPointer<QAbstractButton> refresh = ui.find<QAbstractButton>("Refresh voices");
        return ui.waitFor([&] { return !editor->state().busy() && (!refresh || refresh->isEnabled()); });
      };
      for (const char* mode : {"AI Voice", "Listen to voice", "Music", "Record"}) {
        SCOPED_TRACE(mode);
        auto* control = ui.find<QAbstractButton>(QString::fromLatin1(mode));
        // Modes that are absent or disabled for this kind of part are skipped.
        if (!control || !control->isEnabled()) continue;
        ui.click(control);
        ASSERT_TRUE(settled());
        EXPECT_EQ(overflow(editor).join("\n").toStdString(), "");
      }
    }
  }
}

// The last argument names each instance, giving for example
// Parts/EditorFit.EveryStepFitsTheWindowFrom1024Wide/OneSlot.
INSTANTIATE_TEST_SUITE_P(
    Parts, EditorFit,
    ::testing::Values(
        PartKind{"OneSlot",
                 [] {
                   // This picks the first theme with a single media slot and an aspect above 1,
                   // that is, landscape.
                   return test::firstTheme([](const ThemeLayout& l) { return l.media.size() == 1 && l.aspect > 1; });
                 },
                 [](Scene& s) {
                   s.clips = {test::videoClip(video("harbour-evening-traffic.mp4"), 1),
                              test::photoClip(picture("bridge.jpg", {640, 360}), 3)};
                 }},
        PartKind{"TwoFrames", [] { return test::themeWithSlots(2); },
                 [](Scene& s) {
                   s.leftFrame = test::videoClip(video("left.mp4"), 1);
                   s.rightFrame = test::photoClip(picture("right.jpg", {640, 360}), 3);
                 }},
        PartKind{"Reel",
                 [] {
                   // Same as OneSlot, but with an aspect below 1, matched by a 360×640 portrait
                   // photo.
                   return test::firstTheme([](const ThemeLayout& l) { return l.media.size() == 1 && l.aspect < 1; });
                 },
                 [](Scene& s) { s.clips = {test::photoClip(picture("portrait.jpg", {360, 640}), 3)}; }}),
    [](const ::testing::TestParamInfo<PartKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel
