#pragma once

#include <optional>

#include "app/core/json_values.h"
#include "app/shell/shell_context.h"
#include "app/ui/file_dialog.h"
#include "app/ui/routes.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vantrel {

class AccountApi;
class AccountIdentity;
class AudioPanelKeeper;
class ClipPictures;
class EditorState;
class ExportBridge;
class ExportClient;
class FeaturedFeed;
class VantrelAudio;
class VantrelPush;
struct EditorPageServices;
struct HelpResourcesServices;
class MessageBar;
class Navigator;

// Runs `then` once: when `work` finishes or after `limitMs`, whichever comes first.
void afterAtMost(QFuture<void> work, int limitMs, QObject* context, std::function<void()> then);

// The application's root inside the host's content area: the page stack with the home screen, the
// message bar, the routes every page uses, and the account-key rule: when the signed-in account
// changes, home is built anew for the new key and every page above it closes after the next
// frame (unless a guest signs in from the editor's export flow).
class Root : public QObject {
  Q_OBJECT

 public:
  struct Services {
    AccountIdentity* account = nullptr;   // none: always the guest
    FeaturedFeed* featured = nullptr;     // none: the built-in featured list
    std::function<void()> forgetSession;  // drops the stored session of a user without identity
    // Opens a chat with the support number (the support card's button).
    std::function<QFuture<void>(const QString& phone)> openSupport = nullptr;
    // Opens an https link in the browser (help resources).
    std::function<QFuture<void>(const QString& url)> openHelpLink = nullptr;
    ExportBridge* exportBridge = nullptr;  // none: the export and storage pages are placeholders
    VantrelPush* push = nullptr;           // none: no bell, and the inbox is a placeholder
    // The pages' file dialogs (files to import; one picture); none: the system's.
    FileChooser openFiles = nullptr;
    FileChooser openImage = nullptr;
  };

  Root(QWidget* content, Services services);
  ~Root() override;

  Navigator& navigator() const { return *navigator_; }
  MessageBar& messages() const { return *messages_; }
  // Filled with every destination; tests may replace members before the pages use them.
  Routes& routes() { return routes_; }
  const Services& services() const { return services_; }
  QString accountKey() const { return key_; }

  // The editor's "Audio" step for its active part (EditorPageServices::audioPanel), opening audio files
  // with the editor's file dialog and playing videos through its players, and the stop it sends
  // before its full preview (EditorServices::stopAudio).
  std::function<QWidget*(EditorState& state, QWidget* parent)> audioStep(const EditorPageServices& services);
  std::function<QFuture<void>()> stopAudio();

  // The key of the current user; a user for whom none can be formed counts as the guest and their
  // stored session is forgotten, so a broken identity never stops or loops the start.
  QString currentKey();
  void accountChanged();
  // The saved login could not be read: the bar says so and offers to sign in, until dismissed.
  void sayLoginUnreadable(const QString& sentence);
  // Whether the saved login is still being read though the home already shows. An account it brings
  // counts as signed in from the start: the open pages stay, and open guest work moves into it.
  void setRestorePending(bool pending) { restorePending_ = pending; }

 private:
  // The account service the pages use: the one handed in, else the program's.
  AccountApi& accountApi() const;
  void mountHome();
  void fillRoutes();
  // What the help resources reach: the browser, the support chat, the message bar.
  HelpResourcesServices helpServices() const;
  // The editor on a project folder, on a new project of a theme, or on the account's draft.
  QFuture<void> openEditor(std::optional<QString> folder, std::optional<int> theme);
  // A saved login read late signed a guest in under open pages: each open editor moves its guest
  // project into the account, and the person is told.
  void followLateSignIn();
  // The announcement inbox, opening `item` once it has loaded.
  QFuture<void> openInbox(std::optional<Json> item);

  QWidget* content_;
  Services services_;
  Navigator* navigator_;
  MessageBar* messages_;
  Routes routes_;
  QString key_;
  bool restorePending_ = false;
  std::shared_ptr<VantrelAudio> audio_;
  AudioPanelKeeper* audioKeeper_;
  std::unique_ptr<ExportClient> exportClient_;
  ClipPictures* clipPictures_ = nullptr;  // the part and clip pictures of every page
};

}  // namespace vantrel
