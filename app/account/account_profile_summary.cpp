/*
 * Shows the signed-in account and the creator profile stored on this device for it: a header with
 * a picture, a details card and a collapsible social links card. load() reads the profile through
 * ProfileStore and picks and decodes a header picture on the global thread pool. When that
 * settles, it stores the profile and the picture kind and calls refresh(). refresh() switches
 * between the busy bar, the failure row with Try again and the details, and rebuilds every detail
 * row from profile_. Loads start at construction, on Try again, after each edit and whenever
 * ProfileStore reports a change.
 */
#include "app/account/account_profile_summary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/account/plain_label.h"
#include "app/account/settings_parts.h"
#include "app/core/paths.h"
#include "app/core/promises.h"
#include "app/render/picture_decode.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/page_parts.h"
#include "app/ui/rounded_picture.h"

namespace vantrel {

using namespace settings_parts;

namespace {

// A picture of a profile, decoded at a width of 240; null when it cannot be shown.
QImage decodeAt240(const QString& path) {
  return decodeUprightFile(path, [](QSize upright) { return atMostWide(upright, 240); });
}

// The picture the header shows. kind is "logo", "reporter" or the default "icon", and for "icon"
// the image stays null.
struct Picture {
  QString kind = QStringLiteral("icon");
  QImage image;
};

// Tries the logo first and the reporter photo second. A key is skipped when its path is missing or
// blank, or when its file decodes to a null image. If the logo is unreadable but the reporter file
// decodes, the result is kind "reporter"; when neither decodes, it is the default "icon" with no
// image.
Picture choosePicture(const Profile& profile) {
  for (const char* key : {"logo", "reporter"}) {
    const QString* path = profile.find(QString::fromLatin1(key));
    if (!path || path->trimmed().isEmpty()) continue;
    QImage image = decodeAt240(*path);
    if (!image.isNull()) return {QString::fromLatin1(key), std::move(image)};
  }
  return {};
}

// Renders a picture as a 56-point square for the header label at the given device pixel ratio.
// "icon" gives the stock account glyph at 52. Any kind other than "logo" goes through
// roundPicture. A logo is scaled to fit without cropping and centred on a transparent canvas.
QPixmap headerPixmap(const Picture& picture, qreal ratio) {
  const int side = 56;
  if (picture.kind == QLatin1String("icon"))
    return icons::pixmap(QStringLiteral("account_circle"), 52, look::scheme().primary, ratio);
  if (picture.kind != QLatin1String("logo")) return QPixmap::fromImage(roundPicture(picture.image, side, ratio));
  // The canvas holds side × ratio device pixels, for example 112 × 112 at ratio 2, while
  // setDevicePixelRatio keeps painting in 56-unit logical coordinates.
  QPixmap canvas(QSize(side, side) * ratio);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  // A 240 × 120 logo fits as 56 × 28, so it is drawn at y = 14 with a transparent band above and
  // below.
  const QSizeF fitted = QSizeF(picture.image.size()).scaled(side, side, Qt::KeepAspectRatio);
  painter.drawImage(QRectF(QPointF((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted), picture.image);
  return canvas;
}

}  // namespace

// Builds the whole widget tree once; afterwards only the rows inside detailRows_ and socialRows_
// are rebuilt. Every member pointer that refresh() touches is assigned here before the closing
// load(), which calls refresh() straight away.
AccountProfileSummary::AccountProfileSummary(AccountUser user, std::function<QFuture<void>()> editProfile,
                                             QWidget* parent)
    : QWidget(parent), user_(std::move(user)), editProfile_(std::move(editProfile)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  auto* header = new QFrame;
  header->setObjectName(QStringLiteral("summaryHeader"));
  // The id selector keeps the gradient and rounded corners on the header frame itself instead of
  // cascading to the labels inside it.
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
  // The name falls back to "My account" when the user is not a JSON object, has no "name", or its
  // name is not a non-empty string. The mobile line below is left out under the same conditions.
  const Json nameValue = user_.is_object() ? user_.value("name", Json()) : Json();
  const QString name = nameValue.is_string() && !nameValue.get<std::string>().empty()
                           ? QString::fromStdString(nameValue.get<std::string>())
                           : QStringLiteral("My account");
  auto* nameLabel = parts::text(name, look::Role::Title);
  nameLabel->setStyleSheet(look::fontRules(20, QFont::ExtraBold));  // under the header's own sheet
  headerTexts->addWidget(nameLabel);
  const Json mobile = user_.is_object() ? user_.value("mobile", Json()) : Json();
  if (mobile.is_string() && !mobile.get<std::string>().empty())
    headerTexts->addWidget(parts::text(QString::fromStdString(mobile.get<std::string>()), look::Role::Body));
  auto* signedIn = new QHBoxLayout;
  signedIn->setSpacing(4);
  signedIn->addWidget(icons::label(QStringLiteral("lock"), 14, look::scheme().primary));
  auto* signedInText = parts::text(QStringLiteral("Signed in"), look::Role::Caption);
  signedInText->setStyleSheet(QStringLiteral("color: %1;").arg(look::scheme().primary.name()));
  signedIn->addWidget(signedInText);
  signedIn->addStretch();
  headerTexts->addLayout(signedIn);
  headerRow->addLayout(headerTexts, 1);
  column->addWidget(header);

  auto* titleRow = new QHBoxLayout;
  auto* title = parts::text(QStringLiteral("Creator profile"), look::Role::Title);
  look::setFont(title, 18, QFont::Bold);
  titleRow->addWidget(title, 1);
  auto* editButton =
      parts::button(QStringLiteral("edit"), QStringLiteral("Edit profile"), look::Role::TextButton, this);
  titleRow->addWidget(editButton);
  column->addLayout(titleRow);
  auto* saved = parts::text(QStringLiteral("Branding and contact details saved on this device."), look::Role::Caption);
  column->addWidget(saved);
  progress_ = parts::busyBar(this);
  column->addWidget(progress_);

  failure_ = new QWidget;
  auto* failureRow = new QHBoxLayout(failure_);
  failureRow->setContentsMargins(0, 0, 0, 0);
  failureRow->addWidget(parts::text(QStringLiteral("Profile details could not be loaded."), look::Role::Body), 1);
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
  // The social links card starts collapsed, with the header unchecked and the body hidden. Its
  // toggled signal drives the body's visibility, so these two start states must agree.
  auto* socialHeader = new QToolButton;
  socialHeader->setText(QStringLiteral("Social links"));
  socialHeader->setAccessibleName(QStringLiteral("Social links"));
  socialHeader->setIcon(icons::icon(QStringLiteral("link")));
  socialHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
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
  // Any profile change reported by ProfileStore, whether from this widget or elsewhere, reloads
  // the card.
  connect(&ProfileStore::changes(), &ChangeCounter::changed, this, [this] { load(); });
  load();
}

// Whitespace-only counts as missing, so "  " shows "Not added"; any other value is returned as
// stored, untrimmed.
QString AccountProfileSummary::shown(const Profile& profile, const QString& key) {
  const QString* value = profile.find(key);
  if (!value || value->trimmed().isEmpty()) return QStringLiteral("Not added");
  return *value;
}

// Each call takes a new ticket from loads_ and hands it to whenSettled together with the result.
// refresh() shows the busy bar at once, before any profile work starts.
QFuture<void> AccountProfileSummary::load() {
  const Latest::Ticket ticket = loads_.next();
  loading_ = true;
  failed_ = false;
  refresh();
  QFuture<Profile> loaded;
  // A synchronous throw from opening or loading the store becomes a failed future. It then reaches
  // the same failure branch as an asynchronous error and shows Try again.
  try {
    loaded = ProfileStore::forAccount(paths::documents(), user_).load();
  } catch (...) {
    loaded = promises::failed<Profile>(std::current_exception());
  }
  // The Sync continuation only schedules choosePicture on the global thread pool, so file decoding
  // stays off the thread that completed the load. The profile is copied into the worker lambda,
  // and unwrap() flattens the nested future into one that settles when the picture is ready.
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
    // On failure, profile_, pictureKind_ and the current pixmap keep their previous values. Only
    // failed_ changes, and refresh() then shows the failure row.
    loading_ = false;
    if (result.ok()) {
      profile_ = result.value->first;
      pictureKind_ = result.value->second.kind;
      // The pixmap is built here with this widget's current device pixel ratio, and the accessible
      // name follows the chosen kind.
      picture_->setPixmap(headerPixmap(result.value->second, devicePixelRatioF()));
      picture_->setAccessibleName(pictureKind_ == QLatin1String("logo")       ? QStringLiteral("Channel logo")
                                  : pictureKind_ == QLatin1String("reporter") ? QStringLiteral("Reporter photo")
                                                                              : QStringLiteral("Account"));
    } else {
      failed_ = true;
    }
    refresh();
  });
}

// Finishes only after the edit callback's future settles and the load that follows it settles,
// whatever either outcome. With no callback set, it returns an already finished future and loads
// nothing.
QFuture<void> AccountProfileSummary::edit() {
  if (!editProfile_) return QtFuture::makeReadyFuture();
  auto done = promises::make<void>();
  whenSettled(editProfile_(), this, [this, done](Settled<void>) {
    whenSettled(load(), this, [done](Settled<void>) { done->finish(); });
  });
  return done->future();
}

// Exactly one of the busy bar, the failure row and the details is visible: loading wins, then
// failure, then details.
void AccountProfileSummary::refresh() {
  // Gives the picture label the stock account glyph while no pixmap has been set yet, such as
  // during the first load.
  if (picture_->pixmap().isNull())
    picture_->setPixmap(
        icons::pixmap(QStringLiteral("account_circle"), 52, look::scheme().primary, devicePixelRatioF()));
  progress_->setVisible(loading_);
  failure_->setVisible(!loading_ && failed_);
  details_->setVisible(!loading_ && !failed_);
  // Every earlier row and divider is taken out and deleted before anything is added, so repeated
  // refreshes never stack duplicates. While loading or failed, the cards stay empty.
  for (QVBoxLayout* layout : {detailRows_, socialRows_})
    while (QLayoutItem* item = layout->takeAt(0)) {
      delete item->widget();
      delete item;
    }
  if (loading_ || failed_) return;
  // Adds one row of icon, caption and value. The value text comes from shown(), and its accessible
  // name is the caption, so a screen reader hears the label and not only the raw value.
  auto addRow = [this](QVBoxLayout* layout, const QString& icon, const QString& label, const QString& key) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    line->setSpacing(16);
    line->addWidget(icons::label(icon, 22, look::scheme().primary));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* caption = parts::text(label, look::Role::Caption);
    texts->addWidget(caption);
    auto* value = parts::text(shown(profile_, key), look::Role::Body);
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
  // The divider splits the identity fields above from the contact fields below within the same
  // card.
  detailRows_->addWidget(divider());
  addRow(detailRows_, QStringLiteral("email"), QStringLiteral("Contact email"), QStringLiteral("email"));
  addRow(detailRows_, QStringLiteral("phone"), QStringLiteral("Contact mobile"), QStringLiteral("mobile"));
  // The three social rows go into the collapsible body, so they exist even while it is hidden.
  addRow(socialRows_, QStringLiteral("facebook"), QStringLiteral("Facebook"), QStringLiteral("facebook"));
  addRow(socialRows_, QStringLiteral("smart_display"), QStringLiteral("YouTube"), QStringLiteral("youtube"));
  addRow(socialRows_, QStringLiteral("alternate_email"), QStringLiteral("X"), QStringLiteral("x"));
}

}  // namespace vantrel
