// The storage page and its file lists as a person uses them: what can be pressed, what they say,
// and what they ask before deleting.
#include "app/media/storage_files_page.h"
#include "app/media/storage_page.h"

#include "app/core/promises.h"
#include "app/media/storage_files_state.h"
#include "app/media/storage_state.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace vantrel::test {
namespace {

// The sentence the storage page shows when usage reports referencesChecked as false; the first
// test expects it shown exactly in that case.
const QString kRestricted =
    "Cleanup is restricted because saved project data could not be checked. Your files are protected.";

// The storage actions with the figures and files the test sets. Answers come on a later turn of
// the event loop, or, while `holding`, only when the test releases them.
class ScriptedStorage : public StorageActions {
 public:
  // Counts every usage request, so the tests can see when the page asks for the figures again, for
  // example after a file list is closed.
  QFuture<StorageUsage> storageUsage() override {
    ++usageAsked;
    return answer(usage);
  }
  QFuture<StorageInventory> storageInventory() override { return answer(inventory); }
  // Reports the whole cleanable amount as freed but hands back the same usage figures, so the
  // figures on the page do not drop after a clean-up.
  QFuture<StorageRemoval> cleanTemporary() override { return answer(StorageRemoval{usage.cleanable, usage}); }
  // Records the paths for the tests and reports 0 bytes freed, which is why the notice after a
  // deletion reads "Freed 0.0 MB".
  QFuture<StorageRemoval> removeStorageFiles(const QStringList& paths) override {
    removed << paths;
    return answer(StorageRemoval{0, usage});
  }

  // The list is emptied explicitly after the move, because a moved-from vector is left in an
  // unspecified state and held answers must not be sent twice.
  void release() {
    const auto all = std::move(held);
    held.clear();
    for (const auto& send : all) send();
  }

  StorageUsage usage;
  StorageInventory inventory;
  bool holding = false;
  int usageAsked = 0;
  QStringList removed;

 private:
  // The value is copied into the delivery lambda when the request is made, so changing usage or
  // inventory afterwards does not alter an answer already given. The lambda is never run inside
  // the call: it either waits in held or is queued on the application object. The caller therefore
  // always gets a pending future first.
  template <class T>
  QFuture<T> answer(T value) {
    auto promise = promises::make<T>();
    auto send = [promise, value] {
      promise->addResult(value);
      promise->finish();
    };
    if (holding)
      held.push_back(send);
    else
      QMetaObject::invokeMethod(QCoreApplication::instance(), send, Qt::QueuedConnection);
    return promise->future();
  }

  std::vector<std::function<void()>> held;
};

// Puts the real storage pages in a laid-out window over ScriptedStorage and gives each test
// helpers that look for visible text, buttons and check boxes the way a user would.
class StoragePageWidgets : public ::testing::Test {
 protected:
  // The navigator gets a home page, so the storage pages are pushed above it.
  StoragePageWidgets() { navigator.setHome(new QWidget); }

  // The pages fill the window, as in the program, so a click lands where the button is drawn.
  QWidget* laidOut() {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&navigator);
    return &window;
  }

  // Returns only after the first usage answer has arrived and the page is no longer busy, so the
  // buttons' enabled states reflect real figures.
  StoragePage* openStorage(Routes routes = {}) {
    auto* page = new StoragePage(storage, &messages, std::move(routes));
    navigator.push(page);
    EXPECT_TRUE(ui.waitFor([&] { return page->state().usage() && !page->state().busy(); }));
    return page;
  }
  StorageFilesPage* openFiles(const QString& kind) {
    auto* page = new StorageFilesPage(storage, kind, &messages);
    navigator.push(page);
    // The wait ends once the inventory has been read.
    EXPECT_TRUE(ui.waitFor([&] { return !page->state().loading(); }));
    test::deliverPosted();  // rows added to a shown page show on the next turn
    return page;
  }
  // What a person sees: a visible label or button with this text.
  bool shows(const QString& text) const { return ui.visibleText().contains(text); }
  // When nothing is found, this records a failed expectation that names the text, then returns
  // null.
  QPushButton* button(const QString& text) const {
    auto* found = ui.find<QPushButton>(text);
    EXPECT_TRUE(found) << text.toStdString() << " is not shown";
    return found;
  }
  // Check boxes come back in findChildren order, and the tests treat that order as the order of
  // the rows.
  std::vector<QCheckBox*> boxes(QWidget* page) const {
    std::vector<QCheckBox*> out;
    for (QCheckBox* box : page->findChildren<QCheckBox*>())
      if (box->isVisible()) out.push_back(box);
    return out;
  }

  ScriptedStorage storage;
  QWidget window;
  Navigator navigator{&window};
  MessageBar messages{&window};
  // ui must be declared last: its initializer puts navigator into window's layout, and member
  // declaration order guarantees that both already exist.
  UiDriver ui{laidOut()};
};

TEST_F(StoragePageWidgets, TheCleanUpIsOfferedOnlyWithSomethingToCleanAndEveryButtonWaitsWhileBusy) {
  struct Case {
    const char* name;
    std::int64_t cleanable;
    bool referencesChecked;
  };
  // 3 * 1048576 bytes is shown as "3.0 MB", and 0 is shown as "0 B". The third case has nothing
  // cleanable and unchecked references, so it shows the restricted sentence.
  const Case cases[] = {{"nothing cleanable", 0, true}, {"something cleanable", 3 * 1048576, true},
                        {"references unchecked", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The free space is 5 * 1073741824 bytes, which is shown as "5.00 GB available on device".
    storage.usage = {.projects = 2048, .exports = 1048576, .cache = c.cleanable, .cleanable = c.cleanable,
                     .referencesChecked = c.referencesChecked, .free = 5 * 1073741824LL};
    StoragePage* page = openStorage();
    EXPECT_EQ(button("Clean temporary files")->isEnabled(), c.cleanable != 0);
    EXPECT_EQ(shows(kRestricted), !c.referencesChecked);
    EXPECT_TRUE(shows(QString("%1 temporary files can be cleaned now.").arg(c.cleanable ? "3.0 MB" : "0 B")));
    EXPECT_TRUE(shows("5.00 GB available on device"));

    // Holding keeps the refresh's answer back, so the page stays busy while every button is
    // checked.
    storage.holding = true;
    ui.click(ui.find<QToolButton>("Refresh storage"));
    ASSERT_TRUE(page->state().busy());
    for (const char* name : {"Clean temporary files", "Manage / delete projects", "Review unused media",
                             "Manage exported videos", "View imported files · largest first"})
      EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_FALSE(ui.find<QToolButton>("Refresh storage")->isEnabled());
    // Holding is turned off before the release, so any request made while the held answers arrive
    // is answered normally.
    storage.holding = false;
    storage.release();
    ASSERT_TRUE(ui.waitFor([&] { return !page->state().busy(); }));
    EXPECT_TRUE(button("Review unused media")->isEnabled());
    // The page is closed, so the next case finds only its own page's buttons.
    navigator.close(page);
  }
}

// Back from a file list or from the saved projects, the figures are asked for again.
TEST_F(StoragePageWidgets, ReturningFromAFileListOrTheSavedProjectsRefreshesTheFigures) {
  // A void promise stands for the saved-projects screen. The route hands the page its future, and
  // the page asks for the figures only after it finishes.
  auto saved = promises::make<void>();
  Routes routes;
  routes.onOpenSaved = [&saved] { return saved->future(); };
  openStorage(routes);
  ASSERT_EQ(storage.usageAsked, 1);

  for (const char* name : {"Review unused media", "Manage exported videos", "View imported files · largest first"}) {
    SCOPED_TRACE(name);
    const int asked = storage.usageAsked;
    ui.click(name);
    auto* list = qobject_cast<StorageFilesPage*>(navigator.top());
    ASSERT_TRUE(list);
    ASSERT_TRUE(ui.waitFor([&] { return !list->state().loading(); }));
    // Opening a list does not ask for the figures; only returning from it does.
    EXPECT_EQ(storage.usageAsked, asked);
    navigator.back();
    EXPECT_TRUE(ui.waitFor([&] { return storage.usageAsked == asked + 1; }));
  }

  const int asked = storage.usageAsked;
  ui.click("Manage / delete projects");
  // Queued events are delivered first, so a refresh posted by the click would already show in the
  // count.
  test::deliverPosted();
  EXPECT_EQ(storage.usageAsked, asked) << "not before the saved projects close";
  saved->finish();
  EXPECT_TRUE(ui.waitFor([&] { return storage.usageAsked == asked + 1; }));
}

TEST_F(StoragePageWidgets, AFileListSelectsOnlyWhatMayGoAndAsksBeforeDeleting) {
  // The fields are path, name, bytes, kind, eligible and status. The two eligible rows are 3 MB
  // and 1 MB, which gives the expected "Delete 2 files · 4.0 MB".
  storage.inventory.items = {
      {"/d/media/new.mp4", "new.mp4", 9 * 1048576, "media", false, "Protected: recently created"},
      {"/d/media/old.mp4", "old.mp4", 3 * 1048576, "media", true, "Unused app copy"},
      {"/d/media/used.png", "used.png", 2 * 1048576, "media", false, "Used by a saved project or recovery copy"},
      {"/d/media/older.png", "older.png", 1048576, "media", true, "Unused app copy"},
  };
  StorageFilesPage* page = openFiles("media");
  EXPECT_TRUE(shows("Imported files"));
  EXPECT_TRUE(shows("4 files · 2 can be deleted"));
  EXPECT_TRUE(shows("9.0 MB · Protected: recently created"));
  const std::vector<QCheckBox*> rows = boxes(page);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(std::vector<bool>({rows[0]->isEnabled(), rows[1]->isEnabled(), rows[2]->isEnabled(), rows[3]->isEnabled()}),
            std::vector<bool>({false, true, false, true}));

  // Nothing selected: nothing to delete.
  EXPECT_FALSE(button("Delete 0 files · 0.0 MB")->isEnabled());
  // Only enabled rows, old.mp4 and older.mp4, get ticked.
  ui.click("Select available");
  EXPECT_TRUE(rows[1]->isChecked() && rows[3]->isChecked());
  EXPECT_FALSE(rows[0]->isChecked() || rows[2]->isChecked());
  EXPECT_TRUE(button("Delete 2 files · 4.0 MB")->isEnabled());
  // With every eligible row ticked, the same control reads "Select all / clear" and untick them
  // all.
  ui.click("Select all / clear");
  EXPECT_FALSE(rows[1]->isChecked() || rows[3]->isChecked());
  EXPECT_TRUE(shows("Select available"));
  ui.click(rows[1]);
  EXPECT_TRUE(shows("Select all / clear")) << "some selected";

  // Cancelled: nothing goes and the selection stays.
  ui.click("Delete 1 file · 3.0 MB");
  // The confirmation dialog appears asynchronously, so the test waits for its Cancel button.
  ASSERT_TRUE(ui.waitFor([] { return UiDriver::dialogButton("Cancel") != nullptr; }));
  QDialog* dialog = qobject_cast<QDialog*>(UiDriver::dialogButton("Cancel")->window());
  ASSERT_TRUE(dialog);
  QStringList said;
  for (QLabel* label : dialog->findChildren<QLabel*>()) said << label->text();
  EXPECT_EQ(said, QStringList({"Delete 1 file?", "Free up to 3.0 MB. This cannot be undone. Saved projects and their "
                                                 "media are protected. Copies saved outside the app remain."}));
  EXPECT_TRUE(UiDriver::dialogButton("Delete files"));
  UiDriver::dialogButton("Cancel")->click();
  // Posted events are delivered so that a removal, had the refusal started one, would already be
  // recorded.
  test::deliverPosted();
  EXPECT_TRUE(storage.removed.isEmpty());
  EXPECT_TRUE(rows[1]->isChecked());

  ASSERT_TRUE(ui.find<QPushButton>("Delete 1 file · 3.0 MB"));
  ui.click("Delete 1 file · 3.0 MB");
  ASSERT_TRUE(UiDriver::pressInDialog("Delete files"));
  // The wait covers both the notice and the list loading again after the deletion.
  ASSERT_TRUE(ui.waitFor([&] { return !messages.text().isEmpty() && !page->state().loading(); }));
  EXPECT_EQ(storage.removed, QStringList{"/d/media/old.mp4"});
  EXPECT_EQ(messages.text(), "Freed 0.0 MB. Protected files were kept.");
  EXPECT_FALSE(button("Delete 0 files · 0.0 MB")->isEnabled()) << "the list loaded again, nothing selected";
}

// Saved references that could not be checked: the list says deletion is off and no row can be ticked.
TEST_F(StoragePageWidgets, AListWhoseReferencesCouldNotBeCheckedOffersNothing) {
  // The inventory holds one ineligible item and referencesChecked set to false.
  storage.inventory = {{{"/d/media/old.mp4", "old.mp4", 1048576, "media", false,
                         "Protected: saved references could not be checked"}},
                       false};
  StorageFilesPage* page = openFiles("media");
  EXPECT_TRUE(shows("Saved project references could not be checked. Deletion is disabled to protect your files."));
  EXPECT_TRUE(shows("1 file · 0 can be deleted"));
  ASSERT_EQ(boxes(page).size(), 1u);
  EXPECT_FALSE(boxes(page)[0]->isEnabled());
  // With no eligible row, "Select available" ticks nothing, and the delete button stays disabled.
  ui.click("Select available");
  EXPECT_FALSE(button("Delete 0 files · 0.0 MB")->isEnabled());
}

}  // namespace
}  // namespace vantrel::test
