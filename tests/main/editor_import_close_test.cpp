// Closing while an import waits on the crop or trim page, through the real root: the program
// going away, or the editor being closed under those pages (and the program closing under the
// crop page of a logo). What was placed before stays and is
// saved; nothing of the import runs on the editor once it goes.
#include "app/main.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>

#include "app/core/promises.h"
#include "app/core/paths.h"
#include "app/editor/editor_page.h"
#include "app/media/video_edit_page.h"
#include "app/model/account_workspace.h"
#include "app/model/project_store.h"
#include "app/render/image_crop_page.h"
#include "app/ui/navigator.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;

struct Media {
  QString photo, video;
};

Media makeMedia() {
  const QString folder = paths::documents() + "/Pictures";
  QDir().mkpath(folder);
  Media media{folder + "/field.jpg", folder + "/street.mp4"};
  QImage image(1200, 800, QImage::Format_RGB32);
  image.fill(QColor(20, 160, 90));
  image.save(media.photo);
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25", "-t", "2",
                          "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", media.video});
  ffmpeg.waitForFinished(60000);
  return media;
}

TEST(EditorImportClose, ClosingUnderTheCropOrTrimPageKeepsWhatWasPlaced) {
  const Media media = makeMedia();
  ASSERT_TRUE(QFile::exists(media.video));
  const QString workspace = accountWorkspace(paths::documents(), QStringLiteral("guest"));
  enum class Close { Program, Editor };
  // What stays up: the trim page (a photo placed before it), the photo's crop page (a video placed
  // before it), or the logo's crop page (after a photo was imported).
  enum class Up { Trim, PhotoCrop, LogoCrop };
  const struct {
    const char* name;
    Up up;
    Close close;
  } cases[] = {
      {"the program closes under the trim page", Up::Trim, Close::Program},
      {"the program closes under the crop page", Up::PhotoCrop, Close::Program},
      {"the program closes under the logo's crop page", Up::LogoCrop, Close::Program},
      {"the editor closes under the trim page", Up::Trim, Close::Editor},
      {"the editor closes under the crop page", Up::PhotoCrop, Close::Editor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(workspace).removeRecursively();
    const bool videoFirst = c.up == Up::PhotoCrop;
    const QStringList picked = videoFirst             ? QStringList{media.video, media.photo}
                               : c.up == Up::LogoCrop ? QStringList{media.photo}
                                                      : QStringList{media.photo, media.video};
    Root::Services services;
    services.openFiles = [picked](QWidget*, const FileRequest&) { return promises::ready<QStringList>(picked); };
    services.openImage = [photo = media.photo](QWidget*, const FileRequest&) { return promises::ready(QStringList{photo}); };
    // As in the program: the root lives inside the host's content area and goes with it.
    auto* content = new QWidget;
    auto* root = new Root(content, services);
    UiDriver ui(content, {1280, 860});
    Navigator& nav = root->navigator();
    root->routes().onSelectTheme(102);
    QPointer<EditorPage> editor = qobject_cast<EditorPage*>(nav.top());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(ui.waitFor([&] { return editor->state().loaded; }));
    ui.click("Add media");
    if (videoFirst) {
      VideoEditPage* trim = nullptr;
      ASSERT_TRUE(ui.waitFor([&] { return (trim = qobject_cast<VideoEditPage*>(nav.top())) != nullptr; }));
      ASSERT_TRUE(ui.waitFor([&] { return trim->isReady(); }));
      trim->applyAndContinue();
      ASSERT_TRUE(UiDriver::pressInDialog("Crop photo"));
      ASSERT_TRUE(ui.waitFor([&] { return qobject_cast<ImageCropPage*>(nav.top()) != nullptr; }));
    } else {
      ASSERT_TRUE(UiDriver::pressInDialog("Use original photo"));
      if (c.up == Up::Trim) {
        ASSERT_TRUE(ui.waitFor([&] { return qobject_cast<VideoEditPage*>(nav.top()) != nullptr; }));
      } else {
        ASSERT_TRUE(ui.waitFor([&] { return !editor->state().busy() && ui.find("4. Branding"); }));
        ui.click("4. Branding");
        ASSERT_TRUE(ui.waitFor([&] { return ui.find("Upload logo") != nullptr; }));
        ui.click("Upload logo");
        ASSERT_TRUE(ui.waitFor([&] { return qobject_cast<ImageCropPage*>(nav.top()) != nullptr; }));
      }
    }
    ASSERT_EQ(editor->state().scene().clips.size(), 1u);
    ui.settle();

    if (c.close == Close::Program) {
      delete content;
    } else {
      ASSERT_TRUE(nav.close(editor));
      // The page the import opened goes with the editor, and nothing opens after it.
      ASSERT_TRUE(ui.waitFor([&] { return editor.isNull(); }));
      ui.settle();
      EXPECT_EQ(nav.depth(), 1);
      delete content;
    }

    // The clip placed before the close is in the saved project.
    std::optional<Project> saved;
    EXPECT_TRUE(UiDriver::waitFor([&] {
      saved = ProjectStore::loadFolder(workspace);
      return saved && saved->scenes.size() == 1 && saved->scenes[0].clips.size() == 1;
    }));
    if (saved && !saved->scenes.empty() && saved->scenes[0].clips.size() == 1) {
      EXPECT_EQ(saved->scenes[0].clips[0].video, videoFirst);
      EXPECT_FALSE(saved->scenes[0].logoPath);
    }
  }
}

}  // namespace
}  // namespace vantrel
