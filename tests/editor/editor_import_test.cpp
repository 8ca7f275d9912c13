// The editor's import without any page: the dialog, sheets and pages it asks through are answered
// by the test.
#include "app/editor/editor_import.h"

#include "app/core/promises.h"
#include "app/editor/editor_state.h"
#include "tests/editor/editor_fixture.h"

#include <QDir>
#include <QImage>

#include <stdexcept>

namespace vantrel {
namespace {

// Answers every service of EditorImport itself and counts its calls, so a test can check what was
// asked, shown and placed without any dialog or page.
struct EditorImportTest : test::EditorFixture {
  QStringList picked;
  QList<FileRequest> requests;
  QList<PhotoChoice> choices;  // answered in turn; Skip once they run out
  QList<std::optional<double>> durations;
  QByteArray cropped = "cropped png";
  // Progress shows and hides, counted separately so that every show can be checked for a matching
  // hide.
  int shown = 0;
  int hidden = 0;
  // Number of photo questions asked, including one still waiting on pendingChoice.
  int asked = 0;
  QStringList askedAbout;  // "name n of m", as the photo sheet was asked
  promises::Promise<PhotoChoice> pendingChoice;  // set: the photo sheet waits for the test

  // chooseFiles records the request and returns `picked`. trim returns the clip unchanged. crop
  // returns the `cropped` bytes. askDuration takes the next queued duration, or none once the list
  // is empty.
  EditorImport::Services fakes() {
    return {.chooseFiles =
                [this](const FileRequest& request) {
                  requests << request;
                  return QtFuture::makeReadyFuture(picked);
                },
            .showProgress = [this](bool, const QString&) -> std::function<void()> {
              ++shown;
              // The closure returned is the hide, and it counts one hide each time it is called.
              return [this] { ++hidden; };
            },
            .trim = [](const Clip& clip) { return QtFuture::makeReadyFuture(std::optional<Clip>(clip)); },
            .askPhoto =
                [this](const Clip& photo, int number, int count) {
                  ++asked;
                  askedAbout << QStringLiteral("%1 %2 of %3").arg(photo.name).arg(number).arg(count);
                  // Hands back the unfinished future, so the import waits until the test finishes
                  // it.
                  if (pendingChoice) return pendingChoice->future();
                  return QtFuture::makeReadyFuture(choices.isEmpty() ? PhotoChoice::Skip : choices.takeFirst());
                },
            .crop = [this](const Clip&) { return QtFuture::makeReadyFuture(cropped); },
            .askDuration =
                [this](const Clip&) {
                  return QtFuture::makeReadyFuture(durations.isEmpty() ? std::nullopt : durations.takeFirst());
                }};
  }

  // Writes a 64 by 48 red PNG under Documents/Pictures and returns its path.
  QString photo(const QString& name) {
    const QString path = documents.path() + "/Pictures/" + name;
    QDir().mkpath(documents.path() + "/Pictures");
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(path);
    return path;
  }
};

TEST_F(EditorImportTest, ChosenPhotosAreStoredCroppedOrSkippedAndPlacedInOrder) {
  auto state = open(std::nullopt, 102);
  EditorImport import(*state, fakes());
  const QString broken = documents.path() + "/Pictures/broken.mov";
  picked = {photo("red.png"), broken, photo("green.png"), photo("blue.png"), documents.path() + "/notes.txt"};
  test::writeFile(broken, QByteArray(4096, 'x'));
  // Red is kept as it is, green is cropped and blue is skipped, so two clips result.
  choices = {PhotoChoice::Original, PhotoChoice::Crop, PhotoChoice::Skip};
  import.start({});
  EXPECT_TRUE(state->busy());
  ASSERT_TRUE(test::waitUntil([&] { return !state->busy(); }));

  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].title, "Select photos or videos");
  EXPECT_TRUE(requests[0].multiple);
  const Scene& s = state->scene();
  ASSERT_EQ(s.clips.size(), 2u);
  EXPECT_EQ(s.clips[0].name, "red.png");
  EXPECT_TRUE(s.clips[0].path.startsWith(workspace() + "/media/"));
  EXPECT_EQ(s.clips[1].name, "green.png");
  // The cropped clip's stored file holds exactly the bytes the fake crop returned.
  EXPECT_EQ(test::readFile(s.clips[1].path), cropped);
  EXPECT_EQ(asked, 3);
  // Counted among the photos: the video and the refused name are none of them.
  EXPECT_EQ(askedAbout.join(", ").toStdString(), "red.png 1 of 3, green.png 2 of 3, blue.png 3 of 3");
  // Three photos plus broken.mov make 4 progress shows; notes.txt is the name that is refused.
  EXPECT_EQ(shown, 4);  // the refused name never gets as far
  EXPECT_EQ(hidden, 4);
  EXPECT_TRUE(messages.contains("Could not read broken.mov. Check that the file is available locally and plays on this computer."));
  EXPECT_TRUE(messages.contains("Could not read notes.txt. Check that the file is available locally and plays on this computer."));
  EXPECT_TRUE(test::waitUntil([&] { return onDisk(draftFile()).contains("green.png"); }));
}

TEST_F(EditorImportTest, AStorysPhotoAsksForItsDurationAndNoneSkipsIt) {
  auto state = open(std::nullopt, 84);
  EditorImport import(*state, fakes());
  picked = {photo("one.png"), photo("two.png")};
  // one.png gets 7.5 seconds. two.png is cropped, but no duration is given for it, so it is
  // skipped.
  choices = {PhotoChoice::Original, PhotoChoice::Crop};
  durations = {7.5, std::nullopt};
  import.start({});
  ASSERT_TRUE(test::waitUntil([&] { return !state->busy(); }));
  ASSERT_EQ(state->scene().clips.size(), 1u);
  EXPECT_EQ(state->scene().clips[0].name, "one.png");
  EXPECT_DOUBLE_EQ(state->scene().clips[0].seconds, 7.5);
}

TEST_F(EditorImportTest, AStoppedImportPlacesNothingMoreAndAsksNothingMore) {
  auto state = open(std::nullopt, 102);
  EditorImport import(*state, fakes());
  picked = {photo("red.png"), photo("blue.png")};
  // Keeps the first photo question open so the import can be stopped midway.
  pendingChoice = promises::make<PhotoChoice>();
  import.start({});
  ASSERT_TRUE(test::waitUntil([&] { return asked == 1; }));
  import.stop();
  // The answer comes only after stop(). Its continuation is posted, and sendPostedEvents below
  // delivers it.
  pendingChoice->addResult(PhotoChoice::Original);
  pendingChoice->finish();
  // The answer is on its way in the queue: delivered now, it must go nowhere.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(asked, 1);
  // Only the first photo's progress was shown, and it was hidden again.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(state->scene().clips.empty());
}

// A failure past reading a file (the cropped photo, the media folder) ends the import with one
// sentence; what was placed before it stays, and the editor is free again.
TEST_F(EditorImportTest, AFailedImportSaysSoAndKeepsWhatWasPlaced) {
  const QString failed = "Import failed. Check available storage and try again.";
  auto state = open(std::nullopt, 102);
  EditorImport::Services services = fakes();
  services.crop = [](const Clip&) {
    return promises::failed<QByteArray>(std::make_exception_ptr(std::runtime_error("no room left")));
  };
  EditorImport import(*state, services);
  picked = {photo("red.png"), photo("green.png"), photo("blue.png")};
  // Red is placed. Green's crop fails, which ends the import before blue is asked. Blue's unused
  // Original stays queued for the next run.
  choices = {PhotoChoice::Original, PhotoChoice::Crop, PhotoChoice::Original};
  import.start({});
  ASSERT_TRUE(test::waitUntil([&] { return !state->busy(); }));
  EXPECT_EQ(messages, QStringList{failed});
  ASSERT_EQ(state->scene().clips.size(), 1u);
  EXPECT_EQ(state->scene().clips[0].name, "red.png");
  EXPECT_EQ(asked, 2) << "nothing is asked after the failure";

  messages.clear();
  QDir(workspace() + "/media").removeRecursively();
  // A plain file now stands where the media folder goes. The next run's red.png takes the leftover
  // Original, and storing it fails.
  test::writeFile(workspace() + "/media", "a file where the folder goes");
  import.start({});
  ASSERT_TRUE(test::waitUntil([&] { return !state->busy(); }));
  EXPECT_EQ(messages, QStringList{failed});
  EXPECT_EQ(state->scene().clips.size(), 1u);
}

TEST_F(EditorImportTest, NothingChosenFreesTheEditorAndAClipReplacedMeanwhileIsLeftAlone) {
  auto state = open(std::nullopt, 102);
  EditorImport import(*state, fakes());
  import.start({});
  // An empty `picked` list still makes one request, but no progress is shown.
  ASSERT_TRUE(test::waitUntil([&] { return !state->busy(); }));
  EXPECT_EQ(requests.size(), 1);
  EXPECT_EQ(shown, 0);

  picked = {photo("red.png")};
  choices = {PhotoChoice::Original};
  import.start({});
  ASSERT_TRUE(test::waitUntil([&] { return !state->busy(); }));
  ASSERT_EQ(state->scene().clips.size(), 1u);

  // The clip to replace changes while the new photo is prepared: the import leaves it.
  picked = {photo("blue.png")};
  pendingChoice = promises::make<PhotoChoice>();
  ImportRequest replace;
  // Points at the existing clip. The edit below changes that clip while the photo question waits.
  replace.replaceClip = &state->scene().clips[0];
  import.start(replace);
  ASSERT_TRUE(test::waitUntil([&] { return asked == 2; }));
  // Replacing a clip asks for a single file.
  EXPECT_FALSE(requests.back().multiple);
  state->edit(state->activeScene(), [&](Scene& part) { part.clips[0].name = "renamed.png"; });
  pendingChoice->addResult(PhotoChoice::Original);
  pendingChoice->finish();
  ASSERT_TRUE(test::waitUntil([&] { return !state->busy(); }));
  ASSERT_EQ(state->scene().clips.size(), 1u);
  // The clip renamed meanwhile is left as it is, and no clip is added.
  EXPECT_EQ(state->scene().clips[0].name, "renamed.png");
}

}  // namespace
}  // namespace vantrel
