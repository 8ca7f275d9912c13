/*
 * Tests channel verification on three levels. The first is the pure channelrules functions for
 * form acceptance, record reading and tile wording. The second is ChannelVerificationState, run
 * against a signed-in fixture with a scripted document chooser. The third is the page, tile and
 * export notice, shown as widgets through UiDriver. ChannelStateTest signs in in its constructor
 * and wires the state to services that return chosen and collect message-bar texts, so tests set
 * chosen before pick(). setRecord changes the server's record before load() or a widget asks
 * channel_status. Failures scripted on the server must leave the loaded record and typed fields as
 * they were.
 */
#include "app/account/channel_verification_page.h"
#include "app/account/channel_verification_tile.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>

#include "app/core/promises.h"
#include "app/export/export_responsibility_notice.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

namespace vantrel::test {
namespace {

// The year limit moves with the calendar, so cases derive this year and next year from this value,
// read once when the tests load.
const int thisYear = QDate::currentDate().year();

// A year is accepted empty or as four digits from 1800 to this year, so "202" and "20x0" fail. The
// name must be non-blank. A blank number is accepted only with a document.
TEST(ChannelRules, YearNameAndNumberOrDocument) {
  using channelrules::canSubmit;
  const QString now = QString::number(thisYear);
  const QString next = QString::number(thisYear + 1);
  const struct {
    const char* name;
    QString channel, year, number;
    bool document;
    bool accepted;
  } cases[] = {
      {"empty year", "City News", "", "R-1", false, true},
      {"1800", "City News", "1800", "R-1", false, true},
      {"this year", "City News", now, "R-1", false, true},
      {"1799", "City News", "1799", "R-1", false, false},
      {"next year", "City News", next, "R-1", false, false},
      {"three digits", "City News", "202", "R-1", false, false},
      {"not digits", "City News", "20x0", "R-1", false, false},
      {"name of spaces", "   ", "", "R-1", false, false},
      {"number of spaces without a document", "City News", "", "   ", false, false},
      {"number of spaces with a document", "City News", "", "   ", true, true},
      {"document alone", "City News", "2019", "", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The current year is passed in, giving the rule a fixed upper bound for each case.
    EXPECT_EQ(canSubmit(c.channel, c.year, c.number, c.document, thisYear), c.accepted);
  }
}

// has_document counts only as the number 1 or the text "1"; true and 0 do not. An unknown status
// or no record reads as "Verify your channel". registration_year reads the same whether stored as
// a number or as text.
TEST(ChannelRules, RecordValuesAsThePageAndTileReadThem) {
  const struct {
    const char* name;
    Json record;
    bool document;
    QString heading, year;
  } cases[] = {
      {"number 1, numeric year",
       {{"verification_status", "approved"}, {"has_document", 1}, {"registration_year", 2019}},
       true,
       "Verified channel",
       "2019"},
      {"text 1",
       {{"verification_status", "pending"}, {"has_document", "1"}, {"registration_year", "2020"}},
       true,
       "Under review",
       "2020"},
      {"true is not 1", {{"verification_status", "rejected"}, {"has_document", true}}, false, "Changes requested", ""},
      {"0 and an unknown state",
       {{"verification_status", "archived"}, {"has_document", 0}},
       false,
       "Verify your channel",
       ""},
      {"no record", nullptr, false, "Verify your channel", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(channelrules::hasDocument(c.record), c.document);
    EXPECT_EQ(channelrules::heading(c.record), c.heading);
    EXPECT_EQ(channelrules::valueText(c.record, "registration_year"), c.year);
  }

  using channelrules::tileText;
  // An empty answer means the request is still running. Running and never submitted both read
  // "Submit registration details", and a failure asks to tap. Approved changes the title and shows
  // the channel name as the subtitle.
  const struct {
    const char* name;
    std::optional<Json> answer;
    bool failed;
    QString title, subtitle;
  } tiles[] = {
      {"running", std::nullopt, false, "Channel verification", "Submit registration details"},
      {"failed", std::nullopt, true, "Channel verification", "Tap to check status"},
      {"never submitted", Json{{"channel", nullptr}}, false, "Channel verification", "Submit registration details"},
      {"pending", Json{{"channel", {{"verification_status", "pending"}}}}, false, "Channel verification",
       "Pending admin review"},
      {"rejected", Json{{"channel", {{"verification_status", "rejected"}}}}, false, "Channel verification",
       "Review requested changes"},
      {"approved", Json{{"channel", {{"verification_status", "approved"}, {"name", "City News"}}}}, false,
       "Verified channel", "City News"},
  };
  for (const auto& c : tiles) {
    SCOPED_TRACE(c.name);
    const channelrules::TileText text = tileText(c.answer, c.failed);
    EXPECT_EQ(text.title, c.title);
    EXPECT_EQ(text.subtitle, c.subtitle);
  }
}

// A signed-in account against the stand-in server and the state with a scripted file dialog.
class ChannelStateTest : public ::testing::Test {
 protected:
  // Signs in before the state exists. The chooser service reads chosen only when pick() runs, so a
  // test can change it between picks.
  explicit ChannelStateTest(AccountApi::Limits limits = {}) : f(limits) {
    EXPECT_EQ(outcome(f.login()), "ok");
    ChannelVerificationState::Services services;
    // A ready future makes pick() finish with no dialog; an empty chosen acts as a cancel.
    services.chooseDocument = [this] { return QtFuture::makeReadyFuture(chosen); };
    services.messageBar = [this](const QString& text) { bars << text; };
    state = std::make_unique<ChannelVerificationState>(f.api, services);
  }

  // Replaces the signed-in user's channel record on the server; nullptr gives a never-submitted
  // user.
  void setRecord(const Json& record) {
    f.server.edit([&](ServerState& s) { s.userByMobile(kMobile)->channel = record; });
  }

  // Writes bytes 'd' characters under the home directory and returns the path, so size checks see
  // an exact byte count.
  static QString document(const char* name, qsizetype bytes) {
    const QString path = QDir(homeDir()).filePath(QString::fromLatin1(name));
    writeFile(path, QByteArray(bytes, 'd'));
    return path;
  }

  AccountFixture f;
  std::unique_ptr<ChannelVerificationState> state;
  QString chosen;
  QStringList bars;
};

// The first case picks exact.pdf. Each later refusal, whether for size, for kind or for a path
// that cannot be read, must leave exact.pdf chosen with its full content.
TEST_F(ChannelStateTest, TheDocumentLimitIsTwoMebibytesByBothChecks) {
  const struct {
    const char* name;
    QString path;
    std::optional<QString> error;
  } cases[] = {
      {"exactly 2,097,152 bytes", document("exact.pdf", 2097152), std::nullopt},
      {"one byte more", document("over.png", 2097153), "Choose a document under 2 MB."},
      {"another kind of file", document("notes.txt", 10), "Choose a PDF, JPG or PNG document."},
      {"a folder", QDir(homeDir()).filePath("folder.jpg"), "The document could not be read."},
  };
  // Created after the case array but before the loop. The folder's name ends in .jpg, so it passes
  // the kind check and fails only when read.
  QDir(homeDir()).mkpath("folder.jpg");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chosen = c.path;
    await(state->pick());
    EXPECT_EQ(state->errorText(), c.error);
    EXPECT_FALSE(state->busy());
    // A refused file leaves the accepted one chosen.
    ASSERT_TRUE(state->document());
    EXPECT_EQ(state->documentName(), "exact.pdf");
    // The chosen document is kept as base64 text, and decoding it gives back all 2,097,152 bytes.
    EXPECT_EQ(QByteArray::fromBase64(state->document()->toLatin1()).size(), 2097152);
  }
  // An empty path from the chooser is a cancel.
  chosen.clear();
  await(state->pick());
  EXPECT_EQ(state->documentName(), "exact.pdf") << "cancelling keeps the document";
}

// A valid form sends name and number trimmed, year as typed or empty, and document as base64 or
// empty. An invalid form sends nothing and shows checkSentence().
TEST_F(ChannelStateTest, SubmissionsSendTheCheckedFieldsOrNothing) {
  const QString check = channelrules::checkSentence();
  const struct {
    const char* name;
    QString channel, year, number;
    bool document;
    std::optional<Json> sent;  // none: refused before sending
  } cases[] = {
      {"trimmed name and number, empty year", "  City News  ", "", " R-77 ", false,
       Json{{"name", "City News"}, {"number", "R-77"}, {"year", ""}, {"document", ""}}},
      {"year 1800", "City News", "1800", "R-77", false,
       Json{{"name", "City News"}, {"number", "R-77"}, {"year", "1800"}, {"document", ""}}},
      {"document without a number", "City News", QString::number(thisYear), "  ", true,
       Json{{"name", "City News"},
            {"number", ""},
            {"year", QString::number(thisYear).toStdString()},
            {"document", QByteArray("%PDF").toBase64().toStdString()}}},
      {"year 1799", "City News", "1799", "R-77", false, std::nullopt},
      {"next year", "City News", QString::number(thisYear + 1), "R-77", false, std::nullopt},
      {"name of spaces", "   ", "", "R-77", false, std::nullopt},
      {"number of spaces and no document", "City News", "", "   ", false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.server.clearRequests();
    bars.clear();
    // A fresh state per case so a document picked for one case does not carry into the next. The
    // third service is left empty.
    state = std::make_unique<ChannelVerificationState>(
        f.api,
        ChannelVerificationState::Services{
            [this] { return QtFuture::makeReadyFuture(chosen); }, [this](const QString& text) { bars << text; }, {}});
    if (c.document) {
      // copy.pdf holds the four bytes "%PDF", whose base64 is what the expected body carries.
      chosen = QDir(homeDir()).filePath("copy.pdf");
      writeFile(chosen, "%PDF");
      await(state->pick());
    }
    state->name = c.channel;
    state->year = c.year;
    state->number = c.number;
    await(state->submit());
    const auto sent = f.server.requests("channel_submit");
    if (!c.sent) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(state->errorText(), check);
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    Json body = sent[0].json();
    // action is removed so that only the form fields are compared.
    body.erase("action");
    EXPECT_EQ(body, *c.sent);
    EXPECT_FALSE(state->errorText());
    EXPECT_EQ(bars, QStringList{"Submitted for admin review."});
    ASSERT_TRUE(state->channel());
    // After success the state holds the record from the reply, which reads as pending.
    EXPECT_EQ(channelrules::status(*state->channel()), "pending");
    EXPECT_EQ(state->name, c.channel) << "the fields keep their values";
  }
}

TEST_F(ChannelStateTest, LoadingFillsTheFieldsAndFailuresKeepThem) {
  setRecord({{"verification_status", "rejected"},
             {"review_note", "Upload a clearer copy."},
             {"has_document", "1"},
             {"name", "City News"},
             {"registration_number", "R-77"},
             {"registration_year", 2019}});
  // Typed text and a picked document come before load(). The load must overwrite the former and
  // keep the latter, turning the numeric year into "2019".
  state->name = "typed";
  chosen = document("kept.jpg", 100);
  await(state->pick());
  await(state->load());
  EXPECT_EQ(state->name, "City News");
  EXPECT_EQ(state->number, "R-77");
  EXPECT_EQ(state->year, "2019");
  EXPECT_EQ(state->documentName(), "kept.jpg") << "a chosen document stays chosen";

  const struct {
    const char* name;
    const char* action;
    ScriptedReply reply;
    QString sentence;
  } failures[] = {
      {"status refused", "channel_status", ScriptedReply::json(500, {{"error", "Channel service is busy."}}),
       "Channel service is busy."},
      {"submission refused", "channel_submit", ScriptedReply::json(422, {{"error", "This number is already in use."}}),
       "This number is already in use."},
      {"not an answer", "channel_status", ScriptedReply::raw(502, "<html>Bad gateway</html>"),
       "The account service is not available yet. You can continue as guest."},
  };
  for (const auto& c : failures) {
    SCOPED_TRACE(c.name);
    f.server.script(c.action, c.reply);
    // load() and submit() return the same awaitable type, so one await covers either action.
    await(std::string(c.action) == "channel_status" ? state->load() : state->submit());
    EXPECT_EQ(state->errorText(), c.sentence);
    EXPECT_FALSE(state->busy());
    // Each failure sets errorText to the server's error or to the unavailable sentence, and clears
    // busy. The rejected record and loaded fields stay as they were.
    EXPECT_EQ(channelrules::status(*state->channel()), "rejected") << "the record stays";
    EXPECT_EQ(state->name, "City News");
  }
}

// A slow line: the reply arrives in pieces over about 1.2 s against a limit of 0.6 s.
class SlowLineTest : public ChannelStateTest {
 protected:
  // Only exchangeMs changes, to 600, leaving the other limits at their defaults.
  SlowLineTest() : ChannelStateTest(AccountApi::Limits{.exchangeMs = 600}) {}
};

// A submission survives while bytes keep arriving every 150 ms, even past the 600 ms limit. A
// status request under the same trickle times out.
TEST_F(SlowLineTest, ASubmissionHasToKeepMovingWhereOtherActionsHaveToFinish) {
  const struct {
    const char* action;
    QString outcome;
  } cases[] = {
      {"channel_submit", "ok"},
      {"channel_status", "The connection timed out. Check your connection and try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    ScriptedReply slow = ScriptedReply::json(200, {{"channel", {{"verification_status", "pending"}}}});
    slow.trickleMs = 150;
    f.server.script(c.action, slow);
    EXPECT_EQ(outcome(f.api.request(c.action, {{"name", "City News"}})), c.outcome);
  }
  ScriptedReply stalled = ScriptedReply::json(200, {{"channel", nullptr}});
  // Nothing is sent for 1500 ms, longer than the limit, so even a submission times out.
  stalled.delayMs = 1500;
  f.server.script("channel_submit", stalled);
  EXPECT_EQ(outcome(f.api.request("channel_submit", {{"name", "City News"}})),
            "The connection timed out. Check your connection and try again.")
      << "no progress at all still ends it";
}

// The export notice and the status tile over a real "channel_status" answer.
TEST_F(ChannelStateTest, TheNoticeAndTheTileShowTheServersAnswer) {
  // The notice shows this sentence both for never submitted and for pending.
  const QString notVerified = "Your channel is not yet verified by our team.";
  const struct {
    const char* name;
    Json record;
    std::optional<ScriptedReply> reply;
    QString notice, tileTitle, tileSubtitle;
  } cases[] = {
      {"never submitted", nullptr, std::nullopt, notVerified, "Channel verification", "Submit registration details"},
      {"pending",
       {{"verification_status", "pending"}},
       std::nullopt,
       notVerified,
       "Channel verification",
       "Pending admin review"},
      {"approved",
       {{"verification_status", "approved"}, {"name", "City News"}},
       std::nullopt,
       "Channel verified by our team. Verification does not replace required permissions or approval of this video.",
       "Verified channel",
       "City News"},
      {"failed", nullptr, ScriptedReply::json(500, {{"error", "Down."}}), "Verification status could not be checked.",
       "Channel verification", "Tap to check status"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setRecord(c.record);
    // Scripted for two requests because the notice and the tile each ask once.
    if (c.reply) f.server.script("channel_status", *c.reply, 2);
    QWidget window;
    auto status = [this] { return channelStatusRequest(f.api); };
    // Both widgets are children of window, which deletes them when each case ends.
    auto* notice = new ExportResponsibilityNotice(&window, status, {});
    auto* tile = new ChannelVerificationTile(status, {}, &window);
    UiDriver ui(&window, {800, 600});
    notice->show();
    // Waits until the notice shows the expected sentence and the tile has stopped checking, so the
    // tile's text is final.
    ASSERT_TRUE(ui.waitFor(
        [&] {
          for (QLabel* label : notice->findChildren<QLabel*>())
            if (label->text() == c.notice) return !tile->checking();
          return false;
        }));
    EXPECT_EQ(tile->text().title, c.tileTitle);
    EXPECT_EQ(tile->text().subtitle, c.tileSubtitle);
    // Drops any unused failure script so the next case reads its record again.
    f.server.clearScripts();
  }
}

TEST_F(ChannelStateTest, TheTileReadsAsNotSubmittedWhileAskingAndAsksAgainAfterThePage) {
  setRecord({{"verification_status", "pending"}});
  ScriptedReply slow = ScriptedReply::json(200, {{"channel", {{"verification_status", "approved"}, {"name", "N"}}}});
  slow.held = true;
  // The held answer serves only the first request. The second request, after the page closes,
  // reads the pending record set above.
  f.server.script("channel_status", slow);
  // Stands for the opened page. Finishing this future is what makes the tile ask again.
  auto page = promises::make<void>();
  int opened = 0;
  QWidget window;
  auto* tile = new ChannelVerificationTile([this] { return channelStatusRequest(f.api); },
                                           [&] {
                                             ++opened;
                                             return page->future();
                                           },
                                           &window);
  UiDriver ui(&window, {600, 200});
  // Before any answer, and while the held question is with the server, the tile reads as not
  // submitted.
  EXPECT_EQ(tile->text().subtitle, "Submit registration details");
  ASSERT_TRUE(ui.waitFor([&] { return f.server.requests("channel_status").size() == 1; }));
  EXPECT_EQ(tile->text().subtitle, "Submit registration details") << "while the server has the question";
  f.server.releaseHeld();
  ASSERT_TRUE(ui.waitFor([&] { return !tile->checking(); }));
  EXPECT_EQ(tile->text().title, "Verified channel");
  // Clicking opens the page through the second callback once.
  ui.click(tile);
  EXPECT_EQ(opened, 1);
  page->finish();
  ASSERT_TRUE(ui.waitFor([&] { return f.server.requests("channel_status").size() == 2 && !tile->checking(); }));
  EXPECT_EQ(tile->text().subtitle, "Pending admin review") << "asked again once the page closed";
}

TEST_F(ChannelStateTest, ThePageShowsTheRecordAndTheErrorLine) {
  // has_document true must not show the previously-submitted line, and the rejected record's note
  // appears as an admin note.
  setRecord({{"verification_status", "rejected"},
             {"review_note", "Upload a clearer copy."},
             {"has_document", true},
             {"name", "City News"},
             {"registration_number", "R-77"},
             {"registration_year", 2019}});
  QWidget window;
  Navigator navigator(&window);
  MessageBar messages(&window);
  navigator.setHome(new QWidget);
  // One byte over the limit, so the upload button's pick fails with the size sentence shown as is.
  chosen = document("big.pdf", 2097153);
  auto* page = new ChannelVerificationPage(f.api, Routes{}, messages,
                                           [this](QWidget*) { return QtFuture::makeReadyFuture(chosen); });
  navigator.push(page);
  UiDriver ui(&window, {900, 900});
  // Waits for the first load to finish with a record before reading visible text.
  ASSERT_TRUE(ui.waitFor([&] { return !page->state().busy() && page->state().channel(); }));
  ui.settle();
  QStringList shown = ui.visibleText();
  EXPECT_TRUE(shown.contains("Changes requested"));
  EXPECT_TRUE(shown.contains("Admin note: Upload a clearer copy."));
  EXPECT_FALSE(
      shown.contains("A document was previously submitted. To resubmit, select a copy again or enter a "
                     "registration number."))
      << "true is not the number 1";
  EXPECT_EQ(ui.find<QLineEdit>("Registration year (optional)")->text(), "2019");
  EXPECT_EQ(ui.find<QLineEdit>("Channel name")->text(), "City News");

  ui.click("Upload registration copy");
  ASSERT_TRUE(ui.waitFor([&] { return !page->state().busy(); }));
  ui.settle();
  EXPECT_TRUE(ui.visibleText().contains("Choose a document under 2 MB.")) << "without a prefix";

  auto* year = ui.find<QLineEdit>("Registration year (optional)");
  // Cleared first so that only the typed characters remain in the field.
  year->clear();
  ui.type(year, "20a19x");
  EXPECT_EQ(year->text(), "2019") << "digits only, at most 4";
}

TEST(ChannelPage, SignedOutOffersSignInAndLoadsOnReturn) {
  AccountFixture f;
  QWidget window;
  Navigator navigator(&window);
  MessageBar messages(&window);
  navigator.setHome(new QWidget);
  Routes routes;
  // The page asks for the account route with popOnSignIn false. Once its future finishes, the page
  // loads the channel status once.
  routes.accountPage = [&](bool popOnSignIn) {
    EXPECT_FALSE(popOnSignIn);
    // Signs in through the fixture and drops the reply to match the void future the route returns.
    return f.login().then([](const Json&) {});
  };
  auto* page = new ChannelVerificationPage(f.api, routes, messages, {});
  navigator.push(page);
  UiDriver ui(&window, {900, 700});
  EXPECT_TRUE(ui.visibleText().contains("Sign in to submit your channel for verification."));
  // Signed out, the page asks the server nothing.
  EXPECT_TRUE(f.server.requests("channel_status").empty());
  ui.click("Sign in");
  ASSERT_TRUE(
      ui.waitFor([&] { return f.server.requests("channel_status").size() == 1 && !page->state().busy(); }));
  ui.settle();
  EXPECT_TRUE(ui.visibleText().contains("Verify your channel"));
}

}  // namespace
}  // namespace vantrel::test
