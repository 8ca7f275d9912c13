/*
 * Shows the signed-in user's profile logo as a ringed 32-pixel circle in a tool button, or the
 * account icon otherwise. Each reload takes a ticket from latest_, resets to the fallback icon,
 * loads the profile through load_ and decodes the file named by its "logo" value. The ticket and
 * the decoded outcome go to whenSettled, whose callback displays a logo only when one was read.
 * Account changes and profile-store changes both start a reload.
 */
#include "app/shell/header_profile_icon.h"

#include "app/core/account_identity.h"
#include "app/core/settled.h"
#include "app/model/background_task.h"
#include "app/model/profile_store.h"
#include "app/render/picture_decode.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/rounded_picture.h"

#include <QFileInfo>

namespace vantrel {

namespace {

constexpr int diameter = 32;
constexpr int decodeSize = 96;  // enough for the circle on a screen at three times the density

struct Logo {
  std::optional<QString> path;
  QImage picture;
};

// Off the UI thread: the logo file when it exists, decoded small.
Logo readLogo(const QString& path) {
  // A missing path or a non-file gives an empty Logo, so display falls back to the account icon.
  if (!QFileInfo(path).isFile()) return {};
  const QImage picture = decodeUprightFile(path, [](QSize upright) {
    // expandedTo keeps a dimension from reaching zero: a 4000 × 10 image scaled into 96 × 96
    // rounds to 96 × 0, which becomes 96 × 1.
    return upright.scaled(decodeSize, decodeSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  });
  return {path, picture};
}

}  // namespace

HeaderProfileIcon::HeaderProfileIcon(const AccountIdentity* account, QString documents, QWidget* parent)
    : HeaderProfileIcon(account,
                        [documents](const std::optional<AccountUser>& user) {
                          return ProfileStore::forAccount(documents, user).load();
                        },
                        parent) {}

HeaderProfileIcon::HeaderProfileIcon(const AccountIdentity* account, ProfileLoader load, QWidget* parent)
    : QToolButton(parent), account_(account), load_(std::move(load)) {
  setObjectName(QStringLiteral("headerProfileIcon"));
  look::setRole(this, look::Role::IconButton);
  setIconSize(QSize(diameter, diameter));
  setToolTip(tr("Profile"));
  setAccessibleName(tr("Profile"));
  display(std::nullopt, {});
  if (account_) connect(account_, &AccountIdentity::changed, this, [this] { reload(); });
  connect(&ProfileStore::changes(), &ChangeCounter::changed, this, [this] { reload(); });
  reload();
}

QFuture<void> HeaderProfileIcon::reload() {
  ++reloads_;
  // The ticket is taken first, so any reload started later overtakes this one.
  const Latest::Ticket ticket = latest_.next();
  // The icon is reset at once, so the previous account's logo does not stay visible while the new
  // profile loads.
  display(std::nullopt, {});
  QFuture<Logo> logo;
  // A throwing loader gives a ready future, so reload never fails; the fallback icon stays.
  try {
    logo = load_(account_ ? account_->user() : std::nullopt).then(QtFuture::Launch::Inherit, [](const Profile& profile) {
      return readLogo(profile.value(QStringLiteral("logo")));
    });
  } catch (...) {
    return QtFuture::makeReadyFuture();
  }
  return whenSettled(logo, this, ticket, [this](const Settled<Logo>& outcome) {
    // An outcome without a value leaves the fallback icon set above.
    if (outcome.value) display(outcome.value->path, outcome.value->picture);
  });
}

void HeaderProfileIcon::display(std::optional<QString> path, QImage picture) {
  logoPath_ = std::move(path);
  // A picture arriving without a path is discarded.
  picture_ = logoPath_ ? std::move(picture) : QImage();
  if (picture_.isNull()) {
    setIcon(icons::icon(QStringLiteral("account_circle")));
    setIconSize(QSize(28, 28));
  } else {
    // Drawn for the device pixel ratio so the circle stays sharp on dense screens; the fallback
    // glyph is sized at 28 rather than 32.
    setIcon(QPixmap::fromImage(
        ringedPicture(picture_, diameter, devicePixelRatioF(), look::scheme().outlineVariant, look::scheme().surface)));
    setIconSize(QSize(diameter, diameter));
  }
}

}  // namespace vantrel
