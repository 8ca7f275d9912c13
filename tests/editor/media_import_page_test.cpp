// The editor page's import, trim, crop, brand images, watermark image, channel presets and export
// hand-over, driven through its seams (file dialogs, players, routes) with real files.
#include "app/core/guest_sign_in.h"
#include "app/editor/editor_page.h"
#include "app/media/video_edit_page.h"
#include "app/model/account_workspace.h"
#include "app/model/placement_preferences.h"
#include "app/model/project_store.h"
#include "app/render/image_crop_page.h"
#include "app/render/media_thumbnail.h"
#include "app/ui/fitting.h"
#include "app/ui/keys.h"
#include "app/ui/navigator.h"
#include "tests/editor/editor_fixture.h"
#include "tests/render/fake_media_player.h"
#include "tests/support/ui_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace vantrel {
namespace {

using test::UiDriver;

// Writes a solid-colour image; QImage::save chooses the format from the extension, so the name
// decides PNG or JPEG, and the folder is made first because save does not create folders.
QString writePhoto(const QString& folder, const QString& name, QColor color, QSize size = {640, 480}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  QDir().mkpath(folder);
  const QString path = folder + "/" + name;
  image.save(path);
  return path;
}

// Generates a three-second 320×240, 25 fps test pattern with the ffmpeg found on PATH. "-f mp4"
// forces the MP4 container whatever the extension, so names such as "Street.MP4" and
// "clip.webm.mp4" hold the same kind of file. A run that fails or exceeds 60 s fails the test, yet
// the path is still returned.
QString writeVideo(const QString& folder, const QString& name) {
  QDir().mkpath(folder);
  const QString path = folder + "/" + name;
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-t", "3",
                          "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-f", "mp4", path});
  EXPECT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
  return path;
}

// Returns the first visible top-level dialog found, or null when none is visible; used where a
// single dialog is expected.
QDialog* openDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// Both helpers go through UiDriver, which looks for the button by its text in the open dialog.
QAbstractButton* dialogButton(const QString& text) { return UiDriver::dialogButton(text); }
bool press(const QString& text) { return UiDriver::pressInDialog(text); }

// Collects the texts of visible buttons that have a label, so hidden and icon-only buttons are
// left out; a null dialog gives an empty list.
QStringList buttonTexts(QDialog* dialog) {
  QStringList texts;
  if (dialog)
    for (auto* b : dialog->findChildren<QAbstractButton*>())
      if (b->isVisible() && !b->text().isEmpty()) texts << b->text();
  return texts;
}

// File names in a workspace's media folder, sorted by name; subfolders are not counted.
QStringList mediaFiles(const QString& workspace) {
  return QDir(workspace + "/media").entryList(QDir::Files, QDir::Name);
}

// Hosts the editor page under a Navigator in a window the UiDriver sizes to 1280×860. picked and
// pickedImage are what the next file and image dialogs return, exported gathers every project
// handed to export, and onAccountPage runs when the sign-in page would open.
struct ImportPageFixture : test::EditorFixture {
  QWidget window;
  // Parented to window, so it is destroyed with the window.
  Navigator* navigator = new Navigator(&window);
  UiDriver ui{&window, {1280, 860}};
  test::FakePlayers players;
  QStringList picked;
  QString pickedImage;
  bool signedIn = false;
  QList<Project> exported;
  std::function<void()> onAccountPage;
  EditorPage* page = nullptr;

  // Fake players report a 3000 ms length and finish on their own, so trim pages see a three-second
  // video without real playback.
  void SetUp() override {
    navigator->setHome(new QWidget);
    players.autoFinish = true;
    players.durationMs = 3000;
  }
  // Rejects dialogs one at a time until none is visible, since a test that stopped midway can
  // leave sheets open, then drops the pages above home and lets pending events run before the next
  // test.
  void TearDown() override {
    while (openDialog()) openDialog()->reject();
    navigator->closeAboveHome();
    ui.settle();
  }

  // Every seam answers at once with a ready future: the file and image dialogs return picked and
  // pickedImage as they stand when called, exportProject records the project, and accountPage runs
  // onAccountPage first. The page counts as current only while it is the navigator's top, and the
  // call waits until its state has loaded.
  EditorPage* openPage(int theme) {
    EditorPageServices pageServices;
    pageServices.openFiles = [this](QWidget*, const FileRequest&) { return QtFuture::makeReadyFuture(picked); };
    pageServices.openImage = [this](QWidget*) { return QtFuture::makeReadyFuture(pickedImage); };
    pageServices.players = players.factory();
    pageServices.showMessage = [this](const QString& m) { messages << m; };
    pageServices.exportProject = [this](const Project& p) {
      exported << p;
      return QtFuture::makeReadyFuture();
    };
    pageServices.accountPage = [this](bool) {
      if (onAccountPage) onAccountPage();
      return QtFuture::makeReadyFuture();
    };
    pageServices.signedIn = [this] { return signedIn; };
    page = new EditorPage(services(), pageServices, std::nullopt, theme);
    page->isCurrentPage = [this] { return navigator->top() == page; };
    navigator->push(page);
    EXPECT_TRUE(ui.waitFor([&] { return page->state().loaded; }));
    ui.settle();
    return page;
  }

  // True once no work holds the editor and no dialog is open; false if that is not reached before
  // the wait ends.
  bool idle() { return ui.waitFor([&] { return !page->state().busy() && !openDialog(); }); }

  // Polls until the navigator's top page is a T; found keeps the last poll's result, so a timeout
  // gives null.
  template <class T>
  T* topPage() {
    T* found = nullptr;
    ui.waitFor([&] { return (found = qobject_cast<T*>(navigator->top())) != nullptr; });
    return found;
  }

  // The trim page that opens next, once its fake player has shown a picture.
  VideoEditPage* trimPage() {
    auto* trim = topPage<VideoEditPage>();
    // The fake player shows nothing by itself: once one exists and events have settled, a blank
    // picture is fed to the newest player, and only then can the trim page become ready.
    if (!trim || !ui.waitFor([&] { return !players.made.empty(); })) return nullptr;
    ui.settle();
    players.last().showPicture(QImage(320, 240, QImage::Format_RGB32));
    return ui.waitFor([&] { return trim->isReady(); }) ? trim : nullptr;
  }

  // Crops on the crop page that opens next and uses the image.
  bool cropNext() {
    auto* crop = topPage<ImageCropPage>();
    if (!crop) return false;
    ui.settle();
    // Zoom 2 keeps a smaller area than the source, which the cropped-story test checks by width.
    crop->setZoom(2);
    crop->useImage();
    return true;
  }
};

// notes.txt holds PNG bytes under a text name, gone.jpg does not exist, and red.png is chosen
// twice; only the two red sheets and the video's trim page ask anything. Three clips result but
// media holds two files, since identical files share one stored copy. The range 1–2.5 gives
// trimStart 1 and 1.5 seconds, while photos get 4 seconds.
TEST_F(ImportPageFixture, ChosenPhotosAndAVideoAreStoredTrimmedAndPlacedInOrder) {
  openPage(102);
  const QString pictures = documents.path() + "/Pictures";
  const QString red = writePhoto(pictures, "red.png", Qt::red);
  const QString video = writeVideo(pictures, "Street.MP4");
  QFile::copy(red, pictures + "/notes.txt");
  picked = {red, pictures + "/notes.txt", red, video, pictures + "/gone.jpg"};
  // The import runs through the ready futures and opens sheets one after another; each press below
  // answers the one currently open.
  page->importMedia({});

  ASSERT_TRUE(press("Use original photo"));
  ASSERT_TRUE(press("Use original photo"));
  auto* trim = trimPage();
  ASSERT_TRUE(trim);
  EXPECT_DOUBLE_EQ(trim->duration(), 3.0);  // the length ffprobe read, passed to the page
  ASSERT_TRUE(trim->setRange(1, 2.5));
  trim->applyAndContinue();
  ASSERT_TRUE(idle());

  const Scene& s = page->state().scene();
  ASSERT_EQ(s.clips.size(), 3u);
  EXPECT_EQ(s.clips[0].name, "red.png");
  EXPECT_EQ(s.clips[0].path, s.clips[1].path);  // one stored copy for identical files
  EXPECT_TRUE(s.clips[0].path.startsWith(workspace() + "/media/"));
  EXPECT_EQ(s.clips[0].seconds, 4);
  EXPECT_TRUE(s.clips[2].video);
  EXPECT_EQ(s.clips[2].name, "Street.MP4");
  // The stored copy ends in lower-case ".mp4" while the clip's name keeps "Street.MP4".
  EXPECT_TRUE(s.clips[2].path.endsWith(".mp4"));
  EXPECT_DOUBLE_EQ(s.clips[2].trimStart, 1.0);
  EXPECT_DOUBLE_EQ(s.clips[2].seconds, 1.5);
  EXPECT_EQ(s.previewPath, s.clips[2].path);
  EXPECT_EQ(mediaFiles(workspace()).size(), 2);
  EXPECT_TRUE(messages.contains("Could not read notes.txt. Check that the file is available locally and plays on this computer."));
  EXPECT_TRUE(messages.contains("Could not read gone.jpg. Check that the file is available locally and plays on this computer."));
  // The draft is written in the background, so the file is polled until the video's name appears.
  EXPECT_TRUE(ui.waitFor([&] { return onDisk(draftFile()).contains("Street.MP4"); }));
}

// Photos imported together: each sheet shows its photo, names it and tells its place among them;
// a photo alone has no place to tell.
TEST_F(ImportPageFixture, EachPhotoSheetSaysWhichPhotoItAsksAbout) {
  openPage(102);
  const QString pictures = documents.path() + "/Pictures";
  const struct {
    const char* what;
    QStringList names;
    QStringList sheets;  // what each sheet says: its name and its place
  } cases[] = {
      {"three at once", {"north.png", "Town hall steps.png", "south.png"},
       {"north.png / Photo 1 of 3", "Town hall steps.png / Photo 2 of 3", "south.png / Photo 3 of 3"}},
      {"one alone", {"alone.png"}, {"alone.png"}},
  };
  // Each line is the full photo name from photoName (fullText, not what may be elided on screen)
  // joined with any visible label starting "Photo "; a single photo's sheet shows no such label,
  // so its line is the name alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    picked.clear();
    for (const QString& name : c.names) picked << writePhoto(pictures, name, Qt::darkCyan);
    page->importMedia({});
    QStringList said;
    for (int i = 0; i < c.sheets.size(); ++i) {
      // Pressing a sheet's button closes it and the next opens, so each round waits for a dialog
      // named "photoSheet" before reading it.
      ASSERT_TRUE(ui.waitFor([] { return openDialog() && openDialog()->objectName() == "photoSheet"; }));
      QDialog* sheet = openDialog();
      auto* name = sheet->findChild<OneLineLabel*>("photoName");
      ASSERT_TRUE(name);
      QStringList words{name->fullText()};
      for (QLabel* label : sheet->findChildren<QLabel*>())
        if (label->isVisible() && label->text().startsWith("Photo ")) words << label->text();
      said << words.join(" / ");
      // The thumbnail must show the same clip the sheet names, so sheet and picture cannot drift
      // apart.
      auto* picture = sheet->findChild<MediaThumbnail*>();
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->clip().name, name->fullText());
      EXPECT_TRUE(picture->isVisible());
      ASSERT_TRUE(press("Use original photo"));
    }
    EXPECT_EQ(said.join(" | ").toStdString(), c.sheets.join(" | ").toStdString());
    ASSERT_TRUE(idle());
  }
}

// broken.mov is 4096 "x" bytes and cannot be read as a video; the failure must not stop the photo
// picked after it.
TEST_F(ImportPageFixture, ABrokenVideoIsReportedAndTheNextFileStillComes) {
  openPage(102);
  const QString pictures = documents.path() + "/Pictures";
  QDir().mkpath(pictures);
  QFile broken(pictures + "/broken.mov");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write(QByteArray(4096, 'x'));
  broken.close();
  picked = {broken.fileName(), writePhoto(pictures, "blue.png", Qt::blue)};
  page->importMedia({});
  ASSERT_TRUE(press("Cancel"));  // the photo's sheet still opens
  ASSERT_TRUE(idle());
  EXPECT_TRUE(page->state().scene().clips.empty());
  EXPECT_TRUE(messages.contains("Could not read broken.mov. Check that the file is available locally and plays on this computer."));
  // The refused video's copy is gone; the photo passed over by choice stays.
  const QStringList kept = mediaFiles(workspace());
  ASSERT_EQ(kept.size(), 1);
  EXPECT_TRUE(kept[0].endsWith(".png")) << kept[0].toStdString();

  // Leaving the trim page with back adds nothing.
  picked = {writeVideo(pictures, "clip.webm.mp4")};
  page->importMedia({});
  // Leaving with back neither applies nor skips, so no clip may be added.
  ASSERT_TRUE(topPage<VideoEditPage>());
  navigator->back();
  ASSERT_TRUE(idle());
  EXPECT_TRUE(page->state().scene().clips.empty());
}

// The same photo goes through crop and duration twice. The duration field refuses 601, 0.5 and
// text, keeping the dialog open, and takes 600 and 2.5. Each crop is its own file beside the one
// shared copy of wide.jpg.
TEST_F(ImportPageFixture, CroppedStoryPhotosKeepTheirOwnCropAndAskForTheirDuration) {
  openPage(84);  // a photo-story theme
  const QString photo = writePhoto(documents.path() + "/Pictures", "wide.jpg", Qt::green, {1200, 600});
  for (int round = 0; round < 2; ++round) {
    picked = {photo};
    page->importMedia({});
    ASSERT_TRUE(press("Crop photo"));
    ASSERT_TRUE(cropNext());
    QLineEdit* seconds = nullptr;
    ASSERT_TRUE(ui.waitFor([&] {
      QDialog* d = openDialog();
      seconds = d ? d->findChild<QLineEdit*>() : nullptr;
      return seconds != nullptr;
    }));
    EXPECT_EQ(openDialog()->windowTitle(), "Photo duration · wide.jpg");
    // A refused value leaves the dialog open, so the next value is typed into the same field.
    for (const char* text : {"601", "0.5", "many"}) {
      seconds->setText(text);
      dialogButton("Add photo")->click();
      ui.settle();
      EXPECT_TRUE(openDialog()) << text;
    }
    seconds->setText(round == 0 ? "600" : "2.5");
    dialogButton("Add photo")->click();
    ASSERT_TRUE(idle());
  }
  const auto& clips = page->state().scene().clips;
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].seconds, 600);
  EXPECT_EQ(clips[1].seconds, 2.5);
  EXPECT_EQ(clips[0].name, "wide.jpg");
  EXPECT_NE(clips[0].path, clips[1].path);
  for (const Clip& clip : clips) {
    // A crop is a PNG named after the stored copy with "_crop-" and a number, which keeps the two
    // crops apart.
    EXPECT_TRUE(clip.path.contains(QRegularExpression("/media/\\d+\\.jpg_crop-\\d+\\.png$"))) << clip.path.toStdString();
    const QImage crop(clip.path);
    EXPECT_FALSE(crop.isNull());
    EXPECT_LT(crop.width(), 1200);  // zoomed in
  }
  EXPECT_EQ(mediaFiles(workspace()).size(), 3);  // one shared copy, two crops
}

// Skipping the first trim adds the video with trimStart 0. From the slot sheet, "Trim / crop"
// opens a free crop, while adjustCrop opens one locked to the slot's shape; "Replace" then swaps
// in a photo without adding a clip.
TEST_F(ImportPageFixture, SlotSheetTrimsWithOrWithoutTheSlotsShapeAndReplaces) {
  openPage(102);
  const QString video = writeVideo(documents.path() + "/Pictures", "street.mp4");
  picked = {video};
  page->importMedia({});
  auto* first = trimPage();
  ASSERT_TRUE(first);
  first->skip();
  ASSERT_TRUE(idle());
  ASSERT_EQ(page->state().scene().clips.size(), 1u);
  EXPECT_EQ(page->state().scene().clips[0].trimStart, 0);

  page->mediaOptions(0);
  ASSERT_TRUE(ui.waitFor([] { return openDialog() != nullptr; }));
  EXPECT_EQ(buttonTexts(openDialog()), (QStringList{"Replace photo / video", "Trim / crop", "Position / size"}));
  ASSERT_TRUE(press("Trim / crop"));
  auto* free = trimPage();
  ASSERT_TRUE(free);
  const Rect slot = page->state().scene().layout().media[0];
  // Turns the slot's frame fractions into a picture ratio: with a frame aspect of 16/9 and a slot
  // 0.5 wide and 0.5 high, 0.5 × 16/9 / 0.5 ≈ 1.78.
  const double slotAspect = slot.w * page->state().scene().layout().aspect / slot.h;
  EXPECT_FALSE(free->cropAspect() && std::abs(*free->cropAspect() - slotAspect) < 1e-6);  // free, the video's own
  free->setRange(0.5, 2);
  free->applyAndContinue();
  ASSERT_TRUE(ui.waitFor([&] { return page->state().scene().clips[0].trimStart == 0.5; }));

  page->adjustCrop(0);
  auto* locked = trimPage();
  ASSERT_TRUE(locked);
  ASSERT_TRUE(locked->cropAspect());
  EXPECT_NEAR(*locked->cropAspect(), slotAspect, 1e-9);
  // Closes the locked trim page without applying it before the sheet is used again.
  navigator->back();
  ui.settle();

  // "Replace" puts a photo in the video's place.
  picked = {writePhoto(documents.path() + "/Pictures", "still.png", Qt::yellow)};
  page->mediaOptions(0);
  ASSERT_TRUE(press("Replace photo / video"));
  ASSERT_TRUE(press("Use original photo"));
  ASSERT_TRUE(idle());
  ASSERT_EQ(page->state().scene().clips.size(), 1u);
  EXPECT_EQ(page->state().scene().clips[0].name, "still.png");
}

// Pressed by keyboard, an import, a crop or a trim goes through pages and dialogs of its own; after
// it the keyboard goes on from the control that started it (or, renamed by the import, the panel's
// first), never from the page's "Back" or from a pane without a name.
TEST_F(ImportPageFixture, TheFocusComesBackToWhatStartedAnImportACropOrATrim) {
  installButtonKeys(*qApp);  // Return presses a button, as it does with the program's look
  openPage(102);
  const QString pictures = documents.path() + "/Pictures";
  const QString photo = writePhoto(pictures, "red.png", Qt::red);
  const QString video = writeVideo(pictures, "street.mp4");
  // Fails when no trim page becomes ready or the range is refused, so a trim case cannot pass
  // without trimming.
  auto trimmed = [&](double from, double to) {
    VideoEditPage* trim = trimPage();
    if (!trim || !trim->setRange(from, to)) return false;
    trim->applyAndContinue();
    return true;
  };
  // step is the editor step whose controls hold start, the accessible name of the control pressed
  // with Return; lands is the name expected to hold focus afterwards. The first case starts from
  // "Select photos or videos" and lands on "Add photos or videos", the name after the first
  // import; the adjusted crop needs no file since it works on the clip already placed.
  const struct {
    const char* what;
    int step;
    const char* start;
    QString file;
    std::function<bool()> answer;  // the pages and dialogs on the way
    const char* lands;
  } cases[] = {
      {"a photo", 0, "Select photos or videos", photo, [&] { return press("Use original photo"); }, "Add photos or videos"},
      {"a cropped photo", 0, "Add photos or videos", photo, [&] { return press("Crop photo") && cropNext(); },
       "Add photos or videos"},
      {"a trimmed video", 0, "Add photos or videos", video, [&] { return trimmed(0.5, 2.5); }, "Add photos or videos"},
      {"a crop adjusted", 0, "Adjust crop", {}, [&] { return trimmed(1, 2); }, "Adjust crop"},
      {"a logo", 3, "Upload logo", photo, [&] { return cropNext(); }, "Change logo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    page->state().setStep(c.step);
    ui.settle();
    // That control is reached only after clicking "Fit, crop & background".
    if (QString(c.start) == "Adjust crop") ui.click("Fit, crop & background");
    picked = {c.file};
    pickedImage = c.file;
    QWidget* start = ui.find(c.start);
    ASSERT_TRUE(start);
    // The window must be active for the key click to reach the focused control.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    start->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(c.answer());
    ASSERT_TRUE(idle());
    ASSERT_TRUE(ui.waitFor([&] { return navigator->top() == page; }));
    // The window's own focus: the offscreen platform leaves no window active after a dialog.
    QWidget* focus = window.focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->accessibleName().toStdString(), c.lands) << focus->metaObject()->className();
    EXPECT_TRUE(page->workspace()->isAncestorOf(focus));
  }
}

// Each case sets the live scene's theme and drop target, then drops files that must be refused
// with exactly one message while leaving the editor free. The headline-only theme is the first
// among 0–143 whose layout has no media slots.
TEST_F(ImportPageFixture, DropsGoToTheirTargetWithTheirMessages) {
  openPage(102);
  EditorState& state = page->state();
  const QString pictures = documents.path() + "/Pictures";
  const QString logo = writePhoto(pictures, "logo.png", Qt::red);
  int headlineOnly = -1;
  for (int theme = 0; theme < 144 && headlineOnly < 0; ++theme)
    if (Scene(Scene::Args{.theme = theme}).layout().media.empty()) headlineOnly = theme;
  ASSERT_GE(headlineOnly, 0);

  struct Case {
    int theme;
    QString target;
    QStringList files;
    QString message;  // empty: no message, a crop page opens
  };
  const Case cases[] = {
      {102, "Media", {pictures + "/noext", pictures + "/gone.png"}, "Drop a supported photo or MP4, MOV or WebM video."},
      {102, "Advertisement", {logo}, "This theme has no advertisement slot."},
      {102, "Logo", {pictures + "/clip.mp4"}, "Drop a supported photo or MP4, MOV or WebM video."},
      {headlineOnly, "Media", {logo}, "This is a headline-only theme. Choose a media theme to add photos or video."},
  };
  for (const Case& c : cases) {
    state.edit(state.activeScene(), [&](Scene& part) { part.theme = c.theme; });
    state.setDropTarget(c.target);
    messages.clear();
    // The missing files (gone.png, clip.mp4) and the extensionless one get the same single message
    // as unsupported ones.
    state.filesDropped(c.files);
    EXPECT_EQ(messages, QStringList{c.message}) << c.target.toStdString();
    EXPECT_FALSE(state.busy());
  }
  state.edit(state.activeScene(), [&](Scene& part) { part.theme = 102; });

  // A logo drop opens the crop page with the shape chips and switches the logo on.
  state.edit(state.activeScene(), [&](Scene& part) { part.showLogo = false; });
  state.setDropTarget("Logo");
  // With showLogo off, the drop both opens the crop page with its shape chips and, after use,
  // turns the logo on.
  state.filesDropped({logo});
  auto* crop = topPage<ImageCropPage>();
  ASSERT_TRUE(crop);
  ui.settle();
  EXPECT_TRUE(ui.find("Circle"));
  crop->useImage();
  ASSERT_TRUE(idle());
  ASSERT_TRUE(state.scene().logoPath);
  EXPECT_TRUE(state.scene().showLogo);
  EXPECT_TRUE(state.scene().logoPath->contains(QRegularExpression("/media/\\d+\\.png$")));

  // Two photos dropped on a two-frame part: the frame is asked and only the first is used.
  const QString blue = writePhoto(pictures, "blue.png", Qt::blue);
  // The search edits the live scene's theme until a layout with two frames is found, and that
  // theme stays for the drop.
  int twoFrames = -1;
  for (int theme = 0; theme < 101 && twoFrames < 0; ++theme) {
    state.edit(state.activeScene(), [&](Scene& part) { part.theme = theme; });
    if (state.scene().hasTwoFrames()) twoFrames = theme;
  }
  ASSERT_GE(twoFrames, 0);
  state.setDropTarget("Media");
  state.filesDropped({blue, logo});
  // The frame question comes before the photo sheet; only blue.png, the first file dropped, fills
  // the right frame.
  ASSERT_TRUE(press("Right frame"));
  ASSERT_TRUE(press("Use original photo"));
  ASSERT_TRUE(idle());
  ASSERT_TRUE(state.scene().rightFrame);
  EXPECT_EQ(state.scene().rightFrame->name, "blue.png");
  EXPECT_FALSE(state.scene().leftFrame);
}

// The brand image passes through the crop page into reporterPath, and the watermark picked next is
// stored under media as watermark_ and a number, with watermarkType set to "image".
TEST_F(ImportPageFixture, BrandImagesAndTheWatermarkImageComeThroughTheCropPage) {
  openPage(102);
  EditorState& state = page->state();
  pickedImage = writePhoto(documents.path() + "/Pictures", "face.jpg", Qt::darkGreen);
  page->importBrandImage(false, false, QString());
  ASSERT_TRUE(cropNext());
  ASSERT_TRUE(idle());
  ASSERT_TRUE(state.scene().reporterPath);
  EXPECT_TRUE(QFile::exists(*state.scene().reporterPath));

  page->pickWatermark();
  ASSERT_TRUE(cropNext());
  ASSERT_TRUE(idle());
  const QString mark = state.scene().content.value("watermarkImage");
  EXPECT_TRUE(mark.contains(QRegularExpression("/media/watermark_\\d+\\.png$"))) << mark.toStdString();
  EXPECT_EQ(state.scene().content.value("watermarkType"), "image");

  // A file of another kind typed into the dialog, and a cancelled dialog, change nothing.
  const auto before = state.project();
  pickedImage = documents.path() + "/Pictures/notes.txt";
  page->importBrandImage(true, false, QString());
  ASSERT_TRUE(idle());
  EXPECT_EQ(messages.back(), "Could not open this image. Try a PNG or JPG file.");
  pickedImage.clear();
  page->pickWatermark();
  ASSERT_TRUE(idle());
  EXPECT_EQ(state.project(), before);
}

// Picks the first theme with both a "sponsor" and a "sponsorRight" field, counting matches by
// adding the comparisons as 0 or 1.
TEST_F(ImportPageFixture, AdvertisementsAreCroppedToTheirSlotsShapeAndKeptApart) {
  int theme = -1;
  for (int t = 0; t < 144 && theme < 0; ++t) {
    int slots = 0;
    for (const LayoutField& f : Scene(Scene::Args{.theme = t}).layout().fields)
      slots += f.key == "sponsor" || f.key == "sponsorRight";
    if (slots == 2) theme = t;
  }
  ASSERT_GE(theme, 0);
  openPage(theme);
  EditorState& state = page->state();
  const ThemeLayout layout = state.scene().layout();
  // Gives 0 for a key the layout lacks, which the aspect check would then fail.
  const auto slotAspect = [&](const QString& key) {
    for (const LayoutField& f : layout.fields)
      if (f.key == key) return f.rect.w * layout.aspect / f.rect.h;
    return 0.0;
  };
  pickedImage = writePhoto(documents.path() + "/Pictures", "banner.png", Qt::yellow);
  const struct {
    QString key;
    bool dropped;
  } cases[] = {{"sponsorRight", false}, {"sponsor", false}, {"sponsor", true}};
  // Three rounds: a picked image for the right slot, one for the left, and one dropped on
  // "Advertisement", which fills "sponsor". Each round must change only its own slot, so the
  // second "sponsor" round must still give a new advertisementPath.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.toStdString() + (c.dropped ? " dropped" : " picked"));
    const Scene before = state.scene();
    if (c.dropped) {
      state.setDropTarget("Advertisement");
      state.filesDropped({pickedImage});
    } else {
      page->importBrandImage(false, true, c.key);
    }
    auto* crop = topPage<ImageCropPage>();
    ASSERT_TRUE(crop);
    ui.settle();
    // The crop is a rectangle locked to the slot's ratio, so neither "Circle" nor "Wide" chips may
    // appear.
    EXPECT_EQ(crop->shape(), CropShape::rectangle);
    EXPECT_NEAR(crop->aspect(), slotAspect(c.key), 1e-9);  // locked to the slot's shape: no chips
    EXPECT_FALSE(ui.find("Circle"));
    EXPECT_FALSE(ui.find("Wide"));
    crop->useImage();
    ASSERT_TRUE(idle());
    const Scene& after = state.scene();
    if (c.key == "sponsorRight") {
      EXPECT_TRUE(after.content.value("sponsorRightPath").endsWith(".png"));
      EXPECT_EQ(after.advertisementPath, before.advertisementPath);
    } else {
      ASSERT_TRUE(after.advertisementPath);
      EXPECT_NE(after.advertisementPath, before.advertisementPath);
      EXPECT_EQ(after.content.value("sponsorRightPath"), before.content.value("sponsorRightPath"));
    }
  }
}

// Applying with nothing saved gives a hint instead of a list. Blank names keep the save dialog
// open; the name saved with spaces around it is then chosen with the button "Evening desk".
TEST_F(ImportPageFixture, ChannelPresetsAreSavedByNameAndAppliedToAnotherPart) {
  openPage(102);
  EditorState& state = page->state();
  state.edit(state.activeScene(), [&](Scene& part) { part.ticker = "Desk ticker"; });
  state.edit(state.activeScene(), [&](Scene& part) { part.content.set("cityName", "Pune"); });
  state.changed();
  page->channelPreset(false);
  ASSERT_TRUE(idle());
  EXPECT_EQ(messages.back(), "Save your first channel preset from this scene.");

  page->channelPreset(true);
  ASSERT_TRUE(ui.waitFor([] { return openDialog() != nullptr; }));
  auto* name = openDialog()->findChild<QLineEdit*>();
  name->setText("   ");
  dialogButton("Save")->click();
  ui.settle();
  EXPECT_TRUE(openDialog());  // blanks are no name
  name->setText("  Evening desk ");
  dialogButton("Save")->click();
  ASSERT_TRUE(idle());
  EXPECT_EQ(messages.back(), "Channel preset saved");

  // The new part has none of the first part's fields, so the ticker and cityName checks show the
  // preset was applied.
  state.addPart(Scene(Scene::Args{.theme = 102}));
  page->channelPreset(false);
  ASSERT_TRUE(press("Evening desk"));
  ASSERT_TRUE(idle());
  EXPECT_EQ(messages.back(), "Channel preset applied to this scene");
  EXPECT_EQ(state.scene().ticker, "Desk ticker");
  EXPECT_EQ(state.scene().content.value("cityName"), "Pune");
  // The draft is saved in the background; both parts carry the ticker once the preset is applied,
  // so it appears twice.
  EXPECT_TRUE(ui.waitFor([&] { return onDisk(draftFile()).count("Desk ticker") == 2; }));
}

// Without media, export only warns. After one import, the first part is copied into a second part
// that shares its clip; then the same project goes through a closed sign-in, a sign-in that moves
// it, and a signed-in export.
TEST_F(ImportPageFixture, ExportChecksSavesAndCarriesAGuestProjectIntoTheNewAccount) {
  openPage(102);
  EditorState& state = page->state();
  page->exportProject();
  EXPECT_EQ(messages.back(), "Add at least one photo or video before exporting.");

  picked = {writePhoto(documents.path() + "/Pictures", "red.png", Qt::red)};
  page->importMedia({});
  ASSERT_TRUE(press("Use original photo"));
  ASSERT_TRUE(idle());
  // The same photo in a second part: both point to one copy after the move.
  state.addPart(state.scene());
  // A path-like text typed into a field must come through the move unchanged, while clip paths are
  // moved.
  state.edit(1, [&](Scene& part) { part.content.set("cityName", workspace() + "/media/typed-by-hand.png"); });
  state.selectPart(0);
  const QString guestCopy = state.scene().clips[0].path;

  // A guest who closes the sign-in page stays as they were, without a message.
  messages.clear();
  // The flag is read while the sign-in page is open, where it must be set, and checked again
  // after, where it must be cleared.
  bool flagWhileOpen = false;
  onAccountPage = [&] { flagWhileOpen = guestSignInFromEditor(); };
  page->exportProject();
  ASSERT_TRUE(ui.waitFor([&] { return flagWhileOpen; }));
  ui.settle();
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_FALSE(guestSignInFromEditor());
  EXPECT_TRUE(exported.isEmpty());

  // A guest who signs in: the project moves into the account's saved projects with its media.
  onAccountPage = [&] {
    signedIn = true;
    key = "acct-7";
  };
  ASSERT_FALSE(state.history().undoStack.isEmpty());
  page->exportProject();
  // The move finishes asynchronously; the account key changing to "acct-7" marks its end.
  ASSERT_TRUE(ui.waitFor([&] { return state.accountKey() == "acct-7"; }));
  EXPECT_EQ(messages.back(), "Signed in. Your project is ready to continue editing.");
  EXPECT_FALSE(guestSignInFromEditor());
  const QString account = accountWorkspace(documents.path(), "acct-7");
  EXPECT_TRUE(state.store()->directory().startsWith(account + "/saved_projects/"));
  const QString moved = state.project().scenes[0].clips[0].path;
  EXPECT_TRUE(moved.startsWith(state.store()->directory() + "/media/"));
  // Both parts point at one moved copy, and the account's media holds a single file, while the
  // guest's copy is left in place.
  EXPECT_EQ(state.project().scenes[1].clips[0].path, moved);
  EXPECT_EQ(state.project().scenes[1].content.value("cityName"), workspace() + "/media/typed-by-hand.png");
  EXPECT_EQ(QDir(state.store()->directory() + "/media").entryList(QDir::Files).size(), 1);
  EXPECT_TRUE(QFile::exists(guestCopy));
  EXPECT_FALSE(state.history().undoStack.isEmpty()) << "the steps from before the move stay";
  ASSERT_TRUE(state.placementPrefs());
  EXPECT_TRUE(state.placementPrefs()->directory.startsWith(account));
  // Reloading the moved folder from disk must give the live project, so the save after the move
  // holds every part.
  const auto saved = ProjectStore::loadFolder(state.store()->directory());
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, state.project());

  // Signed in now: "Export" hands over a copy.
  page->exportProject();
  // The signed-in export hands over the project as it stands after the move.
  ASSERT_TRUE(ui.waitFor([&] { return exported.size() == 1; }));
  EXPECT_EQ(exported[0], state.project());
}

}  // namespace
}  // namespace vantrel
