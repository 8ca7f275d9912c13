// The side menu signed out and signed in, the favourite themes empty and full, and the home
// screen's "Continue editing" card, through the real root.
#include "tour.h"

#include "app/core/account_identity.h"
#include "app/core/paths.h"
#include "app/main.h"
#include "app/model/account_workspace.h"
#include "app/model/project_store.h"
#include "app/model/theme_favorites.h"
#include "app/render/animated_theme_preview.h"
#include "app/shell/theme_gallery_page.h"
#include "app/shell/vantrel_drawer.h"
#include "app/ui/navigator.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <memory>

namespace vantrel::tour {
namespace {

// user() returns whatever signedIn holds. Assigning signedIn and emitting changed() acts as a
// sign-in without any server.
class TourAccount : public AccountIdentity {
 public:
  std::optional<AccountUser> user() const override { return signedIn; }
  std::optional<AccountUser> signedIn;
};

// Builds the real Root inside its own top-level widget, not the tour's window. The unique_ptr owns
// that widget, which is destroyed when the Window goes out of scope.
struct Window {
  std::unique_ptr<QWidget> content = std::make_unique<QWidget>();
  Root* root;
  Window(QSize size, AccountIdentity* account) {
    content->setWindowTitle(QStringLiteral("Vantrel"));
    Root::Services services;
    services.account = account;
    root = new Root(content.get(), services);
    content->resize(size);
    content->show();
  }
  // The static_cast treats the navigator's home as a ThemeGallery without checking.
  ThemeGallery* home() const { return static_cast<ThemeGallery*>(root->navigator().home()); }
};

// After 200 ms, polls up to 160 times at 50 ms (about 8 s) until every visible, on-screen
// AnimatedThemePreview reports stillReady, then waits 150 ms more. Hidden or off-screen previews
// are not waited for.
void settle(Tour& tour, QWidget* window) {
  tour.wait(200);
  for (int i = 0; i < 160; ++i) {
    bool ready = true;
    for (auto* preview : window->findChildren<AnimatedThemePreview*>()) {
      if (preview->isVisible() && !preview->visibleRegion().isEmpty() && !preview->stillReady()) ready = false;
    }
    if (ready) break;
    tour.wait(50);
  }
  tour.wait(150);
}

const Entry drawer("drawer", [](Tour& tour) {
  TourAccount account;
  Window window({1280, 860}, &account);
  settle(tour, window.content.get());
  // The drawer is opened after settle, so the home screen behind it has finished drawing.
  window.home()->openDrawer();
  tour.shoot(QStringLiteral("signed-out"), window.content.get(), 150);
  account.signedIn = AccountUser{{"id", 7}, {"name", "  Asha Verma "}, {"mobile", "+91 98765 43210"}};
  // Emitting changed() after setting signedIn is what tells listeners to read the new user.
  Q_EMIT account.changed();
  settle(tour, window.content.get());
  window.home()->openDrawer();
  tour.shoot(QStringLiteral("signed-in"), window.content.get(), 150);
  // Resizes the entry's own window, since the tour's window is not used here.
  window.content->resize(1280, 600);
  tour.shoot(QStringLiteral("signed-in-short-window"), window.content.get(), 150);
});

const Entry favourites("favourites", [](Tour& tour) {
  TourAccount account;
  Window window({1280, 860}, &account);
  const QString workspace = accountWorkspace(paths::documents(), QStringLiteral("guest"));
  // Removing the guest favourites file makes the first list empty.
  QFile::remove(workspace + "/favorites.json");
  window.root->routes().favouriteThemes([](int) { return QtFuture::makeReadyFuture(); });
  settle(tour, window.content.get());
  tour.shoot(QStringLiteral("empty"), window.content.get(), 100);
  window.root->navigator().back();
  // waitForFinished on each toggle makes sure all four favourites are stored before the route
  // opens the list again.
  for (int theme : {120, 3, 96, 130}) ThemeFavorites::toggleFor(theme, QStringLiteral("guest")).waitForFinished();
  window.root->routes().favouriteThemes([](int) { return QtFuture::makeReadyFuture(); });
  settle(tour, window.content.get());
  tour.shoot(QStringLiteral("full"), window.content.get(), 100);
  // Back to home to show the same themes marked there.
  window.root->navigator().back();
  tour.wait(100);
  settle(tour, window.content.get());
  tour.shoot(QStringLiteral("home-hearts"), window.content.get(), 100);
});

const Entry continueEditing("continue-editing", [](Tour& tour) {
  // The project is written before the Window is built, so the home screen finds it on its first
  // load.
  const QString workspace = accountWorkspace(paths::documents(), QStringLiteral("guest"));
  QImage photo(640, 360, QImage::Format_RGB32);
  photo.fill(QColor(0xFF2F6DB5));
  {
    QPainter p(&photo);
    p.fillRect(0, 240, 640, 120, QColor(0xFFCE3535));
  }
  QDir().mkpath(paths::documents() + "/tour-media");
  const QString photoPath = paths::documents() + "/tour-media/studio.png";
  photo.save(photoPath);
  Scene::Args scene;
  scene.theme = 0;
  Clip clip;
  clip.path = photoPath;
  clip.name = QStringLiteral("studio.png");
  clip.seconds = 4;
  scene.clips.push_back(clip);
  Project::Args args;
  // A long name, to show how the card lays it out in the wide and narrow windows.
  args.name = QStringLiteral("Evening bulletin — flood relief update from the river districts");
  args.scenes.push_back(Scene(scene));
  ProjectStore::writeFolder(workspace, Project(args).toJsonText());
  TourAccount account;
  Window window({1280, 860}, &account);
  settle(tour, window.content.get());
  tour.shoot(QStringLiteral("card"), window.content.get(), 100);
  window.content->resize(560, 860);
  settle(tour, window.content.get());
  tour.shoot(QStringLiteral("card-narrow"), window.content.get(), 100);
});

}  // namespace
}  // namespace vantrel::tour
