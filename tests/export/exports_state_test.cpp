/*
 * Tests the exported-videos page. It checks the text rules for each card, the page state that
 * lists the exports folder through an ExportClient and reports save results, and the playback
 * state that saves or shares one video. The fixture builds an ExportBridge whose save callback
 * answers with whatever saveAnswer holds when it is called. Each test therefore sets saveAnswer
 * before save: a path as the chosen destination, or an empty optional for a closed dialog. Videos
 * are written into the app-support exports folder, some with a .json sidecar, and waitUntil polls
 * until the asynchronous state settles.
 */
#include "app/export/exports_state.h"
#include "app/export/export_playback_state.h"

#include "app/core/paths.h"
#include "app/export/export_bridge.h"
#include "app/model/saved_projects.h"
#include "tests/export/page_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <functional>
#include <memory>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

TEST(ExportsRules, CardTexts) {
  const struct {
    double ms;
    const char* text;
  } lengths[] = {{59600, "1:00"}, {5000, "0:05"}, {0, "0:00"}, {61500, "1:02"}, {3599000, "59:59"}, {-5, "0:00"}};
  // Lengths round to the nearest second: 59600 ms is 59.6 s and reads 1:00, and 61500 ms reads
  // 1:02. Minutes are not split into hours, so 3599000 ms reads 59:59, and a negative length reads
  // 0:00.
  for (const auto& l : lengths) EXPECT_EQ(exportsrules::lengthText(l.ms), l.text) << l.ms;

  // A megabyte here is 1048576 bytes, so 3460000 bytes is about 3.30 and shows one decimal as 3.3
  // MB.
  EXPECT_EQ(exportsrules::sizeText(1048576), "1.0 MB");
  EXPECT_EQ(exportsrules::sizeText(3460000), "3.3 MB");
  // The 5000 and 524288 fields supply the length and size: 0:05 and half of 1048576 bytes, 0.5 MB.
  EXPECT_EQ(exportsrules::lengthAndSize({"", "", 0, 5000, 524288, false}), "0:05 · 0.5 MB");
  const QDateTime exported(QDate(2025, 3, 3), QTime(9, 5, 41), Qt::LocalTime);
  // Local time, day and month unpadded, hours zero-padded on a 24-hour clock, seconds dropped:
  // 9:05:41 reads 09:05.
  EXPECT_EQ(exportsrules::dateLine(exported.toMSecsSinceEpoch()), "3/3/2025 · 09:05");
  const QDateTime evening(QDate(2025, 12, 24), QTime(23, 0), Qt::LocalTime);
  EXPECT_EQ(exportsrules::dateLine(evening.toMSecsSinceEpoch()), "24/12/2025 · 23:00");
  EXPECT_EQ(exportsrules::countLine(1), "1 exported video");
}

// The exported videos and the saved drafts write a day alike: a day after the 12th shows which
// of day and month comes first.
TEST(ExportsRules, DaysReadAsOnTheSavedProjectsPage) {
  for (const QDate day : {QDate(2025, 3, 4), QDate(2025, 12, 24), QDate(2026, 1, 31)}) {
    const QDateTime t(day, QTime(9, 5), Qt::LocalTime);
    const QString exported = exportsrules::dateLine(t.toMSecsSinceEpoch());
    const QString saved = savedprojects::modifiedText(t);
    EXPECT_EQ(exported.section(QStringLiteral(" · "), 0, 0), saved.section(QStringLiteral(" · "), 0, 0)) << saved.toStdString();
    EXPECT_EQ(saved.section(QStringLiteral(" · "), 0, 0),
              QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year()));
  }
}

class ExportsState : public ::testing::Test {
 protected:
  // The lambda reads saveAnswer each time a save is asked for, so later assignments in a test
  // change the answer; saveAnswer is declared before bridge and so exists first.
  ExportsState()
      : bridge(nullptr, [this](const ExportBridge::SaveRequest&) { return QtFuture::makeReadyFuture(saveAnswer); }),
        client(bridge),
        exports(paths::appSupport() + "/exports") {}

  QString video(const QString& name, const QByteArray& sidecar = {}) {
    test::writeFile(exports + '/' + name, "video of " + name.toUtf8());
    if (!sidecar.isEmpty()) test::writeFile(exports + '/' + name + ".json", sidecar);
    return exports + '/' + name;
  }

  std::optional<QString> saveAnswer;
  ExportBridge bridge;
  ExportClient client;
  QString exports;
};

TEST_F(ExportsState, ListsReadsSidecarsAndReloadsAfterASave) {
  ExportsPageState state(client);
  // The state reports loading before load is first called.
  EXPECT_TRUE(state.loading());
  state.load();
  ASSERT_TRUE(waitUntil([&] { return !state.loading(); }));
  EXPECT_TRUE(state.entries().empty());
  EXPECT_FALSE(state.loadError());

  // A sidecar name replaces the file name on the card, while a durationMs given as a string is not
  // read as a number.
  const QString first = video("Vantrel-1.mp4", R"({"name":"Morning","durationMs":"12000"})");
  // Without a name in the sidecar the card falls back to the file name, and a fractional duration
  // is kept as is.
  video("Vantrel-2.mp4", R"({"durationMs":4125.6})");
  QStringList messages;
  QObject::connect(&state, &ExportsPageState::message, [&](const QString& m) { messages << m; });

  saveAnswer = test::homeDir() + "/missing-folder/copy";  // the copy fails
  state.save(first);
  EXPECT_EQ(state.savingPath(), first);
  // savingPath clears and the list is read again even though the copy failed, so both
  // sidecar-backed entries appear.
  ASSERT_TRUE(waitUntil([&] { return !state.savingPath() && state.entries().size() == 2; }));
  EXPECT_EQ(messages, QStringList{"Could not save the video."});
  std::map<QString, ExportedVideo> byName;
  for (const ExportedVideo& v : state.entries()) byName[v.name] = v;
  ASSERT_TRUE(byName.count("Morning"));
  EXPECT_EQ(byName["Morning"].durationMs, 0);  // not a number
  EXPECT_EQ(byName["Vantrel-2.mp4"].durationMs, 4125.6);
  // 4125.6 ms is 4.1256 s, which rounds to 4 and reads 0:04.
  EXPECT_EQ(exportsrules::lengthText(byName["Vantrel-2.mp4"].durationMs), "0:04");

  saveAnswer.reset();  // the dialog closed: no message
  state.save(first);
  ASSERT_TRUE(waitUntil([&] { return !state.savingPath(); }));
  EXPECT_EQ(messages.size(), 1);
}

// While it lives, a folder cannot be listed by the calling thread or by threads it starts meanwhile:
// its permissions are taken away and, as a test may run as root, so is the threads' power to pass over
// them (a capability of each thread; the others keep theirs).
class UnlistableFolder {
 public:
  // Only the calling thread loses the capabilities, so listing workers must be started while this
  // object lives.
  explicit UnlistableFolder(QString folder) : folder_(std::move(folder)) {
    ::chmod(QFile::encodeName(folder_).constData(), 0);
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    ::syscall(SYS_capget, &header_, kept_);
    // kept_ is left untouched so the destructor can put back the exact sets read here.
    __user_cap_data_struct dropped[2] = {kept_[0], kept_[1]};
    // Only the effective set loses the two bits that bypass file read and directory search checks;
    // the permitted set keeps them, which lets the destructor raise them again.
    dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    ::syscall(SYS_capset, &header_, dropped);
  }
  ~UnlistableFolder() {
    ::syscall(SYS_capset, &header_, kept_);
    ::chmod(QFile::encodeName(folder_).constData(), 0700);
  }
  // A copy would restore the capabilities and mode twice.
  UnlistableFolder(const UnlistableFolder&) = delete;
  UnlistableFolder& operator=(const UnlistableFolder&) = delete;

 private:
  QString folder_;
  __user_cap_header_struct header_{};
  __user_cap_data_struct kept_[2]{};
};

// Neither a folder that cannot be read nor a file in its place looks like a folder without videos.
TEST_F(ExportsState, AFolderThatCannotBeReadShowsTheRetryText) {
  video("Vantrel-1.mp4");
  const struct {
    const char* name;
    std::function<std::shared_ptr<void>()> spoil;  // what it gives lives while the list loads
  } cases[] = {
      {"unreadable folder", [&] { return std::make_shared<UnlistableFolder>(exports); }},
      {"a file in its place",
       [&] {
         // The folder is removed and a plain file is written at its path, so listing finds a file
         // instead of a directory.
         QDir(exports).removeRecursively();
         test::writeFile(exports, "a file where the folder should be");
         // Nothing needs to outlive this spoiling, so there is no guard to hold.
         return nullptr;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A client of its own: the workers that list start while the folder is spoilt.
    ExportBridge listing(nullptr, {});
    ExportClient listingClient(listing);
    // spoilt is held to the end of the iteration, past the wait for loading to finish.
    const std::shared_ptr<void> spoilt = c.spoil();
    ExportsPageState state(listingClient);
    state.load();
    ASSERT_TRUE(waitUntil([&] { return !state.loading(); }));
    // Both kinds of failure give the same retry text and an empty list.
    EXPECT_EQ(state.loadError(), "Could not load exported videos. Tap refresh to retry.");
    EXPECT_TRUE(state.entries().empty());
  }
}

TEST_F(ExportsState, PlaybackSavesOnceAndReportsFailures) {
  const QString path = video("Vantrel-3.mp4");
  ExportPlaybackState state(path, client);
  QStringList messages;
  int pauses = 0;
  QObject::connect(&state, &ExportPlaybackState::message, [&](const QString& m) { messages << m; });
  QObject::connect(&state, &ExportPlaybackState::pauseRequested, [&] { ++pauses; });

  saveAnswer.reset();
  state.saveToGallery();
  // With the dialog closed nothing is saved and no message is sent, but playback is still asked to
  // pause once.
  ASSERT_TRUE(waitUntil([&] { return !state.busy(); }));
  EXPECT_FALSE(state.saved());
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(pauses, 1);

  saveAnswer = test::homeDir() + "/kept.mp4";
  state.saveToGallery();
  ASSERT_TRUE(waitUntil([&] { return !state.busy(); }));
  EXPECT_TRUE(state.saved());
  // Once a save has succeeded the video cannot be saved again.
  EXPECT_FALSE(state.canSave());
  EXPECT_EQ(messages, QStringList{"Video saved successfully."});
  state.saveToGallery();
  // A further save request starts no work, so busy stays false at once.
  EXPECT_FALSE(state.busy());

  QFile::remove(path);
  ExportPlaybackState gone(path, client);
  QObject::connect(&gone, &ExportPlaybackState::message, [&](const QString& m) { messages << m; });
  gone.share();
  // Sharing a deleted file sends the second message in this test.
  ASSERT_TRUE(waitUntil([&] { return messages.size() == 2; }));
  EXPECT_EQ(messages.last(), "Could not share this video. Please try again.");
  gone.setFailure("This video is unavailable.");
  // After a failure is set the video cannot be saved.
  EXPECT_FALSE(gone.canSave());
}

}  // namespace
}  // namespace vantrel
