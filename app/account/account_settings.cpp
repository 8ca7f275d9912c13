/*
 * Builds the account and settings hub, its help, about and contact pages, and the creator profile
 * summary card for a signed-in account. Small helpers make the shared pieces: card frames,
 * dividers, a page with an app bar over a scrolling column, and clipboard copies. pushOver() puts
 * a new page on the Navigator that holds the calling widget. The hub's rows either call a callback
 * from Routes or push one of these pages directly, and its account card follows AccountApi's
 * changed signal through refresh(). The profile summary loads the stored profile and decodes its
 * header picture on the global thread pool before rebuilding its rows.
 */
#include "app/account/account_settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/account/account_deletion_page.h"
#include "app/account/plain_label.h"
#include "app/core/deployment.h"
#include "app/core/paths.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"

namespace vantrel {
namespace {

using Row = std::tuple<QString, QString, QString, std::function<void()>>;

// A frame styled with the card role; the caller gives it a layout.
QFrame* card(QWidget* parent = nullptr) {
  auto* frame = new QFrame(parent);
  look::setRole(frame, look::Role::Card);
  return frame;
}

// A horizontal rule in a fixed light colour, placed between groups of rows.
QFrame* divider() {
  auto* rule = new QFrame;
  rule->setFrameShape(QFrame::HLine);
  rule->setStyleSheet(QStringLiteral("color: #E5DFE0;"));
  return rule;
}

// A page with an app bar over a scrolling column; the column's layout.
QVBoxLayout* pageWithBar(QWidget* page, const QString& title, int width = 640) {
  // The app bar sits in the page's outer column with no margins or spacing, so only the scrolling
  // body below it gets the 12-point spacing between cards.
  look::setRole(page, look::Role::Page);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(title, page));
  QVBoxLayout* body = parts::scrollingColumn(page, column, width);
  body->setSpacing(12);
  return body;
}

// The clipboard pointer is checked, so a copy with no clipboard available does nothing.
void copyText(const QString& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

// Pushes page over the screen that holds from and finishes when the push future does, dropping its
// QVariant result. Without a navigator, the page is deleted here and a finished future is
// returned, so no page is left behind; callers create it with no parent.
QFuture<void> pushOver(QWidget* from, QWidget* page) {
  Navigator* navigator = Navigator::of(from);
  if (!navigator) {
    delete page;
    return QtFuture::makeReadyFuture();
  }
  return navigator->push(page).then([](const QVariant&) {});
}

// A picture of a profile, decoded at a width of 240; null when it cannot be shown.
QImage decodeAt240(const QString& path) {
  // A blank path yields a null image without touching the file system.
  if (path.trimmed().isEmpty()) return {};
  QImageReader reader(path);
  const QSize size = reader.size();
  // Only wider images are shrunk while decoding, keeping the aspect ratio: 1000 × 500 reads as 240
  // × 120. The height is held at 1 or more, since 2000 × 3 would otherwise give 3 × 240 / 2000 =
  // 0. When the reader cannot tell the size, the image is read at full size.
  if (size.isValid() && size.width() > 240)
    reader.setScaledSize(QSize(240, std::max(1, size.height() * 240 / size.width())));
  return reader.read();
}

// The header picture. kind is "logo", "reporter" or the default "icon", which carries no image.
struct Picture {
  QString kind = QStringLiteral("icon");
  QImage image;
};

// Order matters: a logo that decodes wins over the reporter photo. A key whose path is missing,
// blank or unreadable is passed over, which leaves the "icon" default when neither decodes.
Picture choosePicture(const Profile& profile) {
  for (const char* key : {"logo", "reporter"}) {
    const QString* path = profile.find(QString::fromLatin1(key));
    if (!path || path->trimmed().isEmpty()) continue;
    QImage image = decodeAt240(*path);
    if (!image.isNull()) return {QString::fromLatin1(key), std::move(image)};
  }
  return {};
}

// Draws a 56-point header picture at the given device pixel ratio. "icon" gives the stock glyph, a
// logo is fitted whole and centred, and any other picture is cropped into a circle.
QPixmap headerPixmap(const Picture& picture, qreal ratio) {
  const int side = 56;
  if (picture.kind == QLatin1String("icon"))
    return icons::pixmap(QStringLiteral("account_circle"), 52, look::scheme().primary, ratio);
  // At ratio 2 the canvas is 112 × 112 device pixels, while painting uses 56-unit logical
  // coordinates.
  QPixmap canvas(QSize(side, side) * ratio);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  const QSizeF source = picture.image.size();
  if (picture.kind == QLatin1String("logo")) {
    // Fitting never crops: a 240 × 120 logo becomes 56 × 28 and is drawn 14 points from the top.
    const QSizeF fitted = source.scaled(side, side, Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted),
                      picture.image);
  } else {
    // The circle clip plus KeepAspectRatioByExpanding fills the whole circle. A 240 × 180 photo
    // covers 74.7 × 56 and starts at x ≈ −9.3, so equal slices fall outside on the left and right.
    QPainterPath round;
    round.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(round);
    const QSizeF covering = source.scaled(side, side, Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(QPointF((side - covering.width()) / 2, (side - covering.height()) / 2), covering),
                      picture.image);
  }
  return canvas;
}

}  // namespace

// Plain text made of empty field names, for the user to fill in after pasting; nothing is sent
// from here.
QString issueReportTemplate() {
  return QStringLiteral(
      "Vantrel issue\nComputer model:\nOperating system:\nTheme name:\nExport quality:\nWhat happened:\n"
      "Steps to reproduce:\n");
}

// -- the hub ------------------------------------------------------------------------------------

AccountSettingsPage::AccountSettingsPage(AccountApi& api, Routes routes, MessageBar& messages,
                                         RemoteAppSettings::OpenSupport openSupport, QWidget* parent)
    : QWidget(parent),
      api_(api),
      routes_(std::move(routes)),
      messages_(messages),
      openSupport_(std::move(openSupport)) {
  // The hub is built once; afterwards only the account card's texts change, through refresh().
  QVBoxLayout* body = pageWithBar(this, QStringLiteral("Account & settings"));

  auto* accountCard = card();
  auto* accountColumn = new QVBoxLayout(accountCard);
  accountColumn->setContentsMargins(16, 16, 16, 16);
  auto* accountRow = new QHBoxLayout;
  accountRow->setSpacing(12);
  accountRow->addWidget(icons::label(QStringLiteral("person"), 32, look::scheme().primary), 0, Qt::AlignTop);
  auto* accountTexts = new QVBoxLayout;
  heading_ = plainLabel(QString(), look::Role::Title);
  look::setFont(heading_, 20, QFont::Bold);
  detail_ = plainLabel(QString(), look::Role::Body);
  accountTexts->addWidget(heading_);
  accountTexts->addWidget(detail_);
  accountRow->addLayout(accountTexts, 1);
  accountColumn->addLayout(accountRow);
  // The account button's text and accessible name start empty. They are set in refresh(), which
  // runs at the end of the constructor.
  account_ = parts::button(QStringLiteral("person"), QString(), look::Role::FilledButton, accountCard);
  accountColumn->addWidget(account_, 0, Qt::AlignLeft);
  body->addWidget(accountCard);
  // If no accountPage route is set, the button does nothing.
  connect(account_, &QPushButton::clicked, this, [this] {
    if (routes_.accountPage) routes_.accountPage(false);
  });

  // Wraps a Routes callback so that a row whose route is unset does nothing when clicked. The
  // callback is copied into the returned lambda, and the future it returns is discarded.
  auto route = [](const std::function<QFuture<void>()>& open) {
    return [open] {
      if (open) open();
    };
  };
  // Each rows() call makes one card. The three cards group account features; help and information;
  // and privacy, deletion and storage.
  body->addWidget(rows({
      {QStringLiteral("devices"), QStringLiteral("Logged-in devices"),
       QStringLiteral("See where your account is signed in"), route(routes_.loginDevices)},
      {QStringLiteral("badge"), QStringLiteral("Channel & profile"),
       QStringLiteral("Edit your local channel and reporter details"), route(routes_.profilePage)},
      {QStringLiteral("verified"), QStringLiteral("Channel verification"),
       QStringLiteral("View your status or submit channel details"), route(routes_.channelVerification)},
      {QStringLiteral("notifications"), QStringLiteral("Notifications"),
       QStringLiteral("Your inbox and notification preferences"), route(routes_.inbox)},
  }));
  // About and Contact are pushed directly as new pages instead of through Routes, so they open
  // even when no route for them is set.
  body->addWidget(rows({
      {QStringLiteral("help"), QStringLiteral("Help & support"), QStringLiteral("Recording, themes and exports"),
       route(routes_.helpPage)},
      {QStringLiteral("info"), QStringLiteral("About Vantrel"), QStringLiteral("About this app"),
       [this] { pushOver(this, new VantrelServicePage(QStringLiteral("about"))); }},
      {QStringLiteral("support"), QStringLiteral("Contact us"), QStringLiteral("Company details, email and mobile"),
       [this] { pushOver(this, new VantrelContactPage(messages_, openSupport_, routes_.helpPage)); }},
  }));
  body->addWidget(rows({
      {QStringLiteral("policy"), QStringLiteral("Privacy & terms"), QStringLiteral("Policy publication status"),
       [this] {
         if (routes_.policies) routes_.policies(QString());
       }},
      {QStringLiteral("delete"), QStringLiteral("Delete account"),
       QStringLiteral("Permanently delete your account, including a disabled account"),
       [this] { pushOver(this, new AccountDeletionPage(api_, messages_)); }},
      {QStringLiteral("storage"), QStringLiteral("Device storage"), QStringLiteral("Manage files saved on this device"),
       route(routes_.storagePage)},
  }));
  body->addStretch();
  // Sign-in and sign-out reach the account card through AccountApi::changed, and the direct call
  // fills the card for the current state.
  connect(&api_, &AccountApi::changed, this, &AccountSettingsPage::refresh);
  refresh();
}

// Builds one card of tappable rows from (icon, title, subtitle, action) tuples. Each row is a flat
// QPushButton whose visible words live in child labels laid out inside it, so the button itself
// has no text.
QWidget* AccountSettingsPage::rows(const std::vector<Row>& entries) {
  auto* frame = card();
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(0);
  for (const auto& [icon, title, subtitle, open] : entries) {
    auto* row = new QPushButton(frame);
    // The accessible name and description repeat the title and subtitle, because the button has no
    // text of its own for assistive tools to read.
    row->setAccessibleName(title);
    row->setAccessibleDescription(subtitle);
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    // The sheet removes the button's frame and padding so the row looks like a list tile, with a
    // faint tint on hover.
    row->setStyleSheet(
        QStringLiteral("QPushButton { border: none; text-align: left; padding: 0; background: transparent; }"
                       "QPushButton:hover { background: rgba(0, 0, 0, 0.04); }"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 12, 10);
    line->setSpacing(16);
    auto* glyph = icons::label(icon, 24, look::scheme().primary);
    line->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = plainLabel(title, look::Role::Body);
    titleLabel->setStyleSheet(look::fontRules(16, QFont::Medium));  // under the tile's own sheet
    texts->addWidget(titleLabel);
    texts->addWidget(plainLabel(subtitle, look::Role::Caption));
    line->addLayout(texts, 1);
    line->addWidget(icons::label(QStringLiteral("chevron_right"), 24, look::scheme().onSurfaceVariant));
    // Labels ignore the mouse so that presses over the text reach the button underneath. This runs
    // after the layout has reparented them into row.
    for (QLabel* label : row->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button's own size hint does not count the layout inside it, so the minimum height is
    // taken from the layout to keep both text lines visible.
    row->setMinimumHeight(row->layout()->sizeHint().height());
    // A row with an empty action does nothing when clicked.
    connect(row, &QPushButton::clicked, this, [open] {
      if (open) open();
    });
    column->addWidget(row);
  }
  return frame;
}

// The heading depends only on whether api_ has a user. For a signed-in user, the detail is the
// first non-empty string among "mobile" and "email", so an empty mobile falls through to the
// email. Guests get a sentence instead. A user with neither field, or one that is not an object,
// gets no detail line.
void AccountSettingsPage::refresh() {
  const std::optional<AccountUser> user = api_.user();
  heading_->setText(user ? QStringLiteral("You’re signed in") : QStringLiteral("You’re using guest mode"));
  QString detail;
  if (user && user->is_object()) {
    for (const char* key : {"mobile", "email"}) {
      const Json value = user->value(key, Json());
      if (value.is_string() && !value.get<std::string>().empty()) {
        detail = QString::fromStdString(value.get<std::string>());
        break;
      }
    }
  } else if (!user) {
    detail = QStringLiteral(
        "Keep creating on this device, or sign in to your online account when the service is available.");
  }
  detail_->setText(detail);
  // The detail label is hidden when empty, so it leaves no gap under the heading.
  detail_->setVisible(!detail.isEmpty());
  const QString label = user ? QStringLiteral("Manage account") : QStringLiteral("Sign in / Register");
  account_->setText(label);
  account_->setAccessibleName(label);
}

// -- help, about and contact --------------------------------------------------------------------

VantrelHelpPage::VantrelHelpPage(QWidget* supportCard, QWidget* tutorials, MessageBar& messages, QWidget* parent)
    : QWidget(parent) {
  QVBoxLayout* body = pageWithBar(this, QStringLiteral("Help & support"));
  // The support card and tutorials are optional and are added only when given; the copy button
  // always follows them.
  if (supportCard) body->addWidget(supportCard);
  if (tutorials) body->addWidget(tutorials);
  auto* copy = parts::button(QStringLiteral("content_copy"), QStringLiteral("Copy issue report template"),
                             look::Role::OutlinedButton, this);
  body->addWidget(copy, 0, Qt::AlignLeft);
  body->addStretch();
  // The message bar is held through a QPointer, so a click after the bar is gone still copies but
  // shows nothing.
  QPointer<MessageBar> bar(&messages);
  connect(copy, &QPushButton::clicked, this, [bar] {
    copyText(issueReportTemplate());
    if (bar) bar->showMessage(QStringLiteral("Report template copied. No report was sent."));
  });
}

VantrelServicePage::VantrelServicePage(QString kind, QWidget* parent) : QWidget(parent), kind_(std::move(kind)) {
  QVBoxLayout* body = pageWithBar(this, QStringLiteral("About Vantrel"));
  auto* lead = plainLabel(QStringLiteral("Create news videos, reels and image stories with your own media, channel "
                                         "branding, text and audio."),
                          look::Role::Title);
  look::setFont(lead, 22, QFont::Normal);
  body->addWidget(lead);
  auto* more = new QLabel;
  more->setTextFormat(Qt::RichText);
  more->setWordWrap(true);
  look::setRole(more, look::Role::Body);
  look::setFont(more, 16);
  // Rich text only for the line height; the words are ours.
  more->setText(
      QStringLiteral("<p style=\"line-height: 150%\">Projects are saved on this device. Keep a copy of "
                     "important exported videos in your exports folder. Use media, music and logos that "
                     "you own or have permission to use.</p>"));
  body->addWidget(more);
  body->addStretch();
}

VantrelContactPage::VantrelContactPage(MessageBar& messages, RemoteAppSettings::OpenSupport openSupport,
                                       std::function<QFuture<void>()> openHelp, QWidget* parent)
    : QWidget(parent) {
  QVBoxLayout* body = pageWithBar(this, QStringLiteral("Contact us"));
  // QPointer copies of the bar and of this page let the click handlers below check that they still
  // exist before showing a message.
  QPointer<MessageBar> bar(&messages);
  QPointer<VantrelContactPage> self(this);

  auto* maker = new QFrame;
  maker->setObjectName(QStringLiteral("makerCard"));
  maker->setStyleSheet(QStringLiteral("#makerCard { background: %1; border-radius: 12px; }")
                           .arg(look::scheme().primaryContainer.name()));
  auto* makerRow = new QHBoxLayout(maker);
  makerRow->setContentsMargins(16, 16, 16, 16);
  makerRow->setSpacing(16);
  auto* logo = new QLabel;
  logo->setFixedSize(56, 56);
  // The square brand image is scaled into the 56-point label without cropping, using smooth
  // filtering.
  logo->setPixmap(QPixmap(paths::asset(QStringLiteral("assets/branding/vantrel-square.png")))
                      .scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  logo->setAccessibleName(QStringLiteral("Vantrel"));
  makerRow->addWidget(logo);
  auto* makerTexts = new QVBoxLayout;
  auto* name = plainLabel(QStringLiteral("Corvail"), look::Role::Title);
  name->setStyleSheet(look::fontRules(24, QFont::Bold));  // under the card's own sheet
  makerTexts->addWidget(name);
  makerTexts->addWidget(plainLabel(QStringLiteral("Developer of Vantrel"), look::Role::Body));
  makerRow->addLayout(makerTexts, 1);
  body->addWidget(maker);

  // The phone is read once and shared by the mobile row and the chat button, so both use the same
  // number.
  const QString phone = deployment::supportPhone();
  auto* details = card();
  auto* detailColumn = new QVBoxLayout(details);
  detailColumn->setContentsMargins(16, 8, 8, 8);
  // Adds a detail line with selectable text and its own copy button. Capturing by reference holds
  // because the lambda is only called below, inside this constructor, while the copy handler keeps
  // its own copies of title and value.
  auto detailRow = [&](const QString& icon, const QString& title, const QString& value) {
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(icons::label(icon, 24, look::scheme().primary));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainLabel(title, look::Role::Caption));
    auto* shown = plainLabel(value, look::Role::Body);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    shown->setAccessibleName(title);
    texts->addWidget(shown);
    row->addLayout(texts, 1);
    auto* copy = new QToolButton;
    copy->setIcon(icons::icon(QStringLiteral("content_copy")));
    copy->setToolTip(QStringLiteral("Copy ") + title);
    copy->setAccessibleName(QStringLiteral("Copy ") + title);
    look::setRole(copy, look::Role::IconButton);
    connect(copy, &QToolButton::clicked, this, [bar, self, title, value] {
      copyText(value);
      if (self && bar) bar->showMessage(title + QStringLiteral(" copied"));
    });
    row->addWidget(copy);
    detailColumn->addLayout(row);
  };
  detailRow(QStringLiteral("email"), QStringLiteral("Email"), deployment::supportEmail());
  detailColumn->addWidget(divider());
  detailRow(QStringLiteral("phone"), QStringLiteral("Mobile / WhatsApp"), phone);
  body->addWidget(details);

  auto* chat =
      parts::button(QStringLiteral("chat"), QStringLiteral("Contact on WhatsApp"), look::Role::FilledButton, this);
  body->addWidget(chat);
  // Without an openSupport callback, the fallback message shows at once. Otherwise the phone is
  // passed through compactPhone, and the same message appears only if the returned future settles
  // with an error.
  connect(chat, &QPushButton::clicked, this, [this, bar, openSupport, phone] {
    const QString failed = QStringLiteral("Could not open WhatsApp. Copy the contact details above to reach us.");
    if (!openSupport) {
      if (bar) bar->showMessage(failed);
      return;
    }
    whenSettled(openSupport(compactPhone(phone)), this, [bar, failed](Settled<void> done) {
      if (!done.ok() && bar) bar->showMessage(failed);
    });
  });
  auto* help = parts::button(QStringLiteral("support_agent"), QStringLiteral("Help & Support"),
                             look::Role::OutlinedButton, this);
  help->setText(QStringLiteral("Help && Support"));  // "&" alone would mark a shortcut letter
  body->addWidget(help);
  connect(help, &QPushButton::clicked, this, [openHelp] {
    if (openHelp) openHelp();
  });
  auto* closing = new QLabel;
  closing->setTextFormat(Qt::RichText);
  closing->setWordWrap(true);
  look::setRole(closing, look::Role::Body);
  closing->setText(
      QStringLiteral("<p style=\"line-height: 150%\">Use the details above for help with your account or "
                     "with any feature of Vantrel.</p>"));
  body->addWidget(closing);
  body->addStretch();
}

// -- the profile summary ------------------------------------------------------------------------

AccountProfileSummary::AccountProfileSummary(AccountUser user, std::function<QFuture<void>()> editProfile,
                                             QWidget* parent)
    : QWidget(parent), user_(std::move(user)), editProfile_(std::move(editProfile)) {
  // Builds the whole widget tree once; afterwards only the rows in detailRows_ and socialRows_
  // change. Every member refresh() uses is set before the final load(), which calls refresh()
  // immediately.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  auto* header = new QFrame;
  header->setObjectName(QStringLiteral("summaryHeader"));
  // The id selector keeps the gradient on this frame rather than on the labels inside it.
  header->setStyleSheet(QStringLiteral("#summaryHeader { border-radius: 12px; background: qlineargradient(x1:0, y1:0, "
                                       "x2:1, y2:1, stop:0 %1, stop:1 %2); }")
                            .arg(look::scheme().primaryContainer.name(), look::scheme().surfaceContainerLow.name()));
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(16, 16, 16, 16);
  headerRow->setSpacing(16);
  picture_ = new QLabel;
  picture_->setFixedSize(56, 56);
  picture_->setAlignment(Qt::AlignCenter);
  headerRow->addWidget(picture_);
  auto* headerTexts = new QVBoxLayout;
  headerTexts->setSpacing(2);
  // A missing, non-string or empty name falls back to "My account", and a mobile is shown only
  // when it is a non-empty string.
  const Json nameValue = user_.is_object() ? user_.value("name", Json()) : Json();
  const QString name = nameValue.is_string() && !nameValue.get<std::string>().empty()
                           ? QString::fromStdString(nameValue.get<std::string>())
                           : QStringLiteral("My account");
  auto* nameLabel = plainLabel(name, look::Role::Title);
  nameLabel->setStyleSheet(look::fontRules(20, QFont::ExtraBold));  // under the header's own sheet
  headerTexts->addWidget(nameLabel);
  const Json mobile = user_.is_object() ? user_.value("mobile", Json()) : Json();
  if (mobile.is_string() && !mobile.get<std::string>().empty())
    headerTexts->addWidget(plainLabel(QString::fromStdString(mobile.get<std::string>()), look::Role::Body));
  auto* signedIn = new QHBoxLayout;
  signedIn->setSpacing(4);
  signedIn->addWidget(icons::label(QStringLiteral("lock"), 14, look::scheme().primary));
  auto* signedInText = plainLabel(QStringLiteral("Signed in"), look::Role::Caption);
  signedInText->setStyleSheet(QStringLiteral("color: %1;").arg(look::scheme().primary.name()));
  signedIn->addWidget(signedInText);
  signedIn->addStretch();
  headerTexts->addLayout(signedIn);
  headerRow->addLayout(headerTexts, 1);
  column->addWidget(header);

  auto* titleRow = new QHBoxLayout;
  auto* title = plainLabel(QStringLiteral("Creator profile"), look::Role::Title);
  look::setFont(title, 18, QFont::Bold);
  titleRow->addWidget(title, 1);
  auto* editButton =
      parts::button(QStringLiteral("edit"), QStringLiteral("Edit profile"), look::Role::TextButton, this);
  titleRow->addWidget(editButton);
  column->addLayout(titleRow);
  auto* saved = plainLabel(QStringLiteral("Branding and contact details saved on this device."), look::Role::Caption);
  column->addWidget(saved);
  progress_ = parts::busyBar(this);
  column->addWidget(progress_);

  failure_ = new QWidget;
  auto* failureRow = new QHBoxLayout(failure_);
  failureRow->setContentsMargins(0, 0, 0, 0);
  failureRow->addWidget(plainLabel(QStringLiteral("Profile details could not be loaded."), look::Role::Body), 1);
  auto* retry = parts::button(QString(), QStringLiteral("Try again"), look::Role::TextButton, failure_);
  failureRow->addWidget(retry);
  column->addWidget(failure_);

  details_ = new QWidget;
  auto* detailColumn = new QVBoxLayout(details_);
  detailColumn->setContentsMargins(0, 0, 0, 0);
  detailColumn->setSpacing(10);
  auto* rowsCard = card();
  detailRows_ = new QVBoxLayout(rowsCard);
  detailRows_->setContentsMargins(16, 8, 16, 8);
  detailColumn->addWidget(rowsCard);
  auto* socialCard = card();
  auto* socialColumn = new QVBoxLayout(socialCard);
  socialColumn->setContentsMargins(8, 4, 8, 4);
  auto* socialHeader = new QToolButton;
  socialHeader->setText(QStringLiteral("Social links"));
  socialHeader->setAccessibleName(QStringLiteral("Social links"));
  socialHeader->setIcon(icons::icon(QStringLiteral("link")));
  socialHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The header starts unchecked and the body hidden, and toggled keeps the body's visibility equal
  // to the checked state.
  socialHeader->setCheckable(true);
  socialHeader->setChecked(false);
  socialHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  look::setRole(socialHeader, look::Role::ExpansionTile);
  socialColumn->addWidget(socialHeader);
  auto* socialBody = new QWidget;
  socialRows_ = new QVBoxLayout(socialBody);
  socialRows_->setContentsMargins(16, 0, 16, 8);
  socialBody->setVisible(false);
  socialColumn->addWidget(socialBody);
  connect(socialHeader, &QToolButton::toggled, socialBody, &QWidget::setVisible);
  detailColumn->addWidget(socialCard);
  column->addWidget(details_);

  connect(editButton, &QPushButton::clicked, this, [this] { edit(); });
  connect(retry, &QPushButton::clicked, this, [this] { load(); });
  // Construction, Try again and each profile change reported by ProfileStore all start a load.
  connect(&ProfileStore::changes(), &ChangeCounter::changed, this, [this] { load(); });
  load();
}

// Whitespace-only values read as "Not added"; other values are shown exactly as stored.
QString AccountProfileSummary::shown(const Profile& profile, const QString& key) {
  const QString* value = profile.find(key);
  if (!value || value->trimmed().isEmpty()) return QStringLiteral("Not added");
  return *value;
}

// Takes a fresh ticket from loads_ for whenSettled and shows the busy bar before any loading
// starts.
QFuture<void> AccountProfileSummary::load() {
  const Latest::Ticket ticket = loads_.next();
  loading_ = true;
  failed_ = false;
  refresh();
  QFuture<Profile> loaded;
  // A throw while opening or loading the store is turned into a failed future, so it ends in the
  // failure row like any other error.
  try {
    loaded = ProfileStore::forAccount(paths::documents(), user_).load();
  } catch (...) {
    loaded = promises::failed<Profile>(std::current_exception());
  }
  // Picture decoding runs on the global thread pool; the Sync continuation only schedules it.
  // unwrap() yields a future that settles once both the profile and the picture are ready.
  QFuture<std::pair<Profile, Picture>> withPicture =
      loaded
          .then(QtFuture::Launch::Sync,
                [](const Profile& profile) {
                  return promises::onWorker<std::pair<Profile, Picture>>(*QThreadPool::globalInstance(), [profile] {
                    return std::pair<Profile, Picture>(profile, choosePicture(profile));
                  });
                })
          .unwrap();
  return whenSettled(withPicture, this, ticket, [this](Settled<std::pair<Profile, Picture>> result) {
    loading_ = false;
    if (result.ok()) {
      profile_ = result.value->first;
      pictureKind_ = result.value->second.kind;
      picture_->setPixmap(headerPixmap(result.value->second, devicePixelRatioF()));
      picture_->setAccessibleName(pictureKind_ == QLatin1String("logo")       ? QStringLiteral("Channel logo")
                                  : pictureKind_ == QLatin1String("reporter") ? QStringLiteral("Reporter photo")
                                                                              : QStringLiteral("Account"));
    } else {
      // A failed load keeps the previous profile_ and picture, and refresh() hides them behind the
      // failure row.
      failed_ = true;
    }
    refresh();
  });
}

// Settles after the edit callback's future and the reload that follows it have both settled,
// regardless of either outcome. Without a callback, the returned future is already finished.
QFuture<void> AccountProfileSummary::edit() {
  if (!editProfile_) return QtFuture::makeReadyFuture();
  auto done = promises::make<void>();
  whenSettled(editProfile_(), this, [this, done](Settled<void>) {
    whenSettled(load(), this, [done](Settled<void>) { done->finish(); });
  });
  return done->future();
}

void AccountProfileSummary::refresh() {
  // Puts the stock glyph in the label until a load supplies a picture.
  if (picture_->pixmap().isNull())
    picture_->setPixmap(
        icons::pixmap(QStringLiteral("account_circle"), 52, look::scheme().primary, devicePixelRatioF()));
  // Loading shows only the busy bar, a failure only the retry row, and success only the details.
  progress_->setVisible(loading_);
  failure_->setVisible(!loading_ && failed_);
  details_->setVisible(!loading_ && !failed_);
  // Old rows and the divider are deleted before each rebuild, so rows never pile up. While loading
  // or after a failure, the cards are left empty.
  for (QVBoxLayout* layout : {detailRows_, socialRows_})
    while (QLayoutItem* item = layout->takeAt(0)) {
      delete item->widget();
      delete item;
    }
  if (loading_ || failed_) return;
  // Each row shows an icon, a caption and the value from shown(), and the value's accessible name
  // is the caption.
  auto addRow = [this](QVBoxLayout* layout, const QString& icon, const QString& label, const QString& key) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    line->setSpacing(16);
    line->addWidget(icons::label(icon, 22, look::scheme().primary));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* caption = plainLabel(label, look::Role::Caption);
    texts->addWidget(caption);
    auto* value = plainLabel(shown(profile_, key), look::Role::Body);
    look::setFont(value, 15, QFont::Medium);
    value->setAccessibleName(label);
    texts->addWidget(value);
    line->addLayout(texts, 1);
    layout->addWidget(row);
  };
  addRow(detailRows_, QStringLiteral("badge"), QStringLiteral("Profile name"), QStringLiteral("fullName"));
  addRow(detailRows_, QStringLiteral("live_tv"), QStringLiteral("Channel name"), QStringLiteral("channelName"));
  addRow(detailRows_, QStringLiteral("location_city"), QStringLiteral("City"), QStringLiteral("cityName"));
  addRow(detailRows_, QStringLiteral("record_voice_over"), QStringLiteral("Reporter name"),
         QStringLiteral("reporterName"));
  // Splits the identity fields from the contact fields within one card.
  detailRows_->addWidget(divider());
  addRow(detailRows_, QStringLiteral("email"), QStringLiteral("Contact email"), QStringLiteral("email"));
  addRow(detailRows_, QStringLiteral("phone"), QStringLiteral("Contact mobile"), QStringLiteral("mobile"));
  // Social rows go into the collapsible body and exist even while it is hidden.
  addRow(socialRows_, QStringLiteral("facebook"), QStringLiteral("Facebook"), QStringLiteral("facebook"));
  addRow(socialRows_, QStringLiteral("smart_display"), QStringLiteral("YouTube"), QStringLiteral("youtube"));
  addRow(socialRows_, QStringLiteral("alternate_email"), QStringLiteral("X"), QStringLiteral("x"));
}

}  // namespace vantrel
