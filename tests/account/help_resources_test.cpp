#include "app/account/help_resources.h"
#include "app/core/failure.h"
#include "app/ui/message_bar.h"
#include "tests/account/account_fixture.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace vantrel::test {
namespace {

Json item(const char* category, const char* title, const char* url = "https://example.com/a") {
  return {{"category", category}, {"title", title}, {"description", ""}, {"url", url}};
}

TEST(HelpResourcesServices, OnlyHttpsLinksWithAHostAndNoUserInformationMayOpen) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/watch?v=1", true},
      {"HTTPS://Example.com/", true},
      {"http://example.com/", false},
      {"https://user@example.com/", false},
      {"https://user:secret@example.com/", false},
      {"https:///no-host", false},
      {"https:no-host", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://exa mple.com/", false},
      {"example.com", false},
      {"", false},
  };
  for (const auto& [link, openable] : cases) EXPECT_EQ(isOpenableLink(link), openable) << link;
}

TEST(HelpItems, AreAcceptedAllOrNothing) {
  auto withItem = [](Json extra) {
    return Json{{"items", Json::array({item("tutorials", "First"), std::move(extra)})}};
  };
  Json noUrl = item("apps", "No url");
  noUrl.erase("url");
  Json numberUrl = item("apps", "Number url");
  numberUrl["url"] = 5;
  Json nullTitle = item("information", "x");
  nullTitle["title"] = nullptr;
  Json extraKeys = item("other", "Extra");
  extraKeys["image_path"] = 7;
  struct Case {
    const char* name;
    Json answer;
    int accepted;  // -1: refused as a whole
  };
  const Case cases[] = {
      {"good, with an unknown category and extra keys", withItem(extraKeys), 2},
      {"no items", Json{{"items", Json::array()}}, 0},
      {"an item without url", withItem(noUrl), -1},
      {"a url that is a number", withItem(numberUrl), -1},
      {"a title that is null", withItem(nullTitle), -1},
      {"an item that is not an object", withItem("tutorial"), -1},
      {"items not an array", Json{{"items", Json::object()}}, -1},
      {"no items key", Json::object(), -1},
      {"an array answer", Json::array(), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.accepted < 0) {
      EXPECT_THROW(parseHelpItems(c.answer), Failure);
    } else {
      EXPECT_EQ(int(parseHelpItems(c.answer).size()), c.accepted);
    }
  }
}

class HelpResourcesTest : public ::testing::Test {
 protected:
  HelpResourcesTest() : messages(&host) { server.useEnvironment(); }

  HelpResourcesServices links() {
    HelpResourcesServices l;
    l.messages = &messages;
    l.confirm = [this](const QString& host, QWidget*) {
      asked.push_back(host);
      return QtFuture::makeReadyFuture(answer);
    };
    l.openLink = [this](const QString& url) {
      opened.push_back(url);
      return openFails ? QtFuture::makeExceptionalFuture<void>(std::make_exception_ptr(Failure("no browser")))
                       : QtFuture::makeReadyFuture();
    };
    return l;
  }

  StandInServer server;
  QWidget host;
  MessageBar messages;
  std::vector<QString> asked;
  std::vector<QString> opened;
  bool answer = true;
  bool openFails = false;
};

TEST_F(HelpResourcesTest, AFailedLoadKeepsTheLastAcceptedItems) {
  HelpResources view(true, links());
  ASSERT_NO_THROW(await(view.state().load()));
  ASSERT_EQ(view.state().items().size(), 3u);
  EXPECT_FALSE(view.state().loadError());
  Json noUrl = item("apps", "Broken");
  noUrl.erase("url");
  struct Case {
    const char* name;
    ScriptedReply reply;
  };
  const Case cases[] = {
      {"one item without url", ScriptedReply::json(200, {{"items", Json::array({item("tutorials", "New"), noUrl})}})},
      {"status 503", ScriptedReply::json(503, {{"items", Json::array()}})},
      {"not JSON", ScriptedReply::raw(200, "<html>maintenance</html>")},
      {"not UTF-8", ScriptedReply::raw(200, "{\"items\":[{\"category\":\"\xff\"}]}", "application/json")},
      {"over 1 MiB", ScriptedReply::raw(200, "{\"items\":[],\"pad\":\"" + QByteArray(1024 * 1024, 'x') + "\"}",
                                        "application/json")},
      {"connection closed", ScriptedReply::closed()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.script("help-resources.php", c.reply, 10);  // the network client retries a closed GET
    await(view.state().load());
    server.clearScripts();
    EXPECT_EQ(view.state().loadError(), "Could not load Help. Check your connection and try again.");
    EXPECT_EQ(view.state().items().size(), 3u);
    EXPECT_FALSE(view.state().loading());
  }
  await(view.state().load());
  EXPECT_FALSE(view.state().loadError()) << "the next good answer clears the failure";
}

// The help sheet's message a user sees on it, empty when none.
QString seenOn(QWidget* sheet) {
  for (const QString message : {"This link is unavailable.", "Could not open the link. Please try again."})
    if (UiDriver::seenOn(sheet, message)) return message;
  return {};
}

// The links are checked, asked about and opened from the open help sheet, and what goes wrong is
// said on the sheet, above its content, where the user looks.
TEST_F(HelpResourcesTest, LinksAreCheckedThenAskedThenOpened) {
  server.edit([](ServerState& s) {
    s.helpResources = {{"items", Json::array({item("tutorials", "Plain web link", "http://example.com/plain")})}};
  });
  UiDriver ui(&host, {1000, 760});
  openHelpSheet(&host, links());
  QWidget* sheet = nullptr;
  ASSERT_TRUE(ui.waitFor([&] { return (sheet = QApplication::activeModalWidget()) && sheet->isVisible(); }));
  auto* view = sheet->findChild<HelpResources*>();
  ASSERT_TRUE(view);
  ASSERT_TRUE(ui.waitFor([&] { return !view->state().loading(); }));
  ui.settle();
  QPushButton* watch = nullptr;
  for (QPushButton* b : sheet->findChildren<QPushButton*>())
    if (b->text() == "Watch tutorial" && b->isVisibleTo(sheet)) watch = b;
  ASSERT_TRUE(watch);
  QTest::mouseClick(watch, Qt::LeftButton, Qt::NoModifier, watch->rect().center());
  ui.settle();
  EXPECT_EQ(seenOn(sheet), "This link is unavailable.") << "refused without asking, said on the sheet";
  EXPECT_TRUE(asked.empty());

  struct Case {
    const char* link;
    bool answer;
    bool openFails;
    bool asks;
    bool opens;
    const char* message;
  };
  const Case cases[] = {
      {"https://example.com/watch", true, false, true, true, ""},
      {"https://example.com/watch", false, false, true, false, ""},
      {"https://example.com/watch", true, true, true, true, "Could not open the link. Please try again."},
      {"http://example.com/watch", true, false, false, false, "This link is unavailable."},
      {"https://me:pw@example.com/", true, false, false, false, "This link is unavailable."},
      {"not a link", true, false, false, false, "This link is unavailable."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.link) + (c.answer ? " yes" : " no") + (c.openFails ? " failing" : ""));
    asked.clear();
    opened.clear();
    messages.hideMessage();
    answer = c.answer;
    openFails = c.openFails;
    await(view->state().openLink(c.link));
    ui.settle();
    EXPECT_EQ(asked, c.asks ? std::vector<QString>{"example.com"} : std::vector<QString>{});
    EXPECT_EQ(opened, c.opens ? std::vector<QString>{c.link} : std::vector<QString>{});
    EXPECT_EQ(seenOn(sheet), c.message);
    EXPECT_EQ(messages.text(), c.message) << "and on the window's bar, for when the sheet closes";
  }
}

TEST_F(HelpResourcesTest, TheSheetShowsEachSectionsItemsAndOnlyKnownSections) {
  server.edit([](ServerState& s) {
    s.helpResources = {{"items", Json::array({item("tutorials", "Cut a clip"), item("apps", "No link app", ""),
                                              item("other", "Hidden away"), item("tutorials", "Add music")})}};
  });
  std::vector<QString> rows;
  HelpResourcesServices l = links();
  l.appRow = [&rows](const Json& entry, std::function<void()>) {
    rows.push_back(QString::fromStdString(entry["title"].get<std::string>()));
    return new QWidget;
  };
  HelpResources view(false, l);
  UiDriver ui(&view);
  ASSERT_TRUE(ui.waitFor([&] { return !view.state().loading(); }));
  ui.settle();
  const QStringList text = ui.visibleText();
  EXPECT_LT(text.indexOf("Cut a clip"), text.indexOf("Add music")) << "feed order";
  EXPECT_EQ(text.count("Watch tutorial"), 2);
  EXPECT_FALSE(text.contains("Hidden away"));
  EXPECT_EQ(rows, std::vector<QString>{"No link app"}) << "apps go to their row";
  EXPECT_FALSE(text.contains("No resources published yet.")) << "apps and information start closed";
  ui.click("Useful Information");
  EXPECT_TRUE(ui.visibleText().contains("No resources published yet."));
  await(view.state().load());
  ui.settle();
  EXPECT_TRUE(ui.visibleText().contains("No resources published yet.")) << "an open section stays open";
  EXPECT_TRUE(ui.visibleText().contains("Help & Support")) << "the support card";
}

TEST_F(HelpResourcesTest, TheTutorialsBlockSaysWhenNoneArePublished) {
  server.edit([](ServerState& s) { s.helpResources = {{"items", Json::array({item("apps", "Only an app")})}}; });
  HelpResources view(true, links());
  UiDriver ui(&view);
  ASSERT_TRUE(ui.waitFor([&] { return !view.state().loading(); }));
  ui.settle();
  EXPECT_TRUE(ui.visibleText().contains("Tutorials will appear here when they are published."));
  EXPECT_FALSE(ui.visibleText().contains("Only an app"));
  server.script("help-resources.php", ScriptedReply::closed(), 10);
  ui.click("Refresh tutorials");
  ASSERT_TRUE(ui.waitFor([&] { return ui.find("Retry") != nullptr; }));
  server.clearScripts();
  server.edit([](ServerState& s) { s.helpResources = {{"items", Json::array({item("tutorials", "Export")})}}; });
  ui.click("Retry");
  ASSERT_TRUE(ui.waitFor([&] { return ui.visibleText().contains("Export"); }));
}

TEST_F(HelpResourcesTest, AppPicturesComeFromTheServerWithinFiveMiB) {
  const QString picture = "/vantrel/api/v1/help-resource-image.php?id=1&name=a%20b";
  struct Case {
    const char* name;
    QString path;
    std::optional<ScriptedReply> reply;
    bool ok;
  };
  const QByteArray fiveMiB(5 * 1024 * 1024, 'p');
  const Case cases[] = {
      {"5 MiB exactly", picture, ScriptedReply::raw(200, fiveMiB, "image/png"), true},
      {"one byte over 5 MiB", picture, ScriptedReply::raw(200, fiveMiB + 'p', "image/png"), false},
      {"status 404", picture, ScriptedReply::raw(404, "png", "image/png"), false},
      {"a redirect", picture, ScriptedReply::redirect("https://example.com/a.png"), false},
      {"outside the api", "/other/help-resource-image.php?id=1", std::nullopt, false},
      {"a folder climb", "/vantrel/api/v1/../secret.php", std::nullopt, false},
      {"a full address", "https://example.com/vantrel/api/v1/help-resource-image.php", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    if (c.reply) server.script("help-resource-image.php", *c.reply);
    bool ok = false;
    try {
      ok = await(fetchServerPicture(c.path)).size() == fiveMiB.size();
    } catch (const Failure&) {
    }
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(server.requests().size(), c.reply ? 1u : 0u);
  }
  EXPECT_EQ(await(fetchServerPicture(picture)), server.read([](const ServerState& st) { return st.helpImage; }));
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests().back().query, "id=1&name=a%20b") << "the query as the row encoded it";
}

}  // namespace
}  // namespace vantrel::test
