/*
 * Builds the storage overview: a top bar with refresh, a busy bar, an error line, and a figures
 * panel shown only once usage is known. StoragePageState supplies the usage, and each `changed`
 * signal calls refresh, which rewrites every figure. Clean calls `refresh(true)`. The three review
 * buttons push a StorageFilesPage for "unused", "export" or "media", and the projects button opens
 * the saved-projects route. When any of these settles, usage is requested again.
 */
#include "app/media/storage_page.h"

#include "app/core/settled.h"
#include "app/media/media_sentences.h"
#include "app/media/storage_files_page.h"
#include "app/media/storage_state.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// Binary units, as in storagerules::bytes: 1536 bytes read "1.5 KB".
QString figure(std::int64_t bytes) { return storagerules::bytes(double(bytes)); }

}  // namespace

StoragePage::StoragePage(StorageActions& storage, MessageBar* messages, Routes routes, QWidget* parent)
    : QWidget(parent), storage_(storage), messages_(messages), routes_(std::move(routes)) {
  state_ = new StoragePageState(storage_, this);
  look::setRole(this, look::Role::Page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new AppBar("Storage", this);
  refresh_ = bar->addIconAction("refresh", "Refresh storage");
  column->addWidget(bar);
  busy_ = parts::busyBar(this);
  column->addWidget(busy_);
  QVBoxLayout* rows = parts::scrollingColumn(this, column, 720);
  QWidget* body = rows->parentWidget();

  error_ = parts::text({}, look::Role::Error, body);
  rows->addWidget(error_);
  // Sits outside `figures_`, so it is usable before usage arrives and is disabled only while busy.
  auto* projects = parts::button("folder_delete", "Manage / delete projects", look::Role::OutlinedButton, body);
  rows->addWidget(projects);
  rows->addWidget(parts::text("Open saved projects to choose which drafts to delete.", look::Role::Caption, body));

  figures_ = new QWidget(body);
  auto* figureRows = new QVBoxLayout(figures_);
  figureRows->setContentsMargins(0, 8, 0, 0);
  figureRows->setSpacing(10);
  used_ = parts::text({}, look::Role::Title, figures_);
  free_ = parts::text({}, look::Role::Body, figures_);
  figureRows->addWidget(used_);
  figureRows->addWidget(free_);

  auto* card = new QFrame(figures_);
  look::setRole(card, look::Role::Card);
  auto* inCard = new QVBoxLayout(card);
  inCard->setContentsMargins(16, 16, 16, 16);
  inCard->setSpacing(8);
  inCard->addWidget(parts::text("Free up space", look::Role::Title, card));
  cleanable_ = parts::text({}, look::Role::Body, card);
  inCard->addWidget(cleanable_);
  clean_ = parts::button("cleaning_services", "Clean temporary files", look::Role::FilledButton, card);
  inCard->addWidget(clean_);
  unused_ = parts::text({}, look::Role::Body, card);
  removableExports_ = parts::text({}, look::Role::Body, card);
  inCard->addWidget(unused_);
  inCard->addWidget(removableExports_);
  inCard->addWidget(
      parts::text("Review app copies before deleting. Files saved to another folder remain.", look::Role::Caption, card));
  restricted_ = parts::text(
      "Cleanup is restricted because saved project data could not be checked. Your files are protected.",
      look::Role::Error, card);
  inCard->addWidget(restricted_);
  figureRows->addWidget(card);

  // Row order matches `rowFigures_`: 0 projects, 1 exports, 2 cache, as refresh fills them.
  const struct {
    const char* icon;
    const char* title;
    const char* subtitle;
  } kinds[] = {
      {"folder", "Projects & source media", "Drafts, imported media, voiceovers, profile and defaults"},
      {"video_library", media_sentences::kExportedVideos, "Videos saved inside Vantrel"},
      {"cached", "Temporary & cache files", "Includes recent files and reusable app cache"},
  };
  // The count 3 must match both `kinds` and the size of `rowFigures_`.
  for (int i = 0; i < 3; ++i) {
    auto* row = new QFrame(figures_);
    look::setRole(row, look::Role::Card);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(14);
    line->addWidget(icons::label(kinds[i].icon, 28, look::scheme().primary, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(parts::text(kinds[i].title, look::Role::Body, row));
    texts->addWidget(parts::text(kinds[i].subtitle, look::Role::Caption, row));
    line->addLayout(texts, 1);
    rowFigures_[i] = parts::text({}, look::Role::Title, row);
    // Keeps a figure such as "2.50 GB" on one line beside the texts.
    rowFigures_[i]->setWordWrap(false);
    line->addWidget(rowFigures_[i]);
    figureRows->addWidget(row);
  }

  auto* reviewUnused = parts::button("perm_media", "Review unused media", look::Role::OutlinedButton, figures_);
  auto* manageExports = parts::button("video_settings", "Manage exported videos", look::Role::OutlinedButton, figures_);
  auto* imported = parts::button("sort", "View imported files · largest first", look::Role::OutlinedButton, figures_);
  figureRows->addWidget(reviewUnused);
  figureRows->addWidget(manageExports);
  figureRows->addWidget(imported);
  safeToClean_ = parts::text({}, look::Role::Title, figures_);
  figureRows->addWidget(safeToClean_);
  figureRows->addWidget(parts::text("Removes unused import copies and audio-processing temporary files older than one "
                                  "hour. Recent files, project references, saved projects, media, and exports are "
                                  "protected.",
                                  look::Role::Body, figures_));
  figureRows->addWidget(parts::text("App installation size and copies saved outside the app are not included here.",
                                  look::Role::Caption, figures_));
  rows->addWidget(figures_);
  rows->addStretch();

  // These are disabled while busy; `clean_` is kept apart because it also needs a nonzero
  // cleanable figure.
  buttons_ = {projects, reviewUnused, manageExports, imported};
  connect(refresh_, &QToolButton::clicked, this, [this] { state_->refresh(); });
  connect(clean_, &QPushButton::clicked, this, [this] { state_->refresh(true); });
  connect(projects, &QPushButton::clicked, this, &StoragePage::manageProjects);
  connect(reviewUnused, &QPushButton::clicked, this, [this] { manage("unused"); });
  connect(manageExports, &QPushButton::clicked, this, [this] { manage("export"); });
  connect(imported, &QPushButton::clicked, this, [this] { manage("media"); });
  connect(state_, &StoragePageState::message, this, [this](const QString& text) {
    if (messages_) messages_->showMessage(text);
  });
  connect(state_, &StoragePageState::changed, this, &StoragePage::refresh);
  // The first request; the figures stay hidden until it answers.
  state_->refresh();
}

void StoragePage::refresh() {
  const StoragePageState& s = *state_;
  refresh_->setEnabled(!s.busy());
  busy_->setVisible(s.busy());
  error_->setVisible(s.error().has_value());
  error_->setText(s.error().value_or(QString()));
  for (QPushButton* b : buttons_) b->setEnabled(!s.busy());
  figures_->setVisible(s.usage().has_value());
  // Without usage nothing below runs; the hidden labels keep their last text.
  if (!s.usage()) return;
  const StorageUsage& u = *s.usage();
  // The three category figures are summed: 2147483648 + 536870912 + 0 bytes gives 2684354560,
  // which reads "2.50 GB".
  used_->setText(figure(u.projects + u.exports + u.cache) + " used by vantrel files");
  free_->setText(figure(u.free) + " available on device");
  cleanable_->setText(figure(u.cleanable) + " temporary files can be cleaned now.");
  clean_->setEnabled(!s.busy() && u.cleanable != 0);
  unused_->setText(figure(u.unused) + " unused media available to review.");
  removableExports_->setText(figure(u.removableExports) + " exported app copies available to review.");
  // Shown when the answer says saved project references could not be checked.
  restricted_->setVisible(!u.referencesChecked);
  rowFigures_[0]->setText(figure(u.projects));
  rowFigures_[1]->setText(figure(u.exports));
  rowFigures_[2]->setText(figure(u.cache));
  // The same cleanable figure as the card above, repeated at the foot of the list.
  safeToClean_->setText(figure(u.cleanable) + " safe to clean");
}

// Without a navigator the button does nothing.
void StoragePage::manage(const QString& kind) {
  Navigator* navigator = Navigator::of(this);
  if (!navigator) return;
  // Usage is requested again whenever the pushed page settles, whatever its result, so deletions
  // made there show up.
  whenSettled(navigator->push(new StorageFilesPage(storage_, kind, messages_)), this,
              [this](Settled<QVariant>) { state_->refresh(); });
}

void StoragePage::manageProjects() {
  // Without an open-saved route the button does nothing.
  if (!routes_.onOpenSaved) return;
  whenSettled(routes_.onOpenSaved(), this, [this](Settled<void>) { state_->refresh(); });
}

}  // namespace vantrel
