/*
 * Builds the export screen and keeps it in step with an ExportPageState, which holds the export's
 * progress, result and choices. The constructor builds the widgets, wires their clicks to the
 * state's slots and hands the state the sign-in and notice callbacks. Every change the state
 * signals runs refresh, which rewrites each widget's text, visibility and enabled flag from the
 * state. The page's widgets hold no state of their own. A stacked widget switches between the
 * settings screen and a waiting view with a painted progress ring. Closing and the back button are
 * held back while the state says the page cannot be left.
 */
#include "app/export/export_page.h"

#include "app/export/export_state.h"
#include "app/export/export_sentences.h"
#include "app/export/export_playback_page.h"
#include "app/export/exports_page.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

// The 0–100 range matches the percentage that setProgress stores, and the format keeps the value
// readable to assistive technology even though paintEvent draws the ring itself.
ExportProgressRing::ExportProgressRing(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setFixedSize(156, 156);
  setTextVisible(true);
  setFormat("%p%");
  setAccessibleName("Video export progress");
}

void ExportProgressRing::setProgress(double progress) {
  // The fraction is turned into a whole percent by exportrules::percent; the accessible
  // description repeats it so the ring is announced with its number.
  const int percent = exportrules::percent(progress);
  setValue(percent);
  setAccessibleDescription(QString("%1%").arg(percent));
  update();
}

void ExportProgressRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double stroke = 10;
  // The ring is inset by half the pen width so the 10-pixel stroke stays inside the widget.
  const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
  p.setPen(QPen(look::scheme().surfaceContainerHighest, stroke));
  p.drawEllipse(ring);
  const int percent = value();
  if (percent > 0) {
    QPen arc(look::scheme().primary, stroke);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    // Qt measures angles in sixteenths of a degree from three o'clock. The arc starts at 90 * 16,
    // twelve o'clock, and a negative span runs clockwise. At 25% the span is -lround(0.25 * 5760)
    // = -1440, a quarter turn.
    p.drawArc(ring, 90 * 16, -int(std::lround(percent / 100.0 * 360 * 16)));
  }
  p.setPen(look::scheme().onSurface);
  p.setFont(look::font(34, QFont::Bold));
  // The percentage sits in the top 62% of the square, aligned to its bottom. The caption starts
  // just below, at 64%, so the two lines meet near the middle.
  const QRectF upper(0, 0, width(), height() * 0.62);
  p.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, QString("%1%").arg(percent));
  p.setPen(look::scheme().onSurfaceVariant);
  p.setFont(look::font(13));
  p.drawText(QRectF(0, height() * 0.64, width(), 24), Qt::AlignHCenter | Qt::AlignTop, "completed");
}

ExportWaitingView::ExportWaitingView(QWidget* parent) : QWidget(parent) {
  // Stretches on both sides centre the inner column, which is capped at 380 pixels wide.
  auto* outer = new QHBoxLayout(this);
  auto* inner = new QWidget(this);
  inner->setMaximumWidth(380);
  outer->addStretch();
  outer->addWidget(inner, 1);
  outer->addStretch();
  auto* column = new QVBoxLayout(inner);
  column->setSpacing(16);
  column->addStretch();
  ring_ = new ExportProgressRing(inner);
  column->addWidget(ring_, 0, Qt::AlignHCenter);
  title_ = parts::text({}, look::Role::Title, inner);
  title_->setAlignment(Qt::AlignHCenter);
  column->addWidget(title_);
  note_ = parts::text({}, look::Role::Body, inner);
  note_->setAlignment(Qt::AlignHCenter);
  column->addWidget(note_);
  elapsed_ = parts::text({}, look::Role::Caption, inner);
  elapsed_->setAlignment(Qt::AlignHCenter);
  column->addWidget(elapsed_);
  cancel_ = parts::button("close", "Cancel export", look::Role::OutlinedButton, inner);
  column->addWidget(cancel_, 0, Qt::AlignHCenter);
  column->addStretch();
  connect(cancel_, &QPushButton::clicked, this, &ExportWaitingView::cancelRequested);
}

void ExportWaitingView::show(double progress, std::int64_t elapsedMs, bool cancelling, bool slow) {
  ring_->setProgress(progress);
  title_->setText(exportrules::waitingTitle(progress, cancelling));
  note_->setText(exportrules::waitingNote(cancelling, slow));
  elapsed_->setText(exportrules::elapsedText(elapsedMs));
  // Cancel is disabled once a cancel is under way, so a second request is not sent while the first
  // runs.
  cancel_->setEnabled(!cancelling);
}

ExportPage::ExportPage(Project project, ExportPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  // The state comes first: connectInput and refresh both read it, and it is parented to the page
  // so it goes with it.
  state_ = new ExportPageState(std::move(project), *services_.client, *services_.account, this);
  QVBoxLayout* rows = buildScreens();
  QToolButton* info = buildSettingsCard(rows);
  message_ = parts::text({}, look::Role::Error, rows->parentWidget());
  rows->addWidget(message_);
  buildResult(rows);
  rows->addStretch();
  // The waiting view is added after the settings screen, so index 0 stays the settings screen that
  // refresh selects with widget(0).
  waiting_ = new ExportWaitingView(screens_);
  screens_->addWidget(waiting_);
  connectInput(info);
  handServicesToState();
  // The first refresh sets every widget from the state before the page is shown.
  refresh();
}

QVBoxLayout* ExportPage::buildScreens() {
  look::setRole(this, look::Role::Page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = new AppBar(export_sentences::kExportVideo, this);
  column->addWidget(bar_);
  screens_ = new QStackedWidget(this);
  column->addWidget(screens_, 1);

  // The settings screen, with the result once there is one.
  auto* settingsScreen = new QWidget(screens_);
  auto* settingsColumn = new QVBoxLayout(settingsScreen);
  settingsColumn->setContentsMargins(0, 0, 0, 0);
  // The rows returned here are those inside the scrolling column. The following build steps add
  // the card, the message, the result and a closing stretch to them in that order.
  QVBoxLayout* rows = parts::scrollingColumn(settingsScreen, settingsColumn, 640);
  rows->setSpacing(12);
  screens_->addWidget(settingsScreen);
  return rows;
}

QToolButton* ExportPage::buildSettingsCard(QVBoxLayout* rows) {
  auto* card = new QFrame(rows->parentWidget());
  look::setRole(card, look::Role::Card);
  auto* inCard = new QVBoxLayout(card);
  inCard->setContentsMargins(16, 16, 16, 16);
  inCard->setSpacing(12);
  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  headerIcon_ = new QLabel(card);
  header->addWidget(headerIcon_, 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  headerTitle_ = parts::text({}, look::Role::Title, card);
  summary_ = parts::text({}, look::Role::Caption, card);
  titles->addWidget(headerTitle_);
  titles->addWidget(summary_);
  header->addLayout(titles, 1);
  auto* info = new QToolButton(card);
  info->setIcon(icons::icon("info_outline"));
  info->setIconSize(QSize(22, 22));
  info->setToolTip(export_sentences::kExportInformation);
  info->setAccessibleName(export_sentences::kExportInformation);
  look::setRole(info, look::Role::IconButton);
  header->addWidget(info, 0, Qt::AlignTop);
  inCard->addLayout(header);
  frameLine_ = parts::text({}, look::Role::Body, card);
  inCard->addWidget(frameLine_);
  buildSettings(card);
  inCard->addWidget(settings_);
  rows->addWidget(card);
  // The information button is returned rather than stored because only connectInput needs it.
  return info;
}

void ExportPage::buildSettings(QWidget* card) {
  settings_ = new QWidget(card);
  auto* settingRows = new QVBoxLayout(settings_);
  settingRows->setContentsMargins(0, 0, 0, 0);
  settingRows->setSpacing(12);
  sceneOnlyRow_ = new QWidget(settings_);
  auto* sceneOnlyColumn = new QVBoxLayout(sceneOnlyRow_);
  sceneOnlyColumn->setContentsMargins(0, 0, 0, 0);
  sceneOnlyColumn->setSpacing(2);
  sceneOnly_ = new QCheckBox("Current scene only", sceneOnlyRow_);
  sceneOnlyNote_ = parts::text("Different video formats must be exported separately.", look::Role::Caption, sceneOnlyRow_);
  sceneOnlyColumn->addWidget(sceneOnly_, 0, Qt::AlignLeft);
  sceneOnlyColumn->addWidget(sceneOnlyNote_);
  settingRows->addWidget(sceneOnlyRow_);
  auto* segments = new QHBoxLayout;
  segments->setSpacing(0);
  quality_ = new QButtonGroup(this);
  quality_->setExclusive(true);
  // Each quality button's id is the export height. idClicked then passes 360, 720 or 1080 straight
  // to setExportHeight, and refresh checks the button whose id equals the state's height.
  for (const auto& [height, label] : {std::pair{360, "360p"}, {720, "720p HD"}, {1080, "1080p"}}) {
    auto* segment = parts::button({}, label, look::Role::Segment, settings_);
    segment->setCheckable(true);
    quality_->addButton(segment, height);
    segments->addWidget(segment, 1);
  }
  settingRows->addLayout(segments);
  export_ = parts::button("upload", export_sentences::kExportVideo, look::Role::FilledButton, settings_);
  settingRows->addWidget(export_);
  noMedia_ = parts::text("Add an image or video to a scene first.", look::Role::Caption, settings_);
  settingRows->addWidget(noMedia_);
}

void ExportPage::buildResult(QVBoxLayout* rows) {
  result_ = new QWidget(rows->parentWidget());
  auto* resultRows = new QVBoxLayout(result_);
  resultRows->setContentsMargins(0, 0, 0, 0);
  resultRows->setSpacing(10);
  play_ = parts::button("play_arrow", "Play video", look::Role::FilledButton, result_);
  share_ = parts::button("folder_open", "Show in folder", look::Role::OutlinedButton, result_);
  save_ = parts::button("download", export_sentences::kSaveMp4As, look::Role::OutlinedButton, result_);
  savedNote_ = parts::text("Saved to your selected folder", look::Role::Caption, result_);
  savedNote_->setAlignment(Qt::AlignHCenter);
  resultRows->addWidget(play_);
  resultRows->addWidget(share_);
  resultRows->addWidget(save_);
  resultRows->addWidget(savedNote_);
  auto* divider = new QFrame(result_);
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Plain);
  divider->setStyleSheet("color: #E5DFE0;");
  resultRows->addWidget(divider);
  createNew_ = parts::button({}, export_sentences::kCreateNewVideo, look::Role::TextButton, result_);
  savedVideos_ = parts::button({}, "Saved videos", look::Role::TextButton, result_);
  changeSettings_ = parts::button({}, "Change export settings", look::Role::TextButton, result_);
  resultRows->addWidget(createNew_);
  resultRows->addWidget(savedVideos_);
  resultRows->addWidget(changeSettings_);
  rows->addWidget(result_);
}

void ExportPage::connectInput(QToolButton* info) {
  connect(info, &QToolButton::clicked, this, &ExportPage::showInformation);
  connect(sceneOnly_, &QCheckBox::toggled, state_, &ExportPageState::setCurrentSceneOnly);
  // idClicked fires only on a user click, so refresh setting the checked button does not call back
  // into the state. The check box's toggled fires only on a change, and refresh writes the value
  // the state already has.
  connect(quality_, &QButtonGroup::idClicked, state_, &ExportPageState::setExportHeight);
  connect(export_, &QPushButton::clicked, state_, &ExportPageState::start);
  connect(waiting_, &ExportWaitingView::cancelRequested, state_, &ExportPageState::cancel);
  connect(save_, &QPushButton::clicked, state_, &ExportPageState::saveGallery);
  connect(share_, &QPushButton::clicked, state_, &ExportPageState::share);
  connect(changeSettings_, &QPushButton::clicked, state_, &ExportPageState::changeSettings);
  connect(createNew_, &QPushButton::clicked, this, [this] {
    if (Navigator* navigator = Navigator::of(this)) navigator->closeAboveHome();
  });
  connect(savedVideos_, &QPushButton::clicked, this, [this] {
    // The saved-videos page gets the same services, so it talks to the same client and account.
    if (Navigator* navigator = Navigator::of(this)) navigator->push(new ExportsPage(services_));
  });
  connect(play_, &QPushButton::clicked, this, [this] {
    Navigator* navigator = Navigator::of(this);
    // Playback opens only once there is a result path; before that the button is hidden with the
    // result.
    if (navigator && state_->resultPath()) navigator->push(new ExportPlayback(*state_->resultPath(), services_));
  });
  connect(state_, &ExportPageState::shareFailed, this, [this] {
    if (services_.messages) services_.messages->showMessage("Could not share. Please try again.");
  });
  connect(state_, &ExportPageState::changed, this, &ExportPage::refresh);
}

void ExportPage::handServicesToState() {
  ExportPageState::Services stateServices;
  stateServices.signIn = [this]() -> QFuture<void> {
    // Without an account route the state still gets a future, already finished, instead of nothing
    // to wait on.
    if (services_.routes.accountPage) return services_.routes.accountPage(false);
    return QtFuture::makeReadyFuture();
  };
  stateServices.confirmNotice = [this] {
    // Asks the responsibility notice over this page, with the channel status and the route to
    // channel verification.
    return ExportResponsibilityNotice::ask(this, services_.channelStatus, services_.routes.channelVerification);
  };
  state_->setServices(std::move(stateServices));
}

ExportPage::~ExportPage() = default;

void ExportPage::refresh() {
  const ExportPageState& s = *state_;
  // An account change waits for the export to end before it closes the pages.
  if (s.canLeave()) Navigator::leaveAllowed(this);
  const bool result = s.resultPath().has_value();
  // A copy is taken once, because summary and frameLine both read it for the chosen height.
  const Project exportProject = s.exportProject();
  // While exporting, the waiting view covers the whole settings screen, result included.
  screens_->setCurrentWidget(s.exporting() ? static_cast<QWidget*>(waiting_) : screens_->widget(0));
  if (s.exporting()) waiting_->show(s.progress(), s.elapsedMs(), s.cancelling(), s.slow());

  headerIcon_->setPixmap(icons::pixmap(result ? "check_circle" : "movie", 32,
                                       result ? QColor(0xFF2E7D32) : look::scheme().primary, devicePixelRatioF()));
  headerTitle_->setText(result ? "Video ready" : "Export settings");
  summary_->setText(exportrules::summary(exportProject, s.exportHeight()));
  frameLine_->setText(exportrules::frameLine(exportProject, s.exportHeight()));

  settings_->setVisible(!result);
  // The scene-only choice is shown only for projects with more than one scene.
  sceneOnlyRow_->setVisible(s.project().scenes.size() > 1);
  sceneOnly_->setChecked(s.currentSceneOnly());
  sceneOnly_->setEnabled(!s.busy());
  sceneOnlyNote_->setVisible(s.mixedFormats());
  for (QAbstractButton* segment : quality_->buttons()) {
    segment->setChecked(quality_->id(segment) == s.exportHeight());
    segment->setEnabled(!s.busy());
  }
  // starting() keeps the button disabled between the click and the export actually running, so one
  // click sends one export.
  export_->setEnabled(s.canExport() && !s.starting());
  noMedia_->setVisible(!s.hasMedia());

  message_->setVisible(s.message().has_value());
  // value_or gives an empty text when there is no message, so an old one is not left behind
  // hidden.
  message_->setText(s.message().value_or(QString()));

  result_->setVisible(result);
  for (QPushButton* b : {play_, share_, createNew_, savedVideos_, changeSettings_}) b->setEnabled(!s.busy());
  save_->setEnabled(!s.busy() && !s.saved());
  // Saved takes precedence over busy here: once saved, the button reads "Saved" and stays
  // disabled.
  save_->setText(s.saved() ? "Saved" : s.busy() ? export_sentences::kSaving : export_sentences::kSaveMp4As);
  save_->setIcon(icons::icon(s.saved() ? "check" : "download"));
  savedNote_->setVisible(s.saved());

  // The back button follows the same rule as closeEvent, so leaving is blocked both ways while an
  // export runs.
  bar_->backButton()->setEnabled(s.canLeave());

  // The screen the focus was on has gone: it goes to what comes next, playing the video or, after a
  // failure or a cancel, exporting again.
  if (shownExporting_ && !s.exporting()) {
    // shownExporting_ holds what the last refresh showed, so this runs once, on the pass where the
    // waiting view goes away.
    QPushButton* next = result ? play_ : export_;
    if (next->isEnabled()) next->setFocus(Qt::OtherFocusReason);
  }
  shownExporting_ = s.exporting();
}

void ExportPage::showInformation() {
  // WA_DeleteOnClose frees the dialog when it closes, and open() shows it window-modal without
  // blocking this call.
  auto* dialog = new QDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(export_sentences::kAboutThisVideo);
  dialog->setMaximumWidth(480);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 24, 24, 16);
  column->setSpacing(14);
  column->addWidget(parts::text(export_sentences::kAboutThisVideo, look::Role::Title, dialog));
  column->addWidget(parts::text("Includes your final audio mix. Keep this page open during processing. File size is an "
                              "estimate; higher quality needs more storage and processing time.",
                              look::Role::Body, dialog));
  auto* gotIt = parts::button({}, "Got it", look::Role::TextButton, dialog);
  column->addWidget(gotIt, 0, Qt::AlignRight);
  connect(gotIt, &QPushButton::clicked, dialog, &QDialog::accept);
  dialog->open();
}

void ExportPage::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open while the state says the page cannot be left.
  if (!state_->canLeave()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace vantrel
