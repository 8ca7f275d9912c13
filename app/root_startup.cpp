// The start-up's order: what workers prepare while the root is built, what waits for the first
// frame, and how long the saved session may keep the root from mounting.
#include "app/main.h"
#include "app/root_parts.h"

#include "app/account/account_api.h"
#include "app/account/push_notifications.h"
#include "app/account/server_connection.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/model/theme_catalogue.h"
#include "app/render/asset_images.h"
#include "app/ui/icons.h"
#include "app/ui/lifecycle.h"

#include <QPointer>
#include <QSslSocket>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace vantrel {

namespace {

// Long enough for a keyring that answers at once, short enough that a locked one's prompt never
// shows a blank window.
constexpr int restoreLimitMs = 250;

// Reads the saved session before any page exists.
QFuture<void> restoreSession() { return AccountApi::instance().restoreSession(); }

// Refreshes the restored user's details ("me") without waiting; failures are swallowed.
void refreshSignedInUser() { AccountApi::instance().request(QStringLiteral("me")); }

// Loads the TLS library of the first requests, once, on a worker: after the first frame, which
// needs none of it.
void prepareConnections() {
  static bool started = false;
  if (started) return;
  started = true;
  QThreadPool::globalInstance()->start([] { QSslSocket::supportsSsl(); });
}

}  // namespace

// The list of installed fonts (with the icon font) and the theme catalogue. Nothing more is
// measured ahead: the font list's lock is shared, and a worker's text held it just as the UI thread,
// done with the list, asked for its own fonts.
void prepareInBackground() {
  static bool started = false;
  if (started) return;
  started = true;
  QThreadPool::globalInstance()->start([] { icons::family(); });
  // The catalogue's tables, which the home screen reads as it builds its sections.
  QThreadPool::globalInstance()->start([] { themeCategories(galleryThemes().front()); });
}

// The first frame goes before the pictures and the connections: the workers would take
// processor time and locks from it, and opening a connection the UI thread's own time.
void holdWorkUntilFirstFrame(QWidget* content) {
  afterNextFrame(content, [pictures = holdPictureWork(), exchanges = holdExchanges()] {
    pictures();
    exchanges();
    prepareConnections();
  });
}

void afterAtMost(QFuture<void> work, int limitMs, QObject* context, std::function<void()> then) {
  auto once = std::make_shared<std::function<void()>>(std::move(then));
  auto fire = [once] {
    if (!*once) return;
    auto run = std::move(*once);
    *once = nullptr;
    run();
  };
  QTimer::singleShot(limitMs, context, fire);
  whenSettled(work, context, [fire](const Settled<void>&) { fire(); });
}

void mountAfterRestore(QWidget* content, std::function<Root*()> mountRoot) {
  // What waits for the restore's end: the root (at most restoreLimitMs, so a keyring prompt never
  // keeps the window blank), then, once the root is drawn, the "me" refresh of a restored user or
  // the sentence that the saved login could not be read. A restore that outlasts the limit signs
  // the user in on the home already shown, and under the pages opened meanwhile.
  struct Start {
    bool restored = false;
    bool told = false;
    QPointer<Root> mounted;
    QPointer<Root> root;  // once drawn
  };
  auto start = std::make_shared<Start>();
  auto afterRestore = [start] {
    if (!start->restored || !start->root || start->told) return;
    start->told = true;
    AccountApi& account = AccountApi::instance();
    if (account.user())
      refreshSignedInUser();
    else if (account.restoreFailure())
      start->root->sayLoginUnreadable(*account.restoreFailure());
  };
  auto restoreEnded = promises::make<void>();
  whenSettled(restoreSession(), content, [start, restoreEnded, afterRestore](const Settled<void>&) {
    start->restored = true;
    if (start->mounted) start->mounted->setRestorePending(false);
    restoreEnded->finish();
    afterRestore();
  });
  afterAtMost(restoreEnded->future(), restoreLimitMs, content,
              [content, mountRoot = std::move(mountRoot), start, afterRestore] {
                Root* root = mountRoot();
                start->mounted = root;
                root->setRestorePending(!start->restored);
                // Started without waiting, after the home screen's first frame.
                afterNextFrame(content, [root = QPointer<Root>(root), start, afterRestore] {
                  VantrelPush::instance().initialize();
                  start->root = root;
                  afterRestore();
                });
              });
}

}  // namespace vantrel
