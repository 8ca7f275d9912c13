// Every kind of file the program keeps, replaced by a named pipe (which blocks whoever opens it
// plainly) or by a link to /dev/zero (which never ends): each reader and writer must come back at
// once with its ordinary outcome for a damaged or unwritable file, and never read the endless one.
#include "app/account/remote_app_settings.h"
#include "app/account/remote_featured.h"
#include "app/core/paths.h"
#include "app/editor/channel_presets.h"
#include "app/export/export_bridge.h"
#include "app/model/account_workspace.h"
#include "app/model/placement_preferences.h"
#include "app/model/profile_store.h"
#include "app/model/project_store.h"
#include "app/model/theme_favorites.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace vantrel {
namespace {

enum class Blocker { Pipe, EndlessLink };

void block(const QString& path, Blocker blocker) {
  // Clears what the preparation wrote, since mkfifo fails on a path that already exists and
  // QFile::link does not replace an existing file; the folder is made because some cases, such as
  // the preset, prepare nothing.
  QFile::remove(path);
  QDir().mkpath(QFileInfo(path).path());
  // Mode 0600 keeps the pipe to its owner. Opening it for reading plainly would wait for a writer
  // that never comes.
  if (blocker == Blocker::Pipe)
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
  else
    ASSERT_TRUE(QFile::link("/dev/zero", path)) << path.toStdString();
}

// Polls with test::waitUntil until the future has finished, and only then takes its value through
// test::awaited.
template <typename T>
T settle(QFuture<T> future) {
  test::waitUntil([&] { return future.isFinished(); });
  return test::awaited(future);
}

// "ok", "refused" for a file turned away as no regular file, or the failure's sentence.
std::string outcome(const std::function<void()>& run) {
  // Exceptions from the reader or writer come through here as text. A message containing "not a
  // regular file", for example "project.json: not a regular file", becomes "refused". Any other
  // message is returned whole, so a mismatch shows the real failure.
  try {
    run();
    return "ok";
  } catch (const std::exception& e) {
    const std::string sentence = e.what();
    return sentence.find("not a regular file") != std::string::npos ? "refused" : sentence;
  }
}

// A project with only its name set, which is enough for the draft cases to tell one save from
// another on read-back.
Project named(const QString& name) {
  Project project;
  project.name = name;
  return project;
}

TEST(HostileFiles, APipeOrAnEndlessLinkInPlaceOfAnyOwnFileNeitherBlocksNorSwells) {
  const QString documents = paths::documents();
  const QString workspace = accountWorkspace(documents, QStringLiteral("guest"));
  const QString preferences = workspace + "/preferences";
  const QString profile = documents + "/vantrel/profile";
  // The presets folder belongs to the guest account, like the workspace and the favourites.
  const QString presets = channel_presets::folder(documents, QStringLiteral("guest"));
  // Exports live under the app support folder, outside documents, so each case wipes them
  // separately.
  const QString exports = paths::appSupport() + "/exports";

  // Each case starts from files written twice, so that primaries and backups exist.
  const auto twoDrafts = [&] {
    ProjectStore store(workspace);
    settle(store.save(named("first")));
    settle(store.save(named("second")));
  };
  // After saves of "first" and then "second", the draft-read case expects "first" while
  // project.json is blocked: the load comes back with the earlier save instead of failing.
  const auto draftName = [&] { return settle(ProjectStore(workspace).load())->name.toStdString(); };
  const auto saveDraft = [&] { settle(ProjectStore(workspace).save(named("third"))); };
  const auto twoFavourites = [&] {
    settle(ThemeFavorites::toggleFor(3, "guest"));
    settle(ThemeFavorites::toggleFor(5, "guest"));
  };
  const auto toggleFavourite = [&] { settle(ThemeFavorites::toggleFor(7, "guest")); };
  const auto twoPlacements = [&] {
    PlacementPreferences prefs(preferences);
    settle(prefs.save());
    settle(prefs.save());
  };
  // Loading placements with a blocked placements.json is expected to succeed ("ok"). The same
  // holds for saving while only the backup is blocked, unlike the draft and profile backups, which
  // are refused.
  const auto loadPlacements = [&] { settle(PlacementPreferences(preferences).load(nullptr)); };
  const auto savePlacements = [&] { settle(PlacementPreferences(preferences).save()); };
  // Passing no account gives the guest profile, which is stored under documents/vantrel/profile.
  const ProfileStore profiles = ProfileStore::forAccount(documents, std::nullopt);
  const auto twoProfiles = [&] {
    settle(profiles.save({{"fullName", "first"}}));
    settle(profiles.save({{"fullName", "second"}}));
  };
  const auto profileName = [&] { return settle(profiles.load()).value("fullName").toStdString(); };
  const auto saveProfile = [&] { settle(profiles.save({{"fullName", "third"}})); };
  const auto nothing = [] {};

  // Each case names the file to replace, the step that writes real files first, and a run whose
  // string must equal expected.
  const struct {
    const char* what;
    QString file;
    std::function<void()> prepare;
    std::function<std::string()> run;
    std::string expected;
  } cases[] = {
      {"draft read", workspace + "/project.json", twoDrafts, draftName, "first"},
      {"draft save over it", workspace + "/project.json", twoDrafts, [&] { return outcome(saveDraft); }, "refused"},
      {"draft pending file", workspace + "/project.pending.json", twoDrafts, [&] { return outcome(saveDraft); },
       "refused"},
      {"draft backup", workspace + "/project.backup.json", twoDrafts, [&] { return outcome(saveDraft); }, "refused"},
      {"settings cache", documents + "/vantrel-public-settings.json", nothing,
       [] {
         // The wait ends once loading stops. Expecting "" means a blocked cache yields an empty
         // support number and an empty notice.
         RemoteAppSettings card(false, nullptr, nullptr);  // loads as it is made
         test::waitUntil([&] { return !card.loading(); });
         return QString(card.supportNumber() + card.notice()).toStdString();
       },
       ""},
      {"featured cache", documents + "/vantrel-featured.json", nothing,
       [&] {
         // Pointed at the blocked cache file, the refresh must finish with no ids at all.
         RemoteFeatured featured(documents + "/vantrel-featured.json");
         settle(featured.refresh());
         return std::string(featured.ids() ? "ids" : "none");
       },
       "none"},
      {"favourites read", workspace + "/favorites.json", twoFavourites,
       [] { return outcome([] { settle(ThemeFavorites::loadFor("guest")); }); }, "refused"},
      {"favourites save over it", workspace + "/favorites.json", twoFavourites, [&] { return outcome(toggleFavourite); },
       "refused"},
      {"favourites pending file", workspace + "/favorites.json.tmp", twoFavourites,
       [&] { return outcome(toggleFavourite); }, "refused"},
      {"placements read", preferences + "/placements.json", twoPlacements, [&] { return outcome(loadPlacements); },
       "ok"},
      {"placements pending file", preferences + "/placements.pending.json", twoPlacements,
       [&] { return outcome(savePlacements); }, "refused"},
      {"placements backup", preferences + "/placements.backup.json", twoPlacements,
       [&] { return outcome(savePlacements); }, "ok"},
      {"profile read", profile + "/profile.json", twoProfiles, profileName, "first"},
      {"profile pending file", profile + "/profile.pending.json", twoProfiles, [&] { return outcome(saveProfile); },
       "refused"},
      {"profile backup", profile + "/profile.backup.json", twoProfiles, [&] { return outcome(saveProfile); },
       "refused"},
      {"preset", presets + "/1.json", nothing, [&] { return std::to_string(channel_presets::list(presets).size()); },
       "0"},
      {"sidecar", exports + "/Vantrel-1.mp4.json", [&] { test::writeFile(exports + "/Vantrel-1.mp4", "video"); },
       [] {
         // The exports folder holds one real video next to its blocked .json sidecar. Listing must
         // still report that one video by name.
         ExportBridge bridge;
         const ExportBridge::List videos = settle(bridge.invokeListMethod());
         // Any other count is returned as digits, so a failure shows how many entries were found.
         if (videos.size() != 1) return std::to_string(videos.size());
         return *videos[0].as<ExportBridge::Map>()->find(ExportBridge::Value("name"))->as<std::string>();
       },
       "Vantrel-1.mp4"},
  };
  // Each of the 17 cases runs once per blocker, 34 runs in all.
  for (const Blocker blocker : {Blocker::Pipe, Blocker::EndlessLink}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (blocker == Blocker::Pipe ? " (pipe)" : " (link to /dev/zero)"));
      // Wiping both folders before every run leaves nothing from the previous case or blocker
      // behind.
      QDir(documents).removeRecursively();
      QDir(exports).removeRecursively();
      // Preparing before blocking makes the pipe or link replace a file that really existed, next
      // to its backups.
      c.prepare();
      block(c.file, blocker);
      EXPECT_EQ(c.run(), c.expected);
    }
  }
}

}  // namespace
}  // namespace vantrel
