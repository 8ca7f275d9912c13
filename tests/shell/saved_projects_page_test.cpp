/*
 * Checks the saved-projects page as a user sees it, driven through a UI driver. The fixture makes
 * a fresh "guest" workspace under a Documents folder named after the running test, and each test
 * writes drafts there with ProjectStore before it opens the page. Opening pushes the page on a
 * navigator above a blank home and waits until its state has left Loading. Tests then read visible
 * text, accessible descriptions and app bar titles, and click cards, menus and dialog buttons.
 * Some also check what was stored on disk. Dialogs and menus are looked up among the visible
 * top-level widgets.
 */
#include "app/shell/saved_projects_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app/model/account_workspace.h"
#include "app/model/project_store.h"
#include "app/ui/pull_refresh.h"
#include "app/ui/app_bar.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;

// Only the name is set; every other Project::Args field keeps its default, so two such projects
// differ only in name.
Project named(const QString& name) {
  Project::Args args;
  args.name = name;
  return Project(args);
}

// Gives the first visible QDialog among the top-level widgets, or nullptr when none is shown;
// tests use it both to fetch a dialog and to check that one has closed.
QDialog* openDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// The page over a real workspace, pushed on a navigator as the root pushes it.
class SavedProjectsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the folder after the running test gives each test its own workspace, so drafts from
    // one test never show up in another.
    docs = test::homeDir() + "/Documents/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ws = accountWorkspace(docs, "guest");
  }
  void TearDown() override {
    while (QDialog* d = openDialog()) d->reject();
    delete window;
  }

  // Builds the page the way the root does and returns only once its first listing is in, so tests
  // can query it at once.
  SavedProjectsPage* open() {
    window = new QWidget;
    auto* column = new QVBoxLayout(window);
    navigator = new Navigator(window);
    column->addWidget(navigator);
    messages = new MessageBar(window);
    navigator->setHome(new QWidget);
    // The last callback records the folder the page asks to open in `opened`; tests compare it
    // with a draft's path.
    page = new SavedProjectsPage({docs, "guest", messages, nullptr, [this](const QString& f) { opened = f; }});
    navigator->push(page);
    ui = std::make_unique<UiDriver>(window);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void.
    EXPECT_TRUE(ui->waitFor([&] { return page->state().listing() != SavedProjectsState::Listing::Loading; }));
    ui->settle();
    return page;
  }

  // Runs a card's menu action on the only draft and gives the dialog it opens.
  QDialog* dialogOf(const QString& action) {
    // Needs at least one listed entry; it always acts on the first one.
    const DraftEntry draft = page->state().entries().front();
    page->state().manage(action, draft.path, draft.project);
    // The dialog may appear only after manage returns, so this waits until one is visible.
    EXPECT_TRUE(ui->waitFor([] { return openDialog() != nullptr; }));
    return openDialog();
  }

  QString docs, ws;
  QWidget* window = nullptr;
  Navigator* navigator = nullptr;
  MessageBar* messages = nullptr;
  SavedProjectsPage* page = nullptr;
  std::unique_ptr<UiDriver> ui;
  QString opened;
};

TEST_F(SavedProjectsPageTest, AnEmptyWorkspaceSaysWhereToStart) {
  open();
  // With no drafts at all, the empty-state text is shown and the import button can be found by its
  // name.
  EXPECT_TRUE(ui->visibleText().contains(
      "No projects for this account yet. Start from Home, or use the import icon above for older drafts."));
  EXPECT_NE(ui->find("Import older projects"), nullptr);
}

TEST_F(SavedProjectsPageTest, OneDraftOfOnePartIsCountedInTheSingular) {
  // Written at the workspace root, the draft is the current one.
  ProjectStore::writeFolder(ws, named("Morning").toJsonText());  // one part
  open();
  ASSERT_NE(ui->find("Morning"), nullptr);
  EXPECT_TRUE(ui->visibleText().contains("1 draft"));
  const QString details = ui->find("Morning")->accessibleDescription();
  // A default project's description starts with its scene count, "1 scene" in the singular.
  EXPECT_TRUE(details.startsWith("1 scene · ")) << details.toStdString();
}

TEST_F(SavedProjectsPageTest, PullingDownLoadsTheListAgainFromTheEmptyStateAndFromTheList) {
  open();
  for (const char* name : {"Evening", "Late"}) {
    // Each draft is written after the page has loaded, so it can only appear through a reload: the
    // first pass starts from the empty state, the second from a list.
    ProjectStore::writeFolder(ws + "/saved_projects/" + name, named(name).toJsonText());
    PullRefresh* pull = nullptr;
    // The PullRefresh visible to the page at that moment is taken; it must exist before F5 is
    // pressed to load again.
    for (PullRefresh* p : page->findChildren<PullRefresh*>())
      if (p->isVisibleTo(page)) pull = p;
    ASSERT_NE(pull, nullptr);
    ui->pressKey(Qt::Key_F5);
    EXPECT_TRUE(ui->waitFor([&] { return ui->find(name) != nullptr; })) << name;
  }
  // Both drafts written in the loop are counted.
  EXPECT_TRUE(ui->visibleText().contains("2 drafts"));
}

TEST_F(SavedProjectsPageTest, SelectingCardsAndOpeningOne) {
  ProjectStore::writeFolder(ws, named("Morning").toJsonText());
  // Morning at the workspace root is the current draft; Evening lives in a numbered saved_projects
  // folder.
  ProjectStore::writeFolder(ws + "/saved_projects/1", named("Evening").toJsonText());
  open();
  EXPECT_TRUE(ui->visibleText().contains("2 drafts"));
  // The two projects differ only in name, so the details built from Evening must also begin
  // Morning's description, whose last line marks it as current.
  const QString details = savedprojects::details(named("Evening"));
  EXPECT_TRUE(ui->find("Morning")->accessibleDescription().startsWith(details + "\n"));
  EXPECT_TRUE(ui->find("Morning")->accessibleDescription().endsWith("\nCurrent draft"));
  EXPECT_FALSE(ui->find("Evening")->accessibleDescription().contains("Current draft"));

  // In selection mode the title counts the selected cards, and clicking a card toggles it instead
  // of opening it.
  ui->click("Select");
  EXPECT_EQ(page->findChild<AppBar*>()->title(), "0 selected");
  ui->click(ui->find("Evening"));
  EXPECT_EQ(page->findChild<AppBar*>()->title(), "1 selected");
  EXPECT_NE(ui->find("Delete (1)"), nullptr);
  // Select all takes both cards, which the delete button's count shows.
  ui->click("Select all");
  EXPECT_NE(ui->find("Delete (2)"), nullptr);
  EXPECT_NE(ui->find("Clear selection"), nullptr);
  ui->click("Done");
  EXPECT_EQ(page->findChild<AppBar*>()->title(), "Saved projects");

  // Outside selection mode a card opens its draft after the page closed.
  QPointer<SavedProjectsPage> guard(page);
  ui->click(ui->find("Evening"));
  EXPECT_EQ(opened, ws + "/saved_projects/1");
  EXPECT_TRUE(ui->waitFor([&] { return !guard; }));
}

TEST_F(SavedProjectsPageTest, AnUnreadableDraftIsMarkedAndCanOnlyBeDeleted) {
  ProjectStore::writeFolder(ws, named("Morning").toJsonText());
  ProjectStore::writeFolder(ws + "/saved_projects/1", named("Evening").toJsonText());
  // The JSON is cut short; no name can be read, so the card is found under its folder name,
  // "broken".
  test::writeFile(ws + "/saved_projects/broken/project.json", "{\"version\": 1, \"sce");
  open();
  EXPECT_TRUE(ui->visibleText().contains("3 drafts"));
  ASSERT_NE(ui->find("Morning"), nullptr);
  ASSERT_NE(ui->find("Evening"), nullptr);
  QWidget* broken = ui->find("broken");
  ASSERT_NE(broken, nullptr);
  EXPECT_TRUE(broken->accessibleDescription().startsWith(QString::fromUtf8(kUnrecoverableProject) + "\n"));

  // Tapping it tells why instead of opening it.
  ui->click(broken);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(messages->text(), kUnrecoverableProject);

  // Its menu offers only deleting it.
  QTest::mouseClick(broken, Qt::RightButton, {}, broken->rect().center());
  QMenu* menu = nullptr;
  ASSERT_TRUE(ui->waitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
    return menu != nullptr;
  }));
  QStringList items;
  for (QAction* action : menu->actions()) items << action->text();
  EXPECT_EQ(items, QStringList{"Delete draft"});
  menu->actions().front()->trigger();
  // Confirms with the Delete button of the dialog that the menu action opened.
  ASSERT_TRUE(UiDriver::pressInDialog("Delete"));
  // Waits for the card to go and for the state to stop being busy, so the count below comes from
  // the reloaded list.
  EXPECT_TRUE(ui->waitFor([&] { return ui->find("broken") == nullptr && !page->state().busy(); }));
  EXPECT_TRUE(ui->visibleText().contains("2 drafts"));
}

TEST_F(SavedProjectsPageTest, RenameKeepsTheDialogOpenForABlankNameAndStoresTheTrimmedOne) {
  ProjectStore::writeFolder(ws + "/saved_projects/1", named("Evening").toJsonText());
  open();
  const QString path = page->state().entries().front().path;
  QDialog* dialog = dialogOf("rename");
  ASSERT_NE(dialog, nullptr);
  UiDriver dialogUi(dialog, dialog->size());
  auto* field = dialogUi.find<QLineEdit>("Project name");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "Evening");
  // The name field is capped at 60 characters.
  EXPECT_EQ(field->maxLength(), 60);
  field->setText("   ");
  dialogUi.click("Save");
  // A blank name leaves the same dialog open, so Save did not close it.
  EXPECT_EQ(openDialog(), dialog);
  field->setText(" News ");
  dialogUi.click("Save");
  // The store is polled because the save finishes after the click; the name is stored without its
  // surrounding spaces.
  ASSERT_TRUE(ui->waitFor([&] { return ProjectStore::loadFolder(path)->name == "News"; }));
  EXPECT_TRUE(ui->waitFor([&] { return ui->find("News") != nullptr; }));
}

// Enter in the name field is "Save" (a blank name keeps the dialog open); Enter on a focused
// "Cancel" and Escape close it without renaming.
TEST_F(SavedProjectsPageTest, RenameTakesEnterForSaveAndEscapeForCancel) {
  ProjectStore::writeFolder(ws + "/saved_projects/1", named("Evening").toJsonText());
  open();
  const QString path = page->state().entries().front().path;
  // First Return on a focused Cancel, then Escape in the field: both must close the dialog and
  // keep the old name.
  for (const bool onCancel : {true, false}) {
    SCOPED_TRACE(onCancel ? "Enter on Cancel" : "Escape");
    QDialog* dialog = dialogOf("rename");
    ASSERT_NE(dialog, nullptr);
    UiDriver dialogUi(dialog, dialog->size());
    auto* field = dialogUi.find<QLineEdit>("Project name");
    ASSERT_NE(field, nullptr);
    field->setText("Late");
    if (onCancel) {
      QWidget* cancel = dialogUi.find<QPushButton>("Cancel");
      cancel->setFocus();
      QTest::keyClick(cancel, Qt::Key_Return);
    } else {
      QTest::keyClick(field, Qt::Key_Escape);
    }
    // Waits for the dialog to close and the state to be idle, so the store is read after the
    // operation has ended.
    ASSERT_TRUE(ui->waitFor([&] { return openDialog() == nullptr && !page->state().busy(); }));
    EXPECT_EQ(ProjectStore::loadFolder(path)->name, "Evening");
  }
  // Last, Return in the name field acts as Save: a blank name keeps the dialog open, a padded one
  // is stored trimmed.
  QDialog* dialog = dialogOf("rename");
  ASSERT_NE(dialog, nullptr);
  auto* field = dialog->findChild<QLineEdit*>();
  field->setText("   ");
  QTest::keyClick(field, Qt::Key_Return);
  // Settling lets any queued handling of the key run before the dialog is checked again.
  ui->settle();
  EXPECT_EQ(openDialog(), dialog);
  field->setText(" News ");
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(ui->waitFor([&] { return ProjectStore::loadFolder(path)->name == "News"; }));
}

TEST_F(SavedProjectsPageTest, DeletingAsksWithTheCountAndReportsTheResult) {
  ProjectStore::writeFolder(ws + "/saved_projects/1", named("Evening").toJsonText());
  open();
  QDialog* dialog = dialogOf("delete");
  ASSERT_NE(dialog, nullptr);
  UiDriver dialogUi(dialog, dialog->size());
  // The question carries the number of drafts to delete.
  EXPECT_TRUE(dialogUi.visibleText().contains("Delete 1 draft?"));
  dialogUi.click("Delete");
  ASSERT_TRUE(ui->waitFor([&] { return messages->text().contains(" deleted · "); }));
  // The draft has only small project files, so the freed size rounds to 0.0 MB.
  EXPECT_TRUE(messages->text().startsWith("1 draft deleted · 0.0 MB freed"));
  // With its only draft deleted, the page goes back to the empty state.
  EXPECT_TRUE(ui->waitFor([&] { return ui->visibleText().contains(
      "No projects for this account yet. Start from Home, or use the import icon above for older drafts."); }));
}

}  // namespace
}  // namespace vantrel
