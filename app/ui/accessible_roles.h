#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vantrel::accessible {

// What assistive technology hears of the program's own widgets, beside what Qt gives its controls.
// Each call may come before or after the widget's name is set.
//
// A widget drawn as a card or a tile that does one thing when chosen: announced as a button with its
// accessible name, and its press action does what a click or Enter does.
void actsAsButton(QWidget* widget, std::function<void()> press);

// A picture: announced as one by its accessible name, and passed over while it has none (an icon
// that only decorates the text beside it).
void picture(QWidget* widget);

// A page: announced as a pane, by its own accessible name or else by the first title `title` or a
// later call gives (its bar's, while the bar is shown), so a reader hears where the focus landed
// when the page opens.
void page(QWidget* page, std::function<QString()> title);

// A message that comes and goes over the page (the message bar): an alert, named by its message.
// `announce` has readers say it once it shows, or once its message changed while it was shown.
void alert(QWidget* widget);
void announce(QWidget* alert, bool wasShown);

// Makes every drop-down heard by its label (its accessible name, else its buddy label) and its
// choice as its value; Qt on this platform names it by its choice. Called once the application
// exists; marking a widget calls it too.
void install();

}  // namespace vantrel::accessible
