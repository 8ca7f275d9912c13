/*
 * Builds the About page: a bar titled "About Vantrel", a large lead sentence, and a wrapped
 * paragraph on where projects are kept and what media may be used. The stretch at the end keeps
 * both at the top. The kind given to the constructor is stored, but the shown text is the same for
 * every kind.
 */
#include "app/account/about_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/account/plain_label.h"
#include "app/account/settings_parts.h"
#include "app/ui/look.h"
#include "app/ui/page_parts.h"

namespace vantrel {

using namespace settings_parts;

VantrelServicePage::VantrelServicePage(QString kind, QWidget* parent) : QWidget(parent), kind_(std::move(kind)) {
  QVBoxLayout* body = pageWithBar(this, QStringLiteral("About Vantrel"));
  auto* lead = parts::text(QStringLiteral("Create news videos, reels and image stories with your own media, channel "
                                          "branding, text and audio."),
                           look::Role::Title);
  // The lead keeps the Title role but is set to 22 px at normal weight.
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
  // The stretch takes the spare height, so the two texts stay at the top of a tall page.
  body->addStretch();
}

}  // namespace vantrel
