#include "app/core/paths.h"
#include "app/export/export_bridge.h"
#include "engine/messenger.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <optional>

namespace vantrel {
namespace {

using Value = ExportBridge::Value;
using Map = ExportBridge::Map;

// The copy proposed under a long project name must still be a name the folder takes, with the
// copy's ".partial" beside it while it is written, and keep every character whole.
TEST(CopyName, ALongProjectNameIsCutToANameTheFolderTakes) {
  const QString videos = test::homeDir() + "/Videos";
  QDir().mkpath(videos);
  const QString source = paths::appSupport() + "/exports/Vantrel-0123456789abcdef0123456789abcdef.mp4";
  test::writeFile(source, "video bytes");
  const QString devanagari = QString::fromUtf8("\u0938\u092E\u093E\u091A\u093E\u0930");  // three bytes a letter
  const QString face = QString::fromUtf8("\U0001F600");                                 // two UTF-16 units
  const struct {
    QString name;
    qsizetype letters;  // what the proposal keeps of the name
  } cases[] = {
      {devanagari.repeated(20), 81},                // 120 letters, 360 bytes
      {QString(99, 'a') + face + "tail", 99},       // 100 units would split the face
      {QString(98, 'a') + face + "tail", 100},      // the face fits whole
  };
  engine::MessageLink link;
  std::optional<QString> proposed;
  bool answer = false;
  ExportBridge bridge(&link.module(), [&](const ExportBridge::SaveRequest& request) {
    proposed = request.proposedName;
    return QtFuture::makeReadyFuture(answer ? proposed : std::nullopt);
  });
  for (const auto& c : cases) {
    const std::string sidecar = R"({"name":")" + c.name.toStdString() + R"("})";
    test::writeFile(source + ".json", QByteArray::fromStdString(sidecar));
    answer = true;
    QFuture<Value> saved = bridge.invokeMethod("saveGallery", Map{{Value("path"), Value(source.toStdString())}});
    ASSERT_TRUE(test::waitUntil([&] { return saved.isFinished(); }));
    ASSERT_TRUE(proposed);
    const QString expected = videos + '/' + c.name.left(c.letters) + ".mp4";
    EXPECT_EQ(proposed->toStdString(), expected.toStdString());
    ASSERT_NO_THROW(saved.result()) << c.name.toStdString();
    EXPECT_EQ(test::readFile(*proposed), "video bytes");
    QFile::remove(*proposed);
  }
}

}  // namespace
}  // namespace vantrel
