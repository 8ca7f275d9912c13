/*
 * Puts the child in a margin-free column so it fills the gate; a null child leaves it empty.
 */
#include "app/account/mandatory_update.h"

#include <QVBoxLayout>

namespace vantrel {

MandatoryUpdateGate::MandatoryUpdateGate(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (child_) column->addWidget(child_);
}

}  // namespace vantrel
