// The program as the host starts it: its window, the module's entry point and the root that entry
// builds. Every route and every hook the root hands to the editor must be filled; a page test with
// fake routes cannot see one that is left empty.
#include "app/editor/editor_page.h"
#include "app/main.h"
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

// The editor's hooks by name. Binding by position stops compiling when a member is added to either
// struct and not named here.
QStringList unsetEditorHooks(const EditorServices& services, const EditorLinks& links) {
  QStringList unset;
  auto check = [&](const char* name, const auto& hook) {
    if (!isSet(hook)) unset << QString::fromLatin1(name);
  };
  const auto& [documents, accountKey, loadProfile, profileChanges, openLivePreview, stopAudio, players,
               animationClock] = services;
  check("EditorServices::documents", documents);
  check("EditorServices::accountKey", accountKey);
  check("EditorServices::loadProfile", loadProfile);
  check("EditorServices::profileChanges", profileChanges);
  check("EditorServices::openLivePreview", openLivePreview);
  check("EditorServices::stopAudio", stopAudio);
  check("EditorServices::players", players);
  check("EditorServices::animationClock", animationClock);
  const auto& [openFiles, audioPanel, openImage, messages, trimPlayers, exportProject, accountPage, signedIn,
               chooseTheme, chooseThemeForNewPart, chooseBackground, copyInAnotherSize, showMessage, pictures] = links;
  check("EditorLinks::openFiles", openFiles);
  check("EditorLinks::audioPanel", audioPanel);
  check("EditorLinks::openImage", openImage);
  check("EditorLinks::messages", messages);
  check("EditorLinks::players", trimPlayers);
  check("EditorLinks::exportProject", exportProject);
  check("EditorLinks::accountPage", accountPage);
  check("EditorLinks::signedIn", signedIn);
  check("EditorLinks::chooseTheme", chooseTheme);
  check("EditorLinks::chooseThemeForNewPart", chooseThemeForNewPart);
  check("EditorLinks::chooseBackground", chooseBackground);
  check("EditorLinks::copyInAnotherSize", copyInAnotherSize);
  check("EditorLinks::showMessage", showMessage);
  check("EditorLinks::pictures", pictures);
  return unset;
}

TEST(ProgramStart, TheRootFillsEveryRouteAndEveryEditorHook) {
  StandInServer server;  // whatever the start asks of the web server stays on this machine
  server.useEnvironment();
  engine::MessageLink link;
  host::HostWindow window(link.host());
  ASSERT_EQ(vantrelAppMain(&link.module(), window.content(), 0, nullptr), 0);
  window.show();
  Root* root = nullptr;
  ASSERT_TRUE(UiDriver::waitFor([&] { return (root = window.content()->findChild<Root*>()) != nullptr; }, 15000));

  QStringList unset;
  forEachRoute(std::as_const(root->routes()), [&](const char* name, const auto& route) {
    if (!route) unset << QString::fromLatin1(name);
  });
  EXPECT_TRUE(unset.isEmpty()) << "routes left empty: " << unset.join(", ").toStdString();

  // A theme card's route: the editor as the root builds it.
  root->routes().onSelectTheme(1);
  auto* editor = qobject_cast<EditorPage*>(root->navigator().top());
  ASSERT_TRUE(editor);
  const QStringList hooks = unsetEditorHooks(editor->state().services(), editor->links());
  EXPECT_TRUE(hooks.isEmpty()) << "editor hooks left empty: " << hooks.join(", ").toStdString();
  ASSERT_TRUE(UiDriver::waitFor([&] { return editor->state().loaded; }, 15000));
  root->navigator().close(editor);
  UiDriver::waitFor([&] { return root->navigator().depth() == 1; });
}

}  // namespace
}  // namespace vantrel::test
