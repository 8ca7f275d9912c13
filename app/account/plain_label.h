#pragma once

#include "app/ui/look.h"
#include "app/ui/ui_settings.h"

#include <QLabel>

#include <cmath>

namespace vantrel {

// A wrapping label of a look role that shows its text as plain text, as every account page does
// with what users and the server wrote.
inline QLabel* plainLabel(const QString& text, look::Role role) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  look::setRole(label, role);
  return label;
}

// A text size in units (scaled by the text scale) and weight the Part gives for one widget. The
// look's stylesheet sizes every text, so a font set on the widget would lose to it.
inline void setTextSize(QWidget* widget, double units, int weight = QFont::Normal) {
  widget->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2;")
                            .arg(std::lround(units * UiSettings::textScale()))
                            .arg(weight));
}

}  // namespace vantrel
