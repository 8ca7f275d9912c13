// The program as the host starts it: its window, the module's entry point and the root that entry
// builds. Every route and every hook the root hands to its pages must be filled; a page test with
// fake routes cannot see one that is left empty.
#include "app/account/help_resources.h"
#include "app/core/host_channel.h"
#include "app/editor/editor_page.h"
#include "app/export/export_page.h"
#include "app/main.h"
#include "app/media/audio_panel.h"
#include "app/shell/saved_projects_page.h"
#include "app/shell/vantrel_drawer.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/routes.h"
#include "engine/messenger.h"
#include "host/host_window.h"
#include "tests/server/stand_in_server.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <type_traits>
#include <utility>

extern "C" int vantrelAppMain(vantrel::engine::Messenger* messenger, QWidget* content, int argc, char** argv);

namespace vantrel::test {
namespace {

template <class T>
bool isSet(const T& hook) {
  if constexpr (std::is_same_v<T, QString>)
    return !hook.isEmpty();
  else
    return static_cast<bool>(hook);
}

// The names of the hooks a struct was handed empty. Each struct is bound by position, so adding
// a member that is not named here stops the compile.
struct UnsetHooks {
  QStringList names;
  void check(const char* name, const auto& hook) {
    if (!isSet(hook)) names << QString::fromLatin1(name);
  }
};

void checkRoutes(UnsetHooks& hooks, const char* owner, const Routes& routes) {
  forEachRoute(routes, [&](const char* name, const auto& route) {
    hooks.check(qPrintable(QLatin1String(owner) + QLatin1String(name)), route);
  });
}

void checkHooks(UnsetHooks& hooks, const EditorServices& services) {
  const auto& [documents, accountKey, loadProfile, profileChanges, openLivePreview, stopAudio, players,
               animationClock] = services;
  hooks.check("EditorServices::documents", documents);
  hooks.check("EditorServices::accountKey", accountKey);
  hooks.check("EditorServices::loadProfile", loadProfile);
  hooks.check("EditorServices::profileChanges", profileChanges);
  hooks.check("EditorServices::openLivePreview", openLivePreview);
  hooks.check("EditorServices::stopAudio", stopAudio);
  hooks.check("EditorServices::players", players);
  hooks.check("EditorServices::animationClock", animationClock);
}

void checkHooks(UnsetHooks& hooks, const EditorPageServices& links) {
  const auto& [openFiles, audioPanel, openImage, messages, trimPlayers, exportProject, accountPage, signedIn,
               chooseTheme, chooseThemeForNewPart, chooseBackground, copyInAnotherSize, showMessage, pictures] = links;
  hooks.check("EditorPageServices::openFiles", openFiles);
  hooks.check("EditorPageServices::audioPanel", audioPanel);
  hooks.check("EditorPageServices::openImage", openImage);
  hooks.check("EditorPageServices::messages", messages);
  hooks.check("EditorPageServices::players", trimPlayers);
  hooks.check("EditorPageServices::exportProject", exportProject);
  hooks.check("EditorPageServices::accountPage", accountPage);
  hooks.check("EditorPageServices::signedIn", signedIn);
  hooks.check("EditorPageServices::chooseTheme", chooseTheme);
  hooks.check("EditorPageServices::chooseThemeForNewPart", chooseThemeForNewPart);
  hooks.check("EditorPageServices::chooseBackground", chooseBackground);
  hooks.check("EditorPageServices::copyInAnotherSize", copyInAnotherSize);
  hooks.check("EditorPageServices::showMessage", showMessage);
  hooks.check("EditorPageServices::pictures", pictures);
}

void checkHooks(UnsetHooks& hooks, const Root::Services& services) {
  const auto& [account, featured, forgetSession, openSupport, openHelpLink, exportBridge, push, openFiles,
               openImage] = services;
  hooks.check("Root::Services::account", account);
  hooks.check("Root::Services::featured", featured);
  hooks.check("Root::Services::forgetSession", forgetSession);
  hooks.check("Root::Services::openSupport", openSupport);
  hooks.check("Root::Services::openHelpLink", openHelpLink);
  hooks.check("Root::Services::exportBridge", exportBridge);
  hooks.check("Root::Services::push", push);
  // Seams for tests: the program itself opens the system's file dialogs.
  EXPECT_FALSE(isSet(openFiles));
  EXPECT_FALSE(isSet(openImage));
}

void checkHooks(UnsetHooks& hooks, const ExportPageServices& services) {
  const auto& [client, account, messages, routes, channelStatus, players] = services;
  hooks.check("ExportPageServices::client", client);
  hooks.check("ExportPageServices::account", account);
  hooks.check("ExportPageServices::messages", messages);
  checkRoutes(hooks, "ExportPageServices::routes.", routes);
  hooks.check("ExportPageServices::channelStatus", channelStatus);
  hooks.check("ExportPageServices::players", players);
}

void checkHooks(UnsetHooks& hooks, const VantrelDrawerServices& services) {
  const auto& [account, logout, messages, routes, onSelectTheme, onAllThemes] = services;
  hooks.check("VantrelDrawerServices::account", account);
  hooks.check("VantrelDrawerServices::logout", logout);
  hooks.check("VantrelDrawerServices::messages", messages);
  hooks.check("VantrelDrawerServices::routes", routes);
  hooks.check("VantrelDrawerServices::onSelectTheme", onSelectTheme);
  hooks.check("VantrelDrawerServices::onAllThemes", onAllThemes);
}

void checkHooks(UnsetHooks& hooks, const HelpResourcesServices& links) {
  const auto& [openLink, confirm, openSupport, messages, appRow] = links;
  hooks.check("HelpResourcesServices::openLink", openLink);
  // None is the program's own question before a link leaves it.
  EXPECT_FALSE(isSet(confirm));
  hooks.check("HelpResourcesServices::openSupport", openSupport);
  hooks.check("HelpResourcesServices::messages", messages);
  hooks.check("HelpResourcesServices::appRow", appRow);
}

void checkHooks(UnsetHooks& hooks, const AudioPanelServices& services) {
  // The audio service is held by value: there is no empty one.
  const auto& [audio, chooseAudioFile, message, videoPlayers, timer] = services;
  hooks.check("AudioPanelServices::chooseAudioFile", chooseAudioFile);
  hooks.check("AudioPanelServices::message", message);
  hooks.check("AudioPanelServices::videoPlayers", videoPlayers);
  // None is Qt's timers, on real time.
  EXPECT_FALSE(isSet(timer));
}

void checkHooks(UnsetHooks& hooks, const SavedProjectsServices& services) {
  const auto& [documents, accountKey, messages, pictures, onOpen] = services;
  hooks.check("SavedProjectsServices::documents", documents);
  hooks.check("SavedProjectsServices::accountKey", accountKey);
  hooks.check("SavedProjectsServices::messages", messages);
  hooks.check("SavedProjectsServices::pictures", pictures);
  hooks.check("SavedProjectsServices::onOpen", onOpen);
}

TEST(ProgramStart, TheRootFillsEveryRouteAndEveryHookItHandsToPages) {
  StandInServer server;  // whatever the start asks of the web server stays on this machine
  server.useEnvironment();
  engine::MessageLink link;
  // The module keeps the host's messenger for the whole process; this one goes with the test.
  struct ForgetMessenger {
    ~ForgetMessenger() { hostchannel::setMessenger(nullptr); }
  } forget;
  host::HostWindow window(link.host());
  ASSERT_EQ(vantrelAppMain(&link.module(), window.content(), 0, nullptr), 0);
  window.show();
  Root* root = nullptr;
  ASSERT_TRUE(UiDriver::waitFor([&] { return (root = window.content()->findChild<Root*>()) != nullptr; }));

  UnsetHooks hooks;
  checkRoutes(hooks, "Routes::", std::as_const(root->routes()));
  checkHooks(hooks, root->services());
  auto opened = [&](auto* page) {
    EXPECT_TRUE(page) << "a route did not open its page";
    return page;
  };
  auto closeTop = [&] {
    root->navigator().close(root->navigator().top());
    UiDriver::waitFor([&] { return root->navigator().depth() == 1; });
  };

  // A theme card's route: the editor as the root builds it, with its audio step and its export.
  root->routes().onSelectTheme(1);
  auto* editor = opened(qobject_cast<EditorPage*>(root->navigator().top()));
  ASSERT_TRUE(editor);
  checkHooks(hooks, editor->state().services());
  checkHooks(hooks, editor->services());
  ASSERT_TRUE(UiDriver::waitFor([&] { return editor->state().loaded; }));
  if (auto* audio = opened(qobject_cast<AudioPanel*>(editor->services().audioPanel(editor->state(), editor))))
    checkHooks(hooks, audio->state().services());
  root->routes().exportPage(editor->state().project());
  if (auto* exportPage = opened(qobject_cast<ExportPage*>(root->navigator().top()))) {
    checkHooks(hooks, exportPage->services());
    root->navigator().close(exportPage);
    UiDriver::waitFor([&] { return root->navigator().top() == editor; });
  }
  closeTop();

  root->routes().onOpenSaved();
  if (auto* saved = opened(qobject_cast<SavedProjectsPage*>(root->navigator().top()))) {
    checkHooks(hooks, saved->services());
    closeTop();
  }
  root->routes().helpPage();
  if (auto* help = opened(root->navigator().top()->findChild<HelpResources*>())) {
    checkHooks(hooks, help->state().services());
    closeTop();
  }
  // The theme choice and the list of all themes come from the page that opens the drawer.
  QWidget drawerPage;
  const Routes::Piece drawer =
      root->routes().drawer(&drawerPage, [](int) { return QtFuture::makeReadyFuture(); }, [] {});
  if (auto* menu = opened(qobject_cast<VantrelDrawer*>(drawer.widget))) checkHooks(hooks, menu->services());

  EXPECT_TRUE(hooks.names.isEmpty()) << "hooks left empty: " << hooks.names.join(", ").toStdString();
}

}  // namespace
}  // namespace vantrel::test
