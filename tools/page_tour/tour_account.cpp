// The account pages against the stand-in server: sign-in, registration, device limit, profile.
#include "tour.h"
#include "tour_server.h"

#include "app/account/account_page.h"
#include "app/account/device_limit_dialog.h"
#include "app/account/login_devices_page.h"
#include "app/account/profile_page.h"
#include "app/core/paths.h"
#include "app/shell/profile_account_badge.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/server/stand_in_server.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

namespace vantrel::tour {
namespace {

// The sign-in further down types this number without its leading "+91", and the registration form
// uses a different number.
constexpr char kMobile[] = "+919876543210";
constexpr char kPassword[] = "secret1";

// One sequence over a single server and one AccountPage. Each step starts from the page and server
// state the previous step left, so moving a step changes what the later shots show.
const Entry account("account", [](Tour& tour) {
  test::StandInServer server;
  server.useEnvironment();
  // Seeds one user and three existing sessions before any page is built.
  server.edit([](test::ServerState& state) {
    const std::int64_t id = state.addUser(kMobile, kPassword, "Asha Rao").id;
    state.addSession(id, "Unknown device (older login)", "2025-11-02 07:15:00");
    state.addSession(id, "Linux PC - office", "2026-01-05 09:30:00");
    state.addSession(id, "Windows PC - studio", "2026-01-09 18:05:00");
  });
  TourHost host;
  AccountApi api(&host.module());
  Navigator& navigator = tour.navigator({1100, 820});
  navigator.setHome(new QWidget);
  Routes routes;
  // The badge route builds a ProfileAccountBadge over the api. Its refresh closure holds a
  // QPointer, so once the badge is destroyed it skips the update and still returns a ready future.
  routes.accountBadge = [&api](QWidget* parent, std::function<QString()> fallback) {
    auto* badge = new ProfileAccountBadge(&api, fallback(), parent);
    return Routes::Piece{badge, [badge = QPointer(badge), fallback] {
                           if (badge) badge->setFallbackMobile(fallback());
                           return QtFuture::makeReadyFuture();
                         }};
  };

  auto* page = new AccountPage(api, routes, tour.messages(), false);
  navigator.push(page);
  tour.shoot(QStringLiteral("sign-in"));

  // A five-digit number goes in before Sign in, so the next shot shows how the page reacts to it.
  named<QLineEdit>(page, QStringLiteral("Mobile number"))->setText(QStringLiteral("98765"));
  named<QPushButton>(page, QStringLiteral("Sign in"))->click();
  tour.shoot(QStringLiteral("sign-in-invalid"));

  // The scripted closed reply makes the policies load fail when Create account is pressed. The
  // scripts are cleared before Retry so the second load can succeed.
  server.script("policies", test::ScriptedReply::closed(), 10);
  named<QPushButton>(page, QStringLiteral("Create account"))->click();
  waitUntil(tour, [&] { return !page->state().policiesLoading(); });
  tour.shoot(QStringLiteral("register-policies-missing"));
  server.clearScripts();
  named<QPushButton>(page, QStringLiteral("Retry loading policies"))->click();
  waitUntil(tour, [&] { return page->state().policies().has_value(); });
  named<QLineEdit>(page, QStringLiteral("Your name"))->setText(QStringLiteral("Ravi Kumar"));
  named<QLineEdit>(page, QStringLiteral("Mobile number"))->setText(QStringLiteral("9123456789"));
  named<QCheckBox>(page, QStringLiteral("I agree to the Terms & Conditions and acknowledge the Privacy Policy."))
      ->setChecked(true);
  tour.shoot(QStringLiteral("register"));
  // The bar of a created account, as it shows when the automatic sign-in did not hold.
  tour.messages().showSuccess(QStringLiteral("Account created successfully!"), MessageBar::accountCreated);
  // Two extra shots of the same bar, named for example account-created-800x600. The size is set
  // back to 1100x820 afterwards so later shots match the first ones.
  for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
    tour.navigator(size);
    tour.shoot(QStringLiteral("account-created-%1x%2").arg(size.width()).arg(size.height()));
  }
  tour.navigator({1100, 820});
  tour.messages().hideMessage();

  named<QPushButton>(page, QStringLiteral("Back to sign in"))->click();
  named<QLineEdit>(page, QStringLiteral("Mobile number"))->setText(QStringLiteral("9876543210"));
  named<QLineEdit>(page, QStringLiteral("Password"))->setText(QString::fromLatin1(kPassword));
  named<QPushButton>(page, QStringLiteral("Sign in"))->click();
  // If no visible dialog appears before the wait runs out, dialog stays null, the whole
  // device-limit branch is skipped and the tour goes on to the signed-in shot.
  DeviceLimitDialog* dialog = nullptr;
  waitUntil(tour, [&] { return (dialog = page->findChild<DeviceLimitDialog*>()) && dialog->isVisible(); });
  if (dialog) {
    named<QRadioButton>(dialog, QStringLiteral("Linux PC - office"))->setChecked(true);
    tour.shoot(QStringLiteral("device-limit"), dialog);
    std::vector<Json> many;
    // 3000 generated sessions fill a second dialog far past its visible area. It is deleted
    // straight after its shot so it never shows up in later captures.
    for (int i = 0; i < 3000; ++i)
      many.push_back({{"id", i}, {"device_name", "Laptop " + std::to_string(i)}, {"signed_in_at", "2026-01-05 09:30:00"}});
    auto* crowded = new DeviceLimitDialog(api, many, QStringLiteral("9876543210"), QString::fromLatin1(kPassword), page);
    crowded->show();
    tour.shoot(QStringLiteral("device-limit-many"), crowded);
    delete crowded;
    // The wait ends once the api has a user and the page is no longer busy.
    named<QPushButton>(dialog, QStringLiteral("Sign out selected device & continue"))->click();
    waitUntil(tour, [&] { return api.user().has_value() && !page->state().busy(); });
  }
  tour.shoot(QStringLiteral("signed-in"));

  auto* devices = new LoginDevicesPage(api, routes, tour.messages());
  navigator.push(devices);
  waitUntil(tour, [&] { return !devices->state().loading(); });
  tour.shoot(QStringLiteral("devices"));
  // Closing, then waiting 50 ms, lets the navigator finish removing the page before the next step.
  navigator.close(devices);
  tour.wait(50);

  named<QPushButton>(page, QStringLiteral("Sign out"))->click();
  waitUntil(tour, [&] { return !api.user() && !page->state().busy(); });
  named<QPushButton>(page, QStringLiteral("Forgot password?"))->click();
  tour.shoot(QStringLiteral("forgot-password"));
  navigator.closeAboveHome();
  tour.wait(50);

  // The profile: a guest's empty one, a filled one with pictures, a damaged one.
  auto* profile = new ProfilePage(api, routes, tour.messages(), {});
  navigator.push(profile);
  waitUntil(tour, [&] { return profile->state().loaded(); });
  tour.shoot(QStringLiteral("profile-empty"));
  navigator.closeAboveHome();
  tour.wait(100);

  // The profile files are written to the documents folder before the next ProfilePage is opened.
  // reporter points at missing.png, which is never created, while logo.png and reporter.png are.
  const QString folder = paths::documents() + QStringLiteral("/vantrel/profile");
  QDir().mkpath(folder + QStringLiteral("/images"));
  QImage logo(256, 256, QImage::Format_ARGB32);
  logo.fill(0xFFCE3535);
  QPainter(&logo).fillRect(64, 64, 128, 128, QColor(0xFFFFFFFF));
  logo.save(folder + QStringLiteral("/images/logo.png"));
  QImage reporter(200, 260, QImage::Format_ARGB32);
  reporter.fill(0xFF2E7D32);
  reporter.save(folder + QStringLiteral("/images/reporter.png"));
  // waitForFinished blocks until the save is done, so the page pushed next reads the saved
  // profile.
  ProfileStore::forAccount(paths::documents(), std::nullopt)
      .save({{"fullName", "Asha Rao"},
             {"channelName", "City News 24"},
             {"cityName", "Pune"},
             {"reporterName", "Asha"},
             {"facebook", "https://facebook.com/citynews24"},
             {"youtube", "https://youtube.com/@citynews24"},
             {"x", "https://x.com/citynews24"},
             {"email", "desk@citynews24.in"},
             {"mobile", "+44 20 7946 0958"},
             {"logo", folder + "/images/logo.png"},
             {"reporter", folder + "/images/missing.png"},
             {"showCity", "true"},
             {"showReporter", "false"},
             {"showReporterPhoto", "true"}})
      .waitForFinished();
  profile = new ProfilePage(api, routes, tour.messages(), {});
  navigator.push(profile);
  waitUntil(tour, [&] { return profile->state().loaded(); });
  // A 400 ms settle gives the saved pictures time to show before the capture.
  tour.shoot(QStringLiteral("profile-filled"), nullptr, 400);
  for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
    tour.navigator(size);
    tour.shoot(QStringLiteral("profile-filled-%1x%2").arg(size.width()).arg(size.height()), nullptr, 200);
  }
  tour.navigator({1100, 820});
  navigator.closeAboveHome();
  tour.wait(200);

  // Overwrites profile.json with a wrongly typed field and deletes the backup, leaving no second
  // copy to load. The wait then watches for loadError.
  QFile damaged(folder + QStringLiteral("/profile.json"));
  if (damaged.open(QIODevice::WriteOnly)) damaged.write("{\"fullName\": 5}");
  damaged.close();
  QFile::remove(folder + QStringLiteral("/profile.backup.json"));
  profile = new ProfilePage(api, routes, tour.messages(), {});
  navigator.push(profile);
  waitUntil(tour, [&] { return profile->state().loadError().has_value(); });
  tour.shoot(QStringLiteral("profile-damaged"));
  navigator.closeAboveHome();
  tour.wait(100);
});

}  // namespace
}  // namespace vantrel::tour
