// The shell's small shared widgets: the profile picture of the home screen's bar, the link and
// picture rules of a useful-app row, the one-line label, and the home screen's painted buttons.
#include "app/shell/app_brand.h"
#include "app/shell/gallery_controls.h"
#include "app/shell/header_profile_icon.h"
#include "app/shell/profile_account_badge.h"
#include "app/shell/useful_app_row.h"

#include "app/core/account_identity.h"
#include "app/core/paths.h"
#include "app/model/profile_store.h"
#include "app/ui/keys.h"
#include "tests/support/markup_probe.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPromise>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using test::UiDriver;

// An account identity whose user is whatever the test puts in signedIn: an empty optional reads as
// signed out, and the tests announce each change by emitting changed themselves.
struct Account : AccountIdentity {
  std::optional<AccountUser> user() const override { return signedIn; }
  std::optional<AccountUser> signedIn;
};

// Makes the logos folder before saving, since the save would fail without it, and returns the path
// of a real 40 by 40 picture of one colour for a profile's logo to point at.
QString logo(const QString& name, QColor colour) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(colour);
  const QString path = test::homeDir() + "/logos/" + name;
  QDir().mkpath(test::homeDir() + "/logos");
  image.save(path);
  return path;
}

// The label is 60 px wide, too narrow for the name, so the text is cut. It must stay plain text so
// the probe's markup is never interpreted. Its tooltip shows the whole name with its whitespace
// collapsed, and nothing the markup names is opened.
TEST(OneLineLabel, ACutProjectNameShowsLiterallyInItsToolTipAndOpensNoFile) {
  test::MarkupProbe probe;
  QWidget host;
  auto* label = new OneLineLabel(QString(), &host);
  label->setGeometry(0, 0, 60, 24);
  test::UiDriver ui(&host, {200, 100});
  const QString name = probe.hostile() + QStringLiteral(" and a long name that cannot fit");
  label->setFullText(name);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(test::shownToolTip(label), name.simplified());
  EXPECT_FALSE(probe.opened());
}

// Drawn by themselves, they are still buttons: keys press them, and assistive technology reads their
// text as it is shown ("&" itself, not a shortcut mark).
TEST(PaintedButton, KeysPressItAndItsNameIsItsText) {
  installButtonKeys(*qApp);  // Return presses a button, as it does in the program
  QWidget page;
  // Each case pairs a painted button with the accessible name it must report; the chip's "&"
  // checks that the name keeps the character rather than reading it as a shortcut mark.
  const struct {
    const char* what;
    QAbstractButton* button;
    QString name;
  } cases[] = {
      {"a category chip", new CategoryChip("Advertisement & Promotion", Qt::red, &page), "Advertisement & Promotion"},
      {"View all", new ViewAllButton("View all", &page), "View all"},
      {"a bottom bar destination", new BarDestination("Home", QIcon(), 24, Qt::red, &page), "Home"},
  };
  page.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh spy for each button, so the count of 3 means Return, Enter and Space each gave
    // exactly one click on that button.
    QSignalSpy clicks(c.button, &QAbstractButton::clicked);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) QTest::keyClick(c.button, key);
    EXPECT_EQ(clicks.count(), 3);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.button);
    // Asserted rather than expected, so a missing interface ends this case before it is used.
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
  }
}

TEST(HeaderProfileIcon, ShowsTheProfileLogoOnlyWhenItIsAPictureOnDisk) {
  Account account;
  account.signedIn = AccountUser{{"mobile", "icon-owner"}};
  // The store is built for the same user and documents folder the icon reads from, so each save
  // below reaches what the icon loads.
  const ProfileStore store = ProfileStore::forAccount(paths::documents(), account.signedIn);
  const QString red = logo("red.png", Qt::red);
  const QString notAPicture = test::homeDir() + "/logos/notes.png";
  // A file that exists under a picture's name but holds text, so its path is known while no
  // picture can be decoded from it.
  test::writeFile(notAPicture, "not a picture");
  const struct {
    const char* what;
    QString logo;
    bool picture;
    // A path is reported whenever the logo file exists, but a picture is shown only when it
    // decodes: an empty logo or a deleted file gives neither.
    bool path;
  } cases[] = {
      {"a picture", red, true, true},
      {"no logo", "", false, false},
      {"a deleted file", test::homeDir() + "/logos/gone.png", false, false},
      {"bytes that are no picture", notAPicture, false, true},
  };
  HeaderProfileIcon icon(&account, paths::documents());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Profile profile;
    profile.set("logo", c.logo);
    test::awaited(store.save(profile));
    test::deliverPosted();  // the icon hears of the save (posted before it finished) and starts a reload
    QFuture<void> reloaded = icon.reload();      // the latest, so the one whose answer shows
    // Waits on the future returned by the latest reload instead of a fixed time, so the checks
    // read the answer that reload applied.
    ASSERT_TRUE(UiDriver::waitFor([&] { return reloaded.isFinished(); }));
    EXPECT_EQ(icon.showsPicture(), c.picture);
    EXPECT_EQ(icon.logoPath().has_value(), c.path);
  }
}

// Profiles answered in the order the test chooses: only the later of two reloads may show its
// logo, whichever answer arrives first.
TEST(HeaderProfileIcon, OfTwoQuickReloadsOnlyTheLaterOneApplies) {
  Account account;
  account.signedIn = AccountUser{{"mobile", "quick-changes"}};
  const QString first = logo("first.png", Qt::blue), second = logo("second.png", Qt::green);
  struct Asked {
    std::optional<AccountUser> user;
    std::shared_ptr<QPromise<Profile>> answer;
  };
  std::vector<Asked> asked;
  // The icon's loader records each request with a promise that is still open, so the test decides
  // when each profile arrives and in which order.
  HeaderProfileIcon icon(&account, [&asked](const std::optional<AccountUser>& user) {
    auto answer = std::make_shared<QPromise<Profile>>();
    answer->start();
    asked.push_back({user, answer});
    return answer->future();
  });
  auto answer = [](const Asked& a, const QString& logoPath) {
    Profile profile;
    if (!logoPath.isEmpty()) profile.set("logo", logoPath);
    a.answer->addResult(profile);
    a.answer->finish();
  };
  // Constructing the icon asks for one profile at once; it is answered with no logo so that it
  // cannot affect the cases below.
  ASSERT_EQ(asked.size(), 1u) << "the first showing reloads";
  answer(asked[0], {});
  const struct {
    const char* name;
    bool laterAnswersFirst;
  } cases[] = {{"the answers in order", false}, {"the later reload answered first", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    QFuture<void> older = icon.reload();
    QFuture<void> newer = icon.reload();
    ASSERT_EQ(asked.size(), 2u);
    // The newer request is answered first and its logo must show straight away. The older answer,
    // arriving after it, must then leave that logo in place.
    if (c.laterAnswersFirst) {
      answer(asked[1], second);
      ASSERT_TRUE(UiDriver::waitFor([&] { return newer.isFinished(); }));
      EXPECT_EQ(icon.logoPath(), second);
      answer(asked[0], first);
    } else {
      answer(asked[0], first);
      answer(asked[1], second);
    }
    // In either order both futures finish, and the second logo is the one left showing.
    ASSERT_TRUE(UiDriver::waitFor([&] { return older.isFinished() && newer.isFinished(); }));
    EXPECT_EQ(icon.logoPath(), second);
    EXPECT_TRUE(icon.showsPicture());
  }
  // Signing out reloads for the guest, whose profile has no logo.
  asked.clear();
  // After sign-out the icon asks again with no user, and it drops the old logo before that answer
  // arrives.
  account.signedIn.reset();
  Q_EMIT account.changed();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].user.has_value());
  EXPECT_FALSE(icon.logoPath().has_value()) << "the old logo goes at once";
  EXPECT_FALSE(icon.showsPicture());
  // Answers the guest's request so that its promise finishes too.
  answer(asked[0], {});
}

// The badge shows the signed-in user's own number, else the page's; a number the server sent as
// a JSON number still reads as its digits; with neither it takes no room. It follows sign-in and
// sign-out without being rebuilt.
TEST(ProfileAccountBadge, ShowsTheAccountsNumberElseTheFallbackAndHidesWithNeither) {
  const struct {
    const char* name;
    std::optional<AccountUser> user;
    QString fallback;
    QString shown;
  } cases[] = {
      {"signed in", AccountUser{{"mobile", "9876543210"}}, "1112223334", "9876543210"},
      {"a number sent as a number", AccountUser{{"mobile", 9876543210LL}}, "", "9876543210"},
      {"a user without a number", AccountUser{{"name", "Asha"}}, "1112223334", "1112223334"},
      {"an empty number", AccountUser{{"mobile", ""}}, "1112223334", "1112223334"},
      {"a guest", std::nullopt, "1112223334", "1112223334"},
      {"nothing to show", std::nullopt, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Account account;
    account.signedIn = c.user;
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* badge = new ProfileAccountBadge(&account, c.fallback, &page);
    column->addWidget(badge);
    UiDriver ui(&page, {360, 120});
    EXPECT_EQ(badge->shownText(), c.shown);
    // The badge is visible exactly when it has text to show, so an empty badge takes no room in
    // the column.
    EXPECT_EQ(badge->isVisible(), !c.shown.isEmpty());
  }

  Account account;
  QWidget page;
  auto* column = new QVBoxLayout(&page);
  // One badge is built with no fallback and follows sign-in, a new fallback and sign-out without
  // being built again.
  auto* badge = new ProfileAccountBadge(&account, QString(), &page);
  column->addWidget(badge);
  UiDriver ui(&page, {360, 120});
  EXPECT_FALSE(badge->isVisible());
  account.signedIn = AccountUser{{"mobile", "5550001111"}};
  Q_EMIT account.changed();
  EXPECT_EQ(badge->shownText(), "5550001111");
  EXPECT_TRUE(badge->isVisible()) << "shown again after a sign-in";
  // A fallback set while signed in is kept for later but does not replace the account's number.
  badge->setFallbackMobile("4440002222");
  EXPECT_EQ(badge->shownText(), "5550001111") << "the account's own number comes first";
  account.signedIn.reset();
  Q_EMIT account.changed();
  EXPECT_EQ(badge->shownText(), "4440002222") << "after sign-out, the page's number";
  badge->setFallbackMobile(QString());
  EXPECT_FALSE(badge->isVisible());
}

TEST(UsefulAppRow, PicturePathsAndStoreLinks) {
  // Only a relative string naming the image endpoint is accepted, and it gets the API prefix. Its
  // query is kept as given, with percent escapes not decoded, and a bare "?" is dropped. Absolute
  // links, already rooted paths, numbers and null give nothing.
  const struct {
    Json imagePath;
    std::optional<QString> path;
  } pictures[] = {
      {"help-resource-image.php?id=12&size=s", "/vantrel/api/v1/help-resource-image.php?id=12&size=s"},
      {"help-resource-image.php?name=a%20b&x=%2F..%2F", "/vantrel/api/v1/help-resource-image.php?name=a%20b&x=%2F..%2F"},
      {"help-resource-image.php?", "/vantrel/api/v1/help-resource-image.php"},
      {"https://elsewhere.example/help-resource-image.php?id=1", std::nullopt},
      {"/vantrel/api/v1/help-resource-image.php?id=1", std::nullopt},
      {12, std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const auto& c : pictures) {
    SCOPED_TRACE(c.imagePath.dump());
    EXPECT_EQ(usefulAppImagePath(c.imagePath), c.path);
  }
  // A store link needs https and exactly the store's host, with the host compared without regard
  // to case. A longer host that merely starts with it, or a different host behind a user part,
  // does not count.
  const struct {
    const char* url;
    bool store;
  } links[] = {
      {"https://play.google.com/store/apps/details?id=a.b", true},
      {"https://PLAY.GOOGLE.COM/store", true},
      {"http://play.google.com/store", false},
      {"https://play.google.com.evil.example/store", false},
      {"https://user@play.example.com/", false},
      {"https://example.com/app", false},
      {"not a link", false},
  };
  for (const auto& c : links) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(isPlayStoreLink(c.url), c.store);
  }
}

TEST(UsefulAppRow, ShowsItsTextsTheRightButtonAndTheFetchedPicture) {
  QImage picture(30, 30, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  // The picture is encoded to PNG in memory, so the fetcher can hand back real image bytes without
  // any network.
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
  }
  QStringList fetched;
  int opened = 0;
  QWidget page;
  auto* column = new QVBoxLayout(&page);
  auto* store = new UsefulAppRow(Json{{"url", "https://play.google.com/store/apps/details?id=x"},
                                      {"image_path", "help-resource-image.php?id=3"},
                                      {"title", "Cutter"},
                                      {"description", "Trims clips"}},
                                 [&] { ++opened; },
                                 [&](const QString& path) {
                                   // Records each path asked for and answers at once with the
                                   // encoded picture.
                                   fetched << path;
                                   return QtFuture::makeReadyFuture(png);
                                 });
  // A numeric title must still show as its digits, and a blank description shows nothing. This row
  // is given no fetcher, so it shows no picture.
  auto* other = new UsefulAppRow(Json{{"url", "https://example.com/app"}, {"title", 7}, {"description", "   "}}, [] {});
  auto* bare = new UsefulAppRow(Json{{"title", "No link"}}, [] {});
  for (auto* row : {store, other, bare}) column->addWidget(row);
  UiDriver ui(&page, {600, 500});
  ASSERT_TRUE(ui.waitFor([&] { return store->showsPicture(); }));
  EXPECT_EQ(fetched, QStringList{"/vantrel/api/v1/help-resource-image.php?id=3"});
  EXPECT_FALSE(other->showsPicture());
  const QStringList text = ui.visibleText();
  for (const char* shown : {"Cutter", "Trims clips", "Play Store", "7", "Open app link", "No link"}) {
    EXPECT_TRUE(text.contains(shown)) << shown;
  }
  // Exactly two link buttons across the three rows: the row with no url gets neither kind.
  EXPECT_EQ(text.count("Play Store") + text.count("Open app link"), 2);
  // Clicking the store button runs only the store row's open callback, once.
  ui.click("Play Store");
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace vantrel
