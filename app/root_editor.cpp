// The editor's wiring: its services, the audio step shared by every editor, and the sheets that
// open over the page once it exists.
#include "app/main.h"
#include "app/root_parts.h"

#include "app/core/account_identity.h"
#include "app/core/paths.h"
#include "app/editor/design_choices.h"
#include "app/editor/editor_page.h"
#include "app/editor/editor_state.h"
#include "app/editor/option_help.h"
#include "app/media/audio_client.h"
#include "app/media/audio_panel.h"
#include "app/model/profile_store.h"
#include "app/render/media_player.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"

#include <QPointer>

#include <chrono>
#include <memory>

namespace vantrel {

QFuture<void> Root::openEditor(std::optional<QString> folder, std::optional<int> theme) {
  EditorServices services;
  services.documents = paths::documents();
  AccountIdentity* account = services_.account;
  services.accountKey = [account] { return ProfileStore::accountKey(account ? account->user() : std::nullopt); };
  services.loadProfile = [account] {
    return ProfileStore::forAccount(paths::documents(), account ? account->user() : std::nullopt).load();
  };
  services.profileChanges = &ProfileStore::changes();
  services.players = platformMediaPlayers();
  services.animationClock = [] {
    return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                      .count());
  };
  services.openLivePreview = [this](const Project& project) {
    return routes_.livePreview ? routes_.livePreview(project) : QtFuture::makeReadyFuture();
  };
  EditorPageServices pageServices;
  pageServices.openFiles = [choose = services_.openFiles ? services_.openFiles : FileChooser(askForFiles)](
                               QWidget* parent, FileRequest request) {
    if (request.start.isEmpty()) request.start = paths::documents();
    return choose(parent, request);
  };
  MessageBar* messages = messages_;
  pageServices.showMessage = [messages](const QString& text) { messages->showMessage(text); };
  pageServices.openImage = imageDialog(services_.openImage);
  pageServices.messages = messages_;
  pageServices.players = platformMediaPlayers();
  pageServices.pictures = clipPictures_;
  // The routes as they are at the tap: tests and later pages may have replaced them.
  pageServices.exportProject = [this](const Project& project) {
    return routes_.exportPage ? routes_.exportPage(project) : QtFuture::makeReadyFuture();
  };
  pageServices.accountPage = [this](bool popOnSignIn) {
    return routes_.accountPage ? routes_.accountPage(popOnSignIn) : QtFuture::makeReadyFuture();
  };
  pageServices.signedIn = [account] { return account && account->user().has_value(); };
  services.stopAudio = stopAudio();
  pageServices.audioPanel = audioStep(pageServices);
  // The sheets open over the page, which exists only once its services are given to it.
  auto pageHolder = std::make_shared<QPointer<QWidget>>();
  DesignChoiceServices design;
  design.openEditor = [this](const QString& copyFolder) { return openEditor(copyFolder, std::nullopt); };
  pageServices.chooseTheme = [pageHolder, design](EditorState& state) {
    if (*pageHolder) chooseTheme(state, *pageHolder, design);
  };
  pageServices.chooseThemeForNewPart = [pageHolder, design](EditorState& state) {
    if (*pageHolder) chooseTheme(state, *pageHolder, design, true);
  };
  pageServices.chooseBackground = [pageHolder](EditorState& state) {
    if (*pageHolder) chooseBackground(state, *pageHolder);
  };
  pageServices.copyInAnotherSize = [pageHolder, design](EditorState& state) {
    if (*pageHolder) copyInAnotherSize(state, *pageHolder, design);
  };
  auto* page = new EditorPage(std::move(services), std::move(pageServices), std::move(folder), theme);
  *pageHolder = page;
  Navigator* nav = navigator_;
  QPointer<EditorPage> guard(page);
  page->isCurrentPage = [nav, guard] { return guard && nav->top() == guard.data(); };
  return pushed(*navigator_, page);
}

void Root::followLateSignIn() {
  const QList<QWidget*> pages = navigator_->pages();
  if (pages.size() <= 1) return;  // the home, built anew, shows who is signed in
  bool moving = false;
  for (QWidget* page : pages)
    if (auto* editor = qobject_cast<EditorPage*>(page)) moving = editor->followSignIn() || moving;
  // An editor that moves its project says so once it is done.
  if (!moving) messages_->showMessage(QStringLiteral("Signed in."));
}

std::function<QWidget*(EditorState&, QWidget*)> Root::audioStep(const EditorPageServices& services) {
  std::shared_ptr<VantrelAudio> audio = audio_;
  QPointer<AudioPanelKeeper> keeper(audioKeeper_);
  QPointer<MessageBar> messages(messages_);
  auto openFiles = services.openFiles;
  // The narration strip plays its videos through the editor's players.
  MediaPlayerFactory players = services.players;
  return [audio, keeper, messages, openFiles, players](EditorState& state, QWidget* parent) -> QWidget* {
    if (!keeper) return nullptr;
    // The panel follows its part by the part's key wherever the part moves; once it is gone, nothing.
    const quint64 key = state.partKey(state.activeScene());
    QPointer<EditorState> editor(&state);
    auto make = [=, &state]() {
      AudioPanelServices panelServices{
          .audio = *audio,
          .chooseAudioFile = openFiles,
          .message = [messages](const QString& text) {
            if (messages) messages->showMessage(text);
          },
          .videoPlayers = players};
      // The part is looked up in the editor's state each time, so a late answer never reaches a
      // part that is gone.
      AudioPanelBinding binding{
          .owner = &state,
          .part = [editor, key]() -> const Scene* {
            const int index = editor ? editor->partIndex(key) : -1;
            return index < 0 ? nullptr : &editor->project().scenes[static_cast<size_t>(index)];
          },
          .write = [editor, key](const std::function<void(Scene&)>& change) {
            if (editor) editor->write(editor->partIndex(key), change);
          },
          .onChanged = [editor] {
            if (editor) editor->changed();
          },
          .onBusy = state.busyHold()};
      return new AudioPanel(panelServices, binding,
                            [](const QString& title, const QString& text, QWidget* p) -> QWidget* {
                              return new OptionHelp(title, text, p);
                            });
    };
    return keeper->panel(&state, key, parent, make);
  };
}

std::function<QFuture<void>()> Root::stopAudio() {
  std::shared_ptr<VantrelAudio> audio = audio_;
  return [audio] { return AudioClient(*audio).stop().then([](const VantrelAudio::Value&) {}); };
}

}  // namespace vantrel
