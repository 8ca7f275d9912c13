#pragma once

#include "app/ui/look.h"

#include <QLabel>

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

}  // namespace vantrel
