#pragma once

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QScrollBar>
#include <QTest>

#include "app/core/paths.h"
#include "app/editor/editor_page.h"
#include "app/main.h"
#include "app/model/account_workspace.h"
#include "app/model/project_store.h"
#include "app/shell/theme_gallery_page.h"
#include "app/ui/lazy_area.h"
#include "app/ui/navigator.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

namespace vantrel::test {

// A photo of one colour in the user's Pictures folder; its path.
inline QString writePhoto(const QString& name, QColor color, QSize size = {1600, 900}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  const QString folder = paths::documents() + "/Pictures";
  QDir().mkpath(folder);
  const QString path = folder + "/" + name;
  return image.save(path) ? path : QString();
}

// A small generated H.264 video (with a tone when `sound`) at `path`; the error output when ffmpeg
// failed, else empty.
inline QString writeVideo(const QString& path, double seconds, QSize size = {320, 180}, bool sound = true,
                          const QString& format = {}) {
  QDir().mkpath(QFileInfo(path).path());
  QStringList args{"-v", "error", "-y", "-f", "lavfi",
                   "-i", QStringLiteral("testsrc2=size=%1x%2:rate=25").arg(size.width()).arg(size.height())};
  if (sound) args << "-f" << "lavfi" << "-i" << "sine=frequency=440";
  args << "-t" << QString::number(seconds) << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-pix_fmt" << "yuv420p";
  if (sound) args << "-c:a" << "aac" << "-shortest";
  if (!format.isEmpty()) args << "-f" << format;
  args << path;
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", args);
  if (!ffmpeg.waitForFinished(60000)) return QStringLiteral("ffmpeg did not finish");
  return ffmpeg.exitCode() == 0 ? QString() : QString::fromUtf8(ffmpeg.readAllStandardError());
}

// The home's "Continue editing" card, or null.
inline QWidget* continueCard(Root& root) {
  QWidget* home = root.navigator().home();
  return home ? home->findChild<QWidget*>(QStringLiteral("continueEditing")) : nullptr;
}

// Opens the draft the home offers through its "Continue editing" card, as a user does; the editor
// once it has loaded, or null.
inline EditorPage* continueDraft(Root& root, UiDriver& ui) {
  if (!ui.waitFor([&] { return continueCard(root) && continueCard(root)->isVisible(); })) return nullptr;
  ui.click(continueCard(root));
  EditorPage* editor = nullptr;
  ui.waitFor([&] { return (editor = qobject_cast<EditorPage*>(root.navigator().top())) && editor->state().loaded; });
  return editor && editor->state().loaded ? editor : nullptr;
}

// Adds `text` at the end of the headline on the editor's "Text" step, key by key.
inline bool typeAtHeadlineEnd(UiDriver& ui, const QString& text) {
  if (!ui.waitFor([&] { return ui.find("2. Text") != nullptr; })) return false;
  ui.click("2. Text");
  QPlainTextEdit* headline = nullptr;
  if (!ui.waitFor([&] { return (headline = ui.find<QPlainTextEdit>("Headline · multiple lines")) != nullptr; }))
    return false;
  ui.key(headline, Qt::Key_End, Qt::ControlModifier);
  ui.type(headline, text);
  return true;
}

// Saves the project as the signed-in account's draft and opens it in the editor through the root;
// the editor once it has loaded, or null.
inline EditorPage* openDraft(Root& root, const Project& project) {
  const QString workspace = accountWorkspace(paths::documents(), root.accountKey());
  auto saved = ProjectStore(workspace).save(project);
  if (!UiDriver::waitFor([&] { return saved.isFinished(); })) return nullptr;
  awaited(saved);
  root.routes().onOpenProject(workspace);
  auto* editor = qobject_cast<EditorPage*>(root.navigator().top());
  if (!editor || !UiDriver::waitFor([&] { return editor->state().loaded; })) return nullptr;
  return editor;
}

// The real root's home in an active 1280 × 720 window, its list long enough to scroll.
struct ActiveHome {
  QWidget content;
  Root root{&content, {}};
  UiDriver ui{&content, {1280, 720}};
  QWindow* window = nullptr;
  ThemeGallery* home = nullptr;
  QScrollBar* bar = nullptr;

  // False when the window never became active or the home never filled.
  bool open() {
    content.activateWindow();
    if (!QTest::qWaitForWindowActive(&content)) return false;
    window = content.windowHandle();
    home = qobject_cast<ThemeGallery*>(root.navigator().home());
    if (!home) return false;
    bar = home->list()->verticalScrollBar();
    return ui.waitFor([&] { return bar->maximum() > 3 * bar->pageStep(); });
  }
};

}  // namespace vantrel::test
