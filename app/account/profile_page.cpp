/*
 * Builds the "My profile" form and keeps it in step with a ProfilePageState that owns the values
 * and does the loading and saving. The constructor hands the state a cropping image picker and the
 * message bar, stacks a spinner, an error view with a retry button and the scrolling form, then
 * starts the load. User edits go straight to the state through setText, setSwitch, pickImage and
 * removeImage; the state answers with updated, which runs refresh to redraw the page from its
 * values, and fieldsReset, which runs copyFields to overwrite the editors' text. Closing the page
 * tells the state to stop and save.
 */
#include "app/account/profile_page.h"

#include "app/core/paths.h"
#include "app/core/settled.h"
#include "app/model/background_task.h"
#include "app/render/picture_decode.h"
#include "app/account/plain_label.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {
namespace {

// The caption shown above each text field, looked up by the field's key.
struct FieldLabel {
  const char* key;
  const char* label;
};
constexpr FieldLabel kLabels[] = {
    {"fullName", "Full name"},        {"channelName", "Channel name"}, {"cityName", "City name"},
    {"reporterName", "Reporter name"}, {"facebook", "Facebook links"}, {"youtube", "YouTube links"},
    {"x", "X URL"},                    {"email", "Email ID"},          {"mobile", "Mobile number"},
};

QString labelOf(const QString& key) {
  // A key missing from kLabels shows as the key itself.
  for (const FieldLabel& f : kLabels)
    if (key == QLatin1String(f.key)) return QString::fromLatin1(f.label);
  return key;
}

// What the mobile field keeps of a user's edit: its digits, at most 10.
QString mobileDigits(const QString& typed) {
  // Characters other than ASCII digits are dropped and digits past the tenth are ignored: "98-765
  // 43210 12" keeps "9876543210".
  QString digits;
  for (const QChar c : typed)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < 10) digits += c;
  return digits;
}

// Decoded off the UI thread, at most 256 pixels wide.
QFuture<QImage> decodePicture(const QString& path) {
  return runInBackground([path] {
    // Maps the upright size to the decode size: wider than 256 fits 256 wide with the height
    // capped at 2048, so 1024x768 decodes at 256x192; narrower pictures keep their size.
    return decodeUprightFile(path, [](QSize upright) {
      return upright.width() > 256 ? upright.scaled(256, 256 * 8, Qt::KeepAspectRatio) : upright;
    });
  });
}

}  // namespace

// One picture slot of the form. shownPath is the path the picture label was last asked to show;
// showImage uses it to skip repeat decodes and drop stale ones.
struct ProfilePage::ImageCard {
  QString key;
  QString title;
  QString placeholderIcon;
  QFrame* card;
  QLabel* picture;
  QPushButton* change;
  QToolButton* remove;
  QString shownPath;
};

ProfilePage::ProfilePage(const AccountIdentity& account, Routes routes, MessageBar& messages, OpenImageDialog openImage,
                         QWidget* parent)
    : QWidget(parent), routes_(std::move(routes)) {
  look::setRole(this, look::Role::Page);
  QPointer<MessageBar> bar(&messages);
  // Without an open-image dialog the picker stays empty, and the state's pickImage then does
  // nothing.
  ProfilePageState::ImagePicker pickImage;
  if (openImage)
    pickImage = [this, bar, openImage](const QString& label, bool chooseShape) {
      return pickCroppedImage(this, bar, openImage, chooseShape, label)
          .then(QtFuture::Launch::Sync,
                [](const QByteArray& png) { return png.isEmpty() ? std::nullopt : std::optional(png); });
    };
  // The state is a child of the page and is destroyed with it.
  state_ = new ProfilePageState(account, paths::documents(),
                                {.pickImage = std::move(pickImage),
                                 .messageBar = [bar](const QString& text) {
                                   // The bar is held through a QPointer, so a message that comes
                                   // after the bar is gone is dropped.
                                   if (bar) bar->showMessage(text);
                                 }},
                                this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* appBar = new AppBar(QStringLiteral("My profile"), this);
  auto* save = new QPushButton(icons::icon(QStringLiteral("check")), QStringLiteral("Save"));
  look::setRole(save, look::Role::TextButton);
  appBar->addAction(save);
  saveAction_ = save;
  column->addWidget(appBar);

  body_ = new QStackedWidget;
  loading_ = new QWidget;
  auto* spinnerColumn = new QVBoxLayout(loading_);
  auto* spinner = new QProgressBar;
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setMaximumWidth(200);
  spinnerColumn->addWidget(spinner, 0, Qt::AlignCenter);
  errorView_ = new QWidget;
  auto* errorColumn = new QVBoxLayout(errorView_);
  errorColumn->addStretch();
  errorText_ = parts::text(QString(), look::Role::Body);
  errorText_->setAlignment(Qt::AlignCenter);
  errorColumn->addWidget(errorText_);
  auto* retry = new QPushButton(icons::icon(QStringLiteral("refresh")), QStringLiteral("Try again"));
  look::setRole(retry, look::Role::FilledButton);
  errorColumn->addWidget(retry, 0, Qt::AlignCenter);
  errorColumn->addStretch();
  form_ = buildForm();
  body_->addWidget(loading_);
  body_->addWidget(errorView_);
  body_->addWidget(form_);
  column->addWidget(body_, 1);

  connect(save, &QPushButton::clicked, this, [this] { state_->save(true); });
  connect(retry, &QPushButton::clicked, this, [this] { state_->load(); });
  connect(state_, &ProfilePageState::updated, this, &ProfilePage::refresh);
  connect(state_, &ProfilePageState::fieldsReset, this, &ProfilePage::copyFields);
  // Forwards the app's lifecycle to the state, which saves when the app leaves the foreground.
  new LifecycleWatcher(this, [this](Lifecycle s) { state_->lifecycleChanged(s); });
  // refresh runs before load so the stack shows a defined view before any answer arrives; load
  // then emits updated on its own.
  refresh();
  state_->load();
}

// The card's layout is a QVBoxLayout, and addField and the sections below rely on adding widgets
// to it.
QWidget* ProfilePage::section(const QString& title, const QString& icon, const QString& description) {
  auto* card = new QFrame;
  look::setRole(card, look::Role::Card);
  auto* column = new QVBoxLayout(card);
  auto* heading = new QHBoxLayout;
  heading->addWidget(icons::label(icon, 22, look::scheme().primary));
  heading->addWidget(parts::text(title, look::Role::Title), 1);
  column->addLayout(heading);
  if (!description.isEmpty()) column->addWidget(parts::text(description, look::Role::Caption));
  return card;
}

ProfilePage::ImageCard* ProfilePage::imageCard(const QString& key, const QString& title, const QString& placeholderIcon) {
  // change and remove start null and are created below; shownPath starts empty.
  auto* c = new ImageCard{key, title, placeholderIcon, new QFrame, new QLabel, nullptr, nullptr, {}};
  look::setRole(c->card, look::Role::Card);
  auto* column = new QVBoxLayout(c->card);
  column->addWidget(parts::text(title, look::Role::Body));
  // The fixed height of 88 matches the height showImage scales the decoded picture to.
  c->picture->setFixedHeight(88);
  c->picture->setAlignment(Qt::AlignCenter);
  c->picture->setWordWrap(true);
  column->addWidget(c->picture);
  auto* row = new QHBoxLayout;
  c->change = new QPushButton;
  look::setRole(c->change, look::Role::OutlinedButton);
  c->remove = new QToolButton;
  c->remove->setIcon(icons::icon(QStringLiteral("delete")));
  c->remove->setToolTip(QStringLiteral("Remove ") + title);
  c->remove->setAccessibleName(QStringLiteral("Remove ") + title);
  look::setRole(c->remove, look::Role::IconButton);
  row->addWidget(c->change, 1);
  row->addWidget(c->remove);
  column->addLayout(row);
  // The key is captured by value, so each card's buttons act on their own image.
  connect(c->change, &QPushButton::clicked, this, [this, key] { state_->pickImage(key); });
  connect(c->remove, &QToolButton::clicked, this, [this, key] { state_->removeImage(key); });
  cards_.push_back(c);
  return c;
}

QWidget* ProfilePage::buildForm() {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // what it holds are the Tab stops, and it scrolls to them
  auto* outer = new QWidget;
  auto* centre = new QHBoxLayout(outer);
  auto* inner = new QWidget;
  // The form is at most 680 wide and kept centred by the stretches on both sides.
  inner->setMaximumWidth(680);
  centre->addStretch();
  centre->addWidget(inner, 1);
  centre->addStretch();
  auto* column = new QVBoxLayout(inner);
  column->setSpacing(12);
  scroll->setWidget(outer);

  auto* header = new QFrame;
  look::setRole(header, look::Role::Card);
  auto* headerColumn = new QVBoxLayout(header);
  headerName_ = parts::text(QString(), look::Role::Title);
  headerColumn->addWidget(headerName_);
  headerColumn->addWidget(
      parts::text(QStringLiteral("Your identity and branding for new videos."), look::Role::Caption));
  if (routes_.accountBadge) {
    // The badge is optional; its callback reads the mobile text from the state each time it is
    // asked, so it follows edits, and refresh calls the badge's refresh.
    badge_ = routes_.accountBadge(header, [this] { return state_->text(QStringLiteral("mobile")); });
    if (badge_.widget) headerColumn->addWidget(badge_.widget);
  }
  loginButton_ = new QPushButton(icons::icon(QStringLiteral("login")), QStringLiteral("Login"));
  look::setRole(loginButton_, look::Role::TonalButton);
  headerColumn->addWidget(loginButton_, 0, Qt::AlignLeft);
  auto* statusRow = new QHBoxLayout;
  statusIcon_ = new QLabel;
  statusText_ = parts::text(QString(), look::Role::Caption);
  statusRow->addWidget(statusIcon_);
  statusRow->addWidget(statusText_, 1);
  headerColumn->addLayout(statusRow);
  column->addWidget(header);
  connect(loginButton_, &QPushButton::clicked, this, [this] {
    // The login route is optional; without it the button does nothing.
    if (routes_.accountPage) routes_.accountPage(false);
  });

  // Each field adds its caption and then its editor to the card's layout, and registers the editor
  // in lines_ or multiLines_ so copyFields can fill it. Facebook and YouTube get a multi-line
  // editor about three lines tall.
  auto addField = [this](QWidget* card, const QString& key) {
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    layout->addWidget(parts::text(labelOf(key), look::Role::Caption));
    if (key == QLatin1String("facebook") || key == QLatin1String("youtube")) {
      auto* edit = new QPlainTextEdit;
      edit->setAccessibleName(labelOf(key));
      edit->setMaximumHeight(edit->fontMetrics().lineSpacing() * 3 + 16);
      layout->addWidget(edit);
      layout->addWidget(parts::text(QStringLiteral("One link per line"), look::Role::Caption));
      multiLines_.insert(key, edit);
      // textChanged also fires for text set in code, but copyFields blocks the editor's signals,
      // so only the user's edits reach the state.
      connect(edit, &QPlainTextEdit::textChanged, this, [this, key, edit] { state_->setText(key, edit->toPlainText()); });
      return;
    }
    auto* edit = new QLineEdit;
    edit->setAccessibleName(labelOf(key));
    lines_.insert(key, edit);
    if (key == QLatin1String("mobile")) {
      auto* row = new QHBoxLayout;
      row->addWidget(parts::text(QStringLiteral("+91 "), look::Role::Body));
      row->addWidget(edit, 1);
      layout->addLayout(row);
      mobileError_ = parts::text(QStringLiteral("Enter 10 digits"), look::Role::Error);
      layout->addWidget(mobileError_);
      // Digits only and at most 10, for what the user types: a stored number in another form shows
      // whole until it is edited (a length limit or validator on the field would cut it at once).
      connect(edit, &QLineEdit::textEdited, this, [this, key, edit](const QString& typed) {
        const QString digits = mobileDigits(typed);
        if (digits != typed) {
          // The cursor keeps its place among the digits: typing "98a7" with the cursor after "a"
          // (position 3) keeps "987" and puts the cursor at 2, the digits before it.
          const int cursor = int(mobileDigits(typed.left(edit->cursorPosition())).size());
          edit->setText(digits);
          edit->setCursorPosition(std::min(cursor, int(digits.size())));
        }
        // The state gets the digits whether or not the text had to be cut.
        state_->setText(key, digits);
      });
      return;
    }
    layout->addWidget(edit);
    // textEdited fires only for the user's typing, so setText from copyFields does not loop back
    // into the state.
    connect(edit, &QLineEdit::textEdited, this, [this, key](const QString& text) { state_->setText(key, text); });
  };

  QWidget* creator = section(QStringLiteral("Creator & channel"), QStringLiteral("person"));
  for (const char* key : {"fullName", "channelName", "cityName", "reporterName"}) addField(creator, key);
  column->addWidget(creator);

  QWidget* photos = section(QStringLiteral("Photos & branding"), QStringLiteral("photo_camera"),
                            QStringLiteral("Upload a channel logo and a clear reporter photo."));
  auto* cardsBox = new QWidget;
  // A QBoxLayout rather than a fixed row, so resizeEvent can turn it between a row and a column.
  cardsLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, cardsBox);
  cardsLayout_->setContentsMargins(0, 0, 0, 0);
  cardsLayout_->addWidget(imageCard(QStringLiteral("logo"), QStringLiteral("Channel logo"), QStringLiteral("tv"))->card);
  cardsLayout_->addWidget(
      imageCard(QStringLiteral("reporter"), QStringLiteral("Reporter photo"), QStringLiteral("portrait"))->card);
  photos->layout()->addWidget(cardsBox);
  // The range 0 to 0 makes the bar an endless busy bar, shown only while the state is busy.
  busyBar_ = new QProgressBar;
  busyBar_->setRange(0, 0);
  busyBar_->setTextVisible(false);
  busyBar_->setMaximumHeight(4);
  photos->layout()->addWidget(busyBar_);
  column->addWidget(photos);

  QWidget* show = section(QStringLiteral("Show in new videos"), QStringLiteral("visibility"),
                          QStringLiteral("Choose your defaults. You can change them for each scene."));
  for (auto [key, label] : {std::pair{"showCity", "City name"}, {"showReporter", "Reporter name"},
                            {"showReporterPhoto", "Reporter photo"}}) {
    auto* box = new QCheckBox(QString::fromLatin1(label));
    switches_.insert(QString::fromLatin1(key), box);
    show->layout()->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this, key = QString::fromLatin1(key)](bool on) {
      // A toggle that already matches the state is skipped, so setting the box from the state is
      // never counted as an edit.
      if (on != state_->switchOn(key)) state_->setSwitch(key, on);
    });
  }
  column->addWidget(show);

  QWidget* contact = section(QStringLiteral("Contact details"), QStringLiteral("contact_mail"));
  for (const char* key : {"email", "mobile"}) addField(contact, key);
  column->addWidget(contact);
  QWidget* social = section(QStringLiteral("Social links"), QStringLiteral("share"));
  for (const char* key : {"facebook", "youtube", "x"}) addField(social, key);
  column->addWidget(social);

  saveButton_ = new QPushButton(icons::icon(QStringLiteral("check"), look::scheme().onPrimary), QStringLiteral("Save profile"));
  look::setRole(saveButton_, look::Role::FilledButton);
  column->addWidget(saveButton_);
  auto* note = parts::text(QStringLiteral("Changes save automatically on this device."), look::Role::Caption);
  note->setAlignment(Qt::AlignCenter);
  column->addWidget(note);
  column->addStretch();
  // This button and the app bar action both save with notify set, so the bar reports the outcome.
  connect(saveButton_, &QPushButton::clicked, this, [this] { state_->save(true); });
  return scroll;
}

void ProfilePage::copyFields() {
  for (auto it = lines_.begin(); it != lines_.end(); ++it) {
    // Signals are blocked while the text is replaced, so filling from the state is not taken as an
    // edit that would restart the autosave.
    const QSignalBlocker block(it.value());
    it.value()->setText(state_->text(it.key()));
  }
  for (auto it = multiLines_.begin(); it != multiLines_.end(); ++it) {
    const QSignalBlocker block(it.value());
    it.value()->setPlainText(state_->text(it.key()));
  }
}

void ProfilePage::showImage(ImageCard* card) {
  const QString path = state_->image(card->key);
  // A repeat of the same non-empty path keeps the current picture; an empty path always redraws
  // the placeholder.
  if (path == card->shownPath && !path.isEmpty()) return;
  card->shownPath = path;
  if (path.isEmpty()) {
    card->picture->setPixmap(icons::pixmap(card->placeholderIcon, 48, look::scheme().outline, devicePixelRatioF()));
    return;
  }
  // Clears any text left by an earlier missing-file message before the new decode.
  card->picture->setText(QString());
  whenSettled(decodePicture(path), this, [card, path](Settled<QImage> decoded) {
    // The decode is dropped if the card has moved on to another path meanwhile.
    if (card->shownPath != path) return;
    const QImage image = decoded.value.value_or(QImage());
    if (image.isNull()) {
      card->picture->setPixmap({});
      card->picture->setText(QStringLiteral("Image file missing. Tap Change to add it again."));
      return;
    }
    // The picture is scaled to the label's current width and the fixed height of 88.
    card->picture->setPixmap(QPixmap::fromImage(image).scaled(card->picture->width(), 88, Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation));
  });
}

// Text editors are not touched here, only on fieldsReset, so a redraw never moves the user's
// cursor or overwrites typing.
void ProfilePage::refresh() {
  const ProfilePageState& s = *state_;
  // An error view wins over the form and the form over the spinner.
  body_->setCurrentWidget(s.loadError() ? errorView_ : s.loaded() ? form_ : loading_);
  errorText_->setText(s.loadError().value_or(QString()));
  // The app bar action also waits for the load; the form button only needs the state not to be
  // busy, since the form shows only once loaded.
  saveAction_->setEnabled(s.loaded() && !s.busy());
  saveButton_->setEnabled(!s.busy());
  const QString name = s.text(QStringLiteral("fullName")).trimmed();
  headerName_->setText(name.isEmpty() ? QStringLiteral("Your creator profile") : name);
  loginButton_->setVisible(s.guest());
  if (badge_.refresh) badge_.refresh();
  statusText_->setText(s.status());
  // The icon follows the status text: starting with "Save failed" shows error, exactly "Saving…"
  // shows sync, anything else a check.
  const QString icon = s.status().startsWith(QLatin1String("Save failed")) ? QStringLiteral("error")
                       : s.status() == QStringLiteral("Saving…")          ? QStringLiteral("sync")
                                                                           : QStringLiteral("check_circle");
  statusIcon_->setPixmap(icons::pixmap(icon, 18, look::scheme().primary, devicePixelRatioF()));
  mobileError_->setVisible(ProfilePageState::mobileIncomplete(s.text(QStringLiteral("mobile"))));
  for (auto it = switches_.begin(); it != switches_.end(); ++it) {
    const QSignalBlocker block(it.value());
    it.value()->setChecked(s.switchOn(it.key()));
  }
  // Each redraw also calls showImage, which decodes again only when the path has changed.
  for (ImageCard* card : cards_) {
    const bool has = !s.image(card->key).isEmpty();
    card->change->setText(has ? QStringLiteral("Change") : QStringLiteral("Add image"));
    card->change->setEnabled(!s.busy());
    card->remove->setVisible(has);
    card->remove->setEnabled(!s.busy());
    showImage(card);
  }
  busyBar_->setVisible(s.busy());
}

void ProfilePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Side by side while both cards fit and the text is not scaled far up.
  const bool wide = width() >= 300 + 64 && QFontMetrics(look::font(14)).height() <= 20 * 1.4;
  cardsLayout_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void ProfilePage::closeEvent(QCloseEvent* event) {
  // The state stops its timer and saves before the widget closes.
  state_->close();
  QWidget::closeEvent(event);
}

}  // namespace vantrel
