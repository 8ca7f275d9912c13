/*
 * Drives askForFiles, which shows a modal QFileDialog parented to the given window and answers
 * through a QFuture once that dialog closes. Each case finds the visible dialog, checks its parent
 * and modes, selects a name, then calls its accept or reject slot by name and waits for the future
 * to finish. The second test saves with a required ending: a name typed without it is completed, a
 * replace question appears only when the completed file exists, and declining leaves the dialog
 * open. Files are created in the user's home folders before the cases run.
 */
#include "app/ui/file_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;

// Returns the first visible top-level QFileDialog or nullptr; the isVisible check skips closed
// dialogs not yet deleted, so the final wait of each case succeeds once the dialog closes.
QFileDialog* shownDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

TEST(FileDialog, AnswersWithTheChosenFilesOrNothing) {
  const QString folder = QDir::homePath() + "/Documents";
  const QString existing = folder + "/copy.pdf";
  const QString second = folder + "/notes.pdf";
  // Opening for writing creates each file empty, so the open cases have existing files to pick;
  // each QFile closes at the end of its iteration.
  for (const QString& path : {existing, second}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // choose goes to selectFile: a full path, or for several files quoted names relative to the
  // start folder; answer holds the expected full paths, empty when the dialog is rejected.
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
    // Still pending while the dialog is shown: askForFiles returned without waiting for an answer.
    EXPECT_FALSE(answer.isFinished());
    dialog->selectFile(c.choose);
    // Calls the slot the dialog's buttons would, without clicking.
    QMetaObject::invokeMethod(dialog, c.accept ? "accept" : "reject");
    ASSERT_TRUE(ui.waitFor([&] { return answer.isFinished(); }));
    EXPECT_EQ(answer.result(), c.answer);
    // The first of them, or an empty text, for a page that takes one.
    EXPECT_EQ(firstFile(answer).result(), c.answer.value(0));
    // Waiting here keeps shownDialog from finding this dialog in the next case.
    EXPECT_TRUE(ui.waitFor([] { return shownDialog() == nullptr; }));
  }
}

// Same search as shownDialog, for the question asked before a file is replaced.
QMessageBox* shownQuestion() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  return nullptr;
}

// A name typed without its ending is saved with it, and the question before replacing a file is
// about that file: one of the name as typed is never asked about, nor replaced silently.
TEST(FileDialog, ASaveAsksAboutTheFileItWillReallyWrite) {
  const QString folder = QDir::homePath() + "/Videos";
  ASSERT_TRUE(QDir().mkpath(folder));
  // A file named only "typed" exists so that typing "typed", which is saved as typed.mp4, shows
  // that a file matching just the typed name raises no question.
  for (const char* name : {"bulletin.mp4", "my.news.mp4", "typed"}) {
    QFile file(folder + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const struct {
    const char* typed;
    const char* written;
    bool asked;
  } cases[] = {
      {"bulletin", "bulletin.mp4", true},
      {"my.news", "my.news.mp4", true},  // a dot in the name is no ending
      {"bulletin.MP4", "bulletin.MP4", false},
      {"typed", "typed.mp4", false},     // only the name as typed exists: nothing is replaced
      {"fresh", "fresh.mp4", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    for (const bool replace : {false, true}) {
      // Without a question there is nothing to decline, so those cases run only the accepting
      // pass, where accept alone finishes the answer.
      if (!c.asked && !replace) continue;
      SCOPED_TRACE(replace);
      QWidget window;
      UiDriver ui(&window, {640, 480});
      QFuture<QStringList> answer = askForFiles(
          &window, {.mode = FileDialogMode::Save, .title = "Save exported video", .filter = "MP4 video (*.mp4)",
                    .start = folder + "/bulletin.mp4", .suffix = "mp4"});
      QFileDialog* dialog = shownDialog();
      ASSERT_TRUE(dialog);
      dialog->selectFile(c.typed);
      QMetaObject::invokeMethod(dialog, "accept");
      // Lets the question box appear before it is looked for.
      ui.settle();
      QMessageBox* question = shownQuestion();
      ASSERT_EQ(question != nullptr, c.asked);
      if (question) {
        EXPECT_TRUE(question->text().startsWith(QString(c.written) + " already exists."));
        question->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        ui.settle();
      }
      if (!replace) {
        // Not replaced: the dialog stays open for another name.
        EXPECT_FALSE(answer.isFinished());
        EXPECT_TRUE(dialog->isVisible());
        // Ends the case with a rejection, so the answer finishes empty.
        QMetaObject::invokeMethod(dialog, "reject");
      }
      ASSERT_TRUE(ui.waitFor([&] { return answer.isFinished(); }));
      // A replaced or new file comes back as its completed full path.
      EXPECT_EQ(answer.result(), replace ? QStringList{folder + "/" + c.written} : QStringList{});
      EXPECT_TRUE(ui.waitFor([] { return shownDialog() == nullptr; }));
    }
  }
}

}  // namespace
}  // namespace vantrel
