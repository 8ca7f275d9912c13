// The saved-projects page (empty, with drafts and their thumbnails, in selection, filtered to a
// month) and the clip preview of a photo and of a video.
#include "tour.h"

#include "app/core/paths.h"
#include "app/export/export_bridge.h"
#include "app/export/export_client.h"
#include "app/model/account_workspace.h"
#include "app/render/live_video.h"
#include "app/render/media_thumbnail.h"
#include "app/shell/saved_projects_page.h"
#include "app/ui/navigator.h"
#include "engine/messenger.h"
#include "tools/drafts_benchmark/generated_drafts.h"

#include <QElapsedTimer>

namespace vantrel::tour {
namespace {

// Gives the event loop 20 ms at a time until done() holds or limitMs has passed; on timeout it
// just returns, so the next shot shows whatever state the page reached.
void waitUntil(Tour& t, const std::function<bool()>& done, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limitMs) t.wait(20);
}

// The entry builds its own message link, export bridge and client so that thumbnails come from
// ExportClient::thumbnail; pictures captures client by reference, so all of them must outlive
// every page opened here.
const Entry savedProjects("saved_projects", [](Tour& tour) {
  engine::MessageLink link;
  ExportBridge bridge(&link.module());
  ExportClient client(bridge);
  ClipPictures pictures([&client](const QString& path, double seconds) { return client.thumbnail(path, seconds); });
  const QString workspace = accountWorkspace(paths::documents(), QStringLiteral("guest"));
  Navigator& navigator = tour.navigator({1100, 820});
  navigator.setHome(new QWidget);
  // Each call makes a fresh page for the guest account and waits up to ten seconds for its listing
  // to leave Loading, so each shot shows a finished listing.
  auto open = [&] {
    auto* page = new SavedProjectsPage({paths::documents(), QStringLiteral("guest"), &tour.messages(), &pictures, {}});
    navigator.push(page);
    waitUntil(tour, [&] { return page->state().listing() != SavedProjectsState::Listing::Loading; }, 10000);
    return page;
  };

  // Entries run before this one may have left a draft: it waits aside while the page is empty.
  const QString aside = workspace + QStringLiteral(".aside");
  // rename fails when there is no workspace yet; setAside records that, so the restore below runs
  // only when something was really moved.
  const bool setAside = QDir().rename(workspace, aside);
  SavedProjectsPage* page = open();
  tour.shoot(QStringLiteral("empty"));
  navigator.close(page);
  tour.wait(100);
  if (setAside) {
    // Whatever the empty page left in the workspace is deleted first, so that the set-aside folder
    // can take its place under the same name.
    QDir(workspace).removeRecursively();
    QDir().rename(aside, workspace);
  }

  // The generated drafts go into the restored workspace, next to any drafts that were set aside
  // before.
  drafts::write(workspace, QDir::homePath() + QStringLiteral("/tour-media/drafts"), 14,
                QDateTime(QDate(2025, 12, 12), QTime(18, 40)), 100);
  page = open();
  // Every thumbnail on the first screen has its picture.
  waitUntil(tour, [&] { return pictures.startedPrograms() >= 4 && pictures.runningPrograms() == 0; }, 20000);
  tour.shoot(QStringLiteral("drafts"), nullptr, 500);

  SavedProjectsState& state = page->state();
  state.setSelecting(true);
  // Indexes 1 and 2 expect at least three entries in the listing.
  state.toggle(state.entries()[1].path);
  state.toggle(state.entries()[2].path);
  tour.shoot(QStringLiteral("selection"), nullptr, 300);
  // Selection mode is left before the month filter so the month shot shows no ticks.
  state.setSelecting(false);

  const QStringList months = savedprojects::monthKeys(state.entries());
  // Picks the second month key; QStringList::value does not fail when the list is shorter.
  state.chooseMonth(months.value(1));
  tour.shoot(QStringLiteral("month"), nullptr, 300);
  navigator.close(page);
  tour.wait(100);

  // A damaged draft among the good ones.
  QFile damaged(workspace + QStringLiteral("/saved_projects/1765550000000000/project.json"));
  // The JSON is cut off in the middle of a key so it cannot be parsed; nothing is written unless
  // the folder and the file could both be made.
  if (QDir().mkpath(QFileInfo(damaged).path()) && damaged.open(QIODevice::WriteOnly)) {
    damaged.write("{\"version\": 1, \"sce");
    damaged.close();
  }
  page = open();
  tour.shoot(QStringLiteral("unreadable"), nullptr, 500);
  navigator.close(page);
  tour.wait(100);
  // Removes the damaged draft's folder so later entries see only the generated drafts.
  QDir(QFileInfo(damaged).path()).removeRecursively();
});

const Entry clipPreview("clip_preview", [](Tour& tour) {
  Navigator& navigator = tour.navigator({1100, 760});
  navigator.setHome(new QWidget);
  const QString media = QDir::homePath() + QStringLiteral("/tour-media/preview");
  Clip still;
  // The path is whatever drafts::photo returns for street.jpg under the preview media folder.
  still.path = drafts::photo(media + QStringLiteral("/street.jpg"), 0);
  still.name = QStringLiteral("street.jpg");
  still.seconds = 4;
  auto* photoPage = new ClipPreview(still);
  navigator.push(photoPage);
  tour.shoot(QStringLiteral("photo"), nullptr, 600);
  navigator.close(photoPage);

  Clip moving;
  moving.path = drafts::video(media + QStringLiteral("/report.mp4"), 1);
  moving.name = QStringLiteral("report.mp4");
  moving.video = true;
  moving.seconds = 3;
  moving.trimStart = 0.5;
  auto* videoPage = new ClipPreview(moving);
  navigator.push(videoPage);
  // findChild can return null; the wait checks player first, and a player that fails with no
  // picture keeps the wait going for the full 15 seconds.
  auto* player = videoPage->findChild<LiveVideo*>();
  waitUntil(tour, [&] { return player && (player->isReady() || player->hasFailed()) && !player->picture().isNull(); }, 15000);
  tour.shoot(QStringLiteral("video"), nullptr, 400);
  navigator.close(videoPage);
  // Gives the close time to finish before the next entry starts.
  tour.wait(100);
});

}  // namespace
}  // namespace vantrel::tour
