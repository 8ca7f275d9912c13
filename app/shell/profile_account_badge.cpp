/*
 * Shows a phone icon beside a caption holding the signed-in user's mobile number, or the page's
 * fallback number when there is none. The constructor lays out the row and subscribes to the
 * account's changed signal. That signal and setFallbackMobile both go through follow, which
 * recomputes the text and hides the whole widget when it comes out empty.
 */
#include "app/shell/profile_account_badge.h"

#include "app/core/account_identity.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vantrel {

namespace {

// A value the server sent, as text: strings as they are, other scalars as their JSON text.
QString textOf(const AccountUser& user, const char* key) {
  const Json* value = jsonField(user, key);
  // Objects and arrays give empty text, so the badge falls back as if the field were absent.
  if (!value || value->is_structured()) return {};
  // A string comes back without quotes; a number or boolean comes back as its JSON dump text.
  return jsonString(*value).value_or(QString::fromStdString(value->dump()));
}

}  // namespace

ProfileAccountBadge::ProfileAccountBadge(const AccountIdentity* account, QString fallbackMobile, QWidget* parent)
    : QWidget(parent), account_(account), fallback_(std::move(fallbackMobile)) {
  setObjectName(QStringLiteral("profileAccountBadge"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(icons::label(QStringLiteral("phone"), 16, look::scheme().onSurfaceVariant, this));
  text_ = new QLabel(this);
  text_->setTextFormat(Qt::PlainText);
  look::setRole(text_, look::Role::Caption);
  row->addWidget(text_, 1);
  if (account_) connect(account_, &AccountIdentity::changed, this, &ProfileAccountBadge::follow);
  follow();
}

QString ProfileAccountBadge::shownText() const { return text_->text(); }

void ProfileAccountBadge::setFallbackMobile(QString fallbackMobile) {
  if (fallbackMobile == fallback_) return;
  fallback_ = std::move(fallbackMobile);
  follow();
}

void ProfileAccountBadge::follow() {
  const std::optional<AccountUser> user = account_ ? account_->user() : std::nullopt;
  QString mobile = user ? textOf(*user, "mobile") : QString();
  if (mobile.isEmpty()) mobile = fallback_;
  text_->setText(mobile);
  if (mobile.isEmpty()) {
    hide();
  } else if (parentWidget()) {
    show();
  }
}

}  // namespace vantrel
