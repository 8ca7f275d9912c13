/*
 * Tests drive ExportBridge through its invokeMethod, invokeListMethod and invokeMapMethod entry
 * points, and at the end through ExportClient, checking each action's answer or the exact text of
 * its failure. The fixture joins the bridge to one end of an engine::MessageLink and puts a fake
 * host channel, "vantrel/session", on the other end. That fake answers diskFree from freeSpace,
 * accepts openBrowser and refuses every other method, recording each call so tests can see what
 * reached the host. The save dialog is a lambda each test sets. Answers come back as QFutures, so
 * await waits for them and outcome turns any failure kind into a string to compare.
 */
#include "app/export/export_bridge.h"

#include "app/export/export_client.h"

#include "app/core/paths.h"
#include "app/export/windows_export.h"
#include "app/model/project.h"
#include "engine/messenger.h"
#include "engine/method_channel.h"
#include "tests/export/export_media.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStorageInfo>

#include <stdexcept>

namespace vantrel {
namespace {

using Value = ExportBridge::Value;
using Map = ExportBridge::Map;
using List = ExportBridge::List;

// The answer, which arrives through this thread's event loop.
template <typename T>
T await(QFuture<T> future) {
  // The future only settles while test::waitUntil lets the event loop run. Throwing when it gives
  // up makes a silent channel show as a "failure:" outcome instead of a hang.
  if (!test::waitUntil([&] { return future.isFinished(); })) throw std::runtime_error("the channel never answered");
  // QFuture::result rethrows an exception stored in a failed future, which is what lets outcome
  // sort failures by their type.
  return future.result();
}

// The failure's sentence with its kind in front, or "ok".
template <typename T>
std::string outcome(QFuture<T> future) {
  // The catches are tried from top to bottom, so each named failure kind is matched before the
  // generic std::exception clause at the end.
  try {
    await(future);
    return "ok";
  } catch (const UnsupportedActionFailure& e) {
    return std::string("unsupported: ") + e.what();
  } catch (const BadFormatFailure& e) {
    return std::string("format: ") + e.what();
  } catch (const ArgumentTypeFailure& e) {
    return std::string("type: ") + e.what();
  } catch (const HostFailure& e) {
    // A host error keeps the code the host sent, placed between "host " and the colon.
    return "host " + e.code().toStdString() + ": " + e.what();
  } catch (const std::exception& e) {
    return std::string("failure: ") + e.what();
  }
}

// text reads a Value that holds a string. at looks up a C-string key in a Map by wrapping the key
// in a Value.
const std::string& text(const Value& v) { return *v.as<std::string>(); }
const Value& at(const Map& m, const char* key) { return *m.find(Value(key)); }

// A host that answers the session channel as the tests tell it to, and records the calls.
class BridgeTest : public ::testing::Test {
 protected:
  // link is declared before session and bridge, so it is built first and its host and module ends
  // exist when their initialisers take them.
  BridgeTest()
      : session(link.host(), "vantrel/session"),
        bridge(&link.module(), [this](const ExportBridge::SaveRequest& request) {
          // The suffix the bridge asks for is kept so that tests can check which ending the dialog
          // was told to add.
          savedWithSuffix = request.suffix;
          // When the test has set no saveDialog, the dialog answers nullopt at once, as a
          // cancelled dialog would.
          return QtFuture::makeReadyFuture(saveDialog ? saveDialog(request.title, request.proposedName, request.filter)
                                                      : std::nullopt);
        }) {
    // Each call is recorded before it is answered, so tests can inspect the method and arguments
    // even when the host refuses.
    session.setMethodCallHandler([this](const engine::MethodCall& call, const engine::MethodResult& result) {
      calls.push_back(call);
      if (call.method == "diskFree") {
        // Setting freeSpace to nullopt makes the host fail with STORAGE, which tests use to check
        // how the bridge handles a failing host.
        if (freeSpace) result.success(Value(*freeSpace));
        else result.error("STORAGE", "no disk");
      } else if (call.method == "openBrowser") {
        result.success();
      } else {
        // Every method other than diskFree and openBrowser is refused as not implemented.
        result.notImplemented();
      }
    });
  }

  engine::MessageLink link;
  engine::MethodChannel session;
  ExportBridge bridge;
  std::vector<engine::MethodCall> calls;
  // The storage tests expect this default back as the "free" figure.
  std::optional<std::int64_t> freeSpace = 123456789;
  std::function<std::optional<QString>(const QString&, const QString&, const QString&)> saveDialog;
  QString savedWithSuffix;  // the ending the last save dialog was asked to give the name
};

// The names differ from real actions only in case, or are empty, or name another entry point. Each
// must be refused with its own name at the end of the message, and none may reach the host.
TEST_F(BridgeTest, UnknownActionsAreUnsupported) {
  for (const char* name : {"Export", "PROGRESS", "storage", "", "invokeListMethod"})
    EXPECT_EQ(outcome(bridge.invokeMethod(name)), std::string("unsupported: Unsupported export action: ") + name);
  EXPECT_TRUE(calls.empty());
}

TEST_F(BridgeTest, HelpLinksMustBeSecureAndPlain) {
  // Each URL is paired with what openBrowser must receive. The second case shows the scheme is
  // lowercased; plain http, an empty host, any user part, other schemes and non-URLs are all
  // refused.
  const struct {
    const char* url;
    const char* sent;  // null: refused
  } cases[] = {
      {"https://example.org/help?x=1", "https://example.org/help?x=1"},
      {"HTTPS://example.org/a", "https://example.org/a"},
      {"http://example.org/", nullptr},
      {"https:///nohost", nullptr},
      {"https://user:pw@example.org/", nullptr},
      {"https://user@example.org/", nullptr},
      {"javascript:alert(1)", nullptr},
      {"not a link", nullptr},
  };
  for (const auto& c : cases) {
    // The call log is cleared so that each case counts only its own host calls.
    calls.clear();
    const std::string result = outcome(bridge.invokeMethod("openHelpLink", Map{{Value("url"), Value(c.url)}}));
    if (c.sent) {
      EXPECT_EQ(result, "ok") << c.url;
      ASSERT_EQ(calls.size(), 1u) << c.url;
      EXPECT_EQ(calls[0].method, "openBrowser");
      EXPECT_EQ(text(at(*calls[0].arguments.as<Map>(), "url")), c.sent);
    } else {
      EXPECT_EQ(result, "format: Only secure website links can be opened.") << c.url;
      EXPECT_TRUE(calls.empty()) << c.url;
    }
  }
  // A url that is not a string is a type failure; only the kind prefix is compared.
  EXPECT_EQ(outcome(bridge.invokeMethod("openHelpLink", Map{{Value("url"), Value(std::int32_t(5))}})).substr(0, 5),
            "type:");
}

TEST_F(BridgeTest, SupportNumbersOpenTheChat) {
  // The leading "+" is dropped and the digits go into the wa.me link, as the next check shows.
  EXPECT_EQ(outcome(bridge.invokeMethod("openSupport", Map{{Value("phone"), Value("+919876543210")}})), "ok");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(text(at(*calls[0].arguments.as<Map>(), "url")), "https://wa.me/919876543210");
  calls.clear();
  // Six and sixteen digits are both refused while the twelve-digit number above passes; spaces,
  // hyphens and an empty string are refused too. None of these may reach the host.
  for (const char* bad : {"123456", "1234567890123456", "98765 43210", "98765-43210", ""})
    EXPECT_EQ(outcome(bridge.invokeMethod("openSupport", Map{{Value("phone"), Value(bad)}})),
              "format: Invalid support number.")
        << bad;
  EXPECT_TRUE(calls.empty());
}

TEST_F(BridgeTest, ListsExportedVideosNewestFirst) {
  // Before anything is exported the list is empty, and listing leaves the exports folder in place,
  // as the next check shows.
  EXPECT_TRUE(await(bridge.invokeListMethod()).empty());
  const QString exports = paths::appSupport() + "/exports";
  EXPECT_TRUE(QDir(exports).exists());

  // put writes the file, then sets its modification time ageSeconds in the past; the list is
  // ordered by that time.
  const auto put = [&](const QString& name, int bytes, qint64 ageSeconds) {
    test::writeFile(exports + '/' + name, QByteArray(bytes, 'v'));
    QFile f(exports + '/' + name);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
  };
  // Vantrel-1 is the oldest at 300 s and has a sidecar giving its name. Vantrel-2 has an uppercase
  // ending. Vantrel-3's sidecar is not JSON. The working-folder clip and the text file must not be
  // listed.
  put("Vantrel-1.mp4", 10, 300);
  test::writeFile(exports + "/Vantrel-1.mp4.json", R"({"name":"Morning","durationMs":4125})");
  put("Vantrel-2.MP4", 20, 100);
  put("Vantrel-3.mp4", 30, 200);
  test::writeFile(exports + "/Vantrel-3.mp4.json", "not json");
  put(".working-x/scene-0.mp4", 5, 0);
  put("notes.txt", 5, 0);

  const List list = await(bridge.invokeListMethod());
  ASSERT_EQ(list.size(), 3u);
  std::vector<std::string> names;
  for (const Value& v : list) names.push_back(text(at(*v.as<Map>(), "name")));
  // Ordered by age (100 s, 200 s, 300 s), this gives 2, then 3, then 1. Vantrel-1 shows its
  // sidecar name "Morning", and Vantrel-3's unreadable sidecar falls back to the file name.
  EXPECT_EQ(names, (std::vector<std::string>{"Vantrel-2.MP4", "Vantrel-3.mp4", "Morning"}));
  const Map& first = *list[2].as<Map>();
  std::vector<std::string> keys;
  for (const auto& [k, v] : first) keys.push_back(text(k));
  // The key order is checked exactly, so the bridge's map keeps its insertion order.
  EXPECT_EQ(keys, (std::vector<std::string>{"path", "name", "created", "durationMs", "bytes", "saved"}));
  EXPECT_EQ(text(at(first, "path")), QString(exports + "/Vantrel-1.mp4").toStdString());
  EXPECT_EQ(at(first, "durationMs").toInt64(), 4125);
  EXPECT_EQ(at(first, "bytes").toInt64(), 10);
  EXPECT_EQ(at(first, "saved"), Value(false));
  // The unreadable sidecar gives no duration, which is reported as 0.
  EXPECT_EQ(at(*list[1].as<Map>(), "durationMs").toInt64(), 0);
}

TEST_F(BridgeTest, SaveGalleryCopiesThroughTheDialog) {
  const QString source = paths::appSupport() + "/exports/Vantrel-9.mp4";
  test::writeFile(source, "video bytes");
  QString proposed;
  std::optional<QString> answer;
  saveDialog = [&](const QString& title, const QString& name, const QString&) {
    EXPECT_EQ(title, "Save exported video");
    proposed = name;
    return answer;
  };
  const Map args{{Value("path"), Value(source.toStdString())}};

  // A cancelled dialog gives a null answer and copies nothing.
  answer = std::nullopt;
  EXPECT_TRUE(await(bridge.invokeMethod("saveGallery", args)).isNull());
  // No videos folder yet: the home folder.
  EXPECT_EQ(proposed, test::homeDir() + "/Vantrel-9.mp4");
  // The dialog gives the name its ending itself, so that it asks about replacing the real file.
  EXPECT_EQ(savedWithSuffix, "mp4");

  // The chosen name has no ending, so the bridge adds ".mp4" and copies the video there.
  answer = test::homeDir() + "/Videos/my news";
  QDir().mkpath(test::homeDir() + "/Videos");
  EXPECT_EQ(text(await(bridge.invokeMethod("saveGallery", args))), QString(*answer + ".mp4").toStdString());
  EXPECT_EQ(test::readFile(*answer + ".mp4"), "video bytes");

  // Choosing the source itself answers with the source path and leaves its bytes unchanged.
  answer = source;
  EXPECT_EQ(text(await(bridge.invokeMethod("saveGallery", args))), source.toStdString());
  EXPECT_EQ(test::readFile(source), "video bytes");
}

// The copy is proposed in the user's videos folder under the project's name, made a file name.
TEST_F(BridgeTest, SaveGalleryProposesTheProjectsNameInTheVideosFolder) {
  const QString videos = test::homeDir() + "/Videos";
  QDir().mkpath(videos);
  const QString source = paths::appSupport() + "/exports/Vantrel-0123456789abcdef0123456789abcdef.mp4";
  test::writeFile(source, "video bytes");
  QString proposed;
  saveDialog = [&](const QString&, const QString& name, const QString&) {
    proposed = name;
    return std::optional<QString>();
  };
  const struct {
    const char* sidecar;  // nullptr: none
    QString name;
  } cases[] = {
      {R"({"name":"Evening bulletin \u2014 city","durationMs":4000})", QString::fromUtf8("Evening bulletin \u2014 city")},
      {R"({"name":"Rain/Flood: live?  <now>"})", "Rain Flood live now"},
      {R"({"name":"..hidden. "})", "hidden"},
      {R"({"name":"back\\slash|pipe\ttab"})", "back slash pipe tab"},
      {R"({"name":"  "})", "Vantrel-0123456789abcdef0123456789abcdef"},
      {"not json", "Vantrel-0123456789abcdef0123456789abcdef"},
      {nullptr, "Vantrel-0123456789abcdef0123456789abcdef"},
      {R"({"name":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})",
       QString(100, 'a')},
  };
  for (const auto& c : cases) {
    // The sidecar left by the previous case is removed, so the cases without one really have none.
    QFile::remove(source + ".json");
    if (c.sidecar) test::writeFile(source + ".json", c.sidecar);
    // The dialog answers nullopt, so each round only records the proposed name and copies nothing.
    EXPECT_TRUE(await(bridge.invokeMethod("saveGallery", Map{{Value("path"), Value(source.toStdString())}})).isNull());
    EXPECT_EQ(proposed, videos + '/' + c.name + ".mp4") << (c.sidecar ? c.sidecar : "(no sidecar)");
  }
}

// "Show in folder" asks the file manager over the session bus, else opens the folder with
// xdg-open; when neither can be done it fails, so the pages can say so.
TEST_F(BridgeTest, ShowInFolderFailsWhenNoFileManagerCanBeStarted) {
  const QString folder = test::homeDir() + "/Videos";
  const QString video = folder + "/Vantrel-1.mp4";
  test::writeFile(video, "video bytes");
  const QString log = test::homeDir() + "/opened.txt";
  // Each fake program appends its arguments to the log, then exits with the code each case
  // appends, for example "exit 3".
  const QString record = "echo \"$@\" >> '" + log + "'; exit ";
  const std::string missing = "failure: The file manager could not be started.";
  const struct {
    const char* name;
    std::map<QString, QString> programs;
    std::string outcome;
    QString opened;  // what xdg-open was given
  } cases[] = {
      {"neither program exists", {}, missing, ""},
      {"no file manager on the bus and no xdg-open", {{"dbus-send", "exit 1"}}, missing, ""},
      {"xdg-open finds no file manager", {{"dbus-send", "exit 1"}, {"xdg-open", record + "3"}}, missing, folder},
      {"xdg-open opens the folder", {{"dbus-send", "exit 1"}, {"xdg-open", record + "0"}}, "ok", folder},
      {"the file manager shows the file", {{"dbus-send", "exit 0"}, {"xdg-open", record + "0"}}, "ok", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(log);
    std::string got;
    {
      // The scope replaces PATH with a folder holding only the listed scripts and restores PATH
      // when it ends. The block closes before the checks, so PATH is back by then.
      const test::DesktopPrograms programs(test::homeDir() + "/bin", c.programs);
      got = outcome(bridge.invokeMethod("shareVideo", Map{{Value("path"), Value(video.toStdString())}}));
    }
    EXPECT_EQ(got, c.outcome);
    // When dbus-send succeeds, xdg-open is never run, so the log stays absent and compares as
    // empty.
    EXPECT_EQ(QFile::exists(log) ? QString::fromUtf8(test::readFile(log)).trimmed() : QString(), c.opened);
  }
}

TEST_F(BridgeTest, SimpleActionsAndTheirArguments) {
  // A path that does not exist is a plain failure; leaving the path out entirely is a type
  // failure.
  EXPECT_EQ(outcome(bridge.invokeMethod("shareVideo", Map{{Value("path"), Value("/nowhere/Vantrel-1.mp4")}})),
            "failure: The exported file is missing.");
  EXPECT_EQ(outcome(bridge.invokeMethod("shareVideo")).substr(0, 5), "type:");
  // Progress is 0.0 while no export has run.
  EXPECT_EQ(await(bridge.invokeMethod("progress")), Value(0.0));
  EXPECT_TRUE(await(bridge.invokeMethod("cancel")).isNull());
  EXPECT_TRUE(bridge.exportEngine().cancelled());
  // A JSON array is not a project, so it is refused with the same message as unreadable text.
  EXPECT_EQ(outcome(bridge.invokeMethod("export", Map{{Value("project"), Value("[1]")}})),
            "format: The project could not be read.");
  // A hundred thousand nested brackets must also give the "could not be read" format failure.
  const std::string deep = "{\"scenes\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"a\": 1, \"b\": 2}";
  EXPECT_EQ(outcome(bridge.invokeMethod("export", Map{{Value("project"), Value(deep)}})),
            "format: The project could not be read.");
  EXPECT_EQ(outcome(bridge.invokeMethod("export", Map{{Value("project"), Value("{\"version\":2}")}})),
            "format: Unsupported project version");
  // A project without the export height: refused before anything runs.
  const std::string project = Project().toJsonText().toStdString();
  EXPECT_EQ(outcome(bridge.invokeMethod("export", Map{{Value("project"), Value(project)}})),
            "type: The argument \"exportHeight\" must be an integer.");
}

// The thumbnail is PNG bytes, decoded here to check its size of 320 by 180.
TEST_F(BridgeTest, ThumbnailIsAPngOfTheFrame) {
  const test::ExportMedia media(test::homeDir() + "/media");
  const Value png = await(bridge.invokeMethod("thumbnail", Map{{Value("path"), Value(media.video.toStdString())}}));
  const auto& bytes = *png.as<std::vector<std::uint8_t>>();
  const QImage image = QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "PNG");
  EXPECT_EQ(image.width(), 320);
  EXPECT_EQ(image.height(), 180);
  // A time far past the two-second clip fails, and so does a relative path.
  EXPECT_EQ(outcome(bridge.invokeMethod("thumbnail", Map{{Value("path"), Value(media.video.toStdString())},
                                                         {Value("time"), Value(100000.0)}})),
            "failure: Thumbnail unavailable.");
  EXPECT_EQ(outcome(bridge.invokeMethod("thumbnail", Map{{Value("path"), Value("clip.mp4")}})),
            "failure: Thumbnail unavailable.");
}

// A new user has no support folder until the first export or recording: the free space is asked
// of the nearest folder that exists, which the host can answer for.
TEST_F(BridgeTest, ANewUsersFreeSpaceIsAskedOfAFolderThatExists) {
  // The support folder does not exist yet.
  ASSERT_FALSE(QFileInfo::exists(paths::appSupport()));
  ASSERT_TRUE(await(bridge.invokeMapMethod("storageUsage")));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().method, "diskFree");
  const QString asked = QString::fromStdString(text(at(*calls.back().arguments.as<Map>(), "path")));
  // The path asked about must be a proper ancestor of the support folder.
  EXPECT_TRUE(paths::appSupport().startsWith(asked + '/')) << asked.toStdString();
  const QStorageInfo disk(asked);
  EXPECT_TRUE(disk.isValid() && disk.isReady() && disk.bytesAvailable() >= 0);
  // Asking for storage usage must not create the support folder.
  EXPECT_FALSE(QFileInfo::exists(paths::appSupport()));
}

TEST_F(BridgeTest, StorageActionsAskTheHostForFreeSpace) {
  // The aged 100-byte working file is what the storage figures count as cleanable.
  const QString old = test::writeFileAged(paths::appSupport() + "/exports/.working-old/audio-0.wav", 100);

  const std::optional<Map> usage = await(bridge.invokeMapMethod("storageUsage"));
  ASSERT_TRUE(usage);
  EXPECT_EQ(at(*usage, "free").toInt64(), 123456789);
  EXPECT_EQ(at(*usage, "cleanable").toInt64(), 100);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().method, "diskFree");
  EXPECT_EQ(text(at(*calls.back().arguments.as<Map>(), "path")), paths::appSupport().toStdString());

  const std::optional<Map> inventory = await(bridge.invokeMapMethod("storageInventory"));
  ASSERT_TRUE(inventory);
  EXPECT_EQ(at(*inventory, "items").as<List>()->size(), 1u);

  freeSpace = std::nullopt;  // the host fails: free space counts as 0
  // Cleaning removes the aged file and frees its 100 bytes, and the usage returned with it shows 0
  // free because the host failed.
  const std::optional<Map> cleaned = await(bridge.invokeMapMethod("cleanTemporary"));
  ASSERT_TRUE(cleaned);
  EXPECT_EQ(at(*cleaned, "freed").toInt64(), 100);
  EXPECT_EQ(at(*at(*cleaned, "usage").as<Map>(), "free").toInt64(), 0);
  EXPECT_FALSE(QFile::exists(old));

  // "paths" must be a list; a plain string is a type failure.
  EXPECT_EQ(outcome(bridge.invokeMethod("removeStorageFiles", Map{{Value("paths"), Value("x")}})).substr(0, 5),
            "type:");
  const std::optional<Map> none =
      await(bridge.invokeMapMethod("removeStorageFiles", Map{{Value("paths"), Value(List{Value("/nothing")})}}));
  EXPECT_EQ(at(*none, "freed").toInt64(), 0);
}

// The client is the one place that knows the actions' keys: every field it reads must come from the
// service's real answers, not from defaults.
TEST_F(BridgeTest, TheClientReadsTheServiceAnswers) {
  ExportClient client(bridge);
  const QString exports = paths::appSupport() + "/exports";
  test::writeFile(exports + "/Vantrel-5.mp4", QByteArray(2048, 'v'));
  test::writeFile(exports + "/Vantrel-5.mp4.json", R"({"name":"Evening","durationMs":61500})");
  const std::vector<ExportedVideo> videos = await(client.exportedVideos());
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].path, exports + "/Vantrel-5.mp4");
  EXPECT_EQ(videos[0].name, "Evening");
  EXPECT_EQ(videos[0].durationMs, 61500);
  EXPECT_EQ(videos[0].bytes, 2048);
  // The created time is in milliseconds since the epoch and must lie within a minute of now.
  EXPECT_NEAR(videos[0].created, QDateTime::currentMSecsSinceEpoch(), 60000);

  const QString old = test::writeFileAged(paths::appSupport() + "/exports/.working-old/audio-0.wav", 100);
  const StorageUsage usage = await(client.storageUsage());
  EXPECT_EQ(usage.free, 123456789);
  EXPECT_EQ(usage.cleanable, 100);
  // Cache is the aged working file's 100 bytes and exports is the one video's 2048 bytes.
  EXPECT_EQ(usage.cache, 100);
  EXPECT_EQ(usage.exports, 2048);
  EXPECT_TRUE(usage.referencesChecked);

  const StorageInventory inventory = await(client.storageInventory());
  ASSERT_EQ(inventory.items.size(), 2u);
  EXPECT_EQ(inventory.items[0].name, "Vantrel-5.mp4");
  EXPECT_EQ(inventory.items[0].kind, "export");
  // The export was just written, so it is protected and cannot be removed.
  EXPECT_EQ(inventory.items[0].status, "Protected: recently created");
  EXPECT_FALSE(inventory.items[0].eligible);
  EXPECT_EQ(inventory.items[1].path, old);
  EXPECT_TRUE(inventory.items[1].eligible);

  // Both paths are asked for, but only the working file's 100 bytes are freed; the protected
  // export stays and is still counted in exports.
  const StorageRemoval removal = await(client.removeStorageFiles({old, exports + "/Vantrel-5.mp4"}));
  EXPECT_EQ(removal.freed, 100);
  EXPECT_EQ(removal.usage.cache, 0);
  EXPECT_EQ(removal.usage.exports, 2048);

  saveDialog = [&](const QString&, const QString&, const QString&) { return std::optional<QString>(); };
  // A cancelled dialog gives nullopt, and a chosen name without an ending comes back with ".mp4"
  // added.
  EXPECT_EQ(await(client.saveGallery(exports + "/Vantrel-5.mp4")), std::nullopt);
  saveDialog = [&](const QString&, const QString&, const QString&) {
    return std::optional<QString>(test::homeDir() + "/copy");
  };
  EXPECT_EQ(await(client.saveGallery(exports + "/Vantrel-5.mp4")), test::homeDir() + "/copy.mp4");
}

}  // namespace
}  // namespace vantrel
