// Brand pictures kept by the editor without any page: where the bytes go, what they set, and what a
// cancelled crop, a failure or a part removed meanwhile leave.
#include "app/editor/brand_images.h"

#include "app/core/failure.h"
#include "app/core/promises.h"
#include "app/model/project_store.h"
#include "tests/editor/editor_fixture.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel {
namespace {

// Opens an editor state through the fixture and builds BrandImages on it; state is declared first
// so that it exists before images takes the reference.
struct BrandImagesTest : test::EditorFixture {
  std::unique_ptr<EditorState> state = open(std::nullopt, 102);
  BrandImages images{*state};
};

TEST_F(BrandImagesTest, EachKindOfPictureIsStoredAndSetOnItsPart) {
  struct Case {
    BrandImage kind;
    const char* prefix;
    // path reads where the stored picture's path lands on the part; shown reads the flag that
    // store is expected to turn on.
    std::function<std::optional<QString>(const Scene&)> path;
    std::function<bool(const Scene&)> shown;
  };
  // Only the watermark's file name carries a prefix; the right advertisement counts as shown when
  // its path differs from the left one.
  const Case cases[] = {
      {BrandImage::Logo, "", [](const Scene& s) { return s.logoPath; }, [](const Scene& s) { return s.showLogo; }},
      {BrandImage::ReporterPhoto, "", [](const Scene& s) { return s.reporterPath; },
       [](const Scene& s) { return s.showReporterPhoto; }},
      {BrandImage::Advertisement, "", [](const Scene& s) { return s.advertisementPath; },
       [](const Scene&) { return true; }},
      {BrandImage::RightAdvertisement, "",
       [](const Scene& s) { return std::optional<QString>(s.content.value("sponsorRightPath")); },
       [](const Scene& s) { return s.advertisementPath != s.content.value("sponsorRightPath"); }},
      {BrandImage::Watermark, "watermark_",
       [](const Scene& s) { return std::optional<QString>(s.content.value("watermarkImage")); },
       [](const Scene& s) { return s.content.value("watermarkType") == "image"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    // Turning both flags off first lets the shown check prove that store set them again.
    state->edit(state->activeScene(), [&](Scene& part) { part.showLogo = false; });
    state->edit(state->activeScene(), [&](Scene& part) { part.showReporterPhoto = false; });
    ASSERT_TRUE(images.begin());
    EXPECT_TRUE(state->busy());
    // begin marks the editor busy and refuses a second begin until store has ended the first one.
    EXPECT_FALSE(images.begin());  // one picture at a time
    ASSERT_TRUE(test::finished(images.store(QtFuture::makeReadyFuture(QByteArray("png bytes")), c.kind, "failed")));
    EXPECT_FALSE(state->busy());
    const std::optional<QString> path = c.path(state->scene());
    ASSERT_TRUE(path && !path->isEmpty());
    // Pictures are copied into the media folder under the project store's directory.
    EXPECT_EQ(QFileInfo(*path).absolutePath(), state->store()->directory() + "/media");
    EXPECT_TRUE(QFileInfo(*path).fileName().startsWith(c.prefix));
    EXPECT_TRUE(path->endsWith(".png"));
    EXPECT_EQ(test::readFile(*path), QByteArray("png bytes"));
    EXPECT_TRUE(c.shown(state->scene()));
    // The draft is written later, so the test polls until the stored path appears in it.
    EXPECT_TRUE(test::waitUntil([&] { return onDisk(draftFile()).contains(path->toUtf8()); }));
  }
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(BrandImagesTest, ACancelledCropAFailureOrAPartRemovedMeanwhileSetNothing) {
  const Scene before = state->scene();

  ASSERT_TRUE(images.begin());
  // Empty bytes act as a cancelled crop: busy is cleared and no message is shown.
  ASSERT_TRUE(test::finished(images.store(QtFuture::makeReadyFuture(QByteArray()), BrandImage::Logo, "failed")));
  EXPECT_FALSE(state->busy());
  EXPECT_TRUE(messages.isEmpty());

  ASSERT_TRUE(images.begin());
  const auto broken = promises::failed<QByteArray>(std::make_exception_ptr(Failure("The image could not be read.")));
  ASSERT_TRUE(test::finished(images.store(broken, BrandImage::Logo, "Could not open this image.")));
  EXPECT_FALSE(state->busy());
  // The message given to store is shown, not the Failure's own sentence.
  EXPECT_EQ(messages, QStringList{"Could not open this image."});
  EXPECT_EQ(state->scene(), before);

  // The crop finishes after the part it was made for has gone.
  state->addPart(state->scene());
  state->selectPart(1);
  ASSERT_TRUE(images.begin());
  auto crop = promises::make<QByteArray>();
  // store is called while the second part is selected; removing that part before the crop finishes
  // must leave part 0 untouched.
  const QFuture<void> done = images.store(crop->future(), BrandImage::ReporterPhoto, "failed");
  state->removePart(1);
  state->selectPart(0);
  crop->addResult(QByteArray("png bytes"));
  crop->finish();
  ASSERT_TRUE(test::finished(done));
  EXPECT_FALSE(state->busy());
  EXPECT_EQ(state->scene(), before);
  // Still only the earlier message, so a part that disappeared meanwhile is passed over silently.
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(BrandImagesTest, APictureThatArrivesAfterTheEditorWentIsDropped) {
  auto crop = promises::make<QByteArray>();
  QFuture<void> done;
  {
    BrandImages gone(*state);
    ASSERT_TRUE(gone.begin());
    // gone is destroyed at the closing brace while the crop is still pending.
    done = gone.store(crop->future(), BrandImage::Logo, "failed");
  }
  crop->addResult(QByteArray("png bytes"));
  crop->finish();
  // The future still finishes, with nothing set on the part and nothing said.
  ASSERT_TRUE(test::finished(done));
  EXPECT_FALSE(state->scene().logoPath && !state->scene().logoPath->isEmpty());
  EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
}  // namespace vantrel
