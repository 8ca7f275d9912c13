// The announcement bell on the home screen, the "New Vantrel update" bar and the inbox, through the
// real root against the stand-in server.
#include "tour.h"

#include "app/account/push_notifications.h"
#include "app/account/push_notifications_page.h"
#include "app/account/push_notifications_state.h"
#include "app/main.h"
#include "app/ui/app_bar.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"

#include <QDialog>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace vantrel::tour {
namespace {

// Polls done every 25 ms at most 200 times, about 5 seconds, and returns whether or not done
// became true.
void waitUntil(Tour& tour, const std::function<bool()>& done) {
  for (int i = 0; i < 200 && !done(); ++i) tour.wait(25);
}

// The visible button of that accessible name or text.
QAbstractButton* button(QWidget* root, const QString& name) {
  // Searches every descendant button of root, so the first visible match in findChildren order
  // wins when names repeat. Returns nullptr when nothing matches.
  const QList<QAbstractButton*> all = root->findChildren<QAbstractButton*>();
  const auto found = std::find_if(all.begin(), all.end(), [&](QAbstractButton* b) {
    return b->isVisible() && (b->accessibleName() == name || b->text() == name);
  });
  return found == all.end() ? nullptr : *found;
}

// Each shot depends on the server state left by the steps before it, so the order of the steps
// cannot change.
const Entry notifications("notifications", [](Tour& tour) {
  test::AccountFixture f;
  // A failed sign-in only warns; the tour goes on and the later shots show whatever the app does
  // without a session.
  if (test::outcome(f.login()) != QLatin1String("ok")) qWarning("the tour could not sign in");
  VantrelPush push(f.api);
  // content is held by a unique_ptr, so the window is destroyed when this entry returns.
  auto content = std::make_unique<QWidget>();
  content->setWindowTitle(QStringLiteral("Vantrel"));
  Root::Services services;
  services.account = &f.api;
  services.push = &push;
  Root* root = new Root(content.get(), services);
  content->resize(1100, 760);
  content->show();
  push.initialize();
  // settled blocks until the given push round's future has finished, within the waitUntil limit.
  auto settled = [&](QFuture<void> round) { waitUntil(tour, [&] { return round.isFinished(); }); };
  settled(push.sync());
  // The bell shots frame only the home page's app bar, not the whole window.
  AppBar* bar = root->navigator().home()->findChild<AppBar*>();
  tour.shoot(QStringLiteral("bell-none"), bar, 300);

  // Three announcements appear after the first sync, so the next sync has unread items for the
  // bell. The second announcement also gets a button label.
  f.server.edit([](test::ServerState& s) {
    s.addAnnouncement("Election night themes", "Three new themes for results night, with a live counter strip.",
                      "2026-01-03 16:45:00");
    auto& offer = s.addAnnouncement("Festival offer", "Pongal and Makar Sankranti backdrops are free this week. "
                                    "Details: https://example.com/festival-offer.", "2026-01-04 08:10:00");
    offer.buttonLabel = "See the backdrops";
    s.addAnnouncement("Faster exports", "Exports of long bulletins now finish sooner on most computers.",
                      "2026-01-05 09:30:00");
  });
  settled(push.sync());
  tour.shoot(QStringLiteral("bell-unread"), bar, 100);
  // The scripted inbox reply carries no items but an unread count of 128, which drives the bell's
  // large-count shot.
  f.server.script("push_inbox", test::ScriptedReply::json(200, {{"items", Json::array()}, {"unread_count", 128}}));
  settled(push.refreshUnread());
  tour.shoot(QStringLiteral("bell-many"), bar, 100);

  // One more announcement after the last sync gives the next whole-window shot an update bar to
  // catch.
  f.server.edit([](test::ServerState& s) {
    s.addAnnouncement("Republic Day themes", "Tricolour headlines and a parade ticker are ready in the gallery.",
                      "2026-01-06 07:00:00");
  });
  settled(push.sync());
  tour.shoot(QStringLiteral("update-bar"), content.get(), 300);

  // With a page size of 3, the inbox below loads its items three at a time.
  f.server.edit([](test::ServerState& s) { s.inboxPageSize = 3; });
  // "View" is clicked only if such a button is visible. The wait after it then looks for a loaded
  // notifications page on top of the navigator.
  if (QAbstractButton* view = button(content.get(), QStringLiteral("View"))) view->click();
  NotificationsPage* page = nullptr;
  waitUntil(tour, [&] {
    page = qobject_cast<NotificationsPage*>(root->navigator().top());
    return page && !page->state().loading() && !page->state().items().empty();
  });
  if (!page) return;
  // Opens the item titled "Festival offer", the one given a button label above, so its dialog can
  // be shot.
  for (const Json& item : page->state().items())
    if (item.value("title", Json()) == Json("Festival offer")) page->state().showNotification(item);
  QDialog* dialog = nullptr;
  waitUntil(tour, [&] { return (dialog = page->findChild<QDialog*>()) && dialog->isVisible(); });
  if (dialog) {
    tour.shoot(QStringLiteral("announcement"), dialog, 200);
    // Accepting closes the dialog before the inbox itself is shot.
    dialog->accept();
  }
  waitUntil(tour, [&] { return !page->state().loading(); });
  tour.shoot(QStringLiteral("inbox-items"), content.get(), 300);

  // With every announcement gone, a refresh gives the empty inbox. The scripted 500 reply after it
  // gives the failure state.
  f.server.edit([](test::ServerState& s) { s.announcements.clear(); });
  button(page, QStringLiteral("Refresh"))->click();
  waitUntil(tour, [&] { return !page->state().loading(); });
  tour.shoot(QStringLiteral("inbox-empty"), content.get(), 200);

  f.server.script("push_inbox", test::ScriptedReply::json(500, {{"error", "Unable to complete this request. Please try again."}}));
  button(page, QStringLiteral("Refresh"))->click();
  waitUntil(tour, [&] { return !page->state().loading(); });
  tour.shoot(QStringLiteral("inbox-failure"), content.get(), 200);

  // Clearing the session signs the account out before the guest view of the inbox is opened.
  f.api.clearSession();
  tour.wait(100);
  // Signing out closes the pages above home; the inbox as a guest opens it again.
  root->routes().inbox();
  waitUntil(tour, [&] { return qobject_cast<NotificationsPage*>(root->navigator().top()) != nullptr; });
  tour.shoot(QStringLiteral("inbox-signed-out"), content.get(), 300);
  root->navigator().closeAboveHome();
  tour.wait(100);
});

}  // namespace
}  // namespace vantrel::tour
