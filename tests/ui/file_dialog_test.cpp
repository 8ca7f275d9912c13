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

TEST(FileDialog, AnswersWithTheChosenFileOrNothing) {
  const QString folder = QDir::homePath() + "/Documents";
  const QString existing = folder + "/copy.pdf";
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const struct {
    const char* name;
    bool save, accept;
    QString choose, answer;
  } cases[] = {
      {"an existing file is opened", false, true, existing, existing},
      {"a new name to save under", true, true, folder + "/bulletin.mp4", folder + "/bulletin.mp4"},
      {"cancelled", false, false, existing, QString()},
      {"save cancelled", true, false, folder + "/bulletin.mp4", QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    UiDriver ui(&window, {640, 480});
    QFuture<QString> answer = firstFile(askForFiles(&window, {.mode = c.save ? FileDialogMode::Save : FileDialogMode::Open,
                                                              .title = "Choose",
                                                              .filter = "Files (*.pdf *.mp4)",
                                                              .start = folder}));
    QFileDialog* dialog = shownDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_TRUE(dialog->isModal());  // without a loop of its own: the call has already returned
    EXPECT_EQ(dialog->acceptMode(), c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    EXPECT_FALSE(answer.isFinished());
    dialog->selectFile(c.choose);
    QMetaObject::invokeMethod(dialog, c.accept ? "accept" : "reject");
    ASSERT_TRUE(ui.waitFor([&] { return answer.isFinished(); }));
    EXPECT_EQ(answer.result(), c.answer);
    EXPECT_TRUE(ui.waitFor([] { return shownDialog() == nullptr; }));
  }
}

}  // namespace
}  // namespace vantrel
