/*
 * Checks channel_presets. save writes a part's branding as a JSON preset into a per-user folder
 * and copies the logo beside it under a clock-stamped name. list reads the presets back sorted by
 * name, and apply writes a preset's branding onto a part. The fixture clears the folder before
 * each test and replaces the clock with a counter, so copied file names are predictable. A refused
 * save leaves no file, list throws Failure on a missing folder, and apply throws Failure and
 * leaves the part unchanged when a field has the wrong type or the logo path lies outside the
 * folder.
 */
#include "app/editor/channel_presets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "tests/support/test_support.h"

namespace vantrel {
namespace {

namespace presets = channel_presets;

class ChannelPresetsTest : public ::testing::Test {
 protected:
  QString folder = presets::folder(test::homeDir() + "/Documents", "guest");
  QString media = test::homeDir() + "/media";
  qint64 now = 1700000000000000;
  // Each read returns now and then adds one, so the first copied image is named with the starting
  // value.
  ScopedClockSource clock{[this] { return now++; }};

  void SetUp() override {
    QDir(folder).removeRecursively();
    QDir().mkpath(media);
  }

  Scene branded() {
    Scene part;
    part.ticker = "Markets close higher";
    part.showLogo = false;
    part.content.set("reporterName", "Asha Rao");
    part.content.set("channelName", "City News");
    // Not branding, so save leaves it out of the preset's content.
    part.content.set("headlineInterval", "4");  // not branding
    test::writeFile(media + "/logo.PNG", "logo bytes");
    part.logoPath = media + "/logo.PNG";
    // The file does not exist, so the saved preset carries no reporter picture.
    part.reporterPath = media + "/gone.png";  // deleted since
    return part;
  }
};

TEST_F(ChannelPresetsTest, SaveWritesTheBrandingAndCopiesExistingImages) {
  const QString path = presets::save(branded(), folder, "Evening desk");
  const Json preset = Json::parse(test::readFile(path).toStdString());
  EXPECT_EQ(QString::fromStdString(preset.dump()),
            QString(R"({"name":"Evening desk","ticker":"Markets close higher","showLogo":false,)"
                    R"("showReporterPhoto":true,"content":{"channelName":"City News","reporterName":"Asha Rao"},)"
                    R"("logo":")" + folder + R"(/1700000000000000-logo.PNG"})"));
  EXPECT_EQ(test::readFile(folder + "/1700000000000000-logo.PNG"), QByteArray("logo bytes"));
  // A name made only of spaces is refused.
  EXPECT_THROW(presets::save(branded(), folder, "  "), Failure);
  EXPECT_EQ(QDir(folder).entryList({"*.json"}, QDir::Files).size(), 1);  // no half-written preset left
}

TEST_F(ChannelPresetsTest, ListingSortsByCodeUnitsAndSkipsWhatIsNotAPreset) {
  Scene part;
  // Alpha and alpha differ only in case; ordering by code units puts the uppercase name first.
  for (const char* name : {"beta", "Alpha", "alpha"}) presets::save(part, folder, name);
  test::writeFile(folder + "/upper.JSON", R"({"name":"Upper"})");
  test::writeFile(folder + "/list.json", "[1, 2]");
  test::writeFile(folder + "/broken.json", "{");
  test::writeFile(folder + "/nameless.json", R"({"ticker":"x"})");
  QStringList names;
  for (const presets::Listed& listed : presets::list(folder)) names << listed.name;
  // upper.JSON, the array file and the unparsable file are skipped, while nameless.json is listed
  // as (unnamed).
  EXPECT_EQ(names, (QStringList{"Alpha", "alpha", "beta", "(unnamed)"}));
  EXPECT_THROW(presets::list(folder + "/missing"), Failure);
}

TEST_F(ChannelPresetsTest, ApplyReplacesBrandingAndKeepsWhatThePresetLacks) {
  const QString path = presets::save(branded(), folder, "Desk");
  Scene target;
  target.logoPath = media + "/other.png";
  target.content.set("cityName", "Pune");
  target.content.set("reporterName", "Old name");
  presets::apply(target, Json::parse(test::readFile(path).toStdString()), folder);
  EXPECT_EQ(target.logoPath, std::optional<QString>(folder + "/1700000000000000-logo.PNG"));
  // Branding the preset lacks is cleared rather than kept.
  EXPECT_FALSE(target.reporterPath.has_value());  // the preset had none: cleared
  EXPECT_FALSE(target.showLogo);
  EXPECT_EQ(target.ticker, QString("Markets close higher"));
  // Keys already on the target keep their place, and channelName is appended after them.
  EXPECT_EQ(target.content.keys(), (QStringList{"cityName", "reporterName", "channelName"}));
  EXPECT_EQ(*target.content.find("reporterName"), QString("Asha Rao"));
}

TEST_F(ChannelPresetsTest, ABadPresetChangesNothing) {
  QDir().mkpath(folder);
  test::writeFile(media + "/secret.png", "x");
  const Json bad[] = {
      Json::parse(R"({"name":"a","ticker":"new","content":{"cityName":1}})"),
      Json::parse(R"({"name":"a","ticker":7})"),
      Json::parse(R"({"name":"a","ticker":"new","logo":5})"),
      Json{{"name", "a"}, {"ticker", "new"}, {"logo", QString(media + "/secret.png").toStdString()}},  // outside the folder
      Json{{"name", "a"}, {"ticker", "new"}, {"logo", QString(folder + "/../../x.png").toStdString()}},
  };
  for (const Json& preset : bad) {
    Scene part = branded();
    const Json before = part.toJson();
    EXPECT_THROW(presets::apply(part, preset, folder), Failure) << preset.dump();
    EXPECT_EQ(part.toJson(), before) << preset.dump();
  }
}

}  // namespace
}  // namespace vantrel
