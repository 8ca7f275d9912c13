/*
 * Finds the newest loadable project of an account's workspace and shows it as a clickable card.
 * DashboardWelcomeState::refresh runs newestProject on a worker and takes a Latest ticket, so only
 * the newest scan stores its project and folder and emits changed. DashboardWelcome rebuilds its
 * name and thumbnail on changed and stays hidden while no project is known. Opening hands the
 * folder to onOpenProject and rescans once the editor's future settles. Without a folder or
 * without onOpenProject, it calls onOpenSaved instead.
 */
#include "app/shell/dashboard_welcome.h"

#include "app/core/failure.h"
#include "app/core/settled.h"
#include "app/model/account_workspace.h"
#include "app/model/background_task.h"
#include "app/model/project_store.h"
#include "app/shell/app_brand.h"
#include "app/shell/shell_sentences.h"
#include "app/ui/accessible_roles.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vantrel {

namespace fs = std::filesystem;

namespace {

// A folder that has a project file, dated by that file so candidates can be sorted newest first.
struct Candidate {
  fs::path folder;
  fs::file_time_type modified;
};

// The date of a folder's project: "project.json", else its backup; none without either.
std::optional<fs::file_time_type> projectTime(const fs::path& folder) {
  // The main file is tried first, and the backup counts only when the main file does not exist. A
  // main file whose time cannot be read gives none rather than falling back to the backup.
  for (const char* name : {"project.json", "project.backup.json"}) {
    std::error_code ec;
    const fs::path file = folder / name;
    if (!fs::exists(file, ec)) continue;
    const fs::file_time_type time = fs::last_write_time(file, ec);
    return ec ? std::nullopt : std::optional(time);
  }
  return std::nullopt;
}

QString qPath(const fs::path& path) { return QString::fromStdString(path.string()); }

}  // namespace

std::optional<FoundProject> newestProject(const QString& workspace) {
  const fs::path root(workspace.toStdString());
  // The workspace root holds the current draft, so it is always listed before any saved folder;
  // like them, it becomes a candidate only if it has a project file.
  std::vector<fs::path> folders{root};
  std::error_code ec;
  fs::directory_iterator saved(root / "saved_projects", ec);
  // A missing "saved_projects", or a file in its place, just means there are no saved projects;
  // any other listing error aborts the whole scan.
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
    ec.clear();  // no saved projects
  } else if (ec) {
    throw Failure(QString::fromUtf8(shell_sentences::kCannotListDrafts));
  }
  // The loop stops at the first increment error, which is thrown just below. An entry whose kind
  // cannot be read counts as not a directory and is skipped.
  for (const fs::directory_iterator end; !ec && saved != end; saved.increment(ec)) {
    std::error_code kind;
    if (saved->is_directory(kind)) folders.push_back(saved->path());
  }
  if (ec) throw Failure(QString::fromUtf8(shell_sentences::kCannotListDrafts));

  std::vector<Candidate> candidates;
  for (const fs::path& folder : folders) {
    if (const auto time = projectTime(folder)) candidates.push_back({folder, *time});
  }
  // Newest first; equal times fall back to ascending path so the order is deterministic, e.g. two
  // folders written at the same instant are tried as a/ before b/.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.folder < b.folder;
  });
  // Each candidate is loaded in turn and the first that yields a project wins; one that returns
  // none or throws passes to the next.
  for (const Candidate& candidate : candidates) {
    const QString folder = qPath(candidate.folder);
    try {
      if (std::optional<Project> project = ProjectStore::loadFolder(folder)) return FoundProject{folder, *std::move(project)};
    } catch (...) {
      // Damaged or of another version: the next newest is tried.
    }
  }
  return std::nullopt;
}

std::optional<Clip> firstMedia(const Project& project) {
  if (project.scenes.empty()) return std::nullopt;
  // Clamped so an out-of-range activeScene still picks a scene: with 3 scenes, -1 gives 0 and 7
  // gives 2.
  const int active = std::clamp(project.activeScene, 0, int(project.scenes.size()) - 1);
  const Scene& scene = project.scenes[size_t(active)];
  // A frame whose path is empty counts as absent.
  if (scene.leftFrame && !scene.leftFrame->path.isEmpty()) return scene.leftFrame;
  if (scene.rightFrame && !scene.rightFrame->path.isEmpty()) return scene.rightFrame;
  if (!scene.clips.empty()) return scene.clips.front();
  return std::nullopt;
}

DashboardWelcomeState::DashboardWelcomeState(QString key, QString documents, Scan scan, QObject* parent)
    : QObject(parent), accountKey(std::move(key)), workspace_(accountWorkspace(documents, accountKey)), scan_(std::move(scan)) {
  // Without an injected scan, newestProject runs through runInBackground on this state's
  // workspace.
  if (!scan_) {
    scan_ = [](const QString& workspace) { return runInBackground([workspace] { return newestProject(workspace); }); };
  }
}

QFuture<void> DashboardWelcomeState::refresh() {
  // The ticket is taken before the scan starts, so every earlier scan becomes stale even if this
  // one fails to start.
  const Latest::Ticket ticket = latest_.next();
  QFuture<std::optional<FoundProject>> scan;
  try {
    scan = scan_(workspace_);
  } catch (...) {
    return QtFuture::makeReadyFuture();
  }
  return whenSettled(scan, this, ticket, [this](const Settled<std::optional<FoundProject>>& outcome) {
    // A failed scan has no value and keeps the previous project. A successful scan that found
    // nothing clears both fields, and rebuild then hides the card.
    if (!outcome.value) return;
    const std::optional<FoundProject>& found = *outcome.value;
    project_ = found ? std::optional(found->project) : std::nullopt;
    projectPath_ = found ? std::optional(found->folder) : std::nullopt;
    Q_EMIT changed();
  });
}

DashboardWelcome::DashboardWelcome(DashboardWelcomeState* state, Services services, QWidget* parent)
    : QFrame(parent), state_(state), services_(std::move(services)) {
  // A state with no owner is adopted, so it is deleted with the card; a state owned elsewhere
  // stays with its owner.
  if (!state_->parent()) state_->setParent(this);
  setObjectName(QStringLiteral("continueEditing"));
  look::setRole(this, look::Role::Card);
  setFocusPolicy(Qt::StrongFocus);
  accessible::actsAsButton(this, [this] { open(); });
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(tr(shell_sentences::kContinueEditing));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(12);
  thumbnailBox_ = new QWidget(this);
  thumbnailBox_->setFixedSize(64, 48);
  new QVBoxLayout(thumbnailBox_);
  thumbnailBox_->layout()->setContentsMargins(0, 0, 0, 0);
  row->addWidget(thumbnailBox_);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new QLabel(tr(shell_sentences::kContinueEditing), this);
  title->setTextFormat(Qt::PlainText);
  look::setFont(title, 15, QFont::DemiBold);
  texts->addWidget(title);
  name_ = new OneLineLabel(QString(), this);
  look::setRole(name_, look::Role::Caption);
  texts->addWidget(name_);
  row->addLayout(texts, 1);
  row->addWidget(icons::label(QStringLiteral("arrow_forward"), 22, look::scheme().onSurfaceVariant, this));
  connect(state_, &DashboardWelcomeState::changed, this, &DashboardWelcome::rebuild);
  // Hidden until a project is known, so the card takes no space; rebuild shows it once one arrives
  // from the refresh below.
  hide();
  rebuild();
  state_->refresh();
}

void DashboardWelcome::rebuild() {
  const std::optional<Project>& project = state_->project();
  if (!project) {
    hide();
    return;
  }
  name_->setFullText(project->name);
  setAccessibleName(tr(shell_sentences::kContinueEditing) + QStringLiteral(": ") + project->name);
  // The previous thumbnail, whether it came from the service or is the fallback tile, is deleted
  // first, so the box never holds more than one.
  delete thumbnail_;
  thumbnail_ = nullptr;
  const std::optional<Clip> media = firstMedia(*project);
  // The service may also return null, which falls through to the film-icon tile just like a
  // project without media.
  if (media && services_.thumbnail) thumbnail_ = services_.thumbnail(*media, thumbnailBox_);
  if (!thumbnail_) {
    auto* tile = icons::label(QStringLiteral("movie"), 26, look::scheme().onSurfaceVariant, thumbnailBox_);
    tile->setFixedSize(thumbnailBox_->size());
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(look::scheme().surfaceContainerHigh.name()));
    thumbnail_ = tile;
  }
  thumbnailBox_->layout()->addWidget(thumbnail_);
  // Shown only once it has a parent, since showing a parentless widget would open it as a
  // top-level window.
  if (parentWidget()) show();
}

void DashboardWelcome::open() {
  const std::optional<QString>& path = state_->projectPath();
  if (services_.onOpenProject && path) {
    // The rescan waits until the editor's future settles, so the card then reflects what was saved
    // there. The continuation is tied to the state rather than to the card.
    whenSettled(services_.onOpenProject(*path), state_, [state = state_](const Settled<void>&) { state->refresh(); });
  } else if (services_.onOpenSaved) {
    services_.onOpenSaved();
  }
}

void DashboardWelcome::mouseReleaseEvent(QMouseEvent* event) {
  // A release counts only inside the card, so pressing and dragging off it cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    open();
    return;
  }
  QFrame::mouseReleaseEvent(event);
}

void DashboardWelcome::keyPressEvent(QKeyEvent* event) {
  // Return, Enter and Space open the card like a click; other keys go to QFrame.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    open();
    return;
  }
  QFrame::keyPressEvent(event);
}

}  // namespace vantrel
