/*
 * Builds the contact page as a column under the page bar: a maker card, a card of support details,
 * and two action buttons. Each detail row has a selectable value and a copy button that reports
 * through the message bar. The chat button passes the compacted phone number to openSupport and
 * reports a failure through the same bar.
 */
#include "app/account/contact_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/account/plain_label.h"
#include "app/account/settings_parts.h"
#include "app/core/deployment.h"
#include "app/core/paths.h"
#include "app/core/settled.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/page_parts.h"

namespace vantrel {

using namespace settings_parts;

VantrelContactPage::VantrelContactPage(MessageBar& messages, RemoteAppSettings::OpenSupport openSupport,
                                       std::function<QFuture<void>()> openHelp, QWidget* parent)
    : QWidget(parent) {
  QVBoxLayout* body = pageWithBar(this, QStringLiteral("Contact us"));
  // A QPointer turns null when its object is deleted, so the handlers can check that the bar and
  // the page still exist before showing a message.
  QPointer<MessageBar> bar(&messages);
  QPointer<VantrelContactPage> self(this);

  auto* maker = new QFrame;
  // The ID selector gives the background and rounded corners to this frame only, not to the labels
  // inside it.
  maker->setObjectName(QStringLiteral("makerCard"));
  maker->setStyleSheet(QStringLiteral("#makerCard { background: %1; border-radius: 12px; }")
                           .arg(look::scheme().primaryContainer.name()));
  auto* makerRow = new QHBoxLayout(maker);
  makerRow->setContentsMargins(16, 16, 16, 16);
  makerRow->setSpacing(16);
  auto* logo = new QLabel;
  logo->setFixedSize(56, 56);
  logo->setPixmap(QPixmap(paths::asset(QStringLiteral("assets/branding/vantrel-square.png")))
                      .scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  logo->setAccessibleName(QStringLiteral("Vantrel"));
  makerRow->addWidget(logo);
  auto* makerTexts = new QVBoxLayout;
  auto* name = parts::text(QStringLiteral("Corvail"), look::Role::Title);
  name->setStyleSheet(look::fontRules(24, QFont::Bold));  // under the card's own sheet
  makerTexts->addWidget(name);
  makerTexts->addWidget(parts::text(QStringLiteral("Developer of Vantrel"), look::Role::Body));
  makerRow->addLayout(makerTexts, 1);
  body->addWidget(maker);

  // Read once, so the number shown in the row and the one sent to the chat come from the same
  // value.
  const QString phone = deployment::supportPhone();
  auto* details = card();
  auto* detailColumn = new QVBoxLayout(details);
  detailColumn->setContentsMargins(16, 8, 8, 8);
  // Captured by reference, it is only called while the constructor runs. Its click handler copies
  // title and value, because that handler runs later.
  auto detailRow = [&](const QString& icon, const QString& title, const QString& value) {
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(icons::label(icon, 24, look::scheme().primary));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(parts::text(title, look::Role::Caption));
    auto* shown = parts::text(value, look::Role::Body);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The caption becomes the value's accessible name, so a screen reader says "Email" rather than
    // only the address.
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
  connect(chat, &QPushButton::clicked, this, [this, bar, openSupport, phone] {
    const QString failed = QStringLiteral("Could not open WhatsApp. Copy the contact details above to reach us.");
    // A missing openSupport and a failed one end in the same message, which points the user to the
    // copy buttons.
    if (!openSupport) {
      if (bar) bar->showMessage(failed);
      return;
    }
    // compactPhone is applied only here; the detail row shows the phone as configured.
    whenSettled(openSupport(compactPhone(phone)), this, [bar, failed](Settled<void> done) {
      if (!done.ok() && bar) bar->showMessage(failed);
    });
  });
  auto* help = parts::button(QStringLiteral("support_agent"), QStringLiteral("Help & Support"),
                             look::Role::OutlinedButton, this);
  body->addWidget(help);
  // openHelp is optional, and its returned future is not awaited.
  connect(help, &QPushButton::clicked, this, [openHelp] {
    if (openHelp) openHelp();
  });
  auto* closing = new QLabel;
  // Rich text is needed for the paragraph's 150% line height.
  closing->setTextFormat(Qt::RichText);
  closing->setWordWrap(true);
  look::setRole(closing, look::Role::Body);
  closing->setText(
      QStringLiteral("<p style=\"line-height: 150%\">Use the details above for help with your account or "
                     "with any feature of Vantrel.</p>"));
  body->addWidget(closing);
  body->addStretch();
}

}  // namespace vantrel
