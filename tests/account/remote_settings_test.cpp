/*
 * Tests isSupportNumber and the RemoteAppSettings widget, which in banner mode shows a crawling
 * notice and otherwise a support card with a number, a chat button, a status line and a Refresh
 * button. Each widget fills its values from a JSON cache file, then from the server's public
 * settings answer. It writes a good answer back to the cache, and keeps its cached values plus a
 * refresh error when an answer is refused or the write fails. The constructor takes the mode, a
 * chat opener returning a future, an optional MessageBar and a parent. The fixture deletes the
 * cache before each test, and shown() returns a shown widget once its first load has ended.
 */
#include "app/account/remote_app_settings.h"
#include "app/core/clock.h"
#include "app/core/paths.h"
#include "app/ui/bottom_sheet.h"
#include "app/ui/message_bar.h"
#include "tests/account/account_fixture.h"
#include "tests/support/markup_probe.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace vantrel::test {
namespace {

// A usable number is '+' and a nonzero digit, with 8 to 15 digits in all and nothing else.
// "+1234567" has 7 digits and "+1234567890123456" has 16, so both fail, as do a leading 0, a
// missing '+' and a space.
TEST(SupportNumber, OnlyInternationalNumbersAreOfferedForChat) {
  const std::pair<const char*, bool> cases[] = {
      {"+919876543210", true}, {"+12345678", true},        {"+123456789012345", true}, {"+1234567", false},
      {"+1234567890123456", false}, {"+0987654321", false}, {"919876543210", false},    {"", false},
      {"+91 9876543210", false},
  };
  for (const auto& [number, usable] : cases) EXPECT_EQ(isSupportNumber(number), usable) << number;
}

class RemoteSettingsTest : public ::testing::Test {
 protected:
  RemoteSettingsTest() {
    server.useEnvironment();
    QFile::remove(cache);
  }
  // The wait uses EXPECT rather than ASSERT, so a timeout fails the test but still returns the
  // widget to the caller.
  std::unique_ptr<RemoteAppSettings> shown(bool banner) {
    auto widget = std::make_unique<RemoteAppSettings>(banner, nullptr, nullptr);
    widget->show();
    EXPECT_TRUE(test::waitUntil([&] { return !widget->loading(); }));
    return widget;
  }

  StandInServer server;
  const QString cache = paths::documents() + "/vantrel-public-settings.json";
};

TEST_F(RemoteSettingsTest, AGoodAnswerIsShownAndCached) {
  server.edit([](ServerState& s) { s.appSettings = {{"support_number", "+911234567890"}, {"notice", " Polls close at 6"}}; });
  auto card = shown(false);
  EXPECT_EQ(card->supportNumber(), "+911234567890");
  EXPECT_FALSE(card->refreshError());
  UiDriver ui(card.get());
  EXPECT_TRUE(ui.visibleText().contains("Chat on WhatsApp"));
  // A second widget in banner mode reads the same server state, so both modes are checked against
  // one answer.
  auto banner = shown(true);
  EXPECT_EQ(banner->notice(), " Polls close at 6") << "untrimmed";
  EXPECT_TRUE(banner->isVisible());
  ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(cache); }));
  // The cache stores the notice as received, with its leading space.
  EXPECT_EQ(Json::parse(readFile(cache).toStdString())["notice"], " Polls close at 6");
}

TEST_F(RemoteSettingsTest, ABadAnswerKeepsWhatWasShownAndTheCache) {
  writeFile(cache, R"({"support_number":"+919999999999","notice":"Cached notice"})");
  struct Case {
    const char* name;
    ScriptedReply reply;
  };
  // A missing notice or a non-string notice refuses the whole answer even though its number is
  // valid, and the oversized body passes 1 MiB. Every case must leave the cached number, notice
  // and file as they were.
  const Case cases[] = {
      {"no notice", ScriptedReply::json(200, {{"support_number", "+911111111111"}})},
      {"notice a number", ScriptedReply::json(200, {{"support_number", "+911111111111"}, {"notice", 5}})},
      {"status 500", ScriptedReply::json(500, {{"support_number", "+911111111111"}, {"notice", ""}})},
      {"oversized", ScriptedReply::raw(200, "{\"notice\":\"" + QByteArray(1024 * 1024, 'x') + "\"}", "application/json")},
      {"offline", ScriptedReply::closed()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.script("app-settings.php", c.reply, 10);
    auto card = shown(false);
    // Scripts are cleared per case, so the next case starts from the server's default reply.
    server.clearScripts();
    EXPECT_EQ(card->supportNumber(), "+919999999999") << "from the cache";
    EXPECT_EQ(card->notice(), "Cached notice");
    EXPECT_EQ(card->refreshError(), "Unable to refresh support details. Try again.");
    EXPECT_EQ(Json::parse(readFile(cache).toStdString())["support_number"], "+919999999999") << "not rewritten";
  }
}

TEST_F(RemoteSettingsTest, ACacheThatCannotBeWrittenIsAFailedRefreshThoughTheAnswerShows) {
  server.edit([](ServerState& s) { s.appSettings = {{"support_number", "+911234567890"}, {"notice", ""}}; });
  // A directory at the cache path makes writing the file fail while the answer itself is good.
  ASSERT_TRUE(QDir().mkpath(cache)) << "a folder where the cache file belongs cannot be replaced by it";
  auto card = shown(false);
  EXPECT_EQ(card->supportNumber(), "+911234567890");
  EXPECT_EQ(card->refreshError(), "Unable to refresh support details. Try again.");
  UiDriver ui(card.get());
  EXPECT_TRUE(ui.visibleText().contains("Unable to refresh support details. Try again."));
  // Removing the folder lets the Refresh click write the cache, and a successful write is what
  // must clear the error line.
  ASSERT_TRUE(QDir(cache).removeRecursively());
  ui.click("Refresh");
  ASSERT_TRUE(ui.waitFor([&] { return !card->loading() && QFileInfo(cache).isFile(); }));
  EXPECT_FALSE(card->refreshError()) << "a written cache clears the line";
}

// A return to the foreground refreshes the home banner and every support card at once, and each
// writes the cache: none of them may take another's write for a failed refresh.
TEST_F(RemoteSettingsTest, CardsRefreshingTogetherAllSucceed) {
  server.edit([](ServerState& s) { s.appSettings = {{"support_number", "+911234567890"}, {"notice", "Polls close at 6"}}; });
  QWidget home;
  new QVBoxLayout(&home);
  // One banner and five cards share the parent and the cache path, so each round of simultaneous
  // load() calls makes their cache writes overlap; none may report an error.
  std::vector<RemoteAppSettings*> shownSettings{new RemoteAppSettings(true, nullptr, nullptr, &home)};
  for (int i = 0; i < 5; ++i) shownSettings.push_back(new RemoteAppSettings(false, nullptr, nullptr, &home));
  for (RemoteAppSettings* settings : shownSettings) home.layout()->addWidget(settings);
  UiDriver ui(&home);
  auto allDone = [&] {
    return std::none_of(shownSettings.begin(), shownSettings.end(), [](RemoteAppSettings* s) { return s->loading(); });
  };
  ASSERT_TRUE(ui.waitFor(allDone));
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    for (RemoteAppSettings* settings : shownSettings) settings->load();
    ASSERT_TRUE(ui.waitFor(allDone));
    for (RemoteAppSettings* settings : shownSettings) EXPECT_FALSE(settings->refreshError());
  }
  EXPECT_EQ(Json::parse(readFile(cache).toStdString())["notice"], "Polls close at 6");
  EXPECT_FALSE(ui.visibleText().contains("Unable to refresh support details. Try again."));
}

// Until its first answer a card with nothing cached says it is loading and holds its refresh off;
// one that finds a number in the cache shows that number from the start instead.
TEST_F(RemoteSettingsTest, ACardWithNothingCachedSaysItIsLoadingUntilTheAnswer) {
  ScriptedReply held = ScriptedReply::json(200, {{"support_number", "+911234567890"}, {"notice", ""}});
  held.held = true;
  server.script("app-settings.php", held);
  RemoteAppSettings card(false, nullptr, nullptr);
  UiDriver ui(&card);
  // Waiting for the request guarantees that the card is mid-load, with the held reply not yet
  // released, when its text is checked.
  ASSERT_TRUE(ui.waitFor([&] { return server.requests("app-settings.php").size() == 1; }));
  EXPECT_TRUE(ui.visibleText().contains("Loading support details…")) << ui.visibleText().join(" | ").toStdString();
  EXPECT_FALSE(ui.visibleText().contains("Chat on WhatsApp"));
  ASSERT_TRUE(ui.find<QPushButton>("Refresh"));
  // With nothing cached, the Refresh button stays disabled until the first answer ends the load.
  EXPECT_FALSE(ui.find<QPushButton>("Refresh")->isEnabled());
  server.releaseHeld();
  ASSERT_TRUE(ui.waitFor([&] { return !card.loading(); }));
  EXPECT_FALSE(ui.visibleText().contains("Loading support details…"));
  EXPECT_TRUE(ui.visibleText().contains("+911234567890"));
  EXPECT_TRUE(ui.find<QPushButton>("Refresh")->isEnabled());

  ASSERT_TRUE(QFile::exists(cache));
  // The same held reply is scripted again. The second card finds the cache that the first one
  // wrote, and the request count of 2 covers both cards.
  server.script("app-settings.php", held);
  RemoteAppSettings cached(false, nullptr, nullptr);
  UiDriver again(&cached);
  ASSERT_TRUE(again.waitFor([&] { return server.requests("app-settings.php").size() == 2; }));
  EXPECT_TRUE(cached.loading());
  EXPECT_TRUE(again.visibleText().contains("+911234567890"));
  EXPECT_FALSE(again.visibleText().contains("Loading support details…"));
  server.releaseHeld();
  EXPECT_TRUE(again.waitFor([&] { return !cached.loading(); }));
}

// The help, sign-in or settings page closed while a slow answer was on its way: the answer is
// shown nowhere, but it is cached, and the next card starts from it.
TEST_F(RemoteSettingsTest, AnAnswerThatArrivesAfterTheCardWentIsStillCached) {
  ScriptedReply late = ScriptedReply::json(200, {{"support_number", "+911234567890"}, {"notice", "Late notice"}});
  late.held = true;
  server.script("app-settings.php", late);
  {
    RemoteAppSettings card(false, nullptr, nullptr);
    card.show();
    ASSERT_TRUE(test::waitUntil([&] { return server.requests("app-settings.php").size() == 1; }));
    EXPECT_TRUE(card.loading());
  }
  server.releaseHeld();
  ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(cache); }));
  const Json cached = Json::parse(readFile(cache).toStdString());
  EXPECT_EQ(cached["support_number"], "+911234567890");
  EXPECT_EQ(cached["notice"], "Late notice");

  // Offline, the new card can only get its values from what the late answer cached.
  server.script("app-settings.php", ScriptedReply::closed(), 20);
  auto offline = shown(false);
  EXPECT_EQ(offline->supportNumber(), "+911234567890");
  EXPECT_EQ(offline->notice(), "Late notice");
}

// The support card inside a sheet: a chat that cannot be opened is said on the sheet, above it, not
// on the window's bar under it.
TEST_F(RemoteSettingsTest, AChatThatCannotOpenIsSaidOnTheSheetTheCardIsIn) {
  server.edit([](ServerState& s) { s.appSettings = {{"support_number", "+911234567890"}, {"notice", ""}}; });
  QWidget window;
  MessageBar messages(&window);
  UiDriver ui(&window, {900, 700});
  auto* sheet = new BottomSheet(&window, "Help & Resources");
  // The chat opener always returns a failed future, so clicking the chat button must produce the
  // failure message.
  auto* card = new RemoteAppSettings(
      false,
      [](const QString&) { return QtFuture::makeExceptionalFuture<void>(std::make_exception_ptr(std::runtime_error("no browser"))); },
      &messages, sheet);
  sheet->body()->addWidget(card);
  sheet->open();
  ASSERT_TRUE(ui.waitFor([&] { return sheet->isVisible() && !card->loading(); }));
  ui.settle();
  QPushButton* chat = nullptr;
  // findChildren also returns hidden buttons, so only one that is visible within the sheet is
  // taken.
  for (QPushButton* b : card->findChildren<QPushButton*>())
    if (b->text() == "Chat on WhatsApp" && b->isVisibleTo(sheet)) chat = b;
  ASSERT_TRUE(chat);
  QTest::mouseClick(chat, Qt::LeftButton, Qt::NoModifier, chat->rect().center());
  const QString said = "Could not open WhatsApp. Please copy the number above.";
  ASSERT_TRUE(ui.waitFor([&] { return UiDriver::seenOn(sheet, said); }));
  // The message must appear on the sheet and also on the window's MessageBar that was passed to
  // the card.
  EXPECT_EQ(messages.text(), said);
  sheet->reject();
  ui.settle();
  EXPECT_EQ(messages.text(), said) << "the window's bar still says it once the sheet is gone";
}

TEST_F(RemoteSettingsTest, ABlankNoticeHidesTheBanner) {
  server.edit([](ServerState& s) { s.appSettings = {{"support_number", ""}, {"notice", "   "}}; });
  QWidget parent;
  auto* banner = new RemoteAppSettings(true, nullptr, nullptr, &parent);
  parent.show();
  ASSERT_TRUE(test::waitUntil([&] { return !banner->loading(); }));
  // Whitespace alone counts as blank: "   " hides the banner, and its height drops to 0, so it
  // takes no room in the layout.
  EXPECT_FALSE(banner->isVisible());
  EXPECT_EQ(banner->height(), 0);
}

TEST_F(RemoteSettingsTest, TheBannerShowsTheCacheAndAsksTheServerOnlyAfterTheFirstFrame) {
  writeFile(cache, R"({"support_number":"+919999999999","notice":"Cached notice"})");
  server.edit([](ServerState& s) { s.appSettings = {{"support_number", "+911234567890"}, {"notice", "Fresh notice"}}; });
  QWidget home;
  new QVBoxLayout(&home);
  auto* banner = new RemoteAppSettings(true, nullptr, nullptr, &home);
  home.layout()->addWidget(banner);
  // The cache is read off the UI thread, so it arrives through the event loop.
  EXPECT_TRUE(test::waitUntil([&] { return banner->notice() == "Cached notice"; }));
  // The cache can show before the load ends: loading() stays true until the server answer, which
  // waits for the first frame.
  EXPECT_TRUE(banner->loading());
  EXPECT_TRUE(server.requests("app-settings.php").empty()) << "nothing is asked before the window's first frame";
  // Once the driver is attached, the request must follow exactly once, and its notice replaces the
  // cached one.
  UiDriver ui(&home);
  ASSERT_TRUE(ui.waitFor([&] { return !banner->loading(); }));
  EXPECT_EQ(banner->notice(), "Fresh notice");
  EXPECT_EQ(server.requests("app-settings.php").size(), 1u);
}

TEST_F(RemoteSettingsTest, AnOfflineStartShowsTheCachedNoticeAndNumber) {
  writeFile(cache, R"({"support_number":"+919999999999","notice":"Office closed on Friday"})");
  server.script("app-settings.php", ScriptedReply::closed(), 20);
  QWidget home;
  // Both widgets are parented before the layout exists and added to it afterwards, with the server
  // scripted closed.
  auto* banner = new RemoteAppSettings(true, nullptr, nullptr, &home);
  auto* card = new RemoteAppSettings(false, nullptr, nullptr, &home);
  new QVBoxLayout(&home);
  home.layout()->addWidget(banner);
  home.layout()->addWidget(card);
  UiDriver ui(&home);
  ASSERT_TRUE(ui.waitFor([&] { return !banner->loading() && !card->loading(); }));
  EXPECT_TRUE(banner->isVisible());
  EXPECT_EQ(banner->notice(), "Office closed on Friday");
  const QStringList text = ui.visibleText();
  EXPECT_TRUE(text.contains("+919999999999"));
  // Offline, the card shows the cached number together with the refresh error, not one instead of
  // the other.
  EXPECT_TRUE(text.contains("Unable to refresh support details. Try again."));
}

TEST_F(RemoteSettingsTest, ADamagedCacheIsIgnored) {
  // Each damaged cache (empty, truncated, an array, invalid UTF-8 before an object, nesting 100000
  // deep) must count as no cache, and nothing is written because the offline load fails.
  const QByteArray damaged[] = {"", "{\"support_number\":\"+919999999999\",\"notice\":", "[\"+919999999999\"]",
                                "\xff\xfe{}", QByteArray(100000, '[') + QByteArray(100000, ']')};
  for (const QByteArray& bytes : damaged) {
    SCOPED_TRACE(bytes.left(40).toStdString());
    writeFile(cache, bytes);
    server.script("app-settings.php", ScriptedReply::closed(), 20);
    auto card = shown(false);
    server.clearScripts();
    EXPECT_EQ(card->supportNumber(), "");
    EXPECT_EQ(card->notice(), "");
    UiDriver ui(card.get());
    EXPECT_TRUE(ui.visibleText().contains("Support number is not available yet."));
    EXPECT_EQ(readFile(cache), bytes) << "a failed load writes nothing";
  }
}

// Only the server's number is offered for chat: without a usable one the card says so once it has
// loaded, and never offers the contact page's own number.
TEST_F(RemoteSettingsTest, WithoutAUsableNumberFromTheServerTheCardOffersNoChat) {
  // A number in this environment variable must never be offered; the check below looks for its
  // digits without spaces.
  qputenv("VANTREL_SUPPORT_PHONE", "+44 20 7946 0000");
  struct Case {
    const char* name;
    ScriptedReply reply;
    const char* offered;  // none: "Support number is not available yet."
  };
  const Case cases[] = {
      {"offline", ScriptedReply::closed(), nullptr},
      {"no number", ScriptedReply::json(200, {{"support_number", ""}, {"notice", ""}}), nullptr},
      {"not international", ScriptedReply::json(200, {{"support_number", "+0123456789"}, {"notice", ""}}), nullptr},
      {"the server's own", ScriptedReply::json(200, {{"support_number", "+911234567890"}, {"notice", ""}}),
       "+911234567890"},
  };
  // Collects the visible label text inside the card itself, which works before the card is shown.
  auto statusLine = [](const RemoteAppSettings& card) {
    QStringList shown;
    for (const QLabel* label : card.findChildren<QLabel*>())
      if (label->isVisibleTo(&card) && !label->text().isEmpty()) shown << label->text();
    return shown;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a cache, so an earlier good answer cannot supply the number.
    QFile::remove(cache);
    server.script("app-settings.php", c.reply, 10);
    QStringList chats;
    // The opener records each number it is asked to open and succeeds at once.
    RemoteAppSettings card(false, [&](const QString& phone) {
      chats << phone;
      return QtFuture::makeReadyFuture();
    }, nullptr);
    // This is checked right after construction, before the driver exists, so the card is loading
    // from the start.
    EXPECT_TRUE(statusLine(card).contains("Loading support details…"));
    UiDriver ui(&card);
    ASSERT_TRUE(ui.waitFor([&] { return !card.loading(); }));
    server.clearScripts();
    const QStringList text = ui.visibleText();
    EXPECT_FALSE(text.contains("+442079460000")) << text.join(" | ").toStdString();
    EXPECT_FALSE(text.contains("Loading support details…"));
    // The not-available line and the chat button exclude each other; which one shows depends on
    // whether the server gave a usable number.
    EXPECT_EQ(text.contains("Support number is not available yet."), c.offered == nullptr);
    EXPECT_EQ(text.contains("Chat on WhatsApp"), c.offered != nullptr);
    if (!c.offered) continue;
    EXPECT_TRUE(text.contains(c.offered));
    ui.click("Chat on WhatsApp");
    // One click must pass exactly the server's number, once, to the opener.
    EXPECT_EQ(chats, QStringList{c.offered});
  }
  qunsetenv("VANTREL_SUPPORT_PHONE");
}

TEST_F(RemoteSettingsTest, TheNoticeShowsLiterallyAndOpensNoFileFromTheServerOrTheCache) {
  MarkupProbe probe;
  // The probe's hostile() string must be kept verbatim. The tooltip shows it only as
  // whitespace-simplified text, and rendering it must never make the probe see a file opened.
  const QString notice = probe.hostile();
  server.edit([&](ServerState& s) { s.appSettings = {{"support_number", ""}, {"notice", notice.toStdString()}}; });
  auto fresh = shown(true);
  ASSERT_EQ(fresh->notice(), notice);
  EXPECT_EQ(shownToolTip(fresh.get()), notice.simplified());
  EXPECT_FALSE(probe.opened()) << "from the server";
  // Destroying the first banner before the offline one makes the second render come only from the
  // cache.
  fresh.reset();

  ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(cache); }));
  server.script("app-settings.php", ScriptedReply::closed(), 20);
  auto offline = shown(true);
  ASSERT_EQ(offline->notice(), notice);
  EXPECT_EQ(shownToolTip(offline.get()), notice.simplified());
  EXPECT_FALSE(probe.opened()) << "from the cache";
}

// The notice crawls as the previews' ticker does: copies of the line 48 units apart, moving left at 35
// units a second, a new notice from its start; and it is read out as the one line it crawls as.
TEST_F(RemoteSettingsTest, TheNoticeCrawlsAsTheTickerDoes) {
  server.edit([](ServerState& s) { s.appSettings = {{"support_number", ""}, {"notice", "Polls close at six"}}; });
  // The clock counts microseconds, as the steps below show: adding 1'000'000 is the second over
  // which each copy must move 35.
  qint64 now = 1'700'000'000'000'000;
  ScopedClockSource clock([&] { return now; });
  QWidget home;
  home.resize(700, 200);
  new QVBoxLayout(&home);
  auto* banner = new RemoteAppSettings(true, nullptr, nullptr, &home);
  home.layout()->addWidget(banner);
  UiDriver ui(&home);
  ASSERT_TRUE(ui.waitFor([&] { return !banner->loading() && banner->isVisible(); }));

  // The CR LF pairs and the blank line collapse to one space in the accessible description, the
  // one line that the crawl shows.
  const Json notice = {{"support_number", ""}, {"notice", "IIII\r\n\r\nIIII"}};
  // The clock moves 2.3 s before apply, so the new notice must restart from its start rather than
  // continue an older offset.
  now += 2'300'000;
  banner->apply(notice);
  EXPECT_EQ(banner->accessibleDescription(), "IIII IIII");
  const QImage started = banner->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // A second later, a banner that is given the same notice shows it from its start.
  now += 1'000'000;
  // A banner made a second later and given the same notice must match the started frame of banner
  // pixel for pixel, because each apply starts the crawl afresh.
  auto* fresh = new RemoteAppSettings(true, nullptr, nullptr, &home);
  home.layout()->addWidget(fresh);
  ASSERT_TRUE(ui.waitFor([&] { return !fresh->loading() && fresh->isVisible(); }));
  fresh->apply(notice);
  ui.settle();
  ASSERT_EQ(fresh->size(), banner->size());
  EXPECT_EQ(fresh->grab().toImage().convertToFormat(QImage::Format_RGB32), started);

  const QImage later = banner->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The background is sampled near the top-right corner, taken to be free of ink.
  const QRgb background = started.pixel(started.width() - 2, 1);
  auto near = [](QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
  };
  // Returns the starts and ends of runs of columns, from `from` onward, where some pixel differs
  // from the background by more than 60 in any channel. A run still open at the right edge has a
  // start but no end.
  auto inkColumns = [&](const QImage& image, int from) {
    std::vector<int> starts, ends;  // of each run of columns with ink
    bool inInk = false;
    for (int x = from; x < image.width(); ++x) {
      bool ink = false;
      for (int y = 0; y < image.height() && !ink; ++y) ink = !near(image.pixel(x, y), background, 60);
      if (ink && !inInk) starts.push_back(x);
      if (!ink && inInk) ends.push_back(x);
      inInk = ink;
    }
    return std::make_pair(starts, ends);
  };
  // The crawl is where the two moments differ; the label before it stands still.
  int band = started.width();
  for (int x = 0; x < started.width() && band == started.width(); ++x)
    for (int y = 0; y < started.height(); ++y)
      if (started.pixel(x, y) != later.pixel(x, y)) {
        band = x;
        break;
      }
  ASSERT_LT(band, started.width() / 2);
  // Copies are the runs of letters between gaps wider than a space.
  auto copies = [&](const QImage& image) {
    const auto [starts, ends] = inkColumns(image, band);
    std::vector<int> copyStarts, gaps;
    for (size_t i = 0; i < starts.size(); ++i) {
      // Ink runs up to 20 columns apart belong to one copy, since letter and word gaps are
      // narrower; a wider gap starts a new copy and is recorded. With "IIII IIII", that leaves
      // only the 48-unit gaps between copies.
      if (i > 0 && starts[i] - ends[i - 1] <= 20) continue;
      copyStarts.push_back(starts[i]);
      if (i > 0) gaps.push_back(starts[i] - ends[i - 1]);
    }
    return std::make_pair(copyStarts, gaps);
  };
  const auto [first, gaps] = copies(started);
  // At least three gaps means at least four copies on screen, which is enough to check the
  // spacing.
  ASSERT_GE(gaps.size(), 3u);
  for (const int gap : gaps) EXPECT_NEAR(gap, 48, 4);
  // Every copy has moved 35 to the left.
  const auto [moved, movedGaps] = copies(later);
  // The first and last copies are skipped, since they may be cut by the band's edge or the right
  // border; every other copy must reappear 35 ± 1 columns further left.
  for (size_t i = 1; i + 1 < first.size(); ++i)
    EXPECT_TRUE(std::any_of(moved.begin(), moved.end(), [&](int x) { return std::abs(x - (first[i] - 35)) <= 1; })) << i;
}

TEST_F(RemoteSettingsTest, TheBannerShowsTheStartOfALongNoticeAndItsDialogAllOfIt) {
  QString notice;
  while (notice.size() < 100000) notice += QStringLiteral("Polling booths open at seven. ");
  server.edit([&](ServerState& s) { s.appSettings = {{"support_number", ""}, {"notice", notice.toStdString()}}; });
  QWidget home;
  new QVBoxLayout(&home);
  auto* banner = new RemoteAppSettings(true, nullptr, nullptr, &home);
  home.layout()->addWidget(banner);
  UiDriver ui(&home);
  ASSERT_TRUE(ui.waitFor([&] { return !banner->loading() && banner->notice() == notice; }));
  // The tooltip must carry only the start of the notice, under 1000 characters, while the dialog
  // opened by a click holds all of it.
  const QString tip = shownToolTip(banner);
  EXPECT_TRUE(tip.startsWith(QStringLiteral("Polling booths open at seven. Polling booths")));
  EXPECT_LT(tip.size(), 1000);
  ui.click(banner);
  QPlainTextEdit* whole = nullptr;
  ASSERT_TRUE(ui.waitFor([&] {
    // Any visible top-level window holding a QPlainTextEdit is taken as the dialog.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && (whole = top->findChild<QPlainTextEdit*>())) return true;
    return false;
  }));
  EXPECT_EQ(whole->toPlainText(), notice);
}

}  // namespace
}  // namespace vantrel::test
