// Channel verification, the account hub with its help, about, contact and deletion pages, and the
// signed-in account page with its summary and channel tile, against the stand-in server.
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/account/account_deletion_page.h"
#include "app/account/account_page.h"
#include "app/account/about_page.h"
#include "app/account/account_settings_page.h"
#include "app/account/contact_page.h"
#include "app/account/help_page.h"
#include "app/account/channel_verification_page.h"
#include "app/core/paths.h"
#include "app/export/export_responsibility_notice.h"
#include "app/model/profile_store.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tour.h"

namespace vantrel::tour {
namespace {

using test::kMobile;
using test::kPassword;

// Polls done() up to 200 times, running 25 ms of events between checks, so about five seconds at
// most. On timeout it returns with nothing to show it timed out, and the caller sees the state as
// it was.
void waitUntil(Tour& tour, const std::function<bool()>& done) {
  for (int i = 0; i < 200 && !done(); ++i) tour.wait(25);
}

// Returns the first visible descendant of type T whose accessible name matches or, for buttons,
// whose text matches. Returns null if none matches.
template <class T = QWidget>
T* named(QWidget* root, const QString& name) {
  for (T* w : root->findChildren<T*>()) {
    // The cast is null for widgets that are not buttons, so matching on text applies only to
    // buttons.
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (w->isVisible() && (w->accessibleName() == name || (button && button->text() == name))) return w;
  }
  return nullptr;
}

// Replaces the channel record of the fixture's user. userByMobile's result is dereferenced, so
// that user must exist on the server.
void setRecord(test::StandInServer& server, const Json& record) {
  server.edit([&](test::ServerState& s) { s.userByMobile(kMobile)->channel = record; });
}

// A scanned registration copy of the given size.
QString registrationCopy(const QString& name, qint64 bytes) {
  const QString path = QDir(paths::documents()).filePath(name);
  QFile file(path);
  // The file is filled with 'r' bytes, since only its size matters. The path is returned even if
  // the file could not be opened.
  if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(bytes, 'r'));
  return path;
}

// open() builds a fresh verification page and waits until it is idle. Its picker returns whatever
// path chosen holds at the moment of the pick. The page is closed between states so each shot
// starts from a new page.
const Entry channel("channel", [](Tour& tour) {
  test::AccountFixture f;
  Navigator& navigator = tour.navigator({1000, 900});
  navigator.setHome(new QWidget);
  QString chosen;
  Routes routes;
  auto open = [&] {
    auto* page = new ChannelVerificationPage(f.api, routes, tour.messages(),
                                             [&chosen](QWidget*) { return QtFuture::makeReadyFuture(chosen); });
    navigator.push(page);
    waitUntil(tour, [&] { return !page->state().busy(); });
    return page;
  };

  open();
  tour.shoot(QStringLiteral("signed-out"));
  navigator.closeAboveHome();
  tour.wait(50);

  // Signs in through the fixture and blocks until that finishes, so the next page sees a signed-in
  // user.
  test::await(f.login());
  auto* page = open();
  tour.shoot(QStringLiteral("not-submitted"));
  navigator.closeAboveHome();
  tour.wait(50);

  setRecord(f.server, {{"verification_status", "rejected"},
                       {"review_note", "The registration copy is not readable. Please upload a clearer scan."},
                       {"has_document", 1},
                       {"name", "City News 24"},
                       {"registration_number", "MH/PUN/2019/0417"},
                       {"registration_year", 2019}});
  page = open();
  tour.shoot(QStringLiteral("changes-requested"));
  // The first file is sized for the too-large state, the second for a file the page takes. Each
  // pick() asks the picker, which returns the current chosen.
  chosen = registrationCopy(QStringLiteral("registration-scan.pdf"), 2097153);
  page->state().pick();
  waitUntil(tour, [&] { return !page->state().busy(); });
  tour.shoot(QStringLiteral("document-too-large"));
  chosen = registrationCopy(QStringLiteral("registration-copy.pdf"), 480000);
  page->state().pick();
  waitUntil(tour, [&] { return !page->state().busy(); });
  named<QPushButton>(page, QStringLiteral("Submit for verification"))->click();
  waitUntil(tour, [&] { return !page->state().busy(); });
  tour.shoot(QStringLiteral("submitted"));
  auto* year = named<QLineEdit>(page, QStringLiteral("Registration year (optional)"));
  // No wait follows this click, so the shot shows the page's immediate reaction to the year.
  year->setText(QStringLiteral("1799"));
  named<QPushButton>(page, QStringLiteral("Submit for verification"))->click();
  tour.shoot(QStringLiteral("check-failed"));
  navigator.closeAboveHome();
  tour.wait(50);

  // The same kinds of fields, but has_document and registration_year are now strings, so this
  // state reads the record with string values instead of numbers.
  setRecord(f.server, {{"verification_status", "approved"},
                       {"review_note", nullptr},
                       {"has_document", "1"},
                       {"name", "City News 24"},
                       {"registration_number", "MH/PUN/2019/0417"},
                       {"registration_year", "2019"}});
  open();
  tour.shoot(QStringLiteral("verified"));
  navigator.closeAboveHome();
  tour.wait(50);

  // The export notice over the server's answer.
  for (const auto& [name, record] :
       {std::pair{"notice-verified", Json{{"verification_status", "approved"}, {"name", "City News 24"}}},
        std::pair{"notice-pending", Json{{"verification_status", "pending"}, {"name", "City News 24"}}}}) {
    // Each notice reads the record set just before it, through channelStatusRequest on the
    // fixture's api.
    setRecord(f.server, record);
    auto* notice = new ExportResponsibilityNotice(
        &tour.window(), [&f] { return channelStatusRequest(f.api); }, [] { return QtFuture::makeReadyFuture(); });
    // Sized to its hint before and after the 600 ms wait, so the shot matches the height the
    // notice has once the answer has arrived.
    notice->resize(520, notice->sizeHint().height());
    notice->show();
    tour.wait(600);
    notice->resize(520, notice->sizeHint().height());
    tour.shoot(QString::fromLatin1(name), notice);
    // Deleted right after its shot so the next notice starts alone over the window.
    delete notice;
  }
});

// Signs in, saves a profile for that user and sets a pending channel record before the page
// exists, so the page's first load already has all three.
const Entry accountSignedIn("account-signed-in", [](Tour& tour) {
  test::AccountFixture f;
  test::await(f.login());
  Navigator& navigator = tour.navigator({1000, 1000});
  navigator.setHome(new QWidget);
  const QString folder = paths::documents() + QStringLiteral("/tour-pictures");
  QDir().mkpath(folder);
  QImage logo(480, 480, QImage::Format_ARGB32);
  logo.fill(0xFFCE3535);
  QPainter(&logo).fillRect(120, 120, 240, 240, QColor(0xFFFFFFFF));
  logo.save(folder + QStringLiteral("/logo.png"));
  // The store is chosen from the signed-in user returned by f.api.user(), so the profile belongs
  // to that account.
  ProfileStore::forAccount(paths::documents(), f.api.user())
      .save({{"fullName", "Asha Rao"},
             {"channelName", "City News 24"},
             {"cityName", "Pune"},
             {"reporterName", ""},
             {"email", "desk@citynews24.in"},
             {"mobile", "+91 98765 43210"},
             {"facebook", "https://facebook.com/citynews24"},
             {"logo", folder + QStringLiteral("/logo.png")}})
      .waitForFinished();
  setRecord(f.server, {{"verification_status", "pending"}, {"name", "City News 24"}});
  auto* page = new AccountPage(f.api, Routes{}, tour.messages(), false);
  navigator.push(page);
  tour.wait(800);
  tour.shoot(QStringLiteral("summary-and-tile"), nullptr, 300);
  // The click happens only if the control exists. Every visible scroll area is then moved to its
  // bottom so the lower controls are in the second shot.
  if (auto* social = named<QAbstractButton>(page, QStringLiteral("Social links"))) social->click();
  for (QScrollArea* scroll : page->findChildren<QScrollArea*>())
    if (scroll->isVisible()) scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  tour.shoot(QStringLiteral("social-links-and-controls"), nullptr, 300);
});

const Entry hub("account-hub", [](Tour& tour) {
  test::AccountFixture f;
  // Adds a second user. The deletion form further down enters this user's number and password.
  f.server.edit([](test::ServerState& s) { s.addUser("+919123456789", "other1", "Ravi"); });
  Navigator& navigator = tour.navigator({1000, 1000});
  navigator.setHome(new QWidget);
  Routes routes;
  // The help route pushes a help page and discards the navigator's result, leaving a future of no
  // value.
  routes.helpPage = [&] {
    return navigator
        .push(new VantrelHelpPage(new RemoteAppSettings(false, {}, &tour.messages()), nullptr, tour.messages()))
        .then([](const QVariant&) {});
  };
  // The same settings page is shot as a guest and again after sign-in, with no rebuild in between.
  navigator.push(new AccountSettingsPage(f.api, routes, tour.messages(), {}));
  tour.shoot(QStringLiteral("guest"));
  test::await(f.login());
  tour.shoot(QStringLiteral("signed-in"));

  routes.helpPage();
  tour.wait(600);
  tour.shoot(QStringLiteral("help"));
  // navigator.top() is the help page pushed just above.
  named<QPushButton>(navigator.top(), QStringLiteral("Copy issue report template"))->click();
  tour.shoot(QStringLiteral("help-copied"));
  navigator.back();
  // Hides the bar shown by the copy before leaving, so it is gone in the next shots.
  tour.messages().hideMessage();
  tour.wait(50);

  navigator.push(new VantrelServicePage(QStringLiteral("about")));
  tour.shoot(QStringLiteral("about"));
  navigator.back();
  tour.wait(50);
  navigator.push(new VantrelContactPage(tour.messages(), {}, {}));
  tour.shoot(QStringLiteral("contact"));
  navigator.back();
  tour.wait(50);

  auto* deletion = new AccountDeletionPage(f.api, tour.messages());
  navigator.push(deletion);
  tour.shoot(QStringLiteral("delete-form"));
  // Nine digits, one fewer than the registered number, and the shot is taken with no wait, showing
  // the form's reaction.
  named<QLineEdit>(deletion, QStringLiteral("Registered mobile number"))->setText(QStringLiteral("912345678"));
  named<QPushButton>(deletion, QStringLiteral("Delete account"))->click();
  tour.shoot(QStringLiteral("delete-checks"));
  named<QLineEdit>(deletion, QStringLiteral("Registered mobile number"))->setText(QStringLiteral("9123456789"));
  named<QLineEdit>(deletion, QStringLiteral("Password"))->setText(QStringLiteral("wrong"));
  named<QPushButton>(deletion, QStringLiteral("Delete account"))->click();
  // Waits for a visible dialog under the deletion page. If none appears it returns without
  // clicking. An empty state skips the shot. After Delete permanently it waits until the page is
  // idle.
  auto confirm = [&](const QString& state) {
    QDialog* dialog = nullptr;
    waitUntil(tour, [&] { return (dialog = deletion->findChild<QDialog*>()) && dialog->isVisible(); });
    if (!dialog) return;
    if (!state.isEmpty()) tour.shoot(state, dialog);
    named<QPushButton>(dialog, QStringLiteral("Delete permanently"))->click();
    waitUntil(tour, [&] { return !deletion->state().busy(); });
  };
  // The first confirmation runs with the wrong password, so the shot after it is the refused
  // state.
  confirm(QStringLiteral("delete-confirm"));
  tour.shoot(QStringLiteral("delete-refused"));
  // The second user's real password, so this confirmation deletes that account.
  named<QLineEdit>(deletion, QStringLiteral("Password"))->setText(QStringLiteral("other1"));
  named<QPushButton>(deletion, QStringLiteral("Delete account"))->click();
  confirm(QString());
  tour.shoot(QStringLiteral("deleted"));
});

}  // namespace
}  // namespace vantrel::tour
