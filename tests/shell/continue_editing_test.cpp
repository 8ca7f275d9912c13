// The "Continue editing" card: which project is the newest, on real folders with their files'
// modification times set, and the card's guard against a late, older scan.
#include "app/shell/dashboard_welcome.h"

#include "app/core/paths.h"
#include "app/core/promises.h"
#include "app/model/account_workspace.h"
#include "app/model/project_store.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using test::UiDriver;

// Builds a one-scene project with theme 1, the given clips and optional frames; the tests identify
// projects by this name.
Project named(const QString& name, std::vector<Clip> clips = {}, std::optional<Clip> left = {},
              std::optional<Clip> right = {}) {
  Scene::Args scene;
  scene.theme = 1;
  scene.clips = std::move(clips);
  scene.leftFrame = std::move(left);
  scene.rightFrame = std::move(right);
  Project::Args args;
  args.name = name;
  args.scenes.push_back(Scene(scene));
  return Project(args);
}

// A four-second clip whose name is its path.
Clip clip(const QString& path, bool video = false) {
  Clip c;
  c.path = path;
  c.name = path;
  c.video = video;
  c.seconds = 4;
  return c;
}

// A folder's project file (or only its backup, or damaged bytes), dated `age` seconds ago.
enum class Files { Primary, BackupOnly, Damaged, None };
// Writes the chosen file and backdates its modification time; Files::None writes only an unrelated
// file and returns before any dating.
void place(const QString& folder, const QString& name, Files files, int age) {
  QDir().mkpath(folder);
  const QByteArray text = named(name).toJsonText();
  QString path = folder + "/project.json";
  switch (files) {
    case Files::Primary: test::writeFile(path, text); break;
    case Files::BackupOnly: path = folder + "/project.backup.json"; test::writeFile(path, text); break;
    // Truncated JSON, so loading this project fails.
    case Files::Damaged: test::writeFile(path, "{\"name\": "); break;
    case Files::None: test::writeFile(folder + "/notes.txt", "x"); return;
  }
  // The base is an hour in the past, so every placed file is older than anything written during
  // the test; age 10 means one hour and 10 seconds ago, and a larger age is older.
  const auto base = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(path.toStdString(), base - std::chrono::seconds(age));
}

TEST(NewestProject, TheNewestLoadableProjectOfTheWorkspaceWins) {
  struct Folder {
    QString sub;  // "" = the workspace itself (the current draft)
    Files files;
    int age;
  };
  const struct {
    const char* what;
    std::vector<Folder> folders;
    QString winner;  // the sub-folder, "" the draft, "none" nothing
  } cases[] = {
      {"no project at all", {}, "none"},
      {"a folder without project files is ignored", {{"saved_projects/a", Files::None, 0}}, "none"},
      {"the draft changed after every saved project",
       {{"", Files::Primary, 5}, {"saved_projects/a", Files::Primary, 10}, {"saved_projects/b", Files::Primary, 20}},
       ""},
      {"a saved project changed last",
       {{"", Files::Primary, 30}, {"saved_projects/a", Files::Primary, 10}, {"saved_projects/b", Files::Primary, 2}},
       "saved_projects/b"},
      {"dated and opened by its backup",
       {{"", Files::Primary, 30}, {"saved_projects/a", Files::BackupOnly, 1}}, "saved_projects/a"},
      {"a damaged newest passes to the next newest",
       {{"", Files::Primary, 30}, {"saved_projects/a", Files::Damaged, 1}, {"saved_projects/b", Files::Primary, 8}},
       "saved_projects/b"},
      {"only damaged projects", {{"", Files::Damaged, 3}, {"saved_projects/a", Files::Damaged, 1}}, "none"},
      {"equal times: the first path",
       {{"saved_projects/b", Files::Primary, 4}, {"saved_projects/a", Files::Primary, 4}, {"", Files::Primary, 9}},
       "saved_projects/a"},
      {"equal times with the draft: the draft",
       {{"saved_projects/a", Files::Primary, 4}, {"", Files::Primary, 4}}, ""},
  };
  // Each case gets a fresh numbered workspace, so files from earlier cases cannot affect it.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString workspace = test::homeDir() + QStringLiteral("/newest/%1").arg(++n);
    QDir().mkpath(workspace);
    for (const Folder& folder : c.folders) {
      const QString path = folder.sub.isEmpty() ? workspace : workspace + "/" + folder.sub;
      place(path, folder.sub.isEmpty() ? "draft" : folder.sub, folder.files, folder.age);
    }
    // A plain file inside saved_projects must be ignored in every case.
    test::writeFile(workspace + "/saved_projects/stray.json", "{}");  // files there are skipped
    const std::optional<FoundProject> found = newestProject(workspace);
    if (c.winner == "none") {
      EXPECT_FALSE(found.has_value());
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->folder, c.winner.isEmpty() ? workspace : workspace + "/" + c.winner);
    EXPECT_EQ(found->project.name, c.winner.isEmpty() ? "draft" : c.winner);
  }
  // A workspace that does not exist gives no project rather than an error.
  EXPECT_FALSE(newestProject(test::homeDir() + "/no-such-workspace").has_value());
}

TEST(NewestProject, TheCardShowsThePartsFirstMedia) {
  const Clip left = clip("/m/left.jpg"), right = clip("/m/right.jpg"), first = clip("/m/first.mp4", true);
  const struct {
    const char* what;
    Project project;
    std::optional<QString> media;
  } cases[] = {
      {"left frame", named("p", {first}, left, right), "/m/left.jpg"},
      {"empty left frame, right frame set", named("p", {first}, clip(""), right), "/m/right.jpg"},
      {"no frames: the first clip", named("p", {first, clip("/m/second.jpg")}), "/m/first.mp4"},
      {"no media", named("p"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases fix the order: a left frame with a path first, then the right frame, then the
    // first clip; a left frame with an empty path counts as absent.
    const std::optional<Clip> media = firstMedia(c.project);
    EXPECT_EQ(media ? std::optional(media->path) : std::nullopt, c.media);
  }
}

// Scans the test completes by hand, in any order.
struct ManualScans {
  std::vector<promises::Promise<std::optional<FoundProject>>> pending;
  // Each scan returns an unfinished future and keeps its promise, so index i belongs to the i-th
  // refresh.
  DashboardWelcomeState::Scan scan() {
    return [this](const QString&) {
      auto promise = promises::make<std::optional<FoundProject>>();
      pending.push_back(promise);
      return promise->future();
    };
  }
  void answer(size_t i, std::optional<FoundProject> found) {
    pending[i]->addResult(std::move(found));
    pending[i]->finish();
  }
  void fail(size_t i) {
    pending[i]->setException(std::make_exception_ptr(std::runtime_error("listing failed")));
    pending[i]->finish();
  }
};

TEST(DashboardWelcome, AnOlderScanFinishingLaterNeverOverwritesANewerOne) {
  ManualScans scans;
  DashboardWelcomeState state("guest", paths::documents(), scans.scan());
  // Two refreshes are in flight; the newer finishes first and the older finishes later, and its
  // result must be dropped.
  QFuture<void> older = state.refresh();
  QFuture<void> newer = state.refresh();
  scans.answer(1, FoundProject{"/new", named("newer")});
  ASSERT_TRUE(UiDriver::waitFor([&] { return newer.isFinished(); }));
  scans.answer(0, FoundProject{"/old", named("older")});
  ASSERT_TRUE(UiDriver::waitFor([&] { return older.isFinished(); }));
  EXPECT_EQ(state.project()->name, "newer");
  EXPECT_EQ(state.projectPath(), "/new");
  // A scan that fails keeps what was shown; one that finds nothing hides it.
  QFuture<void> failed = state.refresh();
  // Index 2 is the third scan, the one started just above.
  scans.fail(2);
  ASSERT_TRUE(UiDriver::waitFor([&] { return failed.isFinished(); }));
  EXPECT_EQ(state.projectPath(), "/new");
  QFuture<void> none = state.refresh();
  scans.answer(3, std::nullopt);
  ASSERT_TRUE(UiDriver::waitFor([&] { return none.isFinished(); }));
  EXPECT_FALSE(state.project().has_value());
  EXPECT_FALSE(state.projectPath().has_value());
}

TEST(DashboardWelcome, TheCardOpensTheNewestProjectAndShowsTheThenNewestAfterTheEditorClosed) {
  const QString key = "card-account";
  const QString workspace = accountWorkspace(paths::documents(), key);
  // The draft is 40 seconds older than the saved project, so the saved project is shown first.
  place(workspace, "Draft", Files::Primary, 50);
  place(workspace + "/saved_projects/1", "Morning bulletin", Files::Primary, 10);

  QWidget home;
  auto* column = new QVBoxLayout(&home);
  QStringList opened;
  auto editor = promises::make<void>();
  DashboardWelcome::Services services;
  services.onOpenProject = [&](const QString& folder) {
    opened << folder;
    return editor->future();
  };
  services.onOpenSaved = [&] {
    opened << "saved";
    return QtFuture::makeReadyFuture();
  };
  auto* card = new DashboardWelcome(new DashboardWelcomeState(key, paths::documents()), services);
  column->addWidget(card);
  auto* below = new QLabel("Below the card");
  column->addWidget(below);
  column->addStretch();
  UiDriver ui(&home, {700, 400});
  ASSERT_TRUE(ui.waitFor([&] { return card->isVisible(); }));
  EXPECT_TRUE(ui.visibleText().contains("Continue editing"));
  EXPECT_TRUE(ui.visibleText().contains("Morning bulletin"));

  ui.click(card);
  EXPECT_EQ(opened, QStringList{workspace + "/saved_projects/1"});
  // While the editor is open the draft becomes the newest.
  place(workspace, "Draft", Files::Primary, 0);
  editor->finish();
  ASSERT_TRUE(ui.waitFor([&] { return card->state()->projectPath() == workspace; }));
  EXPECT_TRUE(ui.visibleText().contains("Draft"));

  // Nothing left: the card takes no space, and a press would open the saved projects.
  QDir(workspace).removeRecursively();
  // The card's top is taken while the card is still shown, to check that the label moves up to it
  // once the card hides.
  const int cardTop = card->y();
  ASSERT_GT(below->y(), cardTop + 40);
  card->state()->refresh();
  EXPECT_TRUE(ui.waitFor([&] { return below->y() == cardTop; })) << "what stood below moves up into its place";
  EXPECT_FALSE(card->isVisible());
  // With no project found, open() goes to the saved-projects service.
  card->open();
  EXPECT_EQ(opened.last(), "saved");
}

}  // namespace
}  // namespace vantrel
