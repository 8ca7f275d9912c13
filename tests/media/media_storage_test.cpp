#include "app/media/media_storage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include "tests/support/test_support.h"

namespace vantrel {
namespace {

class MediaCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test::homeDir() + "/media-copy-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder = root + "/project/media";
  }
  QString source(const QString& name, const QByteArray& bytes) {
    const QString path = root + "/src/" + name;
    test::writeFile(path, bytes);
    return path;
  }
  QStringList stored() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

  QString root;
  QString folder;
};

QByteArray bigBytes() {
  QByteArray bytes(200000, '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 % 251);
  return bytes;
}

TEST_F(MediaCopyTest, SameBytesAreReusedAndADifferentByteGetsANewCopy) {
  const QByteArray bytes = bigBytes();
  const QString first = test::awaited(storeMediaCopy(source("a.jpg", bytes), folder, "jpg"));
  EXPECT_TRUE(first.startsWith(folder + '/'));
  EXPECT_TRUE(first.endsWith(".jpg"));
  EXPECT_EQ(test::readFile(first), bytes);

  // Another source with the same content: the existing copy is returned, nothing new is stored.
  EXPECT_EQ(test::awaited(storeMediaCopy(source("again.jpg", bytes), folder, "jpg")), first);
  EXPECT_EQ(stored().size(), 1);

  // Same length, one byte different beyond the first chunk: a new copy.
  QByteArray changed = bytes;
  changed[70000] = char(changed[70000] + 1);
  const QString second = test::awaited(storeMediaCopy(source("b.jpg", changed), folder, "jpg"));
  EXPECT_NE(second, first);
  EXPECT_EQ(test::readFile(second), changed);
  EXPECT_EQ(stored().size(), 2);

  // The same bytes under another extension are not reused.
  const QString asPng = test::awaited(storeMediaCopy(source("c.png", bytes), folder, "png"));
  EXPECT_TRUE(asPng.endsWith(".png"));
  EXPECT_EQ(stored().size(), 3);
}

TEST_F(MediaCopyTest, EmptyFilesAreEqualAndCapitalExtensionsNeverMatch) {
  const QString first = test::awaited(storeMediaCopy(source("e1.wav", {}), folder, "wav"));
  EXPECT_EQ(test::awaited(storeMediaCopy(source("e2.wav", {}), folder, "wav")), first);

  // The existing path is lower-cased before the test, so "WAV" cannot match; the new name keeps it.
  const QString upper = test::awaited(storeMediaCopy(source("e3.WAV", {}), folder, "WAV"));
  EXPECT_NE(upper, first);
  EXPECT_TRUE(upper.endsWith(".WAV"));
  EXPECT_NE(test::awaited(storeMediaCopy(source("e4.WAV", {}), folder, "WAV")), upper);
}

TEST_F(MediaCopyTest, FailuresReachTheCallerAndLeaveNoCopy) {
  // Missing source.
  EXPECT_ANY_THROW(test::awaited(storeMediaCopy(root + "/src/missing.jpg", folder, "jpg")));

  // The folder cannot be created because a file stands in its place.
  const QString blocked = root + "/blocked";
  test::writeFile(blocked, "x");
  EXPECT_ANY_THROW(test::awaited(storeMediaCopy(source("a.jpg", "abc"), blocked + "/media", "jpg")));

  // A pipe is not a regular file: copying it would never finish.
  const QString fifo = root + "/src/pipe.jpg";
  ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
  EXPECT_ANY_THROW(test::awaited(storeMediaCopy(fifo, folder, "jpg")));
  EXPECT_TRUE(stored().isEmpty());
}

}  // namespace
}  // namespace vantrel
