#include "app/shell/saved_projects_page.h"

#include "app/render/media_thumbnail.h"
#include "app/render/scene_thumbnail.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace vantrel {

namespace {

constexpr int columnWidth = 760;
constexpr QSize wideThumbnail(160, 90);
constexpr QSize narrowThumbnail(128, 72);

// A project name on at most two lines, the second cut with an ellipsis.
class TwoLineLabel : public QLabel {
 public:
  TwoLineLabel(QString text, QWidget* parent) : QLabel(parent), full_(std::move(text)) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    look::setRole(this, look::Role::Title);
    setAccessibleName(full_);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    const QFontMetricsF metrics(font());
    const double width = std::max(1, contentsRect().width());
    QTextLayout layout(QString(full_).replace(QLatin1Char('\n'), QLatin1Char(' ')), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int rest = -1;
    while (true) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(width);
      if (lines.size() == 1) {
        rest = line.textStart();
        break;
      }
      lines.push_back(layout.text().mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (rest >= 0) lines.push_back(metrics.elidedText(layout.text().mid(rest).trimmed(), Qt::ElideRight, width));
    const QString shown = lines.join(QLatin1Char('\n'));
    if (shown != text()) setText(shown);
    setFixedHeight(int(std::ceil(metrics.lineSpacing() * std::max<qsizetype>(1, lines.size()))) + 2);
  }

 private:
  QString full_;
};

// A card that acts on a click, Enter or Space.
class CardFrame : public QFrame {
 public:
  CardFrame(std::function<void()> activated, QWidget* parent) : QFrame(parent), activated_(std::move(activated)) {
    look::setRole(this, look::Role::Card);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QFrame::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()) && event->button() == Qt::LeftButton) activated_();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
      activated_();
      return;
    }
    QFrame::keyPressEvent(event);
  }

 private:
  std::function<void()> activated_;
};

// A dialog with a title over `parent`; the column its content goes into.
QVBoxLayout* dialogColumn(QDialog* dialog, const QString& title) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  dialog->setMinimumWidth(380);
  dialog->setMaximumWidth(520);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 24, 24, 16);
  column->setSpacing(14);
  column->addWidget(parts::text(title, look::Role::Title, dialog));
  return column;
}

template <typename T>
std::shared_ptr<QPromise<T>> started() {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  return promise;
}

}  // namespace

SavedProjectsPage::SavedProjectsPage(SavedProjectsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  if (!services_.pictures) services_.pictures = new ClipPictures({}, this);
  SavedProjectsState::Asks asks;
  asks.projectName = [this](const QString& current) { return askProjectName(this, current); };
  asks.confirmDelete = [this](int count) { return confirmDelete(this, count); };
  asks.chooseOlder = [this](const QList<OlderDraft>& offers) { return chooseOlder(this, offers); };
  state_ = new SavedProjectsState(services_.documents, services_.accountKey, std::move(asks), this);

  look::setRole(this, look::Role::Page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = new AppBar(QStringLiteral("Saved projects"), this);
  import_ = bar_->addIconAction(QStringLiteral("download"), QStringLiteral("Import older projects"));
  select_ = parts::button({}, QStringLiteral("Select"), look::Role::TextButton, bar_);
  bar_->addAction(select_);
  column->addWidget(bar_);

  body_ = new QStackedWidget(this);
  column->addWidget(body_, 1);

  // Loading, failure and empty listing.
  auto* placeholder = new QWidget(body_);
  auto* centre = new QVBoxLayout(placeholder);
  centre->setContentsMargins(32, 32, 32, 32);
  centre->addStretch();
  loading_ = parts::spinner(placeholder);
  centre->addWidget(loading_, 0, Qt::AlignHCenter);
  notice_ = parts::text({}, look::Role::Body, placeholder);
  notice_->setAlignment(Qt::AlignCenter);
  centre->addWidget(notice_);
  centre->addStretch();
  body_->addWidget(placeholder);

  // The listing.
  listPage_ = new QWidget(body_);
  auto* list = new QVBoxLayout(listPage_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  busy_ = parts::busyBar(listPage_);
  list->addWidget(busy_);
  auto* head = new QWidget(listPage_);
  auto* headCentre = new QHBoxLayout(head);
  headCentre->setContentsMargins(16, 12, 16, 4);
  auto* headColumn = new QWidget(head);
  headColumn->setMaximumWidth(columnWidth - 32);
  headCentre->addStretch();
  headCentre->addWidget(headColumn, 1);
  headCentre->addStretch();
  auto* headRows = new QVBoxLayout(headColumn);
  headRows->setContentsMargins(0, 0, 0, 0);
  headRows->setSpacing(8);

  auto* monthRow = new QHBoxLayout;
  monthRow->setSpacing(10);
  monthRow->addWidget(icons::label(QStringLiteral("calendar_month"), 22, look::scheme().onSurfaceVariant, headColumn));
  monthRow->addWidget(parts::text(QStringLiteral("Last edited month"), look::Role::Caption, headColumn));
  months_ = new QComboBox(headColumn);
  months_->setAccessibleName(QStringLiteral("Last edited month"));
  months_->setMinimumWidth(220);
  monthRow->addWidget(months_, 1);
  headRows->addLayout(monthRow);

  auto* actionRow = new QHBoxLayout;
  selectAll_ = parts::button({}, QStringLiteral("Select all"), look::Role::TextButton, headColumn);
  count_ = parts::text({}, look::Role::Body, headColumn);
  count_->setWordWrap(false);
  deleteSelected_ = parts::button(QStringLiteral("delete"), {}, look::Role::OutlinedButton, headColumn);
  deleteMonth_ = parts::button(QStringLiteral("delete"), QStringLiteral("Delete month"), look::Role::OutlinedButton, headColumn);
  actionRow->addWidget(selectAll_);
  actionRow->addWidget(count_);
  actionRow->addStretch();
  actionRow->addWidget(deleteSelected_);
  actionRow->addWidget(deleteMonth_);
  headRows->addLayout(actionRow);
  list->addWidget(head);

  scroll_ = new QScrollArea(listPage_);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* contentCentre = new QHBoxLayout(content);
  contentCentre->setContentsMargins(0, 0, 0, 0);
  auto* cardsBody = new QWidget(content);
  cardsBody->setMaximumWidth(columnWidth);
  contentCentre->addStretch();
  contentCentre->addWidget(cardsBody, 1);
  contentCentre->addStretch();
  auto* cardsOuter = new QVBoxLayout(cardsBody);
  cardsOuter->setContentsMargins(16, 8, 16, 24);
  cardsOuter->setSpacing(0);
  cardColumn_ = new QVBoxLayout;
  cardColumn_->setSpacing(look::cardMargin);
  cardsOuter->addLayout(cardColumn_);
  cardsOuter->addStretch();
  scroll_->setWidget(content);
  list->addWidget(scroll_, 1);
  body_->addWidget(listPage_);

  connect(import_, &QToolButton::clicked, state_, &SavedProjectsState::importOlder);
  connect(select_, &QPushButton::clicked, this, [this] { state_->setSelecting(!state_->selecting()); });
  connect(months_, &QComboBox::activated, this, [this](int index) {
    const QString key = months_->itemData(index).toString();
    state_->chooseMonth(key == QLatin1String("all") ? std::nullopt : std::optional<QString>(key));
  });
  connect(selectAll_, &QPushButton::clicked, state_, &SavedProjectsState::selectAllOrClear);
  connect(deleteSelected_, &QPushButton::clicked, state_, &SavedProjectsState::deleteSelected);
  connect(deleteMonth_, &QPushButton::clicked, state_, &SavedProjectsState::deleteMonth);
  connect(state_, &SavedProjectsState::message, this, [this](const QString& text) {
    if (services_.messages) services_.messages->showMessage(text);
  });
  connect(state_, &SavedProjectsState::changed, this, &SavedProjectsPage::refresh);
  state_->load();
  refresh();
}

SavedProjectsPage::Card SavedProjectsPage::makeCard(const DraftEntry& entry, QWidget* parent) {
  Card card;
  card.path = entry.path;
  card.monthKey = savedprojects::monthKey(entry.modified);
  const QString path = entry.path;
  auto* frame = new CardFrame([this, path] { activate(path); }, parent);
  frame->setAccessibleName(entry.project.name);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(12, 12, 8, 12);
  row->setSpacing(14);
  card.frame = frame;
  card.box = new QCheckBox(frame);
  card.box->setAccessibleName(QStringLiteral("Select ") + entry.project.name);
  connect(card.box, &QCheckBox::clicked, this, [this, path] { state_->toggle(path); });
  row->addWidget(card.box);
  card.thumbnail = new SceneThumbnail(entry.project.scenes.front(), *services_.pictures, frame);
  card.thumbnail->setFixedSize(wideThumbnail);
  row->addWidget(card.thumbnail, 0, Qt::AlignTop);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  texts->addWidget(new TwoLineLabel(entry.project.name, frame));
  texts->addWidget(parts::text(savedprojects::details(entry.project), look::Role::Caption, frame));
  texts->addWidget(parts::text(savedprojects::modifiedText(entry.modified), look::Role::Caption, frame));
  if (entry.current) {
    auto* current = new QLabel(QStringLiteral("Current draft"), frame);
    current->setTextFormat(Qt::PlainText);
    const look::Scheme& k = look::scheme();
    current->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:6px;padding:2px 8px;font-weight:600;}")
                               .arg(k.primaryContainer.name(), k.onPrimaryContainer.name()));
    texts->addWidget(current, 0, Qt::AlignLeft);
  }
  texts->addStretch();
  row->addLayout(texts, 1);

  card.menu = new QToolButton(frame);
  card.menu->setIcon(icons::icon(QStringLiteral("more_vert")));
  card.menu->setIconSize(QSize(22, 22));
  card.menu->setToolTip(QStringLiteral("Project options"));
  card.menu->setAccessibleName(QStringLiteral("Project options"));
  look::setRole(card.menu, look::Role::IconButton);
  row->addWidget(card.menu, 0, Qt::AlignTop);
  QPointer<QToolButton> button(card.menu);
  connect(card.menu, &QToolButton::clicked, this, [this, path, button] {
    if (!button || state_->busy()) return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const struct {
      const char* text;
      const char* action;
    } items[] = {{"Delete draft", "delete"}, {"Rename", "rename"}, {"Duplicate", "duplicate"}};
    for (const auto& item : items) {
      const QString action = QString::fromLatin1(item.action);
      menu->addAction(QString::fromLatin1(item.text), this, [this, path, action] {
        for (const DraftEntry& e : state_->entries())
          if (e.path == path) return state_->manage(action, path, e.project);
      });
    }
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
  });
  return card;
}

void SavedProjectsPage::rebuildCards() {
  for (Card& card : cards_) {
    cardColumn_->removeWidget(card.frame);
    card.frame->deleteLater();
  }
  cards_.clear();
  QWidget* parent = cardColumn_->parentWidget();
  for (const DraftEntry& entry : state_->entries()) {
    Card card = makeCard(entry, parent);
    cardColumn_->addWidget(card.frame);
    cards_.push_back(card);
  }
  shownEntries_ = state_->entriesVersion();
}

void SavedProjectsPage::rebuildMonths() {
  const QStringList keys = savedprojects::monthKeys(state_->entries());
  if (keys == shownMonths_ && months_->count() > 0) return;
  const QSignalBlocker quiet(months_);
  months_->clear();
  months_->addItem(QStringLiteral("All months"), QStringLiteral("all"));
  for (const QString& key : keys) months_->addItem(savedprojects::monthLabel(key), key);
  shownMonths_ = keys;
}

void SavedProjectsPage::refresh() {
  const SavedProjectsState& s = *state_;
  const bool busy = s.busy();
  bar_->setTitle(s.selecting() ? QString::number(s.selected().size()) + QStringLiteral(" selected")
                               : QStringLiteral("Saved projects"));
  import_->setEnabled(!busy);
  select_->setText(s.selecting() ? QStringLiteral("Done") : QStringLiteral("Select"));
  select_->setAccessibleName(select_->text());
  select_->setEnabled(!busy);

  const bool ready = s.listing() == SavedProjectsState::Listing::Ready && !s.entries().isEmpty();
  body_->setCurrentWidget(ready ? listPage_ : body_->widget(0));
  loading_->setVisible(s.listing() == SavedProjectsState::Listing::Loading);
  notice_->setVisible(s.listing() != SavedProjectsState::Listing::Loading);
  notice_->setText(QString::fromUtf8(s.listing() == SavedProjectsState::Listing::Failed ? savedprojects::kLoadFailed
                                                                                         : savedprojects::kEmpty));
  if (shownEntries_ != s.entriesVersion()) rebuildCards();
  rebuildMonths();
  if (!ready) return;

  busy_->setVisible(busy || s.reloading());
  const std::optional<QString> month = s.effectiveMonth();
  {
    const QSignalBlocker quiet(months_);
    months_->setCurrentIndex(std::max(0, months_->findData(month.value_or(QStringLiteral("all")))));
  }
  months_->setEnabled(!busy);

  int visible = 0;
  int selectedVisible = 0;
  for (const Card& card : cards_) {
    const bool shown = !month || card.monthKey == *month;
    const bool picked = s.selected().contains(card.path);
    visible += shown;
    selectedVisible += shown && picked;
    card.frame->setVisible(shown);
    card.box->setVisible(s.selecting());
    card.box->setChecked(picked);
    card.box->setEnabled(!busy);
    card.menu->setVisible(!s.selecting());
    card.menu->setEnabled(!busy);
    card.thumbnail->setFixedSize(s.selecting() ? narrowThumbnail : wideThumbnail);
  }
  const bool allSelected = visible > 0 && selectedVisible == visible;
  selectAll_->setVisible(s.selecting());
  selectAll_->setText(allSelected ? QStringLiteral("Clear selection") : QStringLiteral("Select all"));
  selectAll_->setAccessibleName(selectAll_->text());
  selectAll_->setEnabled(!busy);
  deleteSelected_->setVisible(s.selecting());
  deleteSelected_->setText(QStringLiteral("Delete (") + QString::number(s.selected().size()) + QLatin1Char(')'));
  deleteSelected_->setAccessibleName(deleteSelected_->text());
  deleteSelected_->setEnabled(!busy && !s.selected().isEmpty());
  count_->setVisible(!s.selecting());
  count_->setText(QString::number(visible) + QStringLiteral(" drafts"));
  deleteMonth_->setVisible(!s.selecting() && month.has_value());
  deleteMonth_->setEnabled(!busy);
}

void SavedProjectsPage::activate(const QString& path) {
  if (state_->busy()) return;
  if (state_->selecting()) return state_->toggle(path);
  const auto open = services_.onOpen;
  if (Navigator* navigator = Navigator::of(this)) navigator->close(this);
  if (open) open(path);
}

// ---- dialogs -----------------------------------------------------------------------------------

QFuture<std::optional<QString>> SavedProjectsPage::askProjectName(QWidget* parent, const QString& current) {
  auto promise = started<std::optional<QString>>();
  auto* dialog = new QDialog(parent);
  QVBoxLayout* column = dialogColumn(dialog, QStringLiteral("Rename project"));
  column->addWidget(parts::text(QStringLiteral("Project name"), look::Role::Caption, dialog));
  auto* field = new QLineEdit(dialog);
  field->setMaxLength(60);
  field->setText(current);
  field->selectAll();
  field->setAccessibleName(QStringLiteral("Project name"));
  column->addWidget(field);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = parts::button({}, QStringLiteral("Cancel"), look::Role::TextButton, dialog);
  auto* save = parts::button({}, QStringLiteral("Save"), look::Role::FilledButton, dialog);
  cancel->setAutoDefault(false);
  save->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  column->addLayout(buttons);
  auto answer = std::make_shared<std::optional<QString>>();
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(save, &QPushButton::clicked, dialog, [dialog, field, answer] {
    const QString name = field->text().trimmed();
    if (name.isEmpty()) return;
    *answer = name;
    dialog->accept();
  });
  QObject::connect(dialog, &QDialog::finished, dialog, [promise, answer] {
    promise->addResult(*answer);
    promise->finish();
  });
  dialog->open();
  field->setFocus();
  return promise->future();
}

QFuture<bool> SavedProjectsPage::confirmDelete(QWidget* parent, int count) {
  auto promise = started<bool>();
  auto* dialog = new QDialog(parent);
  QVBoxLayout* column = dialogColumn(dialog, savedprojects::deleteQuestion(count));
  column->addWidget(parts::text(QStringLiteral("This cannot be undone. Media used only by these drafts will also be "
                                               "removed. Other drafts, profile images and exported videos will be kept."),
                                look::Role::Body, dialog));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = parts::button({}, QStringLiteral("Cancel"), look::Role::TextButton, dialog);
  auto* remove = parts::button({}, QStringLiteral("Delete"), look::Role::FilledButton, dialog);
  const look::Scheme& k = look::scheme();
  remove->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;}").arg(k.error.name(), k.onError.name()));
  buttons->addWidget(cancel);
  buttons->addWidget(remove);
  column->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(remove, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(dialog, &QDialog::finished, dialog, [promise](int result) {
    promise->addResult(result == QDialog::Accepted);
    promise->finish();
  });
  dialog->open();
  return promise->future();
}

QFuture<std::optional<QString>> SavedProjectsPage::chooseOlder(QWidget* parent, const QList<OlderDraft>& offers) {
  auto promise = started<std::optional<QString>>();
  auto* dialog = new QDialog(parent);
  QVBoxLayout* column = dialogColumn(dialog, QStringLiteral("Older projects on this device"));
  column->addWidget(parts::text(QStringLiteral("These drafts were saved before account separation. Import only your "
                                               "own work. The original stays unchanged."),
                                look::Role::Body, dialog));
  auto answer = std::make_shared<std::optional<QString>>();
  if (offers.isEmpty()) {
    column->addWidget(parts::text(QStringLiteral("No older projects found."), look::Role::Caption, dialog));
  } else {
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(360);
    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(4);
    for (const OlderDraft& offer : offers) {
      auto* row = new QPushButton(rows);
      row->setAccessibleName(offer.name);
      look::setRole(row, look::Role::TextButton);
      row->setAutoDefault(false);
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(12, 6, 12, 6);
      auto* name = new QLabel(offer.name, row);
      name->setTextFormat(Qt::PlainText);
      line->addWidget(name, 1);
      line->addWidget(icons::label(QStringLiteral("download"), 22, look::scheme().primary, row));
      row->setMinimumHeight(name->sizeHint().height() + 20);
      rowColumn->addWidget(row);
      QObject::connect(row, &QPushButton::clicked, dialog, [dialog, answer, path = offer.path] {
        *answer = path;
        dialog->accept();
      });
    }
    scroll->setWidget(rows);
    column->addWidget(scroll);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = parts::button({}, QStringLiteral("Cancel"), look::Role::TextButton, dialog);
  cancel->setAutoDefault(false);
  buttons->addWidget(cancel);
  column->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(dialog, &QDialog::finished, dialog, [promise, answer] {
    promise->addResult(*answer);
    promise->finish();
  });
  dialog->open();
  return promise->future();
}

}  // namespace vantrel
