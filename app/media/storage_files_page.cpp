/*
 * Builds the page for one file kind. The state object loads the inventory, and each `changed`
 * signal calls refresh. refresh rebuilds the checkbox rows only when the state's `itemsVersion`
 * has moved past `shownItems_`, then syncs checks, enabled states and labels. Checkbox clicks, the
 * select toggle and delete go straight to the state. The state's confirm hook is this page's
 * dialog, and notices reach the message bar only when one was given.
 */
#include "app/media/storage_files_page.h"

#include "app/core/count_text.h"
#include "app/core/promises.h"
#include "app/media/media_sentences.h"
#include "app/media/storage_files_state.h"
#include "app/media/storage_state.h"
#include "app/ui/app_bar.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/page_parts.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

StorageFilesPage::StorageFilesPage(StorageActions& storage, QString kind, MessageBar* messages, QWidget* parent)
    : QWidget(parent), messages_(messages) {
  // Parented to the page, so the state is deleted with it.
  state_ = new StorageFilesPageState(storage, std::move(kind), this);
  look::setRole(this, look::Role::Page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new AppBar(storagerules::filesTitle(state_->kind()), this);
  refresh_ = bar->addIconAction("refresh", "Refresh");
  column->addWidget(bar);
  loading_ = parts::busyBar(this);
  column->addWidget(loading_);
  QVBoxLayout* rows = parts::scrollingColumn(this, column, 720);
  QWidget* body = rows->parentWidget();

  message_ = parts::text({}, look::Role::Caption, body);
  rows->addWidget(message_);
  countRow_ = new QWidget(body);
  auto* countLine = new QHBoxLayout(countRow_);
  countLine->setContentsMargins(0, 0, 0, 0);
  count_ = parts::text({}, look::Role::Body, countRow_);
  toggle_ = parts::button({}, media_sentences::kSelectAvailable, look::Role::TextButton, countRow_);
  countLine->addWidget(count_, 1);
  countLine->addWidget(toggle_);
  rows->addWidget(countRow_);
  none_ = parts::text("No files to show.", look::Role::Body, body);
  rows->addWidget(none_);
  rows_ = new QVBoxLayout;
  rows_->setSpacing(4);
  rows->addLayout(rows_);
  rows->addStretch();

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(16, 8, 16, 16);
  delete_ = parts::button("delete", {}, look::Role::FilledButton, this);
  bottom->addWidget(delete_);
  column->addLayout(bottom);

  connect(refresh_, &QToolButton::clicked, state_, &StorageFilesPageState::load);
  connect(toggle_, &QPushButton::clicked, state_, &StorageFilesPageState::toggleAll);
  connect(delete_, &QPushButton::clicked, state_, &StorageFilesPageState::remove);
  connect(state_, &StorageFilesPageState::notice, this, [this](const QString& text) {
    if (messages_) messages_->showMessage(text);
  });
  connect(state_, &StorageFilesPageState::changed, this, &StorageFilesPage::refresh);
  // The hook must be set before `remove` can act; the state does nothing without it.
  state_->setConfirm([this](int count, std::int64_t bytes) { return confirmDeleteFiles(this, count, bytes); });
  state_->load();
  refresh();
}

void StorageFilesPage::rebuildRows() {
  // Empties the row layout one item at a time; widgets are released with deleteLater, so they are
  // freed once control returns to the event loop.
  while (QLayoutItem* item = rows_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  boxes_.clear();
  for (const StorageItem& item : state_->items()) {
    auto* row = new QFrame(rows_->parentWidget());
    look::setRole(row, look::Role::Card);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 8, 16, 8);
    line->setSpacing(12);
    auto* box = new QCheckBox(row);
    box->setAccessibleName(item.name);
    box->setProperty("path", item.path);
    line->addWidget(box);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(parts::text(item.name, look::Role::Body, row));
    texts->addWidget(parts::text(storagerules::size(double(item.bytes)) + " · " + item.status, look::Role::Caption, row));
    line->addLayout(texts, 1);
    rows_->addWidget(row);
    const QString path = item.path;
    // Each row captures its own path; the state ignores clicks while loading or on ineligible
    // items.
    connect(box, &QCheckBox::clicked, state_, [this, path](bool on) { state_->setSelected(path, on); });
    boxes_.push_back(box);
  }
  // Records which item list the rows show, so refresh rebuilds only after a new load replaced the
  // items.
  shownItems_ = state_->itemsVersion();
}

void StorageFilesPage::refresh() {
  const StorageFilesPageState& s = *state_;
  if (shownItems_ != s.itemsVersion()) rebuildRows();
  refresh_->setEnabled(!s.loading());
  loading_->setVisible(s.loading());
  // The state's message, such as a failed read, replaces the standing description while it is set.
  message_->setText(s.message().value_or("Largest files first. Files used by saved projects or recovery copies are "
                                         "protected. New files are protected for one hour."));
  const bool any = !s.items().empty();
  // While loading, both the count row and the empty notice are hidden.
  countRow_->setVisible(!s.loading() && any);
  none_->setVisible(!s.loading() && !any);
  count_->setText(countText(s.items().size(), "file", "files") + QString(" · %1 can be deleted").arg(s.eligibleCount()));
  // Once anything is selected the button offers clearing, matching toggleAll's behaviour of
  // clearing when every eligible item is selected.
  toggle_->setText(s.selectedCount() == 0 ? media_sentences::kSelectAvailable : "Select all / clear");
  toggle_->setEnabled(!s.loading());
  // Rows were built in item order, so box `i` belongs to item `i`; the bound on both sizes guards
  // the case where the two lengths differ.
  for (std::size_t i = 0; i < boxes_.size() && i < s.items().size(); ++i) {
    const StorageItem& item = s.items()[i];
    boxes_[i]->setChecked(s.isSelected(item.path));
    boxes_[i]->setEnabled(!s.loading() && item.eligible);
  }
  // For example, two selected files of 3145728 bytes in total show the size as "3.0 MB".
  delete_->setText("Delete " + countText(s.selectedCount(), "file", "files") + " · " +
                   storagerules::size(double(s.selectedBytes())));
  delete_->setEnabled(!s.loading() && s.selectedCount() > 0);
}

// The dialog deletes itself when closed and does not block, so the future is returned at once.
// `finished` resolves it with true only for Accepted; Cancel or dismissing the window give false.
QFuture<bool> StorageFilesPage::confirmDeleteFiles(QWidget* parent, int count, std::int64_t bytes) {
  auto promise = promises::make<bool>();
  auto* dialog = new QDialog(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const QString title = "Delete " + countText(count, "file", "files") + "?";
  dialog->setWindowTitle(title);
  dialog->setMaximumWidth(480);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 24, 24, 16);
  column->setSpacing(14);
  column->addWidget(parts::text(title, look::Role::Title, dialog));
  column->addWidget(parts::text("Free up to " + storagerules::size(double(bytes)) +
                                  ". This cannot be undone. Saved projects and their media are protected. Copies "
                                  "saved outside the app remain.",
                              look::Role::Body, dialog));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = parts::button({}, "Cancel", look::Role::TextButton, dialog);
  auto* confirm = parts::button({}, "Delete files", look::Role::FilledButton, dialog);
  buttons->addWidget(cancel);
  buttons->addWidget(confirm);
  column->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
  connect(dialog, &QDialog::finished, dialog, [promise](int result) {
    promise->addResult(result == QDialog::Accepted);
    promise->finish();
  });
  dialog->open();
  return promise->future();
}

}  // namespace vantrel
