#pragma once

#include <QFuture>
#include <QString>

#include <functional>
#include <type_traits>

class QWidget;

namespace vantrel {

struct Project;

// A page's way to open a page of another folder. app/main.cpp fills every member once; tests
// fill the ones they use with fakes. A page keeps a copy (it is cheap) and calls:
//
//   whenSettled(routes.onSelectTheme(12), this, [this](const Settled<void>&) { reload(); });
//
// A future completes when the opened page closes. Adding a destination: one member here and in
// forEachRoute below, one line in app/main.cpp (a placeholder page until the real page exists).
struct Routes {
  using ThemeChoice = std::function<QFuture<void>(int theme)>;

  // A piece another folder builds into a page, and how the page reloads it (may be empty).
  struct Piece {
    QWidget* widget = nullptr;
    std::function<QFuture<void>()> refresh;
  };

  // -- pages ------------------------------------------------------------------------------------
  // The editor on a new project of a theme id (0..143).
  ThemeChoice onSelectTheme;
  // The editor on a saved project folder.
  std::function<QFuture<void>(const QString& folder)> onOpenProject;
  // The live preview of a copy of a project; completes when it closes ("Back to editing").
  std::function<QFuture<void>(const Project& project)> livePreview;
  // The saved-projects page.
  std::function<QFuture<void>()> onOpenSaved;
  // The favourite themes; a chosen theme goes to selectTheme after the page closed itself.
  std::function<QFuture<void>(ThemeChoice selectTheme)> favouriteThemes;
  // The creator profile page.
  std::function<QFuture<void>()> profilePage;
  // The sign-in and account page; with popOnSignIn it closes itself after a sign-in.
  std::function<QFuture<void>(bool popOnSignIn)> accountPage;
  // The published policies: the index for an empty slug, else the document of that slug.
  std::function<QFuture<void>(const QString& slug)> policies;
  // The announcement inbox.
  std::function<QFuture<void>()> inbox;
  // The help resources in a bottom sheet over parent.
  std::function<void(QWidget* parent)> helpSheet;
  // The export page on a private copy of a project.
  std::function<QFuture<void>(const Project& project)> exportPage;
  // The exported videos.
  std::function<QFuture<void>()> exportedVideos;
  // The storage page.
  std::function<QFuture<void>()> storagePage;
  // The channel verification page.
  std::function<QFuture<void>()> channelVerification;
  // The signed-in devices of the account.
  std::function<QFuture<void>()> loginDevices;
  // The account hub with its settings and deletion.
  std::function<QFuture<void>()> accountSettings;
  // The help page with its resources.
  std::function<QFuture<void>()> helpPage;
  // The updates page.
  std::function<QFuture<void>()> updatesPage;

  // -- pieces of the home screen built by other folders (nullptr widget: the slot stays empty) --
  std::function<Piece(QWidget* parent)> noticeBanner;
  std::function<Piece(QWidget* parent)> bell;
  std::function<Piece(QWidget* parent)> continueEditingCard;
  // The favourite heart of a theme card.
  std::function<Piece(QWidget* parent, int theme)> favouriteButton;
  // The account's telephone line; refresh() reads fallbackMobile again (the number shown while the
  // signed-in user has none, or nobody is signed in).
  std::function<Piece(QWidget* parent, std::function<QString()> fallbackMobile)> accountBadge;
  // The side menu; "All themes" calls openAllThemes.
  std::function<Piece(QWidget* parent, ThemeChoice selectTheme, std::function<void()> openAllThemes)> drawer;
};

// Calls visit(name, member) for every member of Routes, so that a check of the root can name the
// ones it left empty. Binding the members by position does not compile once a member is added and
// not listed here.
template <class R, class Visit>
  requires std::is_same_v<std::remove_const_t<R>, Routes>
void forEachRoute(R& routes, Visit&& visit) {
  auto& [onSelectTheme, onOpenProject, livePreview, onOpenSaved, favouriteThemes, profilePage, accountPage, policies,
         inbox, helpSheet, exportPage, exportedVideos, storagePage, channelVerification, loginDevices, accountSettings,
         helpPage, updatesPage, noticeBanner, bell, continueEditingCard, favouriteButton, accountBadge, drawer] = routes;
  visit("onSelectTheme", onSelectTheme);
  visit("onOpenProject", onOpenProject);
  visit("livePreview", livePreview);
  visit("onOpenSaved", onOpenSaved);
  visit("favouriteThemes", favouriteThemes);
  visit("profilePage", profilePage);
  visit("accountPage", accountPage);
  visit("policies", policies);
  visit("inbox", inbox);
  visit("helpSheet", helpSheet);
  visit("exportPage", exportPage);
  visit("exportedVideos", exportedVideos);
  visit("storagePage", storagePage);
  visit("channelVerification", channelVerification);
  visit("loginDevices", loginDevices);
  visit("accountSettings", accountSettings);
  visit("helpPage", helpPage);
  visit("updatesPage", updatesPage);
  visit("noticeBanner", noticeBanner);
  visit("bell", bell);
  visit("continueEditingCard", continueEditingCard);
  visit("favouriteButton", favouriteButton);
  visit("accountBadge", accountBadge);
  visit("drawer", drawer);
}

}  // namespace vantrel
