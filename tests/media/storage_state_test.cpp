/*
 * Checks the storage size texts and the two page states against real files created under a test
 * home directory. InventoryActions runs WindowsStorage over two roots and delivers each answer on
 * a later event-loop turn, and it can make every answer fail. Each test writes files, some aged
 * and some referenced from a project.json. It then drives StoragePageState or
 * StorageFilesPageState, waits until the state is idle, and checks figures, messages, selections
 * and which files are still on disk.
 */
#include "app/media/storage_state.h"

#include "app/media/storage_files_state.h"

#include "app/core/failure.h"
#include "app/core/promises.h"
#include "app/media/windows_storage.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPromise>

#include <chrono>

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using json = vantrel::Json;

using test::waitUntil;

// The cases give the rules. bytes() shows whole bytes below 1024, then KB with one decimal (5000 /
// 1024 = 4.88, shown as "4.9 KB"), then MB up to one byte under 1 GiB, then GB with two decimals.
// size() shows only MB or GB, so 1023 bytes becomes "0.0 MB".
TEST(StorageRules, ByteAndSizeTexts) {
  const struct {
    double n;
    const char* bytes;
    const char* size;
  } cases[] = {
      {0, "0 B", "0.0 MB"},
      {1023, "1023 B", "0.0 MB"},
      {1024, "1.0 KB", "0.0 MB"},
      {5000, "4.9 KB", "0.0 MB"},
      {1048576, "1.0 MB", "1.0 MB"},
      {1073741823, "1024.0 MB", "1024.0 MB"},
      {1073741824, "1.00 GB", "1.00 GB"},
      {5.5 * 1073741824, "5.50 GB", "5.50 GB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(storagerules::bytes(c.n), c.bytes) << c.n;
    EXPECT_EQ(storagerules::size(c.n), c.size) << c.n;
  }
  EXPECT_EQ(storagerules::filesTitle("unused"), "Unused media");
  EXPECT_EQ(storagerules::filesTitle("export"), "Exported videos");
  EXPECT_EQ(storagerules::filesTitle("media"), "Imported files");
}

// The storage actions over the real inventory of two test roots; answers arrive later, as they do
// from the service, and a failure can be switched on.
class InventoryActions : public StorageActions {
 public:
  InventoryActions(QString root, QString support) : root_(std::move(root)), support_(std::move(support)) {}

  QFuture<StorageUsage> storageUsage() override {
    ++usageAsked;
    // A new WindowsStorage is built for each answer, so every answer reads the disk as it is when
    // the queued work runs.
    return later([this] { return usageOf(storage().usage(1000)); });
  }
  QFuture<StorageInventory> storageInventory() override {
    return later([this] {
      const json answer = storage().inventory();
      StorageInventory inventory;
      // Items are built by position in the order path, name, bytes, kind, eligible, status,
      // matching the order of the StorageItem fields.
      inventory.referencesChecked = answer["referencesChecked"].get<bool>();
      for (const json& i : answer["items"])
        inventory.items.push_back({QString::fromStdString(i["path"].get<std::string>()),
                                   QString::fromStdString(i["name"].get<std::string>()), i["bytes"].get<std::int64_t>(),
                                   QString::fromStdString(i["kind"].get<std::string>()), i["eligible"].get<bool>(),
                                   QString::fromStdString(i["status"].get<std::string>())});
      return inventory;
    });
  }
  // Cleaning removes no listed paths and runs with temporaryOnly set.
  QFuture<StorageRemoval> cleanTemporary() override { return removal({}, true); }
  QFuture<StorageRemoval> removeStorageFiles(const QStringList& paths) override {
    removed << paths;
    return removal(paths, false);
  }

  bool failing = false;
  int usageAsked = 0;
  QStringList removed;

 private:
  WindowsStorage storage() const { return WindowsStorage(root_, support_, false); }
  // Values are filled by position, so the order here must match the order of the StorageUsage
  // fields.
  static StorageUsage usageOf(const json& u) {
    return {u["projects"].get<std::int64_t>(), u["exports"].get<std::int64_t>(), u["cache"].get<std::int64_t>(),
            u["cleanable"].get<std::int64_t>(), u["unused"].get<std::int64_t>(),
            u["removableExports"].get<std::int64_t>(), u["referencesChecked"].get<bool>(), u["free"].get<std::int64_t>()};
  }
  // The answer carries the freed bytes and usage read again after the removal. The page state uses
  // these figures without a further usage request.
  QFuture<StorageRemoval> removal(const QStringList& paths, bool temporaryOnly) {
    return later([this, paths, temporaryOnly] {
      StorageRemoval r;
      r.freed = storage().remove(paths, temporaryOnly).freed;
      r.usage = usageOf(storage().usage(1000));
      return r;
    });
  }
  // failing is read when the queued work runs, not when the request is made. Any exception,
  // whether this Failure or one from produce, becomes the future's exception, and the promise is
  // finished on both paths.
  template <typename F>
  auto later(F produce) -> QFuture<decltype(produce())> {
    using T = decltype(produce());
    auto promise = promises::make<T>();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, promise, produce] {
          try {
            if (failing) throw Failure("The disk is not there.");
            promise->addResult(produce());
          } catch (...) {
            promise->setException(std::current_exception());
          }
          promise->finish();
        },
        Qt::QueuedConnection);
    return promise->future();
  }

  QString root_, support_;
};

class StoragePages : public ::testing::Test {
 protected:
  // Both roots are created so that WindowsStorage has directories to read even before a test
  // writes files.
  StoragePages() : root(test::homeDir() + "/docs/vantrel"), support(test::homeDir() + "/support"), actions(root, support) {
    QDir().mkpath(root);
    QDir().mkpath(support);
  }

  QString root, support;
  InventoryActions actions;
};

TEST_F(StoragePages, UsageCleanUpAndItsFailure) {
  // The 3000-byte file under exports/.working-a is counted as cleanable. Freeing it reports 3000 /
  // 1024 = 2.9 KB.
  const QString temp = test::writeFileAged(support + "/exports/.working-a/audio.wav", 3000);
  test::writeFile(root + "/accounts/guest/project.json", "{}");
  StoragePageState state(actions);
  QStringList messages;
  QObject::connect(&state, &StoragePageState::message, [&](const QString& m) { messages << m; });
  state.refresh();
  EXPECT_TRUE(state.busy());
  ASSERT_TRUE(waitUntil([&] { return !state.busy(); }));
  ASSERT_TRUE(state.usage());
  EXPECT_EQ(state.usage()->cleanable, 3000);

  // refresh(true) cleans first and then takes its figures from the clean-up's answer.
  state.refresh(true);
  ASSERT_TRUE(waitUntil([&] { return !state.busy(); }));
  EXPECT_FALSE(QFile::exists(temp));
  EXPECT_EQ(state.usage()->cleanable, 0);  // the figures that came with the answer
  // Only the first refresh asked for usage; the clean-up brought its own figures.
  EXPECT_EQ(actions.usageAsked, 1);
  EXPECT_EQ(messages, QStringList{"Freed 2.9 KB. Saved projects and videos are unchanged."});

  actions.failing = true;
  state.refresh();
  ASSERT_TRUE(waitUntil([&] { return !state.busy(); }));
  EXPECT_EQ(state.error(), "The disk is not there.");
  // A failed refresh sets the error but keeps the previous figures.
  EXPECT_EQ(state.usage()->cleanable, 0);  // the last figures stay
}

// 3.png is referenced from project.json, and 2.png is reported as recently created. That leaves
// 1.png and 4.png as the only eligible files.
TEST_F(StoragePages, ListsSelectsAndDeletesOnlyWhatIsConfirmed) {
  const QString oldMedia = test::writeFileAged(root + "/accounts/guest/media/1.png", 5000);
  const QString newMedia = test::writeFileAged(root + "/accounts/guest/media/2.png", 9000, 5);
  const QString usedMedia = test::writeFileAged(root + "/accounts/guest/media/3.png", 7000);
  const QString otherMedia = test::writeFileAged(root + "/accounts/guest/media/4.png", 6000);
  test::writeFile(root + "/accounts/guest/p/project.json",
                  QByteArray::fromStdString(json{{"clip", usedMedia.toStdString()}}.dump()));

  StorageFilesPageState unused(actions, "unused");
  unused.load();
  ASSERT_TRUE(waitUntil([&] { return !unused.loading(); }));
  // Unused media lists the largest first: 4.png at 6000 bytes, then 1.png at 5000.
  ASSERT_EQ(unused.items().size(), 2u);  // only eligible media: old and unreferenced
  EXPECT_EQ(unused.items()[0].path, otherMedia);
  EXPECT_EQ(unused.items()[1].path, oldMedia);

  StorageFilesPageState media(actions, "media");
  media.load();
  ASSERT_TRUE(waitUntil([&] { return !media.loading(); }));
  ASSERT_EQ(media.items().size(), 4u);
  EXPECT_EQ(media.items()[0].path, newMedia);  // largest first
  EXPECT_EQ(media.items()[0].status, "Protected: recently created");
  EXPECT_EQ(media.eligibleCount(), 2);

  // Selecting an ineligible file is ignored, so both calls leave the count at 0.
  media.setSelected(newMedia, true);  // protected: cannot be ticked
  media.setSelected(usedMedia, true);
  EXPECT_EQ(media.selectedCount(), 0);
  media.toggleAll();
  EXPECT_EQ(media.selectedCount(), 2);
  EXPECT_TRUE(media.allEligibleSelected());
  // 5000 + 6000 = 11000 bytes for the two eligible files.
  EXPECT_EQ(media.selectedBytes(), 11000);
  media.toggleAll();
  EXPECT_EQ(media.selectedCount(), 0);
  media.setSelected(oldMedia, true);

  std::optional<bool> confirm;
  std::vector<std::pair<int, std::int64_t>> asked;
  // The confirm callback receives the count and bytes of the selection and answers with a ready
  // future holding the test's choice.
  media.setConfirm([&](int count, std::int64_t bytes) {
    asked.emplace_back(count, bytes);
    return QtFuture::makeReadyFuture(*confirm);
  });
  QStringList notices;
  QObject::connect(&media, &StorageFilesPageState::notice, [&](const QString& m) { notices << m; });
  confirm = false;
  media.remove();
  test::deliverPosted();  // the refusal has been heard
  EXPECT_TRUE(QFile::exists(oldMedia));
  EXPECT_TRUE(media.isSelected(oldMedia));  // cancelling keeps the selection
  EXPECT_TRUE(actions.removed.isEmpty());

  confirm = true;
  media.remove();
  ASSERT_TRUE(waitUntil([&] { return !notices.isEmpty() && !media.loading(); }));
  // Both attempts, the refused one and the confirmed one, asked about one file of 5000 bytes.
  EXPECT_EQ(asked, (std::vector<std::pair<int, std::int64_t>>{{1, 5000}, {1, 5000}}));
  EXPECT_FALSE(QFile::exists(oldMedia));
  // size(5000) is "0.0 MB", so the real deletion of a 5000-byte file still reads "Freed 0.0 MB".
  EXPECT_EQ(notices, QStringList{"Freed 0.0 MB. Protected files were kept."});
  EXPECT_EQ(media.items().size(), 3u);
  EXPECT_EQ(media.selectedCount(), 0);

  // toggleAll now selects only 4.png, the one eligible file left. Turning failing on then makes
  // both the removal and the reload that follows fail.
  media.toggleAll();
  actions.failing = true;
  media.remove();
  ASSERT_TRUE(waitUntil([&] { return notices.size() == 2 && !media.loading(); }));
  EXPECT_EQ(notices.last(), "Could not delete files. Please retry.");
  EXPECT_EQ(media.message(), "Could not read storage. Please retry.");
}

TEST_F(StoragePages, UncheckedReferencesDisableDeletion) {
  test::writeFileAged(root + "/accounts/guest/media/1.png", 5000);
  // An unreadable project.json leaves the references unchecked, so every item is listed but none
  // can be selected.
  test::writeFile(root + "/accounts/guest/p/project.json", "{broken");
  StorageFilesPageState media(actions, "media");
  media.load();
  ASSERT_TRUE(waitUntil([&] { return !media.loading(); }));
  EXPECT_EQ(media.message(),
            "Saved project references could not be checked. Deletion is disabled to protect your files.");
  ASSERT_EQ(media.items().size(), 1u);
  media.toggleAll();
  EXPECT_EQ(media.selectedCount(), 0);
}

}  // namespace
}  // namespace vantrel
