/*
 * Entry point of the module, plus the root object that wires the desktop shell together.
 * vantrelAppMain sets the application identity, the locale, the host messenger and the look. It
 * ties close-time work to the window's destruction and creates RootServices for the content
 * widget's lifetime. Once the saved session is restored, it builds a Root from the account,
 * featured, push and export services. Root builds the navigator, the message bar and the routes_
 * table of callbacks through which pages open one another; without an export bridge, the export
 * routes open placeholders. Root mounts a home gallery tagged with the current account key and
 * mounts a new one whenever that key changes.
 */
#include "app/main.h"
#include "app/root_parts.h"

#include "app/account/account_api.h"
#include "app/account/account_page.h"
#include "app/account/account_settings_page.h"
#include "app/account/help_page.h"
#include "app/account/channel_verification_page.h"
#include "app/account/help_resources.h"
#include "app/account/login_devices_page.h"
#include "app/account/mandatory_update.h"
#include "app/account/policies_page.h"
#include "app/account/profile_page.h"
#include "app/account/push_notifications.h"
#include "app/account/push_notifications_page.h"
#include "app/account/remote_app_settings.h"
#include "app/account/remote_featured.h"
#include "app/account/windows_updates_page.h"
#include "app/core/account_identity.h"
#include "app/core/close_work.h"
#include "app/core/failure.h"
#include "app/core/featured_feed.h"
#include "app/core/guest_sign_in.h"
#include "app/core/host_channel.h"
#include "app/core/paths.h"
#include "app/core/promises.h"
#include "app/export/export_bridge.h"
#include "app/export/export_client.h"
#include "app/export/windows_media.h"
#include "app/media/desktop_audio.h"
#include "app/media/audio_panel.h"
#include "app/export/export_page.h"
#include "app/export/exports_page.h"
#include "app/media/storage_page.h"
#include "app/render/live_project_preview_page.h"
#include "app/render/media_player.h"
#include "app/render/media_thumbnail.h"
#include "app/model/profile_store.h"
#include "app/model/theme_favorites.h"
#include "app/shell/dashboard_welcome.h"
#include "app/shell/favourite_themes_page.h"
#include "app/shell/profile_account_badge.h"
#include "app/shell/saved_projects_page.h"
#include "app/shell/theme_favorite_button.h"
#include "app/shell/vantrel_drawer.h"
#include "app/shell/theme_gallery_page.h"
#include "app/shell/useful_app_row.h"
#include "app/ui/file_dialog.h"
#include "app/ui/keys.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/placeholder_page.h"
#include "engine/module_entry.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <type_traits>

namespace vantrel {

// Without a chooser the platform's image dialog is used; otherwise the chooser is asked with a
// default request and only its first file is kept.
OpenImageDialog imageDialog(const FileChooser& choose) {
  if (!choose) return systemOpenImageDialog();
  return [choose](QWidget* parent) { return firstFile(choose(parent, FileRequest{})); };
}

// Drops the navigator's result value, so every route can return QFuture<void>.
QFuture<void> pushed(Navigator& navigator, QWidget* page) {
  return navigator.push(page).then([](const QVariant&) {});
}

namespace {

// The platform's save dialog over `parent`.
ExportBridge::SaveDialog saveDialogOver(QWidget* parent) {
  // The parent is held as a QPointer, so a request made after the content widget is gone sees null
  // instead of a dangling pointer. An empty file name means the dialog was cancelled and becomes
  // nullopt.
  return [parent = QPointer<QWidget>(parent)](const ExportBridge::SaveRequest& request) {
    return firstFile(askForFiles(parent, {.mode = FileDialogMode::Save,
                                          .title = request.title,
                                          .filter = request.filter,
                                          .start = request.proposedName,
                                          .suffix = request.suffix}))
        .then([](const QString& file) { return file.isEmpty() ? std::nullopt : std::optional<QString>(file); });
  };
}

// What the root builds once and hands to the pages. It goes after the content area and every page
// in it, which may still hold its services while they close.
class RootServices {
 public:
  // Nothing else owns the services; they are deleted only when the content widget's destroyed
  // signal fires.
  static RootServices* over(QWidget* content) {
    auto* services = new RootServices(content);
    QObject::connect(content, &QObject::destroyed, [services] { delete services; });
    return services;
  }

  ExportBridge exportBridge;

 private:
  // The bridge reads the host messenger here, so hostchannel::setMessenger must run before `over`,
  // as it does in vantrelAppMain.
  explicit RootServices(QWidget* content) : exportBridge(hostchannel::messenger(), saveDialogOver(content)) {}
};

// Who is signed in when the root was given no account service: nobody.
class NobodySignedIn : public AccountIdentity {
 public:
  // Always nobody; export pages get this when the root has no account service.
  std::optional<AccountUser> user() const override { return std::nullopt; }
};

}  // namespace

Root::~Root() = default;

// The account service is used only when it really is an AccountApi; any other AccountIdentity
// falls back to the shared instance.
AccountApi& Root::accountApi() const {
  auto* api = qobject_cast<AccountApi*>(services_.account);
  return api ? *api : AccountApi::instance();
}

// The audio length runs ffprobe through WindowsMedia::metadata, which blocks and throws its
// Failure sentences to the audio side's caller.
Root::Root(QWidget* content, Services services)
    : QObject(content),
      content_(content),
      services_(std::move(services)),
      audio_(std::make_shared<VantrelAudio>(
          AudioServices{.audioLength = [](const QString& path) { return WindowsMedia::metadata(path).seconds; }})),
      audioKeeper_(new AudioPanelKeeper(this)) {
  prepareInBackground();
  holdWorkUntilFirstFrame(content);
  // Every page the root shows takes Return on a button alike, whoever applied the look.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) installButtonKeys(*app);
  // The export client is created before fillRoutes, which picks real or placeholder export pages
  // depending on whether it exists.
  if (services_.exportBridge) exportClient_ = std::make_unique<ExportClient>(*services_.exportBridge);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  navigator_ = new Navigator(content);
  // Only the update gate is placed in the column; the navigator is handed to it.
  column->addWidget(new MandatoryUpdateGate(navigator_, content));
  messages_ = new MessageBar(content);
  fillRoutes();
  if (services_.push) {
    // Guarded pointers: a push message that arrives after the bar or the root is destroyed is
    // silently ignored.
    QPointer<MessageBar> bar(messages_);
    QPointer<Root> self(this);
    services_.push->attach(
        {.showBar =
             [bar](const QString& text, const QString& action, std::function<void()> onAction) {
               if (bar) bar->showMessage(text, MessageBar::untilDismissed, action, std::move(onAction));
             },
         .pushInbox = [self](std::optional<Json> item) {
           if (self) self->openInbox(std::move(item));
         }});
  }
  // The key is taken before connecting to `changed`, so accountChanged compares it with the key
  // that was set before.
  key_ = currentKey();
  if (services_.account) connect(services_.account, &AccountIdentity::changed, this, &Root::accountChanged);
  mountHome();
}

// An account whose profile key cannot be formed has its session forgotten, when a callback for
// that is given, and is treated as "guest".
QString Root::currentKey() {
  const std::optional<AccountUser> user = services_.account ? services_.account->user() : std::nullopt;
  try {
    return ProfileStore::accountKey(user);
  } catch (const ProfileFormatError&) {
    if (services_.forgetSession) services_.forgetSession();
    return QStringLiteral("guest");
  }
}

// Cases: same key does nothing. Guest to account, signed in from the editor or restored late,
// remounts home and keeps the open pages. Any other change remounts home and then closes every
// page above it; for example, switching from account A to B, or logging out.
void Root::accountChanged() {
  const QString key = currentKey();
  if (key == key_) return;
  const bool guestSignsIn = key_ == QLatin1String("guest") && key != QLatin1String("guest");
  const bool restoredLate = guestSignsIn && restorePending_;
  const bool keepPages = guestSignsIn && (guestSignInFromEditor() || restoredLate);
  key_ = key;
  mountHome();
  // Runs after the new home is mounted, and only when a pending restore signed the guest in.
  if (restoredLate) followLateSignIn();
  if (keepPages) return;
  // After the next frame, through each page's own close path (an editor saves first); a page that
  // is exporting or recording, and those below it, close once it is done.
  QTimer::singleShot(0, this, [this] { navigator_->closeAboveHomeOnceAllowed(); });
}

// The message's action opens the account page with popOnSignIn set; the guard makes a tap after
// the root is gone do nothing.
void Root::sayLoginUnreadable(const QString& sentence) {
  QPointer<Root> self(this);
  messages_->showMessage(sentence, MessageBar::untilDismissed, QStringLiteral("Sign in"), [self] {
    if (self && self->routes_.accountPage) self->routes_.accountPage(true);
  });
}

// Each call builds a fresh home for the current key_ and hands it to the navigator as the new
// home.
void Root::mountHome() {
  ShellContext context{&routes_, messages_, services_.featured, services_.account};
  // Made inside the navigator: moving the built page there would style every widget of it again.
  auto* home = new ThemeGallery(ThemeGallery::Mode::Home, context, {}, navigator_);
  home->setProperty("accountKey", key_);
  navigator_->setHome(home);
}

// Expects services_.push to be set; routes_.inbox and the push attachment call this only when it
// is. Without an export client, opening a link gives an already failed future carrying a Failure
// sentence.
QFuture<void> Root::openInbox(std::optional<Json> item) {
  ExportClient* client = exportClient_.get();
  auto openLink = [client](const QString& url) {
    return client ? client->openHelpLink(url)
                  : promises::failed<void>(std::make_exception_ptr(Failure("The browser could not be opened.")));
  };
  return pushed(*navigator_, new NotificationsPage(*services_.push, routes_, *messages_, openLink, std::move(item)));
}

HelpResourcesServices Root::helpServices() const {
  HelpResourcesServices services;
  services.openLink = services_.openHelpLink;
  services.openSupport = services_.openSupport;
  services.messages = messages_;
  // Useful-app rows fetch their pictures from the server by path.
  services.appRow = [](const Json& item, std::function<void()> open) -> QWidget* {
    return new UsefulAppRow(item, std::move(open), [](const QString& path) { return fetchServerPicture(path); });
  };
  return services;
}

// The routes capture `this` and the navigator, and most read members such as key_ and messages_
// when they are called, not when they are stored.
void Root::fillRoutes() {
  Navigator* nav = navigator_;
  auto placeholder = [nav](const QString& destination) { return PlaceholderPage::open(*nav, destination); };
  routes_.onSelectTheme = [this](int theme) { return openEditor(std::nullopt, theme); };
  routes_.onOpenProject = [this](const QString& folder) { return openEditor(folder, std::nullopt); };
  routes_.livePreview = [this, nav](const Project& project) {
    return LiveProjectPreview::open(*nav, messages_, project);
  };
  // One picture cache for every list of drafts and the editor, fed by the export service's frame maker.
  clipPictures_ = new ClipPictures(exportClient_ ? VideoFrames([client = exportClient_.get()](const QString& path, double seconds) {
    return client->thumbnail(path, seconds);
  })
                                                 : VideoFrames(),
                                   this);
  ClipPictures* clipPictures = clipPictures_;
  routes_.onOpenSaved = [this, nav, clipPictures] {
    // key_ is read each time the page opens, so drafts follow the account that is signed in at
    // that moment.
    SavedProjectsServices services{paths::documents(), key_, messages_, clipPictures,
                                   [this](const QString& folder) { routes_.onOpenProject(folder); }};
    return pushed(*nav, new SavedProjectsPage(std::move(services)));
  };
  routes_.favouriteThemes = [this, nav](Routes::ThemeChoice selectTheme) {
    return pushed(*nav, new FavouriteThemes(std::move(selectTheme), &routes_));
  };
  routes_.favouriteButton = [this](QWidget* parent, int theme) {
    return Routes::Piece{new ThemeFavoriteButton(theme, messages_, parent), {}};
  };
  routes_.accountBadge = [this](QWidget* parent, std::function<QString()> fallbackMobile) {
    const AccountIdentity* account = services_.account;
    auto* badge = new ProfileAccountBadge(account, fallbackMobile ? fallbackMobile() : QString(), parent);
    // The refresh callback asks fallbackMobile again, so the badge picks up a number that changed
    // after the badge was made.
    return Routes::Piece{badge, [badge = QPointer(badge), fallbackMobile] {
                           if (badge && fallbackMobile) badge->setFallbackMobile(fallbackMobile());
                           return QtFuture::makeReadyFuture();
                         }};
  };
  routes_.drawer = [this](QWidget* parent, Routes::ThemeChoice selectTheme, std::function<void()> openAllThemes) {
    VantrelDrawerServices services;
    services.account = services_.account;
    // Logging out always goes to the shared AccountApi, even when the root was given another
    // account service.
    services.logout = [] { return AccountApi::instance().request(QStringLiteral("logout")).then(QtFuture::Launch::Sync, [](const Json&) {}); };
    services.messages = messages_;
    services.routes = &routes_;
    services.onSelectTheme = std::move(selectTheme);
    services.onAllThemes = std::move(openAllThemes);
    return Routes::Piece{new VantrelDrawer(std::move(services), parent), {}};
  };
  routes_.continueEditingCard = [this, clipPictures](QWidget* parent) {
    auto* card = new DashboardWelcome(new DashboardWelcomeState(key_, paths::documents()),
                                      {.onOpenSaved = [this] { return routes_.onOpenSaved(); },
                                       .onOpenProject = [this](const QString& folder) { return routes_.onOpenProject(folder); },
                                       .thumbnail = [clipPictures](const Clip& clip, QWidget* box) -> QWidget* {
                                         return new MediaThumbnail(clip, *clipPictures, box);
                                       }},
                                      parent);
    return Routes::Piece{card, [card = QPointer(card)] {
                           return card ? card->state()->refresh() : QtFuture::makeReadyFuture();
                         }};
  };
  routes_.profilePage = [this, nav] {
    // Falls back to the shared AccountApi when the root has no account service.
    const AccountIdentity& account = services_.account ? *services_.account : AccountApi::instance();
    return pushed(*nav, new ProfilePage(account, routes_, *messages_, imageDialog(services_.openImage)));
  };
  routes_.accountPage = [this, nav](bool popOnSignIn) {
    return pushed(*nav, new AccountPage(accountApi(), routes_, *messages_, popOnSignIn, services_.openSupport));
  };
  routes_.policies = [this, nav](const QString& slug) {
    return pushed(*nav, new PublishedPoliciesPage(slug, AccountApi::instance(), *messages_));
  };
  routes_.noticeBanner = [this](QWidget* parent) {
    auto* banner = new RemoteAppSettings(true, services_.openSupport, messages_, parent);
    return Routes::Piece{banner, [banner = QPointer(banner)] {
                           return banner ? banner->load() : QtFuture::makeReadyFuture();
                         }};
  };
  routes_.inbox = [this, placeholder] {
    // Without push messages, the inbox is a placeholder page.
    return services_.push ? openInbox(std::nullopt) : placeholder(QStringLiteral("Notifications"));
  };
  routes_.bell = [this](QWidget* parent) -> Routes::Piece {
    VantrelPush* push = services_.push;
    // Without push messages there is no bell: an empty piece.
    if (!push) return {};
    auto* bell = new NotificationBell(
        *push, [this] { return routes_.inbox ? routes_.inbox() : QtFuture::makeReadyFuture(); }, parent);
    return {bell, [push] { return push->refreshUnread(); }};
  };
  routes_.channelVerification = [this, nav] {
    return pushed(*nav, new ChannelVerificationPage(accountApi(), routes_, *messages_,
                                                    ChannelVerificationPage::systemDocumentDialog()));
  };
  routes_.loginDevices = [this, nav] {
    return pushed(*nav, new LoginDevicesPage(accountApi(), routes_, *messages_));
  };
  routes_.accountSettings = [this, nav] {
    return pushed(*nav, new AccountSettingsPage(accountApi(), routes_, *messages_, services_.openSupport));
  };
  routes_.helpPage = [this, nav] {
    auto* support = new RemoteAppSettings(false, services_.openSupport, messages_);
    return pushed(*nav, new VantrelHelpPage(support, new HelpResources(true, helpServices()), *messages_));
  };
  routes_.updatesPage = [nav] { return pushed(*nav, new WindowsUpdatesPage); };
  if (exportClient_) {
    // A single static instance shared by every export page for the life of the program.
    static const NobodySignedIn nobody;
    // Each page gets the routes as they are when it opens.
    auto pageServices = [this] {
      ExportPageServices s;
      s.client = exportClient_.get();
      s.account = services_.account ? services_.account : &nobody;
      s.messages = messages_;
      s.routes = routes_;
      // The channel status is requested anew, through accountApi(), each time a page asks for it.
      s.channelStatus = [this] { return channelStatusRequest(accountApi()); };
      s.players = platformMediaPlayers();
      return s;
    };
    routes_.exportPage = [nav, pageServices](const Project& project) {
      return pushed(*nav, new ExportPage(project, pageServices()));
    };
    routes_.exportedVideos = [nav, pageServices] { return pushed(*nav, new ExportsPage(pageServices())); };
    // Only set in this branch, where exportClient_ is known to exist.
    routes_.storagePage = [this, nav] { return pushed(*nav, new StoragePage(*exportClient_, messages_, routes_)); };
  } else {
    routes_.exportPage = [placeholder](const Project&) { return placeholder(QStringLiteral("Export video")); };
    routes_.exportedVideos = [placeholder] { return placeholder(QStringLiteral("Exported videos")); };
    routes_.storagePage = [placeholder] { return placeholder(QStringLiteral("Storage")); };
  }
  // The help services are built anew each time the sheet opens.
  routes_.helpSheet = [this](QWidget* parent) { openHelpSheet(parent, helpServices()); };
}

}  // namespace vantrel

// The module's single entry point, called by the host once its window exists. It restores the
// saved session (waiting a moment at most), then mounts the root and starts the background account
// work.
extern "C" Q_DECL_EXPORT int vantrelAppMain(vantrel::engine::Messenger* messenger, QWidget* content, int /*argc*/,
                                            char** /*argv*/) {
  using namespace vantrel;
  // Returns 1 and does nothing else when the host passes no messenger or no content widget.
  if (!messenger || !content) return 1;
  prepareInBackground();
  QCoreApplication::setOrganizationName(QStringLiteral("Corvail"));
  QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
  // Numbers and dates are formatted as US English, whatever the system locale is.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // Must come before RootServices::over, whose export bridge reads the messenger.
  hostchannel::setMessenger(messenger);
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) look::apply(*app);
  content->window()->setWindowTitle(QStringLiteral("Vantrel"));
  // The window goes after every page in it: what their last moments queued (a save) is finished
  // while the application still exists, within a few seconds.
  QObject::connect(content->window(), &QObject::destroyed, [] { finishWorkAtClose(5000); });
  // Created before the session is restored, so the window's title and close handling do not wait
  // on the restore.
  RootServices* rootServices = RootServices::over(content);
  // The Root is built only in this callback, after the restore, with the account singletons and
  // the bridge owned by rootServices.
  mountAfterRestore(content, [content, rootServices] {
    AccountApi& account = AccountApi::instance();
    ThemeFavorites::setAccount(&account);
    Root::Services services;
    services.account = &account;
    services.featured = &RemoteFeatured::instance();
    services.forgetSession = [&account] { account.clearSession(); };
    // Each support or help-link request makes a short-lived ExportClient over the shared bridge.
    services.openSupport = [bridge = &rootServices->exportBridge](const QString& phone) {
      return ExportClient(*bridge).openSupport(phone);
    };
    services.openHelpLink = [bridge = &rootServices->exportBridge](const QString& url) {
      return ExportClient(*bridge).openHelpLink(url);
    };
    services.exportBridge = &rootServices->exportBridge;
    services.push = &VantrelPush::instance();
    return new Root(content, services);
  });
  // Returns at once; the root appears later, when mountAfterRestore calls back.
  return 0;
}

// Fails the build if the entry point's signature ever differs from the host's ModuleEntry type.
static_assert(std::is_same_v<decltype(&vantrelAppMain), vantrel::engine::ModuleEntry>);
