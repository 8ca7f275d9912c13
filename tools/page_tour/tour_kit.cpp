// The widget kit itself: every role of the look on one page, a message bar and a placeholder.
#include "tour.h"

#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/placeholder_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::tour {
namespace {

// Builds a standalone page that shows each look role once: an app bar with two icon actions on
// top, then a padded body column of sample widgets. The page is returned without a parent. Widgets
// made without a parent are reparented to the page once their layout is installed under it.
QWidget* rolesPage() {
  auto* page = new QWidget;
  look::setRole(page, look::Role::Page);
  auto* column = new QVBoxLayout(page);
  // Zero outer margins let the app bar run edge to edge; the body layout below brings its own
  // 16/8/16/16 padding.
  column->setContentsMargins(0, 0, 0, 0);
  auto* bar = new AppBar(QStringLiteral("Look"), page);
  bar->addIconAction(QStringLiteral("notifications"), QStringLiteral("Notifications"));
  bar->addIconAction(QStringLiteral("account_circle"), QStringLiteral("Profile"));
  column->addWidget(bar);
  // Created without a parent and attached through addLayout, so everything added to it ends up
  // inside page.
  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 8, 16, 16);
  body->setSpacing(12);
  column->addLayout(body);

  auto* title = new QLabel(QStringLiteral("Section title"));
  look::setRole(title, look::Role::Title);
  body->addWidget(title);
  auto* card = new QFrame;
  look::setRole(card, look::Role::Card);
  auto* inCard = new QVBoxLayout(card);
  auto* text = new QLabel(QStringLiteral("A card holds body text and a caption."));
  look::setRole(text, look::Role::Body);
  auto* caption = new QLabel(QStringLiteral("Caption in the variant colour"));
  look::setRole(caption, look::Role::Caption);
  inCard->addWidget(text);
  inCard->addWidget(caption);
  body->addWidget(card);

  auto* buttons = new QHBoxLayout;
  // Each pair is a label and the button role it demonstrates, making one button per filled, tonal,
  // outlined and text style in that order.
  for (auto [label, role] : {std::pair{"Filled", look::Role::FilledButton}, {"Tonal", look::Role::TonalButton},
                             {"Outlined", look::Role::OutlinedButton}, {"Text", look::Role::TextButton}}) {
    auto* b = new QPushButton(QString::fromLatin1(label));
    look::setRole(b, role);
    buttons->addWidget(b);
  }
  // A disabled filled button sits beside the enabled ones so the two filled looks can be compared
  // in one row.
  auto* disabled = new QPushButton(QStringLiteral("Disabled"));
  look::setRole(disabled, look::Role::FilledButton);
  disabled->setEnabled(false);
  buttons->addWidget(disabled);
  buttons->addStretch();
  body->addLayout(buttons);

  auto* segments = new QHBoxLayout;
  // Zero spacing puts the segments edge to edge so they read as one control.
  segments->setSpacing(0);
  for (const char* label : {"360p", "720p", "1080p"}) {
    auto* s = new QPushButton(QString::fromLatin1(label));
    look::setRole(s, look::Role::Segment);
    s->setCheckable(true);
    // Only the 720p segment starts checked, found by comparing the raw label bytes.
    s->setChecked(QByteArray(label) == "720p");
    segments->addWidget(s);
  }
  segments->addStretch();
  body->addLayout(segments);

  auto* chips = new QHBoxLayout;
  // The doubled ampersand makes the button show a single "&" instead of taking the next letter as
  // a mnemonic. These labels are read as UTF-8, unlike the Latin-1 labels above.
  for (const char* label : {"All", "Breaking News", "Festivals && Wishes"}) {
    auto* c = new QPushButton(QString::fromUtf8(label));
    look::setRole(c, look::Role::Chip);
    c->setCheckable(true);
    // Only the "All" chip starts checked.
    c->setChecked(QByteArray(label) == "All");
    chips->addWidget(c);
  }
  chips->addStretch();
  body->addLayout(chips);

  auto* input = new QLineEdit;
  input->setPlaceholderText(QStringLiteral("Search news, reels, festivals…"));
  body->addWidget(input);
  auto* error = new QLabel(QStringLiteral("An error sentence"));
  look::setRole(error, look::Role::Error);
  body->addWidget(error);

  auto* iconsRow = new QHBoxLayout;
  for (const char* name : {"home", "dashboard", "help", "favorite_border", "person_outline", "play_arrow", "mic",
                           "temple_hindu"}) {
    // Each icon is a 32-pixel label in the scheme's primary colour, read from look::scheme() when
    // the page is built.
    iconsRow->addWidget(icons::label(QString::fromLatin1(name), 32, look::scheme().primary));
  }
  iconsRow->addStretch();
  body->addLayout(iconsRow);
  // The trailing stretch keeps every row packed at the top when the window is taller than the
  // content.
  body->addStretch();
  return page;
}

// The three shots must come in this order because each step changes what the same navigator window
// shows.
const Entry kit("kit", [](Tour& tour) {
  Navigator& navigator = tour.navigator({1000, 760});
  navigator.setHome(rolesPage());
  // The roles page is shot before any message bar appears over it.
  tour.shoot(QStringLiteral("roles"));
  // The bar uses the favourite kind with a "View" action. It is hidden again after its shot so it
  // does not cover the placeholder shot.
  tour.messages().showMessage(QStringLiteral("Saved to favorites"), MessageBar::favourite, QStringLiteral("View"));
  tour.shoot(QStringLiteral("message"));
  tour.messages().hideMessage();
  // The placeholder page titled Profile opens on the same navigator, above the roles page.
  PlaceholderPage::open(navigator, QStringLiteral("Profile"));
  tour.shoot(QStringLiteral("placeholder"));
});

}  // namespace
}  // namespace vantrel::tour
