/*
 * Tests the published-policies code at two levels. First come the pure helpers documentsBySlug and
 * documentText. Then comes PublishedPoliciesPage, pushed onto a Navigator and driven through
 * UiDriver against the AccountFixture server. open() pushes a page, either the index or a single
 * slug, and returns once its load is no longer Running. The tests cover listing every slug,
 * opening documents without fetching again, recovering from failed loads with "Try again",
 * deleting the account through the password dialog, and the dialog's wording matching
 * AccountDeletionPage.
 */
#include "app/account/account_deletion_page.h"
#include "app/account/policies_page.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace vantrel::test {
namespace {

// Every field is Json, so tests can give numbers or null where text is usual.
Json doc(Json slug, Json title, Json version, Json body) {
  return {{"slug", std::move(slug)}, {"title", std::move(title)}, {"version", std::move(version)}, {"body", std::move(body)}};
}

TEST(PolicyDocuments, LaterDocumentsOverrideBySlugAndValuesShowAsText) {
  // The mix holds two "terms" documents, a string and a number that are not documents, a numeric
  // slug, and a document with a null title and version.
  const Json documents = Json::array({doc("terms", "Old terms", "1", "Old."), "not a document", 7,
                                      doc(5, "Numbered", 2, "Five."), doc("terms", "New terms", 3, "New."),
                                      doc("about", nullptr, nullptr, "Only a body.")});
  const PolicyDocuments bySlug = documentsBySlug(documents);
  // There are three keys, "terms", "5" and "about". The non-objects are dropped, and the second
  // "terms" replaces the first.
  ASSERT_EQ(bySlug.size(), 3u);
  // The text is the title, "Version" and the version, a blank line, then the body. The numeric
  // slug 5 and version 2 appear as text, and with a null title and version only the body is shown.
  const std::pair<const char*, const char*> cases[] = {
      {"terms", "New terms\nVersion 3\n\nNew."},
      {"5", "Numbered\nVersion 2\n\nFive."},
      {"about", "Only a body."},
  };
  for (const auto& [slug, text] : cases) {
    ASSERT_TRUE(bySlug.count(slug)) << slug;
    EXPECT_EQ(documentText(bySlug.at(slug)), text) << slug;
  }
  // A JSON object instead of an array yields no documents.
  EXPECT_TRUE(documentsBySlug(Json::object()).empty());
}

class PoliciesPageTest : public ::testing::Test {
 protected:
  PoliciesPageTest() : messages(&window) {
    // The navigator and message bar hang off the window, and a blank home page sits below every
    // page open() pushes.
    navigator = new Navigator(&window);
    navigator->setHome(new QWidget);
  }

  PublishedPoliciesPage* open(const QString& slug = {}) {
    auto* page = new PublishedPoliciesPage(slug, f.api, messages);
    navigator->push(page);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(UiDriver::waitFor([&] { return page->state().loadState() != PublishedPoliciesState::Load::Running; }));
    return page;
  }

  // The open password dialog: types `password` and presses `button`.
  static void answerDialog(const QString& password, const QString& button) {
    // Takes whichever visible top-level QDialog it finds; if there are several, the last one wins.
    QDialog* dialog = nullptr;
    ASSERT_TRUE(UiDriver::waitFor([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) dialog = d;
      return dialog != nullptr;
    }));
    dialog->findChild<QLineEdit*>()->setText(password);
    // Clicks every button whose text equals `button` exactly.
    for (auto* b : dialog->findChildren<QPushButton*>())
      if (b->text() == button) b->click();
    // The result of this wait is not checked; the caller's later waits decide the outcome.
    UiDriver::waitFor([&] { return !dialog->isVisible(); });
  }

  AccountFixture f;
  QWidget window;
  MessageBar messages;
  Navigator* navigator;
};

TEST_F(PoliciesPageTest, TheIndexListsEverySlugAndOpensTheLoadedDocuments) {
  f.server.edit([](ServerState& s) {
    // "terms" appears twice, and "cookies" has a document but is not among the index's slugs.
    s.documents = {{"documents", Json::array({doc("terms", "Terms", "1", "First terms."), doc("about", "About", 4, "Us."),
                                              doc("terms", "Terms", "2", "Second terms."),
                                              doc("cookies", "Cookies", "1", "Never listed.")})}};
  });
  auto* page = open();
  UiDriver ui(&window);
  ui.settle();
  const QStringList text = ui.visibleText();
  // Each slug from policySlugs() is listed by title, but a document outside that list is not.
  // Slugs without a document are labelled "Not published yet", and five labels are expected here.
  for (const PolicySlug& entry : policySlugs()) EXPECT_TRUE(text.contains(entry.title)) << entry.title;
  EXPECT_FALSE(text.contains("Cookies"));
  EXPECT_EQ(text.count("Not published yet"), 5);
  EXPECT_TRUE(text.contains("Rules for using Vantrel"));
  EXPECT_FALSE(text.contains("Delete account")) << "nobody is signed in";
  // The request count is recorded so the test can show that opening a document reuses the loaded
  // list.
  const int requests = int(f.server.requests().size());

  ui.click("Terms & Conditions");
  ASSERT_TRUE(ui.waitFor([&] { return navigator->top() != page; }));
  ui.settle();
  auto* view = navigator->top()->findChild<QTextEdit*>();
  ASSERT_TRUE(view);
  // Version 2 is shown because the later of the two "terms" documents wins.
  EXPECT_EQ(view->toPlainText(), "Terms\nVersion 2\n\nSecond terms.") << "the later document";
  EXPECT_EQ(int(f.server.requests().size()), requests) << "nothing fetched again";
  navigator->back();
  ASSERT_TRUE(ui.waitFor([&] { return navigator->top() == page; }));
  ui.click("Privacy Policy");
  ASSERT_TRUE(ui.waitFor([&] { return navigator->top() != page; }));
  ui.settle();
  // This server state has no privacy document, so the page shows its placeholder text.
  EXPECT_TRUE(ui.visibleText().contains("This page has not been published yet. Please check again later."));
}

TEST_F(PoliciesPageTest, AFailedLoadOffersTryAgain) {
  struct Case {
    const char* name;
    ScriptedReply reply;
  };
  // The four failures are an error status, "documents" not being an array, a non-JSON body, and a
  // body padded with 1024 * 1024 characters so it exceeds 1 MiB.
  const Case cases[] = {
      {"status 500", ScriptedReply::json(500, {{"documents", Json::array()}})},
      {"documents not an array", ScriptedReply::json(200, {{"documents", "terms"}})},
      {"not JSON", ScriptedReply::raw(200, "<html></html>")},
      {"over 1 MiB", ScriptedReply::raw(200, "{\"documents\":[],\"pad\":\"" + QByteArray(1024 * 1024, 'x') + "\"}",
                                        "application/json")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the first load gets the scripted failure. The retry then receives the server's own
    // documents, which must include a privacy document for the final check to pass.
    f.server.script("documents.php", c.reply);
    auto* page = open("privacy");
    UiDriver ui(&window);
    ui.settle();
    EXPECT_TRUE(ui.visibleText().contains(
        "Could not load published pages. Please check your connection and try again."));
    ui.click("Try again");
    ASSERT_TRUE(ui.waitFor([&] { return page->state().loadState() == PublishedPoliciesState::Load::Done; }));
    ui.settle();
    auto* view = page->findChild<QTextEdit*>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->toPlainText().startsWith("Privacy Policy\nVersion 2026-01"));
    // The page is closed so the next case's page is the only one open.
    navigator->close(page);
  }
}

TEST_F(PoliciesPageTest, DeletingTheAccountNeedsThePasswordAndEndsTheSignIn) {
  // Deletion is offered only to a signed-in user, and only on the index.
  ASSERT_EQ(outcome(f.login()), "ok");
  auto* slugPage = open("terms");
  UiDriver ui(&window);
  ui.settle();
  EXPECT_FALSE(ui.visibleText().contains("Delete account")) << "a slug page never offers it";
  navigator->close(slugPage);
  auto* page = open();
  ui.settle();
  ASSERT_TRUE(ui.find("Delete account"));
  // Clearing the request log makes the per-case counts start from here.
  f.server.clearRequests();
  struct Case {
    const char* password;
    const char* button;
    bool sent;
    const char* message;
    bool error;
  };
  // Cancel and an empty password send nothing. A wrong password sends a request and shows an error
  // message. The right password sends a request, shows a message that is not an error, and ends
  // the sign-in.
  const Case cases[] = {
      {"secret1", "Cancel", false, nullptr, false},
      {"", "Delete permanently", false, nullptr, false},
      {"wrong", "Delete permanently", true, "Incorrect password.", true},
      {kPassword, "Delete permanently", true, "Your account has been deleted.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.password) + " " + c.button);
    const size_t before = f.server.requests("delete").size();
    ui.click("Delete account");
    answerDialog(c.password, c.button);
    // The answer reaches the page through the event queue: it has begun deleting, or decided not to,
    // once the queue has run.
    ui.settle();
    ASSERT_TRUE(ui.waitFor(
        [&] {
          // All three conditions are waited on together, so the check cannot pass while a request
          // or message is still pending.
          return !page->state().deleting() && f.server.requests("delete").size() == before + (c.sent ? 1 : 0) &&
                 page->state().message().has_value() == (c.message != nullptr);
        }));
    ui.settle();
    EXPECT_EQ(f.server.requests("delete").size(), before + (c.sent ? 1 : 0));
    EXPECT_EQ(page->state().message(), c.message ? std::optional<QString>(c.message) : std::nullopt);
    if (c.message) {
      EXPECT_EQ(page->state().messageIsError(), c.error);
    }
  }
  // The last delete request carried the correct password in its JSON body.
  EXPECT_EQ(f.server.requests("delete").back().json()["password"], kPassword);
  EXPECT_FALSE(f.api.signedIn());
  EXPECT_FALSE(ui.find("Delete account")) << "gone with the sign-in";
  // The message goes to the fixture's MessageBar, which is still shown after the page goes away.
  EXPECT_EQ(messages.text(), "Your account has been deleted.") << "on the root's bar, seen after the pages close";
}

// Both ways to delete an account promise the same about what stays on this device.
TEST_F(PoliciesPageTest, TheDeletionDialogSaysWhatTheDeletionPageSaysAboutVideos) {
  const QString keeps = "Local projects and videos in your exports folder are not deleted.";
  ASSERT_EQ(outcome(f.login()), "ok");
  open();
  UiDriver ui(&window);
  ui.settle();
  ui.click("Delete account");
  QDialog* dialog = nullptr;
  ASSERT_TRUE(ui.waitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) dialog = d;
    return dialog != nullptr;
  }));
  QString asked;
  // Joins the text of every label in the dialog, so the sentence may appear in any one of them.
  for (const QLabel* label : dialog->findChildren<QLabel*>()) asked += label->text() + "\n";
  EXPECT_TRUE(asked.contains(keeps)) << asked.toStdString();
  EXPECT_FALSE(asked.contains("Gallery")) << asked.toStdString();
  dialog->reject();

  // The deletion page is pushed on the same navigator and uses the same API and message bar as the
  // index.
  auto* deletion = new AccountDeletionPage(f.api, messages);
  navigator->push(deletion);
  ui.settle();
  QString shown;
  for (const QLabel* label : deletion->findChildren<QLabel*>()) shown += label->text() + "\n";
  EXPECT_TRUE(shown.contains(keeps)) << shown.toStdString();
}

}  // namespace
}  // namespace vantrel::test
