#include "app/ui/file_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;

QFileDialog* shownDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

TEST(FileDialog, AnswersWithTheChosenFilesOrNothing) {
  const QString folder = QDir::homePath() + "/Documents";
  const QString existing = folder + "/copy.pdf";
  const QString second = folder + "/notes.pdf";
  for (const QString& path : {existing, second}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const struct {
    const char* name;
    bool save, multiple, accept;
    QString choose;
    QStringList answer;
  } cases[] = {
      {"an existing file is opened", false, false, true, existing, {existing}},
      {"several files are opened", false, true, true, "\"copy.pdf\" \"notes.pdf\"", {existing, second}},
      {"a new name to save under", true, false, true, folder + "/bulletin.mp4", {folder + "/bulletin.mp4"}},
      {"cancelled", false, false, false, existing, {}},
      {"save cancelled", true, false, false, folder + "/bulletin.mp4", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    UiDriver ui(&window, {640, 480});
    QFuture<QStringList> answer = askForFiles(&window, {.mode = c.save ? FileDialogMode::Save : FileDialogMode::Open,
                                                        .title = "Choose",
                                                        .filter = "Files (*.pdf *.mp4)",
                                                        .start = folder,
                                                        .multiple = c.multiple});
    QFileDialog* dialog = shownDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_TRUE(dialog->isModal());  // without a loop of its own: the call has already returned
    EXPECT_EQ(dialog->acceptMode(), c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!c.save) {
      EXPECT_EQ(dialog->fileMode(), c.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    EXPECT_FALSE(answer.isFinished());
    dialog->selectFile(c.choose);
    QMetaObject::invokeMethod(dialog, c.accept ? "accept" : "reject");
    ASSERT_TRUE(ui.waitFor([&] { return answer.isFinished(); }));
    EXPECT_EQ(answer.result(), c.answer);
    // The first of them, or an empty text, for a page that takes one.
    EXPECT_EQ(firstFile(answer).result(), c.answer.value(0));
    EXPECT_TRUE(ui.waitFor([] { return shownDialog() == nullptr; }));
  }
}

}  // namespace
}  // namespace vantrel
