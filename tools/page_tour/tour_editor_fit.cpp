// The real editor, as the root builds it (the audio step included), on each step of a one-slot, a
// two-frame and a reel part at the window sizes a desktop has, so a cut edge shows at once.
#include "tour.h"

#include "app/core/paths.h"
#include "app/editor/editor_page.h"
#include "app/editor/editor_workspace.h"
#include "app/editor/editor_state.h"
#include "app/main.h"
#include "app/model/theme_layout.h"
#include "app/ui/navigator.h"
#include "app/ui/ui_settings.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QToolButton>

#include "tools/bench_pictures.h"

namespace vantrel::tour {
namespace {

// Builds a root the way the app does for three kinds of part, fills the active scene with a
// generated photo, and shoots every step at three window sizes. Each shot is followed by the
// editor's panel with its collapsed sections opened, and on the third step by the AI voice view.
// fitPicture writes a gradient picture into the documents' Pictures folder, replacing any file of
// that name, and returns its path. firstTheme returns the lowest theme id whose layout passes a
// test, and visibleButton finds a shown button by its text or accessible name. After the size
// sweep each kind gets two more shots: a two-frame part with its right frame cleared, or a
// single-slot part at text scale 1.5. The previous scale is then restored and the window deleted.
QString fitPicture(const QString& name, QSize size, QColor a, QColor b) {
  const QString folder = paths::documents() + QStringLiteral("/Pictures");
  QDir().mkpath(folder);
  QImage image = bench::gradientPicture(size, a, b);
  image.save(folder + QLatin1Char('/') + name);
  return folder + QLatin1Char('/') + name;
}

int firstTheme(const std::function<bool(const ThemeLayout&)>& test) {
  for (int id = 0; id < kThemeCount; ++id)
    if (test(layoutFor(id))) return id;
  // When no theme passes the test, theme 0 is used, so that kind is shot on a design that may lack
  // the shape its name promises.
  return 0;
}

QAbstractButton* visibleButton(QWidget* root, const QString& name) {
  for (auto* b : root->findChildren<QAbstractButton*>())
    if (b->isVisible() && (b->text() == name || b->accessibleName() == name)) return b;
  return nullptr;
}

const Entry editorFit("editor-fit", [](Tour& t) {
  const QString landscape = fitPicture(QStringLiteral("fit-wide.jpg"), {1280, 720}, QColor(0x1F, 0x6F, 0xB0), QColor(0xE8, 0xA3, 0x3C));
  const QString portrait = fitPicture(QStringLiteral("fit-tall.jpg"), {720, 1280}, QColor(0x2E, 0x7D, 0x32), QColor(0x10, 0x30, 0x60));
  // Each kind pairs a shot-name prefix with the first theme whose layout has one media slot wider
  // than tall, two slots, or one slot taller than wide.
  const struct {
    const char* name;
    int theme;
  } kinds[] = {{"one", firstTheme([](const ThemeLayout& l) { return l.media.size() == 1 && l.aspect > 1; })},
               {"two", firstTheme([](const ThemeLayout& l) { return l.media.size() == 2; })},
               {"reel", firstTheme([](const ThemeLayout& l) { return l.media.size() == 1 && l.aspect < 1; })}};
  const QSize sizes[] = {{1024, 700}, {1280, 720}, {800, 600}};
  for (const auto& kind : kinds) {
    auto* content = new QWidget;
    auto* root = new Root(content, {});  // goes with the window
    // The window gets its largest size before it is shown, so the editor is first laid out at
    // 1280x720.
    content->resize(1280, 720);
    content->show();
    root->routes().onSelectTheme(kind.theme);
    // Selecting a theme is expected to push the editor; if the top page is anything else, the cast
    // gives null and the kind is skipped.
    auto* editor = qobject_cast<EditorPage*>(root->navigator().top());
    // Polls up to 100 times at 50 ms, about five seconds; an editor that has not finished loading
    // by then is still shot.
    for (int i = 0; i < 100 && editor && !editor->state().loaded; ++i) t.wait(50);
    if (!editor) continue;
    editor->state().edit(editor->state().activeScene(), [&](Scene& s) {
      // A scene taller than wide gets the 720x1280 picture and every other scene gets the 1280x720
      // one, so the photo fills the slot's shape.
      const Clip photo{.path = s.aspect() < 1 ? portrait : landscape, .name = QStringLiteral("harbour.jpg"), .seconds = 4};
      // Both frames of a two-frame part get the same photo; a single-slot part gets it as its only
      // clip and as its preview.
      if (s.hasTwoFrames()) {
        s.leftFrame = photo;
        s.rightFrame = photo;
      } else {
        s.clips = {photo};
        s.previewPath = photo.path;
      }
    });
    for (const QSize size : sizes) {
      content->resize(size);
      for (int step = 0; step < 4; ++step) {
        editor->state().setStep(step);
        // For example, kind "one" at 1024x700 on step index 0 is named "one-1024x700-step1".
        const QString name =
            QStringLiteral("%1-%2x%3-step%4").arg(QLatin1String(kind.name)).arg(size.width()).arg(size.height()).arg(step + 1);
        t.shoot(name, content, 250);
        // The whole panel at the width it has, every section open.
        if (QWidget* panel = editor->workspace()->panel()) {
          // Only checkable buttons that are visible and unchecked are clicked, so sections that
          // are already open stay open and the later sizes and steps keep them open.
          for (auto* header : panel->findChildren<QToolButton*>())
            if (header->isVisible() && header->isCheckable() && !header->isChecked()) header->click();
          t.shoot(name + QStringLiteral("-panel"), editor->workspace()->panel(), 250);
        }
        // Only step index 2, shot as step3, runs the AI voice flow.
        if (step != 2) continue;
        if (QAbstractButton* ai = visibleButton(content, QStringLiteral("AI Voice"))) {
          ai->click();
          // Waits up to 100 times 50 ms for the voice list's refresh button to become enabled
          // before the shot.
          for (int i = 0; i < 100; ++i) {
            QAbstractButton* refresh = visibleButton(content, QStringLiteral("Refresh voices"));
            if (refresh && refresh->isEnabled()) break;
            t.wait(50);
          }
          t.shoot(name + QStringLiteral("-ai"), editor->workspace()->panel(), 250);
          if (QAbstractButton* record = visibleButton(content, QStringLiteral("Record"))) record->click();
        }
      }
    }
    // An empty frame inside its rim, and the ticker at a larger text size.
    const bool twoFrames = editor->state().scene().hasTwoFrames();
    // Clearing the right frame leaves one frame empty for the empty-frame shots.
    if (twoFrames) editor->state().edit(editor->state().activeScene(), [](Scene& s) { s.rightFrame.reset(); });
    // The current scale is saved so it can be put back once the text150 shots are taken.
    const double scale = UiSettings::textScale();
    if (!twoFrames) UiSettings::setTextScale(1.5);
    editor->state().setStep(0);
    for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
      content->resize(size);
      // For example, "two-1280x720-empty-frame" or "one-800x600-text150".
      t.shoot(QStringLiteral("%1-%2x%3-%4").arg(QLatin1String(kind.name)).arg(size.width()).arg(size.height())
                  .arg(twoFrames ? QStringLiteral("empty-frame") : QStringLiteral("text150")),
              content, 250);
    }
    UiSettings::setTextScale(scale);
    // The editor is closed and given 200 ms before the window that holds the root is deleted.
    root->navigator().close(editor);
    t.wait(200);
    delete content;
  }
});

}  // namespace
}  // namespace vantrel::tour
