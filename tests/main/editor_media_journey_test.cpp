// The media and branding journey through the real root: photos and a generated video come in by the
// file dialog and by a drop, one photo is cropped and the video trimmed, a logo and a watermark are
// set, a channel preset is saved and applied, a copy in another size is made; then the project file
// and the media folder on disk hold exactly that.
#include "app/main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "app/core/promises.h"
#include "app/core/paths.h"
#include "app/editor/editor_page.h"
#include "app/media/video_edit_page.h"
#include "app/model/account_workspace.h"
#include "app/model/project_store.h"
#include "app/render/image_crop_page.h"
#include "app/ui/navigator.h"
#include "tests/main/journey_helpers.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;

QAbstractButton* dialogButton(const QString& text) { return UiDriver::dialogButton(text); }
bool press(const QString& text) { return UiDriver::pressInDialog(text); }

QString photo(const QString& name, QColor color) { return test::writePhoto(name, color); }

TEST(EditorMediaJourney, ImportCropTrimBrandPresetAndCopyLandOnDisk) {
  const QString pictures = paths::documents() + "/Pictures";
  const QString green = photo("field.jpg", QColor(20, 160, 90));
  const QString blue = photo("river.png", QColor(30, 60, 200));
  const QString logo = photo("logo.png", QColor(200, 30, 30));
  const QString video = pictures + "/Street Market.MOV";
  ASSERT_EQ(test::writeVideo(video, 4, {640, 360}, false, "mov"), "");

  QStringList picked;
  QString pickedImage;
  Root::Services services;
  services.openFiles = [&](QWidget*, const FileRequest&) { return promises::ready<QStringList>(picked); };
  services.openImage = [&](QWidget*, const FileRequest&) { return promises::ready(QStringList{pickedImage}); };
  QWidget content;
  Root root(&content, services);
  UiDriver ui(&content, {1280, 860});
  Navigator& nav = root.navigator();
  root.routes().onSelectTheme(102);
  auto* editor = qobject_cast<EditorPage*>(nav.top());
  ASSERT_TRUE(editor);
  EditorState& state = editor->state();
  ASSERT_TRUE(ui.waitFor([&] { return state.loaded; }));
  auto idle = [&] { return ui.waitFor([&] { return !state.busy() && nav.top() == editor; }); };

  // The dialog: a photo cropped, then the video trimmed.
  picked = {green, video};
  ui.click("Add media");
  ASSERT_TRUE(press("Crop photo"));
  ImageCropPage* crop = nullptr;
  ASSERT_TRUE(ui.waitFor([&] { return (crop = qobject_cast<ImageCropPage*>(nav.top())) != nullptr; }));
  ui.settle();
  crop->setZoom(1.5);
  crop->useImage();
  VideoEditPage* trim = nullptr;
  ASSERT_TRUE(ui.waitFor([&] { return (trim = qobject_cast<VideoEditPage*>(nav.top())) != nullptr; }));
  ASSERT_TRUE(ui.waitFor([&] { return trim->isReady(); }));
  EXPECT_NEAR(trim->duration(), 4.0, 0.05);
  ASSERT_TRUE(trim->setRange(1, 3));
  trim->applyAndContinue();
  ASSERT_TRUE(idle());

  // A drop: the second photo, as it is.
  state.filesDropped({blue});
  ASSERT_TRUE(press("Use original photo"));
  ASSERT_TRUE(idle());
  ASSERT_EQ(state.scene().clips.size(), 3u);

  // Branding: the logo through its tile and the crop page, then a text watermark.
  ASSERT_TRUE(ui.waitFor([&] { return ui.find("4. Branding") != nullptr; }));
  ui.click("4. Branding");
  ASSERT_TRUE(ui.waitFor([&] { return ui.find("Upload logo") != nullptr; }));
  pickedImage = logo;
  ui.click("Upload logo");
  ASSERT_TRUE(ui.waitFor([&] { return (crop = qobject_cast<ImageCropPage*>(nav.top())) != nullptr; }));
  ui.settle();
  crop->useImage();
  ASSERT_TRUE(idle());
  ASSERT_TRUE(ui.waitFor([&] { return ui.find("Watermark") != nullptr; }));
  ui.click("Watermark");
  ASSERT_TRUE(ui.waitFor([&] { return ui.find<QCheckBox>("Show watermark") != nullptr; }));
  ui.find<QCheckBox>("Show watermark")->click();
  ASSERT_TRUE(ui.waitFor([&] { return ui.find<QLineEdit>("Watermark text") != nullptr; }));
  ui.type(ui.find<QLineEdit>("Watermark text"), "Vantrel News");
  EXPECT_EQ(state.scene().content.value("watermarkText"), "Vantrel News");

  ASSERT_TRUE(state.scene().logoPath);
  const QString mediaLogo = *state.scene().logoPath;

  // A preset of this branding, applied again after the ticker changed.
  state.edit(state.activeScene(), [&](Scene& part) { part.ticker = "Evening bulletin"; });
  state.changed();
  ui.click("Save current branding");
  ASSERT_TRUE(ui.waitFor([&] { return dialogButton("Save") != nullptr; }));
  dialogButton("Save")->window()->findChild<QLineEdit*>()->setText("Evening desk");
  ASSERT_TRUE(press("Save"));
  ASSERT_TRUE(idle());
  state.edit(state.activeScene(), [&](Scene& part) { part.ticker = "Something else"; });
  state.changed();
  ui.click("Apply saved preset");
  ASSERT_TRUE(press("Evening desk"));
  ASSERT_TRUE(ui.waitFor([&] { return state.scene().ticker == "Evening bulletin" && !state.busy(); }));
  ASSERT_TRUE(ui.waitFor([&] { return state.status == QStringLiteral("Saved on device"); }));

  // The project file and the media folder.
  const QString workspace = accountWorkspace(paths::documents(), QStringLiteral("guest"));
  const auto onDisk = ProjectStore::loadFolder(workspace);
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->toJsonText(), state.project().toJsonText());
  const Scene& part = onDisk->scenes[0];
  ASSERT_EQ(part.clips.size(), 3u);
  EXPECT_EQ(part.clips[0].name, "field.jpg");
  EXPECT_TRUE(part.clips[0].path.contains(QRegularExpression("/media/\\d+\\.jpg_crop-\\d+\\.png$")));
  EXPECT_EQ(part.clips[1].name, "Street Market.MOV");
  EXPECT_TRUE(part.clips[1].video);
  EXPECT_TRUE(part.clips[1].path.endsWith(".mov"));
  EXPECT_NEAR(part.clips[1].trimStart, 1, 1e-6);
  EXPECT_NEAR(part.clips[1].seconds, 2, 1e-6);
  EXPECT_EQ(part.clips[2].name, "river.png");
  ASSERT_TRUE(part.logoPath);
  EXPECT_TRUE(part.logoPath->startsWith(workspace + "/channel_presets/"));  // the preset's own copy
  EXPECT_TRUE(part.showLogo);
  EXPECT_EQ(part.content.value("watermarkEnabled"), "true");
  EXPECT_EQ(part.ticker, "Evening bulletin");
  QStringList expected;
  for (const Clip& clip : part.clips) expected << clip.path;
  expected << mediaLogo << QString(part.clips[0].path).remove(QRegularExpression("_crop-\\d+\\.png$"));
  QStringList stored;
  for (const QString& name : QDir(workspace + "/media").entryList(QDir::Files)) stored << workspace + "/media/" + name;
  expected.sort();
  stored.sort();
  EXPECT_EQ(stored.join('\n').toStdString(), expected.join('\n').toStdString());  // the photo's copy, its crop, the video, the dropped photo, the logo
  const QImage cropped(part.clips[0].path);
  EXPECT_GT(cropped.pixelColor(cropped.width() / 2, cropped.height() / 2).green(), 120);

  // A copy in another size: a new draft that uses the same media.
  auto* copySize = ui.find<QToolButton>("Create a copy in another size");
  ASSERT_TRUE(copySize);
  copySize->click();
  ASSERT_TRUE(press("Reel · 9:16"));
  // The first design offered: its card is tapped.
  QAbstractButton* design = nullptr;
  ASSERT_TRUE(ui.waitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QDialog*>(w) && w->isVisible())
        for (auto* b : w->findChildren<QAbstractButton*>("themeCard"))
          if (b->isVisible()) return (design = b) != nullptr;
    return false;
  }));
  QTest::mouseClick(design, Qt::LeftButton, {}, design->rect().center());
  ASSERT_TRUE(ui.waitFor([&] {
    auto* second = qobject_cast<EditorPage*>(nav.top());
    return second && second != editor && second->state().loaded;
  }));
  const QStringList drafts = QDir(workspace + "/saved_projects").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(drafts.size(), 1);
  const auto copy = ProjectStore::loadFolder(workspace + "/saved_projects/" + drafts[0]);
  ASSERT_TRUE(copy);
  EXPECT_LT(copy->canvasAspect, 1);
  ASSERT_EQ(copy->scenes[0].clips.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(copy->scenes[0].clips[i].path, part.clips[i].path);
    EXPECT_TRUE(QFile::exists(copy->scenes[0].clips[i].path));
  }
}

}  // namespace
}  // namespace vantrel
