#pragma once

#include "app/ui/look.h"
#include "app/ui/page_parts.h"
#include "app/ui/ui_settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace vantrel {

// A text size in units (scaled by the text scale) and weight a page gives one widget. The
// look's stylesheet sizes every text, so a font set on the widget would lose to it.
inline void setTextSize(QWidget* widget, double units, int weight = QFont::Normal) {
  widget->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2;")
                            .arg(std::lround(units * UiSettings::textScale()))
                            .arg(weight));
}

// A form field: its caption, the line edit and the error line under it, added to form.
inline QWidget* addLabelledField(QBoxLayout* form, const QString& label, QLineEdit*& edit, QLabel*& error) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(parts::text(label, look::Role::Caption));
  edit = new QLineEdit;
  edit->setAccessibleName(label);
  layout->addWidget(edit);
  error = parts::text(QString(), look::Role::Error);
  layout->addWidget(error);
  form->addWidget(box);
  return box;
}

}  // namespace vantrel
