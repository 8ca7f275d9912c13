#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vantrel::accessible {

// What assistive technology hears of the program's own widgets, beside what Qt gives its controls.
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

}  // namespace vantrel::accessible
