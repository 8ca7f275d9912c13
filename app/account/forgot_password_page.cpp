/*
 * Builds a page with no state and no signals that points a user who cannot sign in to support: an
 * app bar above a scrolling column holding a lock icon, a title, a short caution and the support
 * card the caller passes in.
 */
#include "app/account/forgot_password_page.h"

#include "app/account/plain_label.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/page_parts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantrel {

ForgotPasswordPage::ForgotPasswordPage(QWidget* supportCard, QWidget* parent) : QWidget(parent) {
  look::setRole(this, look::Role::Page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new AppBar(QStringLiteral("Forgot password"), this));
  QVBoxLayout* body = parts::scrollingColumn(this, column, 520);
  body->setSpacing(12);
  body->addWidget(icons::label(QStringLiteral("lock"), 48, look::scheme().primary), 0, Qt::AlignHCenter);
  auto* title = parts::text(QStringLiteral("Need help signing in?"), look::Role::Title);
  title->setAlignment(Qt::AlignHCenter);
  body->addWidget(title);
  auto* text = parts::text(QStringLiteral("Contact our support team for account recovery. Never share your password."),
                           look::Role::Body);
  text->setAlignment(Qt::AlignHCenter);
  body->addWidget(text);
  // A null card is skipped, so the page still shows its text alone; a card that is given moves
  // into the column, which takes it over as its parent.
  if (supportCard) body->addWidget(supportCard);
  body->addStretch();
}

}  // namespace vantrel
