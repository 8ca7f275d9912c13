/*
 * Builds the help page from pieces its caller supplies, a support card and a tutorials widget,
 * each skipped when null. Below them it adds a button that passes the fixed text of
 * issueReportTemplate to copyText and then reports on the message bar that nothing was sent.
 */
#include "app/account/help_page.h"

#include <QPushButton>
#include <QPointer>
#include <QVBoxLayout>

#include "app/account/settings_parts.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/page_parts.h"

namespace vantrel {

using namespace settings_parts;

QString issueReportTemplate() {
  return QStringLiteral(
      "Vantrel issue\nComputer model:\nOperating system:\nTheme name:\nExport quality:\nWhat happened:\n"
      "Steps to reproduce:\n");
}

VantrelHelpPage::VantrelHelpPage(QWidget* supportCard, QWidget* tutorials, MessageBar& messages, QWidget* parent)
    : QWidget(parent) {
  QVBoxLayout* body = pageWithBar(this, QStringLiteral("Help & support"));
  if (supportCard) body->addWidget(supportCard);
  if (tutorials) body->addWidget(tutorials);
  auto* copy = parts::button(QStringLiteral("content_copy"), QStringLiteral("Copy issue report template"),
                             look::Role::OutlinedButton, this);
  body->addWidget(copy, 0, Qt::AlignLeft);
  body->addStretch();
  // The bar is held through a QPointer because the click handler outlives this constructor; if the
  // MessageBar is destroyed first, a click still copies the text but shows no message.
  QPointer<MessageBar> bar(&messages);
  connect(copy, &QPushButton::clicked, this, [bar] {
    copyText(issueReportTemplate());
    if (bar) bar->showMessage(QStringLiteral("Report template copied. No report was sent."));
  });
}

}  // namespace vantrel
