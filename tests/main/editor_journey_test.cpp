// The first editor journey through the real root: a theme from the gallery opens the editor, a photo
// and a headline go in, the autosave writes them, and the project read back from disk is the same.
#include "app/main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QTimer>

#include "app/core/paths.h"
#include "app/editor/editor_page.h"
#include "app/model/account_workspace.h"
#include "app/model/project_store.h"
#include "app/ui/navigator.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;

void answerNextDialog(const QString& text, int tries = 200) {
  QTimer::singleShot(30, [text, tries] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || !qobject_cast<QDialog*>(w)) continue;
      for (auto* b : w->findChildren<QAbstractButton*>())
        if (b->text() == text && b->isVisible()) return b->click();
    }
    if (tries > 0) answerNextDialog(text, tries - 1);
  });
}

TEST(EditorJourney, ThemePhotoAndHeadlineAreAutosavedAndReadBackTheSame) {
  QWidget content;
  Root root(&content, {});
  UiDriver ui(&content, {1280, 860});
  root.routes().onSelectTheme(102);  // what a theme card does
  auto* editor = qobject_cast<EditorPage*>(root.navigator().top());
  ASSERT_TRUE(editor);
  ASSERT_TRUE(ui.waitFor([&] { return editor->state().loaded; }));

  QImage image(1200, 800, QImage::Format_RGB32);
  image.fill(QColor(20, 160, 90));
  QDir().mkpath(paths::documents() + "/Pictures");
  const QString photo = paths::documents() + "/Pictures/field.jpg";
  ASSERT_TRUE(image.save(photo));
  answerNextDialog("Use original photo");
  editor->state().filesDropped({photo});
  ASSERT_TRUE(ui.waitFor([&] { return !editor->state().scene().clips.empty() && !editor->state().busy(); }));

  // The workspace is rebuilt once the import has ended; wait for the new steps bar.
  ASSERT_TRUE(ui.waitFor([&] { return ui.find("2. Text") != nullptr; }));
  ui.click("2. Text");
  ASSERT_TRUE(ui.waitFor([&] { return ui.find<QPlainTextEdit>("Headline · multiple lines") != nullptr; }));
  auto* headline = ui.find<QPlainTextEdit>("Headline · multiple lines");
  ASSERT_TRUE(headline);
  headline->selectAll();
  ui.type(headline, "Farmers bring in an early harvest");
  ASSERT_TRUE(ui.waitFor([&] { return editor->state().status == QStringLiteral("Saved on device"); }));
  const QByteArray shown = editor->state().project().toJsonText();

  // The program's state rebuilt from disk: the draft as the store reads it, and a new editor on it.
  const QString workspace = accountWorkspace(paths::documents(), QStringLiteral("guest"));
  const auto onDisk = ProjectStore::loadFolder(workspace);
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->toJsonText(), shown);
  EXPECT_TRUE(QFile::exists(onDisk->scenes[0].clips[0].path));
  root.navigator().close(editor);
  ui.settle();
  EditorServices services;
  services.documents = paths::documents();
  services.accountKey = [] { return QStringLiteral("guest"); };
  EditorPage reopened(services, {}, std::nullopt, std::nullopt);
  ASSERT_TRUE(ui.waitFor([&] { return reopened.state().loaded; }));
  EXPECT_EQ(reopened.state().status, "Draft restored");
  EXPECT_EQ(reopened.state().project().toJsonText(), shown);
}

}  // namespace
}  // namespace vantrel
