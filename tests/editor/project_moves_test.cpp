/*
 * Tests how projects are handed on: projectHasMedia counts only the media a part's theme actually
 * shows, and moveGuestProject copies guest-workspace media into a target folder. It also checks
 * which designs theme_choice lists and how it formats aspects and categories, and that a resized
 * copy keeps its media after its source draft is deleted. The small helpers build clips, pick a
 * theme by its layout and wrap parts in a project.
 */
#include "app/editor/project_moves.h"
#include "app/editor/theme_choice.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "app/model/account_workspace.h"
#include "app/model/draft_deletion.h"
#include "app/model/project_store.h"
#include "app/model/theme_layout.h"
#include "tests/support/test_support.h"

namespace vantrel {
namespace {

// A clip for the path, named after its file name and 4 seconds long.
Clip clipAt(const QString& path) {
  Clip clip;
  clip.path = path;
  clip.name = QFileInfo(path).fileName();
  clip.seconds = 4;
  return clip;
}

// Scans themes 0 through lastTheme inclusive and returns the first whose layout passes the test;
// if none passes it records a failure and returns 0, so the test still runs on theme 0.
int themeWhere(const std::function<bool(const ThemeLayout&)>& wanted) {
  for (int t = 0; t <= theme_choice::lastTheme; ++t) {
    if (wanted(layoutFor(t))) return t;
  }
  ADD_FAILURE() << "no such theme";
  return 0;
}

Project projectOf(std::vector<Scene> parts) {
  Project project;
  project.scenes = std::move(parts);
  return project;
}

TEST(ExportHandOver, MediaCountsOnlyWhatThePartShows) {
  const int twoFrames = themeWhere([](const ThemeLayout& l) { return l.media.size() == 2; });
  const int oneSlot = themeWhere([](const ThemeLayout& l) { return l.media.size() == 1; });
  Scene leftovers;  // clips left from an earlier one-slot design do not show in two frames
  leftovers.theme = twoFrames;
  leftovers.clips = {clipAt("/photos/a.jpg")};
  Scene framed = leftovers;
  framed.rightFrame = clipAt("/photos/b.jpg");
  Scene blank;
  blank.theme = oneSlot;
  // A path of spaces only does not count as media.
  blank.clips = {clipAt("   ")};
  Scene photo = blank;
  photo.clips.push_back(clipAt("/photos/c.jpg"));
  // A project has media only when some part shows it: leftovers alone and the blank part alone
  // have none, and adding the framed or the photo part gives media.
  struct Case {
    std::vector<Scene> parts;
    bool media;
  } cases[] = {{{leftovers}, false}, {{blank}, false}, {{blank, framed}, true}, {{leftovers, photo}, true}};
  for (const Case& c : cases) EXPECT_EQ(projectHasMedia(projectOf(c.parts)), c.media);
}

TEST(ExportHandOver, AGuestProjectMovesWithItsOwnMediaOnly) {
  const QString documents = test::homeDir() + "/Documents";
  const QString guest = accountWorkspace(documents, "guest");
  QDir().mkpath(guest + "/media");
  test::writeFile(guest + "/media/1.JPG", "photo");
  test::writeFile(guest + "/media/voice.wav", "voice");
  test::writeFile(test::homeDir() + "/logo.png", "logo");
  Scene first;
  first.clips = {clipAt(guest + "/media/1.JPG")};
  first.logoPath = test::homeDir() + "/logo.png";  // outside the guest workspace: kept
  first.content.set("voicePath", guest + "/media/voice.wav");
  first.content.set("cityName", guest + "/media/voice.wav");  // typed text, never a path
  Scene second;
  // The second part reuses the first part's photo and refers to a file that does not exist.
  second.clips = {clipAt(guest + "/media/1.JPG"), clipAt(guest + "/media/missing.jpg")};
  // The target lies in another account's workspace.
  const QString target = accountWorkspace(documents, "YWJj") + "/saved_projects/1";

  const Project moved = moveGuestProject(projectOf({first, second}), guest, target);
  const QString copy = moved.scenes[0].clips[0].path;
  EXPECT_TRUE(copy.startsWith(target + "/media/"));
  // The copy's extension is lower case although the source was ".JPG".
  EXPECT_TRUE(copy.endsWith(".jpg"));
  EXPECT_EQ(test::readFile(copy), QByteArray("photo"));
  EXPECT_EQ(moved.scenes[1].clips[0].path, copy);  // one copy for both parts
  // A missing file keeps its guest path because nothing is copied.
  EXPECT_EQ(moved.scenes[1].clips[1].path, guest + "/media/missing.jpg");
  EXPECT_EQ(moved.scenes[0].logoPath, first.logoPath);
  EXPECT_TRUE(moved.scenes[0].content.find("voicePath")->startsWith(target + "/media/"));
  EXPECT_EQ(*moved.scenes[0].content.find("cityName"), guest + "/media/voice.wav");
  // Exactly two files arrive: the photo, copied once for both parts, and the voice recording.
  EXPECT_EQ(QDir(target + "/media").entryList(QDir::Files).size(), 2);
}

TEST(ThemeChoice, ListsOnlyFittingDesigns) {
  Project reel;
  // 0.5625 is 9:16, a portrait canvas.
  reel.canvasAspect = 0.5625;
  // Odd theme numbers are named "Desk" and even ones "Reel", so a name search can be told apart by
  // parity.
  auto names = [](int t) { return t % 2 ? QStringLiteral("Desk %1").arg(t) : QStringLiteral("Reel %1").arg(t); };
  const QList<int> portrait = theme_choice::matching(reel, {QStringLiteral("All"), {}, 0.5625, nullptr}, names);
  ASSERT_FALSE(portrait.isEmpty());
  for (int t : portrait) EXPECT_LT(layoutFor(t).aspect, 1) << t;
  // Searching "REEL" may return only even-numbered themes, the ones named "Reel".
  for (int t : theme_choice::matching(reel, {QStringLiteral("All"), "REEL", 0.5625, nullptr}, names))
    EXPECT_EQ(t % 2, 0);
  // "Favourites" is empty here because nothing has been marked as a favourite.
  EXPECT_TRUE(theme_choice::matching(reel, {QStringLiteral("Favourites"), {}, 0.5625, nullptr}, names).isEmpty());

  Scene story;
  story.theme = 85;  // photo stories change only into photo stories
  const QList<int> stories =
      theme_choice::matching(projectOf({story}), {QStringLiteral("All"), {}, layoutFor(85).aspect, &story}, names);
  // Only themes 84 to 86 may be offered, and the current theme stays among them.
  for (int t : stories) EXPECT_TRUE(t >= 84 && t <= 86) << t;
  EXPECT_TRUE(stories.contains(85));

  EXPECT_EQ(theme_choice::copyAspects(16.0 / 9.0), (QList<double>{0.5625, 1.0}));
  // 1.0004 still formats as square, so values close to 1 are treated as 1:1.
  EXPECT_EQ(theme_choice::aspectFormat(1.0004), QStringLiteral("Square · 1:1"));
  EXPECT_EQ(theme_choice::aspectFormat(0.5625), QStringLiteral("Reel · 9:16"));
  EXPECT_EQ(theme_choice::category(50), QStringLiteral("Festivals"));
}

TEST(ThemeChoice, AResizedCopyKeepsItsMediaWhenTheSourceDraftIsDeleted) {
  const QString workspace = accountWorkspace(test::homeDir() + "/Documents", "copies");
  QDir().mkpath(workspace + "/media");
  test::writeFile(workspace + "/media/street.jpg", "photo");
  Scene part;
  part.clips = {clipAt(workspace + "/media/street.jpg")};
  Project project = projectOf({part});
  // The project is saved and the save awaited before copying, so the copy starts from a stored
  // draft.
  ProjectStore(workspace).save(project).waitForFinished();
  const int square = themeWhere([](const ThemeLayout& l) { return std::abs(l.aspect - 1) < 0.001 && l.media.size() == 1; });

  // result() blocks until the copy is written and gives back its folder.
  QFuture<QString> made = theme_choice::createResizedCopy(project, square, workspace);
  const QString folder = made.result();
  const auto copy = ProjectStore::loadFolder(folder);
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(copy->name, project.name + " - resized copy");
  // The copy refers to the same media file instead of duplicating it.
  EXPECT_EQ(copy->scenes[0].clips[0].path, workspace + "/media/street.jpg");

  // Deleting the source draft removes its project.json but keeps the media file that the copy
  // still uses.
  DraftDeletion(workspace).deleteDrafts({workspace}).waitForFinished();
  EXPECT_FALSE(QFileInfo::exists(workspace + "/project.json"));
  EXPECT_TRUE(QFileInfo::exists(workspace + "/media/street.jpg"));  // the copy still uses it
}

}  // namespace
}  // namespace vantrel
