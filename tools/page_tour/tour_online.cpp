// The pages the server's public feeds fill: help resources, published policies, featured themes
// and the notice banner, and the updates page.
#include "tour.h"
#include "tour_server.h"

#include "app/account/account_api.h"
#include "app/account/help_resources.h"
#include "app/account/policies_page.h"
#include "app/account/remote_app_settings.h"
#include "app/account/remote_featured.h"
#include "app/account/windows_updates_page.h"
#include "app/core/paths.h"
#include "app/main.h"
#include "app/render/animated_theme_preview.h"
#include "app/shell/category_themes_page.h"
#include "app/shell/useful_app_row.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/server/stand_in_server.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vantrel::tour {
namespace {

using test::Json;
using test::ScriptedReply;
using test::ServerState;

// Builds the help services for the tour. Messages go to the tour's message bar, and opening a link
// does nothing but returns a finished future. Each app item becomes a UsefulAppRow whose pictures
// are fetched from the server.
HelpResourcesServices helpLinks(Tour& tour) {
  HelpResourcesServices links;
  links.messages = &tour.messages();
  links.openLink = [](const QString&) { return QtFuture::makeReadyFuture(); };
  links.appRow = [](const Json& item, std::function<void()> open) -> QWidget* {
    return new UsefulAppRow(item, std::move(open), [](const QString& path) { return fetchServerPicture(path); });
  };
  return links;
}

// Opens the help sheet over the tour window, then waits for three things: the dialog is visible,
// the resources block has loaded and the settings card has loaded. Only then does the shot show
// settled content.
QDialog* openSheet(Tour& tour) {
  openHelpSheet(&tour.window(), helpLinks(tour));
  QDialog* sheet = nullptr;
  waitUntil(tour, [&] { return (sheet = tour.window().findChild<QDialog*>()) && sheet->isVisible(); });
  auto* resources = sheet->findChild<HelpResources*>();
  waitUntil(tour, [&] { return !resources->state().loading(); });
  auto* card = sheet->findChild<RemoteAppSettings*>();
  waitUntil(tour, [&] { return !card->loading(); });
  return sheet;
}

// Waits for a visible dialog in over's window other than over itself and returns the last one
// found in that search. Returns nullptr if none appears in time.
QDialog* visibleDialog(Tour& tour, QWidget* over) {
  QDialog* found = nullptr;
  waitUntil(tour, [&] {
    for (auto* dialog : over->window()->findChildren<QDialog*>())
      if (dialog->isVisible() && dialog != over) found = dialog;
    return found != nullptr;
  });
  return found;
}

// A page holding the help page's tutorials block.
QWidget* tutorialsPage(Tour& tour, HelpResources** block) {
  // The block is also written to *block, so the caller can wait on its state and reload it later.
  auto* page = new QWidget;
  look::setRole(page, look::Role::Page);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 24, 24, 24);
  *block = new HelpResources(true, helpLinks(tour), page);
  column->addWidget(*block);
  column->addStretch();
  return page;
}

// The server is seeded with one item in each of three categories, and the tutorial item has an
// empty description.
const Entry help("help", [](Tour& tour) {
  test::StandInServer server;
  server.useEnvironment();
  server.edit([](ServerState& s) {
    s.helpResources["items"].push_back({{"category", "tutorials"},
                                        {"title", "Add a ticker to your bulletin"},
                                        {"description", ""},
                                        {"url", "https://example.com/ticker"}});
    s.helpResources["items"].push_back({{"category", "apps"},
                                        {"title", "Voice Recorder"},
                                        {"description", "Record a clean voice-over."},
                                        {"url", "https://example.com/recorder"}});
    s.helpResources["items"].push_back({{"category", "information"},
                                        {"title", "Copyright and music"},
                                        {"description", "Use music you have the rights to."},
                                        {"url", "https://example.com/music"}});
  });
  Navigator& navigator = tour.navigator({1100, 820});
  navigator.setHome(new QWidget);

  QDialog* sheet = openSheet(tour);
  tour.shoot(QStringLiteral("sheet"), sheet);
  for (const char* section : {"App Tutorials", "Useful Apps", "Useful Information"})
    if (auto* header = named<QPushButton>(sheet, QString::fromLatin1(section))) header->click();
  tour.shoot(QStringLiteral("sheet-open"), sheet);
  auto* resources = sheet->findChild<HelpResources*>();
  // The https link is shot through the dialog it raises, which is then rejected. The plain http
  // link below is shot as refused on the sheet, then again in the window once the sheet closes.
  resources->state().openLink(QStringLiteral("https://example.com/ticker"));
  if (QDialog* ask = visibleDialog(tour, sheet)) {
    tour.shoot(QStringLiteral("link-dialog"), ask);
    ask->reject();
  }
  resources->state().openLink(QStringLiteral("http://example.com/ticker"));
  tour.shoot(QStringLiteral("sheet-link-refused"), sheet);
  sheet->reject();
  tour.wait(100);
  tour.shoot(QStringLiteral("link-refused"));

  // Both feeds the sheet reads are scripted to close their connections, so the reopened sheet
  // shows its failed state. clearScripts afterwards restores normal replies for the tutorials
  // steps.
  server.script("help-resources.php", ScriptedReply::closed(), 10);
  server.script("app-settings.php", ScriptedReply::closed(), 10);
  sheet = openSheet(tour);
  tour.shoot(QStringLiteral("sheet-failed"), sheet);
  sheet->reject();
  tour.wait(100);
  server.clearScripts();

  // The tutorials block is shot three ways: with the seeded items, with an empty item list, and
  // after a reload whose request is closed.
  HelpResources* block = nullptr;
  navigator.push(tutorialsPage(tour, &block));
  waitUntil(tour, [&] { return !block->state().loading(); });
  tour.shoot(QStringLiteral("tutorials"));
  navigator.closeAboveHome();
  tour.wait(100);
  server.edit([](ServerState& s) { s.helpResources = {{"items", Json::array()}}; });
  navigator.push(tutorialsPage(tour, &block));
  waitUntil(tour, [&] { return !block->state().loading(); });
  tour.shoot(QStringLiteral("tutorials-none"));
  server.script("help-resources.php", ScriptedReply::closed(), 10);
  // load() reruns the same block's request while the closing script is in place, without pushing a
  // new page.
  block->state().load();
  waitUntil(tour, [&] { return !block->state().loading(); });
  tour.shoot(QStringLiteral("tutorials-failed"));
  navigator.closeAboveHome();
  tour.wait(100);
});

const Entry policies("policies", [](Tour& tour) {
  test::StandInServer server;
  server.useEnvironment();
  server.edit([](ServerState& s) {
    // One user is added for the signed-in half, and a terms document is appended after the privacy
    // entry is erased.
    s.addUser("+919876543210", "secret1", "Asha Rao");
    Json& documents = s.documents["documents"];
    documents.erase(1);  // no privacy policy published
    documents.push_back({{"slug", "terms"},
                         {"title", "Terms & Conditions"},
                         {"version", 3},
                         {"body", "1. Use Vantrel lawfully.\n\n2. You are responsible for the videos you publish "
                                  "and for the rights to every photo, clip and piece of music in them.\n\n3. Do not "
                                  "publish false news or material that incites violence."}});
  });
  TourHost host;
  AccountApi api(&host.module());
  Navigator& navigator = tour.navigator({1100, 820});
  navigator.setHome(new QWidget);

  // An empty name is passed here, while the failure case below passes "privacy".
  auto* index = new PublishedPoliciesPage(QString(), api, tour.messages());
  navigator.push(index);
  // The shot is taken at once with no settle time, to catch the loading state.
  tour.shoot(QStringLiteral("loading"), nullptr, 0);
  waitUntil(tour, [&] { return index->state().loadState() != PublishedPoliciesState::Load::Running; });
  tour.shoot(QStringLiteral("index"));
  named<QPushButton>(index, QStringLiteral("Terms & Conditions"))->click();
  tour.shoot(QStringLiteral("document"));
  navigator.back();
  tour.wait(100);
  // The privacy entry was erased from the server's documents, so this opens the not-published
  // state.
  named<QPushButton>(index, QStringLiteral("Privacy Policy"))->click();
  tour.shoot(QStringLiteral("not-published"));
  navigator.closeAboveHome();
  tour.wait(100);

  // The wait needs both the finished request and a user on the API before the signed-in index is
  // built.
  QFuture<Json> signIn = api.request(QStringLiteral("login"), {{"mobile", "+919876543210"}, {"password", "secret1"}});
  waitUntil(tour, [&] { return signIn.isFinished() && api.user().has_value(); });
  index = new PublishedPoliciesPage(QString(), api, tour.messages());
  navigator.push(index);
  waitUntil(tour, [&] { return index->state().loadState() != PublishedPoliciesState::Load::Running; });
  tour.shoot(QStringLiteral("index-signed-in"));
  named<QPushButton>(index, QStringLiteral("Delete account"))->click();
  if (QDialog* ask = visibleDialog(tour, index)) {
    // The typed password differs from the one the user was created with, so the delete is refused
    // and the state's message is shot.
    ask->findChild<QLineEdit*>()->setText(QStringLiteral("secret"));
    tour.shoot(QStringLiteral("delete-dialog"), ask);
    named<QPushButton>(ask, QStringLiteral("Delete permanently"))->click();
    waitUntil(tour, [&] { return index->state().message().has_value(); });
    tour.shoot(QStringLiteral("delete-refused"));
  }
  navigator.closeAboveHome();
  tour.wait(100);

  server.script("documents.php", ScriptedReply::closed(), 10);
  // The documents feed is scripted to close, so the page opened directly on "privacy" ends in its
  // failed state.
  auto* failed = new PublishedPoliciesPage(QStringLiteral("privacy"), api, tour.messages());
  navigator.push(failed);
  waitUntil(tour, [&] { return failed->state().loadState() != PublishedPoliciesState::Load::Running; });
  tour.shoot(QStringLiteral("failed"));
  navigator.closeAboveHome();
  tour.wait(100);
});

// The updates page is shot at 1100 wide. Then tour.navigator is called again with a 560-wide size
// for the narrow shot, and the same navigator is closed back to home.
const Entry updates("updates", [](Tour& tour) {
  Navigator& navigator = tour.navigator({1100, 820});
  navigator.setHome(new QWidget);
  navigator.push(new WindowsUpdatesPage);
  tour.shoot(QStringLiteral("page"));
  tour.navigator({560, 820});
  tour.shoot(QStringLiteral("narrow"));
  navigator.closeAboveHome();
  tour.wait(100);
});

// Lets the home screen's pictures decode.
void settleHome(Tour& tour, QWidget* window) {
  tour.wait(150);
  for (int i = 0; i < 60; ++i) {
    bool ready = true;
    for (auto* preview : window->findChildren<AnimatedThemePreview*>())
      if (preview->isVisible() && !preview->visibleRegion().isEmpty() && !preview->stillReady()) ready = false;
    if (ready) break;
    tour.wait(50);
  }
  tour.wait(100);
}

// The home screen of a root whose featured themes and notice come from the stand-in server.
const Entry featured("featured", [](Tour& tour) {
  // The featured list mixes integer ids with one given as a string. The notice in the app settings
  // feeds the banner.
  test::StandInServer server;
  server.useEnvironment();
  server.edit([](ServerState& s) {
    s.featured = {{"app_id", "vantrel"},
                  {"themes", Json::array({{{"theme_id", 100}}, {{"theme_id", "29"}}, {{"theme_id", 999}},
                                          {{"theme_id", 92}}})}};
    s.appSettings = {{"support_number", "+919876543210"},
                     {"notice", "Counting day: results pages open at 8 am. Keep your channel logo ready."}};
  });
  // Each call builds a fresh root with its own feed, then waits until the feed has ids and has
  // stopped loading. It shoots the home screen, then the Featured category page pushed on top.
  // content is destroyed when the lambda returns, so every run starts with a new window.
  const auto home = [&](const char* state) {
    RemoteFeatured feed;
    auto content = std::make_unique<QWidget>();
    content->setWindowTitle(QStringLiteral("Vantrel"));
    Root::Services services;
    services.featured = &feed;
    auto* root = new Root(content.get(), services);
    content->resize(1280, 860);
    content->show();
    waitUntil(tour, [&] { return feed.ids().has_value() && !feed.loading(); });
    settleHome(tour, content.get());
    tour.shoot(QString::fromLatin1(state), content.get(), 0);
    ShellContext context{&root->routes(), &root->messages(), &feed};
    root->navigator().push(new CategoryThemes(QStringLiteral("Featured"), std::nullopt, context, [](int) {}));
    settleHome(tour, content.get());
    tour.shoot(QString::fromLatin1(state) + QStringLiteral("-category"), content.get(), 0);
  };
  home("online");
  // The next start finds the server unreachable and shows what the caches kept.
  server.script("featured.php", ScriptedReply::closed(), 20);
  server.script("app-settings.php", ScriptedReply::closed(), 20);
  home("offline");
  server.clearScripts();
  // Deleting the feed's cache file along with serving an empty theme list makes the third run show
  // no featured themes rather than cached ones.
  QFile::remove(paths::documents() + QStringLiteral("/vantrel-featured.json"));
  server.edit([](ServerState& s) { s.featured = {{"app_id", "vantrel"}, {"themes", Json::array()}}; });
  home("none");
});

}  // namespace
}  // namespace vantrel::tour
